// The commands of a session, one row each: .help lists the rows, and adding a command is
// adding a row and its function.

#include "common/stdafx.h"
#include "shell/Shell.h"
#include "core/Files.h"
#include "diagnose/Suggest.h"
#include "output/TablePrint.h"
#include "sql/SqlWriter.h"

#include <filesystem>

namespace QueryEvaluator_A7E3F1C2_4B8D_4E19_9F06_2D5C8B1A3E47
{

namespace
{

// .read runs files that may run others; a file that reads itself stops here.
const int kMostNestedReads = 16;

// The words of a command line, split at blanks; a word between double or single quotes may
// hold blanks, and a quote written twice inside stands for one.
std::vector<CShell::SWord> SplitWords(const std::string& line)
{
    std::vector<CShell::SWord> words;
    size_t at = 0;
    while ((at = line.find_first_not_of(" \t", at)) != std::string::npos)
    {
        CShell::SWord word{std::string(), static_cast<int>(at) + 1, 0};
        const size_t start = at;
        if (line[at] == '"' || line[at] == '\'')
        {
            const char quote = line[at++];
            while (at < line.size())
            {
                if (line[at] == quote && (at + 1 >= line.size() || line[at + 1] != quote))
                {
                    ++at;
                    break;
                }
                at += line[at] == quote ? 1 : 0;
                word.text += line[at++];
            }
        }
        else
        {
            const size_t end = std::min(line.find_first_of(" \t", at), line.size());
            word.text = line.substr(at, end - at);
            at = end;
        }
        word.length = at - start;
        words.push_back(std::move(word));
    }
    return words;
}

// The rest of the line after the command's name, blanks around it aside, as one word, or none
// when it is blank. Double quotes around it, as a command line needs them, are dropped: a record
// never starts with one.
std::vector<CShell::SWord> RestOfLine(const std::string& line, const CShell::SWord& command)
{
    const size_t end = static_cast<size_t>(command.column - 1) + command.length;
    const size_t first = line.find_first_not_of(" \t", end);
    if (first == std::string::npos)
    {
        return {};
    }
    const size_t last = line.find_last_not_of(" \t");
    CShell::SWord word{line.substr(first, last + 1 - first), static_cast<int>(first) + 1,
                       last + 1 - first};
    if (word.text.size() >= 2 && word.text.front() == '"' && word.text.back() == '"')
    {
        word.text = word.text.substr(1, word.text.size() - 2);
    }
    return {word};
}

// The name and the columns as the header of the table's file writes them.
std::string Header(const CTable& table)
{
    std::string header = table.GetName() + "(";
    const std::vector<CAttribute*>& schema = table.GetSchema();
    for (size_t i = 0; i < schema.size(); ++i)
    {
        header += (i == 0 ? "" : ", ") + schema[i]->GetNameRef() + " " + schema[i]->GetTypeName();
    }
    return header + ")";
}

std::string Records(size_t count)
{
    return std::to_string(count) + (count == 1 ? " record" : " records");
}

}  // namespace

const std::vector<CShell::SCommand>& CShell::Commands()
{
    static const std::vector<SCommand> kCommands = {
        {".help", "", 0, 0, "list the commands", &CShell::Help, false},
        {".tables", "", 0, 0, "list the tables with their record counts", &CShell::Tables, false},
        {".schema", "[TABLE]", 0, 1, "show the header of every table, or of TABLE", &CShell::Schema,
         false},
        {".load", "FILE", 1, 1, "load the tables of FILE, replacing those of the same names",
         &CShell::LoadCommand, false},
        {".read", "FILE", 1, 1, "run the queries and commands of FILE as if typed", &CShell::Read,
         false},
        {".output", "[FILE]", 0, 1, "write the results to FILE, or again to standard output",
         &CShell::Output, false},
        {".trace", "on|off", 1, 1, "after each result, write the evaluated plan to stderr",
         &CShell::Trace, false},
        {".sql", "[DIALECT]", 0, 1,
         "write the SQL script of the last query: sqlite, postgresql or duckdb", &CShell::Sql,
         false},
        {".why", "RECORD", 0, 1, "the input records that give RECORD in the last query's result",
         &CShell::Why, true},
        {".whynot", "PATTERN", 0, 1,
         "where the last query dropped the records that could give PATTERN", &CShell::WhyNot, true},
        {".quit", "", 0, 0, "end the session", &CShell::Quit, false},
    };
    return kCommands;
}

void CShell::RunCommand(const std::string& line)
{
    std::vector<SWord> words = SplitWords(line);
    m_Command = words[0];
    const std::vector<SCommand>& commands = Commands();
    auto command = std::find_if(commands.begin(), commands.end(),
                                [&](const SCommand& row) { return m_Command.text == row.name; });
    if (command == commands.end())
    {
        std::vector<std::string> names;
        names.reserve(commands.size());
        for (const SCommand& row : commands)
        {
            names.emplace_back(row.name);
        }
        const std::string closest = ClosestName(m_Command.text, names);
        Fail("unknown command '" + m_Command.text + "'", m_Command,
             closest.empty() ? ".help lists the commands" : "did you mean '" + closest + "'?");
        return;
    }
    words.erase(words.begin());
    if (command->restOfLine)
    {
        words = RestOfLine(line, m_Command);
    }
    if (words.size() < command->leastOperands || words.size() > command->mostOperands)
    {
        const std::string usage = std::string(command->name) +
                                  (*command->operands != '\0' ? " " : "") + command->operands;
        Fail(std::string(words.size() < command->leastOperands ? "too few" : "too many") +
                 " operands for '" + command->name + "'",
             words.size() > command->mostOperands ? words[command->mostOperands] : m_Command,
             "write " + usage);
        return;
    }
    (this->*command->run)(words);
}

void CShell::Help(const std::vector<SWord>&)
{
    std::ostream& out = Out();
    out << "A query may span lines: it runs when its parentheses close at the end of a line, or\n"
           "at an empty line. Commands:\n";
    for (const SCommand& row : Commands())
    {
        std::string usage =
            std::string(row.name) + (*row.operands != '\0' ? " " : "") + row.operands;
        usage.resize(std::max<size_t>(usage.size() + 2, 20), ' ');
        out << "  " << usage << row.help << "\n";
    }
    out.flush();
}

void CShell::Quit(const std::vector<SWord>&)
{
    m_bQuit = true;
}

void CShell::Tables(const std::vector<SWord>&)
{
    size_t width = 0;
    for (const CTable* table : m_Session.GetTables())
    {
        width = std::max(width, table->GetName().size());
    }
    std::ostream& out = Out();
    for (const CTable* table : m_Session.GetTables())
    {
        out << table->GetName() << std::string(width - table->GetName().size() + 2, ' ')
            << Records(table->GetRecordCount()) << "\n";
    }
    out.flush();
}

void CShell::Schema(const std::vector<SWord>& operands)
{
    std::vector<const CTable*> tables = m_Session.GetTables();
    if (!operands.empty())
    {
        const CTable* table = m_Session.FindTable(operands[0].text);
        if (table == nullptr)
        {
            std::vector<std::string> names;
            names.reserve(tables.size());
            for (const CTable* held : tables)
            {
                names.push_back(held->GetName());
            }
            const std::string closest = ClosestName(operands[0].text, names);
            Fail("no table '" + operands[0].text + "' is loaded", operands[0],
                 !closest.empty() ? "did you mean '" + closest + "'?"
                 : names.empty()  ? "no table is loaded"
                                  : "the tables are " + QuoteNames(names));
            return;
        }
        tables = {table};
    }
    std::ostream& out = Out();
    for (const CTable* table : tables)
    {
        out << Header(*table) << "\n";
    }
    out.flush();
}

void CShell::Trace(const std::vector<SWord>& operands)
{
    if (operands[0].text != "on" && operands[0].text != "off")
    {
        Fail("'.trace' takes on or off", operands[0]);
        return;
    }
    m_Settings.trace = operands[0].text == "on";
}

// The last query is planned again, over the tables as they are now.
void CShell::Sql(const std::vector<SWord>& operands)
{
    ESqlDialect dialect = m_Settings.dialect;
    if (!operands.empty() && !FindSqlDialect(operands[0].text, dialect))
    {
        Fail("unknown SQL dialect '" + operands[0].text + "'", operands[0],
             "the dialects are sqlite, postgresql and duckdb");
        return;
    }
    if (!m_LastQuery)
    {
        Fail("no query has run yet", m_Command, "'.sql' writes the SQL of the last query");
        return;
    }
    const SQuery& query = *m_LastQuery;
    std::unique_ptr<CEvaluation> evaluation =
        m_Session.Evaluate(query.name, query.lines, query.firstLine, query.fileOffset, false);
    if (evaluation->GetError() != nullptr)
    {
        CSourceLines lines = SourceLinesOf(*evaluation);
        WriteDiagnostic(m_Err, query.name, evaluation->GetErrorDiagnostic(lines), lines);
        m_Err.flush();
        m_bFailed = true;
        return;
    }
    CSqlWriter(evaluation->GetFile().GetPlan(), evaluation->GetInputs(), dialect)
        .WriteScript(Out());
    Out().flush();
}

void CShell::Read(const std::vector<SWord>& operands)
{
    const std::string& name = operands[0].text;
    if (m_pInput->depth + 1 >= kMostNestedReads)
    {
        Fail("'.read' runs files " + std::to_string(kMostNestedReads) + " deep at most",
             operands[0], "a file that reads itself never ends");
        return;
    }
    std::error_code error;
    std::ifstream file;
    if (!std::filesystem::is_directory(name, error))
    {
        file.open(name);
    }
    if (!file.is_open())
    {
        Fail("the file '" + name + "' cannot be read", operands[0]);
        return;
    }
    CStreamLineSource source(file);
    SInput input{source, name, false};
    input.depth = m_pInput->depth + 1;
    RunInput(input);
}

void CShell::LoadCommand(const std::vector<SWord>& operands)
{
    Load(operands[0].text);
}

void CShell::Output(const std::vector<SWord>& operands)
{
    if (operands.empty() || operands[0].text == "-")
    {
        m_pOutput.reset();
        return;
    }
    try
    {
        CheckNotAnInput(operands[0].text, m_Loaded);
    }
    catch (const Common::Exception& error)
    {
        Fail(error.GetMessage(), operands[0], "a file that was loaded is not emptied");
        return;
    }
    auto file = std::make_unique<std::ofstream>(operands[0].text, std::ios::out | std::ios::trunc);
    if (!file->is_open())
    {
        Fail("the file '" + operands[0].text + "' cannot be written", operands[0],
             "the results go on to where they went");
        return;
    }
    m_pOutput = std::move(file);
}

// As .sql does, the last query is evaluated again over the tables as they are now: no
// evaluation is kept past its result, so that a load may free the tables it replaces.
std::unique_ptr<CEvaluation> CShell::EvaluateAsked(const SWord& operand, bool wildcards,
                                                   SRecordPattern& asked)
{
    if (!m_LastQuery)
    {
        Fail("no query has run yet", m_Command,
             "'" + m_Command.text + "' asks about the result of the last query");
        return nullptr;
    }
    std::string problem;
    if (!ParseRecordPattern(operand.text, wildcards, asked, problem))
    {
        Fail("cannot read \"" + operand.text + "\": " + problem, operand);
        return nullptr;
    }
    const SQuery& query = *m_LastQuery;
    std::unique_ptr<CEvaluation> evaluation =
        m_Session.Evaluate(query.name, query.lines, query.firstLine, query.fileOffset, true);
    if (evaluation->GetError() != nullptr)
    {
        CSourceLines lines = SourceLinesOf(*evaluation);
        WriteDiagnostic(m_Err, query.name, evaluation->GetErrorDiagnostic(lines), lines);
        m_Err.flush();
        m_bFailed = true;
        return nullptr;
    }
    problem = FitProblem(asked, evaluation->GetResult());
    if (!problem.empty())
    {
        Fail("\"" + operand.text + "\" does not fit the result " +
                 evaluation->GetResult().GetName() + ": " + problem,
             operand);
        return nullptr;
    }
    return evaluation;
}

std::vector<SInputPlace> CShell::PlacesOf(const CEvaluation& evaluation) const
{
    std::vector<SInputPlace> places;
    for (const CTable* table : evaluation.GetInputs())
    {
        auto found = m_Places.find(table);
        places.push_back(found != m_Places.end() ? found->second : SInputPlace());
    }
    return places;
}

// Without an operand: the record of no field, which a result without columns may hold; the
// place of a mistake is then the command's name.
void CShell::Why(const std::vector<SWord>& operands)
{
    const SWord operand =
        operands.empty() ? SWord{"", m_Command.column, m_Command.length} : operands[0];
    SRecordPattern record;
    std::unique_ptr<CEvaluation> evaluation = EvaluateAsked(operand, false, record);
    if (!evaluation)
    {
        return;
    }
    SWhyAnswer answer = ExplainWhy(*evaluation, record);
    const CTable& result = evaluation->GetResult();
    if (!answer.inResult)
    {
        std::vector<std::string> hints = NotInResultHints(result, answer);
        hints.emplace_back(
            "'.whynot' tells where the records that could have given it were dropped");
        Fail(record.Print() + " is not in the result " + result.GetName(), operand, hints);
        return;
    }
    const std::vector<SInputPlace> places = PlacesOf(*evaluation);
    PlaceAnswer(answer, places);
    WriteWhy(Out(), *evaluation, answer, places);
    Out().flush();
}

void CShell::WhyNot(const std::vector<SWord>& operands)
{
    const SWord operand =
        operands.empty() ? SWord{"", m_Command.column, m_Command.length} : operands[0];
    SRecordPattern pattern;
    std::unique_ptr<CEvaluation> evaluation = EvaluateAsked(operand, true, pattern);
    if (!evaluation)
    {
        return;
    }
    SWhyNotAnswer answer = ExplainWhyNot(*evaluation, pattern);
    const CTable& result = evaluation->GetResult();
    if (!answer.matching.empty())
    {
        Fail(InResultMessage(result, pattern, answer), operand,
             "'.why' tells where a record of the result comes from");
        return;
    }
    const std::vector<SInputPlace> places = PlacesOf(*evaluation);
    PlaceAnswer(answer, places);
    WriteWhyNot(Out(), *evaluation, answer, places);
    Out().flush();
}

}  // namespace QueryEvaluator_A7E3F1C2_4B8D_4E19_9F06_2D5C8B1A3E47
