#include "common/stdafx.h"
#include "compare/CompareMode.h"
#include "diagnose/Explain.h"
#include "cli/QueryEvaluator.h"
#include "common/ReportLines.h"
#include "compare/ResultComparison.h"
#include "output/TablePrint.h"
#include "compare/ValueDomains.h"

#include <filesystem>

namespace QueryEvaluator_A7E3F1C2_4B8D_4E19_9F06_2D5C8B1A3E47
{

namespace
{

// The reports of this mode are those of a plain run on the same file.
const char kFile[] = "QueryEvaluator";
// Records listed of each side of a difference; the rest are counted.
const size_t kListedRecords = 20;

// "1 record", "2 records"
std::string Count(size_t count, const char* noun)
{
    return std::to_string(count) + " " + noun + (count == 1 ? "" : "s");
}

std::string Records(size_t count)
{
    return Count(count, "record");
}

std::string Printed(const CTable& table)
{
    std::ostringstream text;
    text << table;
    return text.str();
}

// A table as an input file holds it: its header, then its records with their fields separated
// by ", ". A table without columns has no field to show a record by: each record is a line
// holding an empty text, which the loader reads as a surplus field.
std::string InputTable(const CTable& table)
{
    std::string text = table.GetHeader() + "\n";
    for (const char* record : table.GetRecords())
    {
        std::string line;
        for (int i = 0; i < table.GetAttributeCount(); ++i)
        {
            line += (i == 0 ? "" : ", ") + table.GetAttribute(i)->GetValue(record);
        }
        text += (table.GetAttributeCount() == 0 ? "''" : line) + "\n";
    }
    return text;
}

// A file's query and tables, read from text, and its query's result over them.
struct SReadBack
{
    CQueryFile file;
    std::unique_ptr<CPlanEvaluator> run;

    const CTable& Evaluate(const std::string& text)
    {
        std::istringstream input(text);
        file.Read(input);
        file.BuildPlan();
        run = std::make_unique<CPlanEvaluator>(file.GetPlan(), file.GetInputs());
        return run->Evaluate();
    }
};

}  // namespace

int RunCompare(const std::string& referenceName, const std::string& answerName,
               const SCompareSettings& settings, std::ostream& out, std::ostream& err)
{
    return CCompareRun(settings, out, err).Execute(referenceName, answerName);
}

// Memory can run out anywhere, the search included.
ECompareResult CCompareRun::Execute(const std::string& referenceName, const std::string& answerName)
{
    m_Reference.fileName = referenceName;
    m_Answer.fileName = answerName;
    try
    {
        if (!Evaluate(m_Reference) || !Evaluate(m_Answer))
        {
            return COMPARE_FAILED;
        }
        const ECompareResult result = CompareResults();
        return result == COMPARE_EQUAL ? Search() : result;
    }
    catch (...)
    {
        ReportFailure("The comparison could not be completed.", std::current_exception());
        return COMPARE_FAILED;
    }
}

// ---------------------------------------------------------------------------------------------
// The results on the given tables

bool CCompareRun::Evaluate(SSide& side)
{
    try
    {
        std::ifstream input;
        CQueryEvaluator::OpenInput(input, side.fileName);
        side.file.Read(input);
        side.file.BuildPlan();
        side.run = std::make_unique<CPlanEvaluator>(side.file.GetPlan(), side.file.GetInputs());
        side.result = &side.run->Evaluate();
        return true;
    }
    catch (...)
    {
        ReportFailure(
            "The " + std::string(side.role) + ", '" + side.fileName + "', cannot be evaluated.",
            std::current_exception(), &side);
        return false;
    }
}

ECompareResult CCompareRun::CompareResults()
{
    const CTable& reference = *m_Reference.result;
    const CTable& answer = *m_Answer.result;
    if (!CResultComparison::Comparable(reference, answer))
    {
        m_Out << "Not comparable: the results' columns differ in number or type.\n"
              << "Reference: " << reference.GetColumnList() << "\n"
              << "Answer:    " << answer.GetColumnList() << "\n";
        return COMPARE_DIFFERENT;
    }
    CResultComparison comparison(m_Settings.bag);
    if (comparison.Compare(reference, answer))
    {
        m_Out << "Equal on the given tables: both results hold the same "
              << Records(comparison.GetReferenceCount()) << ".\n";
        return COMPARE_EQUAL;
    }
    m_Out << "Different on the given tables: " << Records(comparison.GetMissing().size())
          << " missing, " << Records(comparison.GetExtra().size()) << " extra.\n";
    PrintRecords("Missing (in the reference's result only)", reference, comparison.GetMissing());
    PrintRecords("Extra (in the answer's result only)", answer, comparison.GetExtra());
    return COMPARE_DIFFERENT;
}

void CCompareRun::PrintRecords(const char* heading, const CTable& table,
                               const std::vector<const char*>& records)
{
    m_Out << heading << ": " << records.size() << "\n";
    for (size_t i = 0; i < records.size() && i < kListedRecords; ++i)
    {
        m_Out << RecordLine(table, records[i]) << "\n";
    }
    if (records.size() > kListedRecords)
    {
        m_Out << "... and " << records.size() - kListedRecords << " more\n";
    }
}

// ---------------------------------------------------------------------------------------------
// The search for a counterexample

// The verdict on the given tables is out before the search takes its time.
ECompareResult CCompareRun::Search()
{
    m_Out.flush();
    NoteOtherTables();
    std::unique_ptr<CPlan> answerPlan = AnswerPlanOverReferenceTables();
    if (answerPlan == nullptr)
    {
        return COMPARE_EQUAL;
    }
    CValueDomains values;
    values.AddConstants(m_Reference.file.GetPlan());
    values.AddConstants(*answerPlan);
    for (const SSide* side : {&m_Reference, &m_Answer})
    {
        for (const CTable* table : side->file.GetTables())
        {
            values.AddValues(*table);
        }
    }
    CCounterexampleSearch search(m_Reference.file.GetPlan(), *answerPlan, values, m_Settings.bag);
    if (search.Run(m_Settings.budgetSeconds))
    {
        return ShowCounterexample(search);
    }
    m_Out << "No counterexample in " << Count(search.GetInstanceCount(), "instance") << " of up to "
          << Records(search.GetMostRecords()) << " per table: the queries may be equivalent.\n";
    return COMPARE_EQUAL;
}

// The search fills the reference's tables and runs the answer's query on them: an answer
// written for other tables is told so.
void CCompareRun::NoteOtherTables()
{
    std::vector<std::string> referenceHeaders;
    for (const CTable* table : m_Reference.file.GetTables())
    {
        referenceHeaders.push_back(table->GetHeader());
    }
    std::string others;
    for (const CTable* table : m_Answer.file.GetTables())
    {
        const std::string header = table->GetHeader();
        if (std::find(referenceHeaders.begin(), referenceHeaders.end(), header) ==
            referenceHeaders.end())
        {
            others += (others.empty() ? "" : ", ") + header;
        }
    }
    if (!others.empty())
    {
        m_Out << "Note: the answer's file has tables that the reference's has not: " << others
              << ". The search fills the reference's tables.\n";
    }
}

// Null, told why, when the answer's query cannot read the reference's tables.
std::unique_ptr<CPlan> CCompareRun::AnswerPlanOverReferenceTables()
{
    std::unique_ptr<CPlan> plan;
    try
    {
        plan = m_Answer.file.BuildPlanOver(m_Reference.file.GetInputs());
    }
    catch (const Common::Exception& error)
    {
        m_Out << "No search for a counterexample: the answer's query does not fit the "
                 "reference's tables. "
              << error.GetMessage() << "\n";
        return nullptr;
    }
    if (!CResultComparison::Comparable(m_Reference.file.GetPlan().GetRoot()->GetSchema(),
                                       plan->GetRoot()->GetSchema()))
    {
        m_Out << "No search for a counterexample: over the reference's tables the answer's "
                 "result has other columns: "
              << plan->GetRoot()->GetSchema().GetColumnList() << "\n";
        return nullptr;
    }
    return plan;
}

// ---------------------------------------------------------------------------------------------
// The counterexample

ECompareResult CCompareRun::ShowCounterexample(const CCounterexampleSearch& search)
{
    const std::string tables = TableSection(search);
    if (!Reproduces(tables, search))
    {
        m_Err << "A difference was found that its tables, written out, do not show again: no "
                 "counterexample is reported.\n";
        return COMPARE_FAILED;
    }
    m_Out << "Counterexample, found after " << Count(search.GetInstanceCount(), "instance")
          << ": the results differ on these tables.\n\n"
          << tables << "\nReference's result:\n"
          << search.GetReferenceResult() << "\nAnswer's result:\n"
          << search.GetAnswerResult() << "\n";
    const CResultComparison& comparison = search.GetComparison();
    PrintRecords("Missing (in the reference's result only)", search.GetReferenceResult(),
                 comparison.GetMissing());
    PrintRecords("Extra (in the answer's result only)", search.GetAnswerResult(),
                 comparison.GetExtra());
    if (!m_Settings.counterexampleFile.empty())
    {
        if (!Write(m_Answer.file.GetQuery() + "\n\n" + tables))
        {
            return COMPARE_FAILED;
        }
        m_Out << "Written to " << m_Settings.counterexampleFile
              << ": the answer's query over these tables.\n";
    }
    return COMPARE_DIFFERENT;
}

// The tables that either query reads, in the reference's order, separated by empty lines.
std::string CCompareRun::TableSection(const CCounterexampleSearch& search) const
{
    std::string text;
    for (size_t t = 0; t < search.GetTables().size(); ++t)
    {
        if (search.IsRead(t))
        {
            text += (text.empty() ? "" : "\n") + InputTable(*search.GetTables()[t]);
        }
    }
    return text;
}

// Whether the tables, read back from their text as an input file with either query, give the
// results shown, byte for byte, and those still differ.
bool CCompareRun::Reproduces(const std::string& tables, const CCounterexampleSearch& search) const
{
    try
    {
        SReadBack answer, reference;
        const CTable& answerResult = answer.Evaluate(m_Answer.file.GetQuery() + "\n\n" + tables);
        const CTable& referenceResult =
            reference.Evaluate(m_Reference.file.GetQuery() + "\n\n" + tables);
        CResultComparison comparison(m_Settings.bag);
        return Printed(answerResult) == Printed(search.GetAnswerResult()) &&
               Printed(referenceResult) == Printed(search.GetReferenceResult()) &&
               !comparison.Compare(referenceResult, answerResult);
    }
    catch (const Common::Exception&)
    {
        return false;
    }
}

bool CCompareRun::Write(const std::string& text)
{
    const std::string& name = m_Settings.counterexampleFile;
    try
    {
        std::error_code error;
        for (const SSide* side : {&m_Reference, &m_Answer})
        {
            if (std::filesystem::equivalent(side->fileName, name, error))
            {
                throw CQueryEvaluator::Exception_SameFile(kFile, "", ReportLine::kSameFile,
                                                          name.c_str());
            }
        }
        std::ofstream output(name, std::ios::out | std::ios::trunc);
        if (!output.is_open())
        {
            throw CQueryEvaluator::Exception_FileNotWritable(kFile, "", ReportLine::kNotWritable,
                                                             name.c_str());
        }
        output << text << std::flush;
        if (!output)
        {
            throw CQueryEvaluator::Exception_FileNotWritable(kFile, "", ReportLine::kWriteFailed,
                                                             name.c_str());
        }
        return true;
    }
    catch (...)
    {
        ReportFailure("The counterexample cannot be written to '" + name + "'.",
                      std::current_exception());
        return false;
    }
}

void CCompareRun::ReportFailure(const std::string& what, const std::exception_ptr& error,
                                const SSide* side)
{
    m_Out << what << "\n" << std::flush;
    std::string after;
    if (m_Settings.explain && side != nullptr)
    {
        try
        {
            std::rethrow_exception(error);
        }
        catch (const Common::Exception& report)
        {
            // A file that could not be opened was never read: its diagnostic has no place.
            const bool read = report.GetMessage().compare(0, 9, "The file ") != 0;
            after = ExplainError(side->fileName, report, read ? &side->file : nullptr);
        }
        catch (...)
        {
        }
    }
    CQueryEvaluator::WriteReport(m_Err, error, after);
}

}  // namespace QueryEvaluator_A7E3F1C2_4B8D_4E19_9F06_2D5C8B1A3E47
