// --compare: whether the answer's query gives the same result as the reference's (Comparison.h),
// told on standard output, with the counterexample written where asked.

#include "common/stdafx.h"
#include "core/Files.h"
#include "cli/Run.h"
#include "compare/Comparison.h"
#include "output/TablePrint.h"

#include <filesystem>

namespace QueryEvaluator_A7E3F1C2_4B8D_4E19_9F06_2D5C8B1A3E47
{

namespace
{

// Records listed of each side of a difference; the rest are counted.
const size_t kListedRecords = 20;

// The exit codes of the mode.
enum ECompareResult
{
    COMPARE_EQUAL = 0,      // equal results, and no counterexample found
    COMPARE_DIFFERENT = 1,  // different or not comparable results, or a counterexample found
    COMPARE_FAILED = 2      // a file could not be read or evaluated, or not written
};

// One comparison as the command line tells it. A file that fails ends the run through the
// driver, with a line that says which.
class CCompareRun
{
public:
    explicit CCompareRun(CRun& run) : m_Run(run), m_Options(run.Options()), m_Out(run.Out()) {}
    CCompareRun(const CCompareRun&) = delete;
    CCompareRun& operator=(const CCompareRun&) = delete;

    ECompareResult Execute(const std::string& referenceName, const std::string& answerName);

private:
    const CEvaluation& Evaluate(const char* role, const std::string& name);
    ECompareResult ShowGiven(CComparison& comparison);
    void PrintRecords(const char* heading, const CTable& table,
                      const std::vector<const char*>& records);
    ECompareResult Search(CComparison& comparison);
    ECompareResult ShowCounterexample(const CComparison& comparison);
    void Write(const std::string& text, const char* what);
    void RemoveStale();

    CRun& m_Run;
    const SOptions& m_Options;
    std::ostream& m_Out;
};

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
    const CEvaluation& reference = Evaluate("reference", referenceName);
    const CEvaluation& answer = Evaluate("answer", answerName);
    m_Run.SetFailureNote("The comparison could not be completed.");
    CComparison comparison(reference, answer, m_Options.bag);
    const ECompareResult result = ShowGiven(comparison);
    if (result == COMPARE_EQUAL)
    {
        return Search(comparison);
    }
    const std::string tables =
        counterexample.empty() || comparison.GetVerdict() != CComparison::DIFFERENT
            ? std::string()
            : comparison.GivenTablesThatDiffer();
    if (!tables.empty())
    {
        // Where the given tables already tell the queries apart, they are the counterexample.
        Write(comparison.AnswerOver(tables), "the reference's tables");
    }
    return result;
}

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

// The results on the given tables

ECompareResult CCompareRun::ShowGiven(CComparison& comparison)
{
    const CTable& reference = comparison.GetReferenceResult();
    const CTable& answer = comparison.GetAnswerResult();
    const CResultComparison& given = comparison.GetGiven();
    const CComparison::EVerdict verdict = comparison.CompareGiven();
    m_Out << comparison.DescribeGiven() << "\n";
    if (verdict == CComparison::NOT_COMPARABLE)
    {
        m_Out << "Reference: " << reference.GetColumnList() << "\n"
              << "Answer:    " << answer.GetColumnList() << "\n";
        return COMPARE_DIFFERENT;
    }
    if (verdict == CComparison::EQUAL)
    {
        return COMPARE_EQUAL;
    }
    PrintRecords("Missing (in the reference's result only)", reference, given.GetMissing());
    PrintRecords("Extra (in the answer's result only)", answer, given.GetExtra());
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

// The search for a counterexample

// The verdict on the given tables is out before the search takes its time. An answer written
// for other tables is told that the search fills the reference's.
ECompareResult CCompareRun::Search(CComparison& comparison)
{
    m_Out.flush();
    const std::string others = comparison.GetOtherTables();
    if (!others.empty())
    {
        m_Out << "Note: the answer's file has tables that the reference's has not: " << others
              << ". The search fills the reference's tables.\n";
    }
    switch (comparison.Search(m_Options.budget))
    {
        case CComparison::UNREPRODUCED:
            m_Run.Err() << comparison.DescribeSearch() << "\n";
            return COMPARE_FAILED;
        case CComparison::COUNTEREXAMPLE:
            return ShowCounterexample(comparison);
        default:
            m_Out << comparison.DescribeSearch() << "\n";
            return COMPARE_EQUAL;
    }
}

ECompareResult CCompareRun::ShowCounterexample(const CComparison& comparison)
{
    const CCounterexampleSearch& search = comparison.GetSearch();
    m_Out << comparison.DescribeSearch() << "\n\n"
          << comparison.GetCounterexampleTables() << "\nReference's result:\n"
          << search.GetReferenceResult() << "\nAnswer's result:\n"
          << search.GetAnswerResult() << "\n";
    const CResultComparison& found = search.GetComparison();
    PrintRecords("Missing (in the reference's result only)", search.GetReferenceResult(),
                 found.GetMissing());
    PrintRecords("Extra (in the answer's result only)", search.GetAnswerResult(), found.GetExtra());
    if (!m_Options.counterexample.empty())
    {
        Write(comparison.AnswerOver(comparison.GetCounterexampleTables()), "these tables");
    }
    return COMPARE_DIFFERENT;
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
    COutputFile output(name, {m_Run.Options().files[0], m_Run.Options().files[1]}, m_Out);
    output.Stream() << text;
    output.Close();
    m_Run.SetFailureNote("The comparison could not be completed.");
    m_Out << "Written to " << name << ": the answer's query over " << what << ".\n";
}

// A counterexample file of an earlier run must not pass for this run's.
void CCompareRun::RemoveStale()
{
    const std::string& name = m_Options.counterexample;
    if (IsStandardStream(name))
    {
        return;
    }
    std::error_code error;
    std::filesystem::remove(name, error);
}

}  // namespace

int RunCompare(CRun& run)
{
    return CCompareRun(run).Execute(run.Options().files[0], run.Options().files[1]);
}

}  // namespace QueryEvaluator_A7E3F1C2_4B8D_4E19_9F06_2D5C8B1A3E47
