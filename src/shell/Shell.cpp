// The session's loop: lines are read until a query is whole or a command is complete, and each
// is run as it comes; a mistake is told and the session goes on.

#include "common/stdafx.h"
#include "shell/Shell.h"
#include "core/Files.h"
#include "diagnose/FileHints.h"
#include "shell/QueryLines.h"

namespace QueryEvaluator_A7E3F1C2_4B8D_4E19_9F06_2D5C8B1A3E47
{

namespace
{

bool IsBlank(const std::string& line)
{
    return line.find_first_not_of(" \t") == std::string::npos;
}

bool IsCommand(const std::string& line)
{
    const size_t first = line.find_first_not_of(" \t");
    return first != std::string::npos && line[first] == '.';
}

// The lines joined as the query reads them, for the history: recalled, they give the same
// query on one line.
std::string Joined(const std::vector<std::string>& lines)
{
    std::string text;
    for (const std::string& line : lines)
    {
        text += line;
    }
    return text;
}

// Whether the file's first line is a table's header: then it holds tables alone. A file that
// cannot be opened is left for the load to report.
bool StartsWithHeader(const std::string& name)
{
    std::ifstream file(name);
    std::string line;
    return file.is_open() && std::getline(file, line) && IsHeaderLine(line);
}

}  // namespace

const char CShell::kPrompt[] = "raeval> ";
const char CShell::kMorePrompt[] = "   ...> ";

bool CStreamLineSource::ReadLine(const std::string& prompt, std::string& line)
{
    if (m_pPrompts != nullptr)
    {
        *m_pPrompts << prompt << std::flush;
    }
    return static_cast<bool>(std::getline(m_In, line));
}

CShell::CShell(CSession& session, std::ostream& out, std::ostream& err, SShellSettings settings)
    : m_Session(session), m_Out(out), m_Err(err), m_Settings(std::move(settings))
{
}

bool CShell::Load(const std::string& name, std::string* query)
{
    std::unique_ptr<CEvaluation> load = m_Session.NewLoad(name);
    std::optional<CInputFile> input;
    // Standard input holds the session's own lines; it is never a file to load.
    std::istringstream nothing;
    if (load->Attempt([&] { input.emplace(name, nothing); }))
    {
        if (StartsWithHeader(name))
        {
            load->ReadTables(input->Stream());
        }
        else
        {
            load->Read(input->Stream());
        }
    }
    if (query != nullptr)
    {
        *query = load->GetFile().GetQuery();
    }
    return Adopt(std::move(load));
}

bool CShell::Adopt(std::unique_ptr<CEvaluation> load)
{
    m_Loaded.push_back(load->GetFile().GetName());
    m_Loaded.push_back(load->GetFile().GetTablesName());
    if (load->GetError() != nullptr)
    {
        CSourceLines lines = SourceLinesOf(*load);
        WriteDiagnostic(m_Err, load->GetName(), load->GetErrorDiagnostic(lines), lines);
        m_Err.flush();
        m_bFailed = true;
        return false;
    }
    const std::vector<CTable*>& tables = load->GetFile().GetTables();
    const std::vector<SInputPlace> places = InputPlacesOf(*load);
    for (size_t table = 0; table < tables.size(); ++table)
    {
        m_Places[tables[table]] = places[table];
    }
    // No evaluation of a query is kept past its result (.sql, .why and .whynot evaluate the
    // last one again), so none reads the tables that this load may replace and free.
    m_Session.Adopt(std::move(load));
    return true;
}

void CShell::Run(CLineSource& source)
{
    SInput input{source, m_Settings.inputName, true};
    RunInput(input);
}

// A query ends at the end of the line where its parentheses close, or, as in a file, at an
// empty line; at the end of the input, it ends where it stands, and the parser says what is
// missing.
void CShell::RunInput(SInput& input)
{
    SInput* outer = m_pInput;
    m_pInput = &input;
    CQueryLines query;
    SQuery lines{input.name, {}, 0, 0};
    std::string line;
    while (!m_bQuit && input.source.ReadLine(query.IsBegun() ? kMorePrompt : kPrompt, line))
    {
        const size_t offset = input.offset;
        input.offset += line.size() + 1;
        ++input.line;
        if (input.typed)
        {
            m_Typed += line + "\n";
        }
        if (!line.empty() && line.back() == '\r')
        {
            line.pop_back();
        }
        if (!query.IsBegun())
        {
            if (IsBlank(line))
            {
                continue;
            }
            if (IsCommand(line))
            {
                input.source.Remember(line);
                m_CommandLineNumber = input.line;
                RunCommand(line);
                continue;
            }
            lines.firstLine = input.line;
            lines.fileOffset = offset;
        }
        if (!line.empty())
        {
            query.Add(line);
        }
        if (line.empty() || query.IsWhole())
        {
            lines.lines = query.GetLines();
            input.source.Remember(Joined(lines.lines));
            RunQuery(lines);
            query.Clear();
        }
    }
    if (query.IsBegun() && !m_bQuit)
    {
        lines.lines = query.GetLines();
        RunQuery(lines);
    }
    m_pInput = outer;
}

void CShell::RunQuery(const SQuery& query)
{
    std::unique_ptr<CEvaluation> evaluation =
        m_Session.Evaluate(query.name, query.lines, query.firstLine, query.fileOffset, true);
    CSourceLines lines = SourceLinesOf(*evaluation);
    for (const SDiagnostic& diagnostic : evaluation->GetDiagnostics(lines))
    {
        WriteDiagnostic(m_Err, query.name, diagnostic, lines);
    }
    m_Err.flush();
    if (evaluation->GetError() != nullptr)
    {
        m_bFailed = true;
        return;
    }
    m_LastQuery = query;
    WriteResult(Out(), evaluation->GetResult(), m_Settings.format);
    if (m_Settings.trace)
    {
        evaluation->WriteTrace(m_Err);
        m_Err.flush();
    }
}

// The typed lines cannot be read again: diagnostics read them from what was kept.
CSourceLines CShell::SourceLinesOf(const CEvaluation& evaluation) const
{
    CSourceLines lines = evaluation.GetSourceLines();
    lines.Keep(m_Settings.inputName, &m_Typed);
    return lines;
}

void CShell::Fail(const std::string& message, const SWord& word, const std::string& hint)
{
    Fail(message, word, hint.empty() ? std::vector<std::string>() : std::vector<std::string>{hint});
}

void CShell::Fail(const std::string& message, const SWord& word,
                  const std::vector<std::string>& hints)
{
    SDiagnostic diagnostic;
    diagnostic.message = message;
    diagnostic.span.file = m_pInput->name;
    diagnostic.span.position = SSourcePosition{m_CommandLineNumber, word.column};
    diagnostic.span.length = word.length;
    diagnostic.hints = hints;
    CSourceLines lines(m_pInput->name, m_pInput->typed ? &m_Typed : nullptr);
    WriteDiagnostic(m_Err, m_pInput->name, diagnostic, lines);
    m_Err.flush();
    m_bFailed = true;
}

}  // namespace QueryEvaluator_A7E3F1C2_4B8D_4E19_9F06_2D5C8B1A3E47
