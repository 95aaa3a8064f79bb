// --compare with several answers, or with --result: each answer judged against the reference on
// its own, on two threads, and told in the order given, as lines or as a table.

#include "common/stdafx.h"
#include "core/Files.h"
#include "cli/Run.h"
#include "compare/Comparison.h"
#include "diagnose/Diagnostic.h"
#include "output/ResultFormat.h"
#include "output/TablePrint.h"
#include "table/Table.h"

#include <atomic>
#include <cctype>
#include <filesystem>
#include <mutex>
#include <optional>

namespace QueryEvaluator_A7E3F1C2_4B8D_4E19_9F06_2D5C8B1A3E47
{

namespace
{

// Records listed of each side of a counterexample; the rest are counted.
const size_t kListedRecords = 20;
// What goes under an answer's line: its counterexample or its diagnostic.
const char kIndent[] = "    ";

// The exit codes of a graded class, the worst answer's.
enum EGrade
{
    GRADE_EQUIVALENT = 0,  // equal on the given tables, and no counterexample found
    GRADE_DIFFERENT = 1,   // different, not comparable, or a counterexample found
    GRADE_FAILED = 2       // the answer cannot be evaluated, or its counterexample not written
};

const char* const kGradeNames[] = {"equivalent", "different", "cannot be evaluated"};

// One answer judged.
struct SGrade
{
    EGrade grade = GRADE_FAILED;
    // Why, in a few words, without a full stop.
    std::string reason;
    // The records of the difference on the given tables, the reference's only and the
    // answer's only.
    size_t missing = 0;
    size_t extra = 0;
    // The lines under the answer's, indented: its counterexample or its diagnostic.
    std::string details;
    bool counterexample = false;
    // The counterexample's file, when one was written.
    std::string written;
};

// "1 record", "2 records"
std::string Count(size_t count, const char* noun)
{
    return std::to_string(count) + " " + noun + (count == 1 ? "" : "s");
}

std::string WithoutFullStop(std::string text)
{
    if (!text.empty() && text.back() == '.')
    {
        text.pop_back();
    }
    return text;
}

std::string Indented(const std::string& text)
{
    std::string indented;
    size_t start = 0;
    while (start < text.size())
    {
        const size_t end = text.find('\n', start);
        const size_t stop = end == std::string::npos ? text.size() : end;
        indented += (stop == start ? "" : kIndent) + text.substr(start, stop - start) + "\n";
        start = stop + 1;
    }
    return indented;
}

// The grading of a class: the reference, the answers and the options of the run. Answers are
// judged on two threads, each with its own evaluation of the reference, and written in the
// order given as soon as those before them are.
class CGradeRun
{
public:
    explicit CGradeRun(CRun& run) : m_Run(run), m_Options(run.Options()), m_Out(run.Out()) {}
    CGradeRun(const CGradeRun&) = delete;
    CGradeRun& operator=(const CGradeRun&) = delete;

    int Execute();

private:
    bool CheckFiles();
    std::unique_ptr<CEvaluation> Evaluate(const std::string& name) const;
    void Work(const CEvaluation& reference);
    SGrade Judge(const CEvaluation& reference, const std::string& name) const;
    void Judge(CComparison& comparison, const std::string& name, SGrade& grade) const;
    void ShowCounterexample(const CComparison& comparison, const std::string& name,
                            SGrade& grade) const;
    void Write(const std::string& text, const std::string& name, SGrade& grade) const;
    std::string CounterexampleFile(const std::string& answer) const;
    void Flush(bool all);
    void WriteLine(size_t answer);
    void WriteTable();

    CRun& m_Run;
    const SOptions& m_Options;
    std::ostream& m_Out;
    std::vector<std::string> m_Answers;
    std::vector<std::optional<SGrade>> m_Grades;
    std::atomic<size_t> m_Next{0};
    std::mutex m_Lock;
    // The answers up to here are written.
    size_t m_Written = 0;
};

int CGradeRun::Execute()
{
    m_Answers.assign(m_Options.files.begin() + 1, m_Options.files.end());
    m_Grades.resize(m_Answers.size());
    if (!CheckFiles())
    {
        return GRADE_FAILED;
    }
    // The reference fails the run as with one answer: the driver reports it.
    const std::string& name = m_Options.files[0];
    m_Run.SetFailureNote("The reference, '" + name + "', cannot be evaluated.");
    CInputFiles inputs(name, m_Options.tables, m_Run.In(), m_Run.Explains());
    CEvaluation& reference = m_Run.NewEvaluation(name, m_Run.Explains());
    if (!inputs.Read(reference) || !reference.Plan() || !reference.Run())
    {
        m_Run.Fail(reference);
    }
    m_Run.SetFailureNote("The comparison could not be completed.");
    const CExecution execution(m_Run.Threads());
    if (execution.IsParallel() && m_Answers.size() > 1)
    {
        const std::unique_ptr<CEvaluation> second = Evaluate(name);
        if (second->GetError() != nullptr)
        {
            throw *second->GetError();
        }
        execution.RunAlongside([this, &second]() { Work(*second); },
                               [this, &reference]() { Work(reference); });
    }
    else
    {
        Work(reference);
    }
    Flush(true);
    int worst = GRADE_EQUIVALENT;
    for (const std::optional<SGrade>& grade : m_Grades)
    {
        worst = std::max(worst, static_cast<int>(grade->grade));
    }
    if (m_Options.result)
    {
        WriteTable();
    }
    return worst;
}

// Every file is read once per thread, which standard input cannot give; every answer's
// counterexample needs a file of its own, which is none of the inputs. Throws SAME_FILE when it
// would be.
bool CGradeRun::CheckFiles()
{
    std::string problem;
    const std::vector<std::string>& files = m_Options.files;
    if (std::find(files.begin(), files.end(), "-") != files.end() || m_Options.tables == "-" ||
        IsStandardStream(m_Options.counterexample))
    {
        problem = "with several answers or --result, no file can be -";
    }
    for (size_t a = 0; a < m_Answers.size() && problem.empty() && !m_Options.counterexample.empty();
         ++a)
    {
        for (size_t b = 0; b < a && problem.empty(); ++b)
        {
            if (CounterexampleFile(m_Answers[a]) == CounterexampleFile(m_Answers[b]))
            {
                problem = "the answers '" + m_Answers[b] + "' and '" + m_Answers[a] +
                          "' would write their counterexamples to the same file";
            }
        }
    }
    if (problem.empty() && !m_Options.counterexample.empty())
    {
        std::error_code error;
        std::filesystem::create_directories(m_Options.counterexample, error);
        if (!std::filesystem::is_directory(m_Options.counterexample, error))
        {
            problem = "the folder '" + m_Options.counterexample + "' cannot be made";
        }
    }
    if (!problem.empty())
    {
        m_Run.Err() << "raeval: " << problem << "\n";
        return false;
    }
    if (!m_Options.counterexample.empty())
    {
        // A counterexample must not overwrite an answer, and one of an earlier run must not pass
        // for this run's.
        std::vector<std::string> inputs = files;
        inputs.push_back(m_Options.tables);
        for (const std::string& answer : m_Answers)
        {
            const std::string file = CounterexampleFile(answer);
            m_Run.SetFailureNote("The counterexample cannot be written to '" + file + "'.");
            CheckNotAnInput(file, inputs);
            std::error_code error;
            std::filesystem::remove(file, error);
        }
    }
    return true;
}

// Each thread evaluates alone, and the answers are already spread over two.
std::unique_ptr<CEvaluation> CGradeRun::Evaluate(const std::string& name) const
{
    SEvaluationSettings settings;
    settings.execution = CExecution(1);
    settings.observe = true;
    auto evaluation = std::make_unique<CEvaluation>(name, settings);
    std::unique_ptr<CInputFiles> inputs;
    std::istringstream none;
    const bool read = evaluation->Attempt(
        [&]() { inputs = std::make_unique<CInputFiles>(name, m_Options.tables, none, false); });
    if (read && inputs->Read(*evaluation) && evaluation->Plan())
    {
        evaluation->Run();
    }
    return evaluation;
}

// Takes the next answer not yet taken until there is none. Memory running out ends the run.
void CGradeRun::Work(const CEvaluation& reference)
{
    for (size_t answer = m_Next++; answer < m_Answers.size(); answer = m_Next++)
    {
        SGrade grade = Judge(reference, m_Answers[answer]);
        std::lock_guard<std::mutex> guard(m_Lock);
        m_Grades[answer] = std::move(grade);
        Flush(false);
    }
}

SGrade CGradeRun::Judge(const CEvaluation& reference, const std::string& name) const
{
    SGrade grade;
    const std::unique_ptr<CEvaluation> answer = Evaluate(name);
    const Common::Exception* error = answer->GetError();
    if (error != nullptr)
    {
        if (error->HasKind() && error->GetKind() == EErrorKind::NO_MEMORY)
        {
            throw *error;
        }
        grade.reason = WithoutFullStop(error->GetMessage());
        std::ostringstream diagnostic;
        CSourceLines lines = answer->GetSourceLines();
        WriteDiagnostic(diagnostic, name, answer->GetErrorDiagnostic(lines), lines);
        grade.details = Indented(diagnostic.str());
        return grade;
    }
    CComparison comparison(reference, *answer, m_Options.bag, m_Options.strictColumns);
    Judge(comparison, name, grade);
    return grade;
}

// Different results on the given tables are still searched: the search finds a smaller
// counterexample than the given tables, which are shown when it finds none.
void CGradeRun::Judge(CComparison& comparison, const std::string& name, SGrade& grade) const
{
    const CComparison::EVerdict given = comparison.CompareGiven();
    const std::string order = comparison.HasColumnsInOtherOrder() ? ", columns by name" : "";
    if (given == CComparison::NOT_COMPARABLE)
    {
        grade.grade = GRADE_DIFFERENT;
        grade.reason =
            "the results' columns differ: " + comparison.GetReferenceResult().GetColumnList() +
            " against " + comparison.GetAnswerResult().GetColumnList();
        return;
    }
    const CResultComparison& differences = comparison.GetGiven();
    grade.missing = differences.GetMissing().size();
    grade.extra = differences.GetExtra().size();
    const std::string givenTables =
        given == CComparison::DIFFERENT ? comparison.GivenTablesThatDiffer() : std::string();
    switch (comparison.Search(m_Options.budget))
    {
        case CComparison::COUNTEREXAMPLE:
            grade.grade = GRADE_DIFFERENT;
            grade.reason = given == CComparison::DIFFERENT
                               ? "different on the given tables" + order + " (" +
                                     Count(grade.missing, "record") + " missing, " +
                                     Count(grade.extra, "record") + " extra)"
                               : "equal on the given tables" + order + ", different on others";
            ShowCounterexample(comparison, name, grade);
            return;
        case CComparison::UNREPRODUCED:
            grade.grade = GRADE_FAILED;
            grade.reason = WithoutFullStop(comparison.DescribeSearch());
            return;
        default:
            break;
    }
    if (given == CComparison::DIFFERENT)
    {
        grade.grade = GRADE_DIFFERENT;
        grade.reason = "different on the given tables" + order + " (" +
                       Count(grade.missing, "record") + " missing, " +
                       Count(grade.extra, "record") + " extra)";
        if (!givenTables.empty())
        {
            Write(comparison.AnswerOver(givenTables), name, grade);
        }
        return;
    }
    grade.grade = GRADE_EQUIVALENT;
    std::string search = WithoutFullStop(comparison.DescribeSearch());
    search[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(search[0])));
    grade.reason = "equal on the given tables" + order + "; " + search;
}

// The counterexample found, with the records that tell the results apart.
void CGradeRun::ShowCounterexample(const CComparison& comparison, const std::string& name,
                                   SGrade& grade) const
{
    const CCounterexampleSearch& search = comparison.GetSearch();
    const CResultComparison& found = search.GetComparison();
    std::string text = comparison.GetCounterexampleTables();
    auto list =
        [&text](const char* heading, const CTable& table, const std::vector<const char*>& records)
    {
        text += std::string(heading) + ": " + std::to_string(records.size()) + "\n";
        for (size_t i = 0; i < records.size() && i < kListedRecords; ++i)
        {
            text += RecordLine(table, records[i]) + "\n";
        }
        if (records.size() > kListedRecords)
        {
            text += "... and " + std::to_string(records.size() - kListedRecords) + " more\n";
        }
    };
    list("Missing (in the reference's result only)", search.GetReferenceResult(),
         found.GetMissing());
    list("Extra (in the answer's result only)", search.GetAnswerResult(), found.GetExtra());
    grade.details = Indented(text);
    grade.counterexample = true;
    Write(comparison.AnswerOver(comparison.GetCounterexampleTables()), name, grade);
}

// Into the counterexample folder, when there is one; the file of an answer is there once its
// line is written.
void CGradeRun::Write(const std::string& text, const std::string& name, SGrade& grade) const
{
    if (m_Options.counterexample.empty())
    {
        return;
    }
    const std::string file = CounterexampleFile(name);
    std::ofstream stream(file, std::ios::binary | std::ios::trunc);
    stream << text;
    stream.close();
    if (!stream)
    {
        grade.grade = GRADE_FAILED;
        grade.reason += "; the counterexample cannot be written to '" + file + "'";
        return;
    }
    grade.written = file;
}

// The answer's file name in the counterexample folder.
std::string CGradeRun::CounterexampleFile(const std::string& answer) const
{
    return (std::filesystem::path(m_Options.counterexample) /
            std::filesystem::path(answer).filename())
        .string();
}

// Under the lock: writes the answers judged that follow those written, or all with all.
void CGradeRun::Flush(bool all)
{
    while (m_Written < m_Grades.size() && (all || m_Grades[m_Written]))
    {
        if (!m_Options.result)
        {
            WriteLine(m_Written);
        }
        ++m_Written;
    }
    m_Out.flush();
}

void CGradeRun::WriteLine(size_t answer)
{
    const SGrade& grade = *m_Grades[answer];
    m_Out << m_Answers[answer] << ": " << kGradeNames[grade.grade] << ": " << grade.reason
          << (grade.counterexample ? "; counterexample" : "");
    if (!grade.written.empty())
    {
        m_Out << (grade.counterexample ? ", written to " : "; written to ") << grade.written;
    }
    m_Out << (grade.details.empty() ? ".\n" : ":\n") << grade.details;
    if (answer + 1 < m_Grades.size())
    {
        return;
    }
    size_t counts[3] = {0, 0, 0};
    for (const std::optional<SGrade>& each : m_Grades)
    {
        ++counts[each->grade];
    }
    m_Out << "Summary: " << Count(m_Grades.size(), "answer") << ", " << counts[GRADE_EQUIVALENT]
          << " equivalent, " << counts[GRADE_DIFFERENT] << " different, " << counts[GRADE_FAILED]
          << " cannot be evaluated.\n";
}

// One record per answer, in the order given, in the format asked for.
void CGradeRun::WriteTable()
{
    std::vector<std::vector<std::string>> rows;
    size_t widths[4] = {1, 1, 1, 1};
    for (size_t a = 0; a < m_Answers.size(); ++a)
    {
        const SGrade& grade = *m_Grades[a];
        rows.push_back({m_Answers[a], kGradeNames[grade.grade], grade.reason, grade.written});
        for (size_t c = 0; c < 4; ++c)
        {
            widths[c] = std::max(widths[c], rows.back()[c].size());
        }
    }
    CTable table("grades");
    table.AddStringAttribute("answer", static_cast<int>(widths[0]));
    table.AddStringAttribute("verdict", static_cast<int>(widths[1]));
    table.AddIntegerAttribute("missing");
    table.AddIntegerAttribute("extra");
    table.AddStringAttribute("reason", static_cast<int>(widths[2]));
    table.AddStringAttribute("counterexample", static_cast<int>(widths[3]));
    for (size_t a = 0; a < rows.size(); ++a)
    {
        const SGrade& grade = *m_Grades[a];
        char* record = table.CreateRecord();
        const std::string fields[] = {
            rows[a][0], rows[a][1], std::to_string(grade.missing), std::to_string(grade.extra),
            rows[a][2], rows[a][3]};
        for (int c = 0; c < 6; ++c)
        {
            table.GetAttribute(c)->ParseTo(record, fields[c].c_str());
        }
        table.Insert(record);
    }
    WriteResult(m_Out, table, *m_Options.result);
}

}  // namespace

int RunGrade(CRun& run)
{
    return CGradeRun(run).Execute();
}

}  // namespace QueryEvaluator_A7E3F1C2_4B8D_4E19_9F06_2D5C8B1A3E47
