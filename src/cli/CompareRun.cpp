// --compare: does the answer's query give the same result as the reference's, and if it does on
// the given tables, are there tables on which it does not.

#include "common/stdafx.h"
#include "cli/Files.h"
#include "cli/Run.h"
#include "compare/CounterexampleSearch.h"
#include "compare/ResultComparison.h"
#include "compare/ValueDomains.h"
#include "output/TablePrint.h"

#include <filesystem>

namespace QueryEvaluator_A7E3F1C2_4B8D_4E19_9F06_2D5C8B1A3E47
{

namespace
{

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

// "name char(12), salary int"
std::string ColumnList(const CTable& table)
{
    std::string list;
    for (const CAttribute* column : table.GetSchema())
    {
        list += (list.empty() ? "" : ", ") + column->GetNameRef() + " " + column->GetTypeName();
    }
    return list;
}

std::string Printed(const CTable& table)
{
    std::ostringstream text;
    text << table;
    return text.str();
}

// The tables' header line, as the printer writes it.
std::string Header(const CTable& table)
{
    return table.GetName() + "(" + ColumnList(table) + ")";
}

// A table as an input file holds it: its header, then its records with their fields separated
// by ", ". A table without columns has no field to show a record by: each record is a line
// holding an empty text, which the loader reads as a surplus field.
std::string InputTable(const CTable& table)
{
    std::string text = Header(table) + "\n";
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

// The exit codes of the mode.
enum ECompareResult
{
    COMPARE_EQUAL = 0,      // equal results, and no counterexample found
    COMPARE_DIFFERENT = 1,  // different or not comparable results, or a counterexample found
    COMPARE_FAILED = 2      // a file could not be read or evaluated, or not written
};

// One comparison: both files' results compared as relations (CResultComparison); when they
// are equal, a search for tables of the reference's schemas on which they differ
// (CCounterexampleSearch), the shrunk counterexample shown and, when asked, written as an
// input file holding the answer's query, once it is checked that the text gives both results
// again. A file that fails ends the run through the driver, with a line that says which.
class CCompareRun
{
public:
    explicit CCompareRun(CRun& run) : m_Run(run), m_Options(run.Options()), m_Out(run.Out()) {}
    CCompareRun(const CCompareRun&) = delete;
    CCompareRun& operator=(const CCompareRun&) = delete;

    ECompareResult Execute(const std::string& referenceName, const std::string& answerName);

private:
    const CEvaluation& Evaluate(const char* role, const std::string& name);
    ECompareResult CompareResults();
    void PrintRecords(const char* heading, const CTable& table,
                      const std::vector<const char*>& records);
    ECompareResult Search();
    void NoteOtherTables();
    std::unique_ptr<CPlan> AnswerPlanOverReferenceTables();
    ECompareResult ShowCounterexample(const CCounterexampleSearch& search);
    std::string TableSection(const CCounterexampleSearch& search) const;
    bool Reproduces(const std::string& tables, const CCounterexampleSearch& search) const;
    void WriteGivenTables();
    void Write(const std::string& text, const char* what);
    void RemoveStale();

    CRun& m_Run;
    const SOptions& m_Options;
    std::ostream& m_Out;
    const CEvaluation* m_pReference = nullptr;
    const CEvaluation* m_pAnswer = nullptr;
};

}  // namespace

int RunCompare(CRun& run)
{
    return CCompareRun(run).Execute(run.Options().files[0], run.Options().files[1]);
}

// Memory can run out anywhere, the search included. After the run, the counterexample file
// holds this run's counterexample or does not exist.
ECompareResult CCompareRun::Execute(const std::string& referenceName, const std::string& answerName)
{
    const std::string& counterexample = m_Options.counterexample;
    if (!counterexample.empty())
    {
        m_Run.SetFailureNote("The counterexample cannot be written to '" + counterexample + "'.");
        CheckNotAnInput(counterexample, {referenceName, answerName, m_Options.tables});
        RemoveStale();
    }
    m_pReference = &Evaluate("reference", referenceName);
    m_pAnswer = &Evaluate("answer", answerName);
    m_Run.SetFailureNote("The comparison could not be completed.");
    ECompareResult result = CompareResults();
    if (result == COMPARE_EQUAL)
    {
        result = Search();
    }
    else if (!counterexample.empty())
    {
        WriteGivenTables();
    }
    return result;
}

// ---------------------------------------------------------------------------------------------
// The results on the given tables

const CEvaluation& CCompareRun::Evaluate(const char* role, const std::string& name)
{
    m_Run.SetFailureNote("The " + std::string(role) + ", '" + name + "', cannot be evaluated.");
    CInputFiles inputs(name, m_Options.tables, m_Run.In(), m_Run.Explains());
    CEvaluation& evaluation = m_Run.NewEvaluation(name, m_Run.Explains());
    if (!inputs.Read(evaluation) || !evaluation.Plan() || !evaluation.Run())
    {
        m_Run.Fail(evaluation);
    }
    return evaluation;
}

ECompareResult CCompareRun::CompareResults()
{
    const CTable& reference = m_pReference->GetResult();
    const CTable& answer = m_pAnswer->GetResult();
    if (!CResultComparison::Comparable(reference, answer))
    {
        m_Out << "Not comparable: the results' columns differ in number or type.\n"
              << "Reference: " << ColumnList(reference) << "\n"
              << "Answer:    " << ColumnList(answer) << "\n";
        return COMPARE_DIFFERENT;
    }
    CResultComparison comparison(m_Options.bag);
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
    values.AddConstants(m_pReference->GetFile().GetPlan());
    values.AddConstants(*answerPlan);
    for (const CEvaluation* side : {m_pReference, m_pAnswer})
    {
        for (const CTable* table : side->GetFile().GetTables())
        {
            values.AddValues(*table);
        }
    }
    CCounterexampleSearch search(m_pReference->GetFile().GetPlan(), *answerPlan, values,
                                 m_Options.bag);
    if (search.Run(m_Options.budget))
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
    for (const CTable* table : m_pReference->GetFile().GetTables())
    {
        referenceHeaders.push_back(Header(*table));
    }
    std::string others;
    for (const CTable* table : m_pAnswer->GetFile().GetTables())
    {
        const std::string header = Header(*table);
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
        plan = m_pAnswer->GetFile().BuildPlanOver(m_pReference->GetFile().GetInputs());
    }
    catch (const Common::Exception& error)
    {
        if (!error.HasKind() || error.GetKind() == EErrorKind::NO_MEMORY)
        {
            throw;
        }
        m_Out << "No search for a counterexample: the answer's query does not fit the "
                 "reference's tables. "
              << error.GetMessage() << "\n";
        return nullptr;
    }
    if (!CResultComparison::Comparable(m_pReference->GetFile().GetPlan().GetRoot()->GetSchema(),
                                       plan->GetRoot()->GetSchema()))
    {
        m_Out << "No search for a counterexample: over the reference's tables the answer's "
                 "result has other columns: "
              << ColumnList(plan->GetRoot()->GetSchema()) << "\n";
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
        m_Run.Err() << "A difference was found that its tables, written out, do not show "
                       "again: no counterexample is reported.\n";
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
    if (!m_Options.counterexample.empty())
    {
        Write(m_pAnswer->GetFile().GetQuery() + "\n\n" + tables, "these tables");
    }
    return COMPARE_DIFFERENT;
}

// Where the given tables already tell the queries apart, they are the counterexample: the
// reference's tables, written with the answer's query, once it is checked that they show the
// difference again when read back.
void CCompareRun::WriteGivenTables()
{
    std::string tables;
    for (const CTable* table : m_pReference->GetFile().GetTables())
    {
        tables += (tables.empty() ? "" : "\n") + InputTable(*table);
    }
    try
    {
        SReadBack answer, reference;
        const CTable& answerResult =
            answer.Evaluate(m_pAnswer->GetFile().GetQuery() + "\n\n" + tables);
        const CTable& referenceResult =
            reference.Evaluate(m_pReference->GetFile().GetQuery() + "\n\n" + tables);
        CResultComparison comparison(m_Options.bag);
        if (!CResultComparison::Comparable(referenceResult, answerResult) ||
            comparison.Compare(referenceResult, answerResult))
        {
            return;
        }
    }
    catch (const Common::Exception& error)
    {
        if (!error.HasKind() || error.GetKind() == EErrorKind::NO_MEMORY)
        {
            throw;
        }
        return;
    }
    Write(m_pAnswer->GetFile().GetQuery() + "\n\n" + tables, "the reference's tables");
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
        const CTable& answerResult =
            answer.Evaluate(m_pAnswer->GetFile().GetQuery() + "\n\n" + tables);
        const CTable& referenceResult =
            reference.Evaluate(m_pReference->GetFile().GetQuery() + "\n\n" + tables);
        CResultComparison comparison(m_Options.bag);
        return Printed(answerResult) == Printed(search.GetAnswerResult()) &&
               Printed(referenceResult) == Printed(search.GetReferenceResult()) &&
               !comparison.Compare(referenceResult, answerResult);
    }
    catch (const Common::Exception&)
    {
        return false;
    }
}

// On standard output, the input file follows the findings after a line that says what it is.
void CCompareRun::Write(const std::string& text, const char* what)
{
    const std::string& name = m_Options.counterexample;
    if (IsStandardStream(name))
    {
        m_Out << "\nThe answer's query over " << what << ", as an input file:\n\n" << text;
        return;
    }
    m_Run.SetFailureNote("The counterexample cannot be written to '" + name + "'.");
    COutputFile output(name, {m_pReference->GetName(), m_pAnswer->GetName()}, m_Out);
    output.Stream() << text;
    output.Close();
    m_Run.SetFailureNote("The comparison could not be completed.");
    m_Out << "Written to " << name << ": the answer's query over " << what << ".\n";
}

// A counterexample file of an earlier run must not pass for this run's.
void CCompareRun::RemoveStale()
{
    const std::string& name = m_Options.counterexample;
    if (name.empty() || IsStandardStream(name))
    {
        return;
    }
    std::error_code error;
    std::filesystem::remove(name, error);
}

}  // namespace QueryEvaluator_A7E3F1C2_4B8D_4E19_9F06_2D5C8B1A3E47
