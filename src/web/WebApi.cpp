#include "common/stdafx.h"
#include "web/WebApi.h"
#include "compare/Comparison.h"
#include "output/TablePrint.h"
#include "provenance/Provenance.h"
#include "sql/SqlWriter.h"

namespace QueryEvaluator_A7E3F1C2_4B8D_4E19_9F06_2D5C8B1A3E47
{

namespace
{

// The form's own word for the operations that are forms of the query language.
const char* KindName(CPlanNode::EKind kind)
{
    switch (kind)
    {
        case CPlanNode::TABLE:
            return "table";
        case CPlanNode::JOIN:
            return "join";
        case CPlanNode::SELECT:
            return WordOf(EForm::SELECT);
        case CPlanNode::PROJECT:
            return WordOf(EForm::PROJECT);
        case CPlanNode::RENAME:
            return WordOf(EForm::RENAME);
        case CPlanNode::UNION:
            return WordOf(EForm::UNION);
        case CPlanNode::MINUS:
            return WordOf(EForm::MINUS);
        case CPlanNode::PRODUCT:
            return WordOf(EForm::PRODUCT);
    }
    return "table";
}

std::string FieldText(const CAttribute* column, const char* record)
{
    if (column->GetType() == TYPE_INT)
    {
        return std::to_string(column->GetIntValue(record));
    }
    return column->GetStringValue(record);
}

// The table's name and columns, without rows.
SShownTable ShowSchema(const CTable& table, size_t count)
{
    SShownTable shown;
    shown.name = table.GetName();
    for (const CAttribute* column : table.GetSchema())
    {
        shown.columns.push_back(SShownColumn{column->GetNameRef(), column->GetTypeName()});
    }
    shown.count = count;
    return shown;
}

// The listed records of table, at most rowLimit of them.
SShownTable ShowRecords(const CTable& table, const std::vector<const char*>& records,
                        size_t rowLimit)
{
    SShownTable shown = ShowSchema(table, records.size());
    const size_t rows = std::min(records.size(), rowLimit);
    shown.rows.reserve(rows);
    for (size_t i = 0; i < rows; ++i)
    {
        std::vector<std::string> row;
        for (const CAttribute* column : table.GetSchema())
        {
            row.push_back(FieldText(column, records[i]));
        }
        shown.rows.push_back(std::move(row));
    }
    return shown;
}

SShownTable ShowTable(const CTable& table, size_t rowLimit)
{
    const std::vector<char*>& records = table.GetRecords();
    const size_t rows = std::min(records.size(), rowLimit);
    SShownTable shown = ShowRecords(
        table, {records.begin(), records.begin() + static_cast<std::ptrdiff_t>(rows)}, rowLimit);
    shown.count = records.size();
    return shown;
}

SShownDiagnostic ShowDiagnostic(SDiagnostic diagnostic, CSourceLines& lines)
{
    SShownDiagnostic shown;
    lines.GetLine(diagnostic.span.file, diagnostic.span.position.line, shown.sourceLine);
    shown.diagnostic = std::move(diagnostic);
    return shown;
}

// The report that standard error gets for the error, and its located diagnostic.
void ShowFailure(const CEvaluation& evaluation, CSourceLines& lines, std::string& report,
                 SShownDiagnostic& shown)
{
    report = evaluation.GetError()->GetDescription() + "\n";
    shown = ShowDiagnostic(evaluation.GetErrorDiagnostic(lines), lines);
}

// The nodes that the root reaches, children before parents, as indices of the plan.
void CollectNodes(const CPlan& plan, const CPlanNode& node, std::vector<size_t>& order)
{
    const size_t index = plan.IndexOf(&node);
    if (std::find(order.begin(), order.end(), index) != order.end())
    {
        return;
    }
    for (const CPlanNode* child : node.GetChildren())
    {
        CollectNodes(plan, *child, order);
    }
    if (node.GetTarget() != nullptr)
    {
        CollectNodes(plan, *node.GetTarget(), order);
    }
    order.push_back(index);
}

SShownNode ShowNode(const CPlanNode& node, const CEvaluation& run, size_t index, size_t rowLimit)
{
    SShownNode shown;
    shown.kind = KindName(node.GetKind());
    shown.name = node.GetName();
    shown.input = node.GetInput();
    if (node.GetCondition() != nullptr)
    {
        shown.condition = node.GetCondition()->GetName();
    }
    if (node.GetKind() == CPlanNode::JOIN)
    {
        shown.product = node.GetSourceSchema().GetName();
    }
    shown.position = node.GetPosition();
    shown.counts = run.GetTrace()[index];
    shown.table = ShowTable(*run.GetNodeTable(index), rowLimit);
    return shown;
}

void ShowPlan(const CPlan& plan, const CEvaluation& run, size_t rowLimit, SEvaluation& shown)
{
    std::vector<size_t> order;
    CollectNodes(plan, *plan.GetRoot(), order);
    std::map<size_t, size_t> place;
    for (size_t index : order)
    {
        const CPlanNode& node = *plan.GetNodes()[index];
        SShownNode shownNode = ShowNode(node, run, index, rowLimit);
        for (const CPlanNode* child : node.GetChildren())
        {
            shownNode.children.push_back(place[plan.IndexOf(child)]);
        }
        if (node.GetTarget() != nullptr)
        {
            shownNode.renamed = static_cast<int>(place[plan.IndexOf(node.GetTarget())]);
        }
        place[index] = shown.nodes.size();
        shown.nodes.push_back(std::move(shownNode));
    }
    shown.root = shown.nodes.size() - 1;
}

// Memory left for none of them leaves the warnings out; the run's outcome stands.
void AddWarnings(const CEvaluation& evaluation, CSourceLines& lines, SEvaluation& shown)
{
    try
    {
        for (SDiagnostic& diagnostic : evaluation.GetDiagnostics(lines))
        {
            if (diagnostic.severity == SDiagnostic::WARNING)
            {
                shown.warnings.push_back(ShowDiagnostic(std::move(diagnostic), lines));
            }
        }
    }
    catch (const std::exception&)
    {
        shown.warnings.clear();
    }
}

// An input given as bytes, evaluated as a run evaluates it, on one thread.
class CBytesEvaluation
{
public:
    CBytesEvaluation(const std::string& name, const std::string& bytes, bool observe)
        : m_Bytes(std::make_shared<const std::string>(bytes)), m_Evaluation(name, Settings(observe))
    {
        m_Evaluation.KeepSource(name, m_Bytes);
        std::istringstream input(*m_Bytes);
        m_Evaluation.Read(input);
    }
    CEvaluation& Get() { return m_Evaluation; }

private:
    static SEvaluationSettings Settings(bool observe)
    {
        SEvaluationSettings settings;
        settings.observe = observe;
        return settings;
    }

    std::shared_ptr<const std::string> m_Bytes;
    CEvaluation m_Evaluation;
};

// The records that differ of a comparison, as shown.
void ShowDifference(const CResultComparison& comparison, const CTable& reference,
                    const CTable& answer, size_t rowLimit, SComparison& shown)
{
    shown.reference = ShowTable(reference, rowLimit);
    shown.answer = ShowTable(answer, rowLimit);
    shown.missing = ShowRecords(reference, comparison.GetMissing(), rowLimit);
    shown.extra = ShowRecords(answer, comparison.GetExtra(), rowLimit);
}

// A side that could not be evaluated.
bool ShowSideFailure(CBytesEvaluation& side, const char* role, SComparison& shown)
{
    CEvaluation& evaluation = side.Get();
    if (evaluation.GetError() == nullptr && evaluation.Plan() && evaluation.Run())
    {
        return false;
    }
    shown.verdict = SComparison::FAILED;
    shown.failedSide = role;
    shown.summary = "The " + std::string(role) + " cannot be evaluated.\n";
    CSourceLines lines = evaluation.GetSourceLines();
    ShowFailure(evaluation, lines, shown.report, shown.error);
    return true;
}

void ShowSearch(const CComparison& comparison, size_t rowLimit, SComparison& shown)
{
    const CComparison::EVerdict verdict = comparison.GetVerdict();
    shown.summary += comparison.DescribeSearch() + "\n";
    if (verdict == CComparison::NO_SEARCH)
    {
        shown.verdict = SComparison::NO_SEARCH;
        return;
    }
    const CCounterexampleSearch& search = comparison.GetSearch();
    shown.instances = search.GetInstanceCount();
    shown.mostRecords = search.GetMostRecords();
    if (verdict == CComparison::NO_COUNTEREXAMPLE)
    {
        shown.verdict = SComparison::NO_COUNTEREXAMPLE;
        return;
    }
    if (verdict == CComparison::UNREPRODUCED)
    {
        shown.verdict = SComparison::FAILED;
        return;
    }
    shown.verdict = SComparison::COUNTEREXAMPLE;
    for (size_t t = 0; t < search.GetTables().size(); ++t)
    {
        if (search.IsRead(t))
        {
            shown.tables.push_back(ShowTable(*search.GetTables()[t], rowLimit));
        }
    }
    ShowDifference(search.GetComparison(), search.GetReferenceResult(), search.GetAnswerResult(),
                   rowLimit, shown);
    shown.input = comparison.AnswerOver(comparison.GetCounterexampleTables());
}

}  // namespace

SEvaluation ShowEvaluation(const CEvaluation& evaluation, CSourceLines& lines, size_t rowLimit)
{
    SEvaluation shown;
    const CQueryFile& file = evaluation.GetFile();
    shown.query = file.GetQuery();
    if (file.IsRead())
    {
        for (const CTable* table : file.GetTables())
        {
            shown.tables.push_back(ShowTable(*table, rowLimit));
        }
    }
    if (evaluation.GetError() == nullptr)
    {
        shown.result = ShowTable(evaluation.GetResult(), rowLimit);
        ShowPlan(file.GetPlan(), evaluation, rowLimit, shown);
        shown.evaluated = true;
    }
    else
    {
        shown.failed = true;
        ShowFailure(evaluation, lines, shown.report, shown.error);
    }
    AddWarnings(evaluation, lines, shown);
    return shown;
}

// Read as a run reads, with the reading observed for the warnings; that does not change what
// is loaded.
SEvaluation EvaluateInput(const std::string& input, size_t rowLimit)
{
    CBytesEvaluation run("", input, true);
    CEvaluation& evaluation = run.Get();
    evaluation.Plan() && evaluation.Run();
    CSourceLines lines = evaluation.GetSourceLines();
    return ShowEvaluation(evaluation, lines, rowLimit);
}

// Memory can run out anywhere, the search included: the comparison then could not be
// completed.
SComparison CompareInputs(const std::string& reference, const std::string& answer, bool bag,
                          double budgetSeconds, size_t rowLimit)
{
    SComparison shown;
    CBytesEvaluation referenceSide("", reference, false);
    CBytesEvaluation answerSide("", answer, false);
    if (ShowSideFailure(referenceSide, "reference", shown) ||
        ShowSideFailure(answerSide, "answer", shown))
    {
        return shown;
    }
    try
    {
        CComparison comparison(referenceSide.Get(), answerSide.Get(), bag);
        const CComparison::EVerdict given = comparison.CompareGiven();
        shown.summary = comparison.DescribeGiven() + "\n";
        shown.reference = ShowTable(comparison.GetReferenceResult(), rowLimit);
        shown.answer = ShowTable(comparison.GetAnswerResult(), rowLimit);
        if (given == CComparison::NOT_COMPARABLE)
        {
            shown.verdict = SComparison::NOT_COMPARABLE;
            return shown;
        }
        if (given == CComparison::DIFFERENT)
        {
            shown.verdict = SComparison::DIFFERENT;
            ShowDifference(comparison.GetGiven(), comparison.GetReferenceResult(),
                           comparison.GetAnswerResult(), rowLimit, shown);
            return shown;
        }
        comparison.Search(budgetSeconds);
        ShowSearch(comparison, rowLimit, shown);
    }
    catch (const Common::Exception& error)
    {
        shown = SComparison();
        shown.summary = "The comparison could not be completed.\n";
        shown.report = error.GetDescription() + "\n";
        shown.error.diagnostic.message = error.GetMessage();
    }
    return shown;
}

SSqlScripts WriteSqlScripts(const std::string& input)
{
    SSqlScripts shown;
    CBytesEvaluation run("", input, false);
    CEvaluation& evaluation = run.Get();
    if (evaluation.GetError() != nullptr || !evaluation.Plan())
    {
        shown.failed = true;
        CSourceLines lines = evaluation.GetSourceLines();
        ShowFailure(evaluation, lines, shown.report, shown.error);
        return shown;
    }
    const CQueryFile& file = evaluation.GetFile();
    const std::pair<const char*, ESqlDialect> dialects[] = {{"sqlite", SQL_DIALECT_SQLITE},
                                                            {"postgresql", SQL_DIALECT_POSTGRESQL},
                                                            {"duckdb", SQL_DIALECT_DUCKDB}};
    for (const auto& dialect : dialects)
    {
        CSqlWriter writer(file.GetPlan(), file.GetInputs(), dialect.second);
        std::ostringstream script, query;
        writer.WriteScript(script);
        writer.WriteQuery(query);
        shown.scripts.push_back({dialect.first, script.str(), query.str()});
    }
    return shown;
}

namespace
{

// The name of the input in the answers' FILE:LINE: lines.
const char kAskedInputName[] = "input";

// Evaluated as EvaluateInput evaluates; false, with the failure shown, when the run failed.
template <typename TShown>
bool RunAsked(CBytesEvaluation& run, TShown& shown)
{
    CEvaluation& evaluation = run.Get();
    if (evaluation.GetError() == nullptr && evaluation.Plan() && evaluation.Run())
    {
        return true;
    }
    shown.failed = true;
    CSourceLines lines = evaluation.GetSourceLines();
    ShowFailure(evaluation, lines, shown.report, shown.error);
    return false;
}

// By node as ShowPlan shows them: the plan's index of the node.
std::vector<size_t> ShownOrder(const CPlan& plan)
{
    std::vector<size_t> order;
    CollectNodes(plan, *plan.GetRoot(), order);
    return order;
}

size_t ShownIndex(const std::vector<size_t>& order, size_t node)
{
    return static_cast<size_t>(std::find(order.begin(), order.end(), node) - order.begin());
}

std::vector<SShownInputRecord> ShowInputRecords(const std::vector<SInputRecord>& records)
{
    std::vector<SShownInputRecord> shown;
    shown.reserve(records.size());
    for (const SInputRecord& input : records)
    {
        shown.push_back(SShownInputRecord{input.table, input.record, input.line});
    }
    return shown;
}

// The record as --why would read it printed: every field, of the column's type.
SRecordPattern RecordOf(const CTable& table, const char* record)
{
    SRecordPattern pattern;
    for (const CAttribute* column : table.GetSchema())
    {
        SWrittenValue value;
        value.type = column->GetType();
        if (value.type == TYPE_INT)
        {
            value.integer = column->GetIntValue(record);
        }
        else
        {
            value.text = column->GetStringValue(record);
        }
        pattern.fields.emplace_back(std::move(value));
    }
    return pattern;
}

void ShowWhy(const CEvaluation& evaluation, size_t row, SShownWhy& shown)
{
    const CTable& result = evaluation.GetResult();
    if (row >= result.GetRecordCount())
    {
        const size_t count = result.GetRecordCount();
        shown.problem = "the result " + result.GetName() + " holds " + std::to_string(count) +
                        (count == 1 ? " record" : " records") + ", and the one asked about is " +
                        "not among them";
        return;
    }
    const char* record = result.GetRecords()[row];
    shown.record = RecordLine(result, record);
    const SWhyAnswer answer = ExplainWhy(evaluation, RecordOf(result, record));
    shown.inputs = ShowInputRecords(answer.records);
    for (size_t node : ShownOrder(evaluation.GetFile().GetPlan()))
    {
        shown.nodeRecords.push_back(answer.nodeRecords[node]);
        shown.reached.push_back(answer.reached[node]);
    }
    std::ostringstream text;
    WriteWhy(text, evaluation, answer);
    shown.text = text.str();
}

void ShowWhyNot(const CEvaluation& evaluation, const SRecordPattern& pattern,
                const std::string& written, SShownWhyNot& shown)
{
    const CTable& result = evaluation.GetResult();
    const std::string problem = FitProblem(pattern, result);
    if (!problem.empty())
    {
        shown.problem =
            "\"" + written + "\" does not fit the result " + result.GetName() + ": " + problem;
        return;
    }
    const SWhyNotAnswer answer = ExplainWhyNot(evaluation, pattern);
    shown.matching = answer.matching;
    if (!answer.matching.empty())
    {
        const size_t more = answer.matching.size() - 1;
        shown.problem = "the result " + result.GetName() + " holds " +
                        RecordLine(result, result.GetRecords()[answer.matching[0]]) +
                        (more == 0 ? std::string() : " and " + std::to_string(more) + " more") +
                        ", which " + pattern.Print() + " matches";
        return;
    }
    const std::vector<size_t> order = ShownOrder(evaluation.GetFile().GetPlan());
    for (const SWhyNotCause& cause : answer.causes)
    {
        SShownWhyNot::SCause causeShown;
        causeShown.dropped = cause.kind == SWhyNotCause::DROPPED;
        causeShown.node = ShownIndex(order, cause.node);
        causeShown.table = cause.table;
        causeShown.headerLine = cause.headerLine;
        causeShown.inputs = ShowInputRecords(cause.records);
        causeShown.equalRight = ShowInputRecords(cause.equalRight);
        causeShown.rejected = cause.rejected;
        shown.causes.push_back(std::move(causeShown));
    }
    std::ostringstream text;
    WriteWhyNot(text, evaluation, answer);
    shown.text = text.str();
}

}  // namespace

// The answers hold the whole of what they trace; memory that runs out on the way leaves the
// answer out and says so.
SShownWhy ExplainWhyInput(const std::string& input, size_t row)
{
    SShownWhy shown;
    CBytesEvaluation run(kAskedInputName, input, true);
    if (!RunAsked(run, shown))
    {
        return shown;
    }
    try
    {
        ShowWhy(run.Get(), row, shown);
    }
    catch (const std::exception&)
    {
        shown = SShownWhy();
        shown.problem = "the answer needs more memory than the page can have";
    }
    return shown;
}

SShownWhyNot ExplainWhyNotInput(const std::string& input, const std::string& pattern)
{
    SShownWhyNot shown;
    SRecordPattern asked;
    std::string problem;
    if (!ParseRecordPattern(pattern, true, asked, problem))
    {
        shown.problem = "cannot read \"" + pattern + "\": " + problem;
        return shown;
    }
    CBytesEvaluation run(kAskedInputName, input, true);
    if (!RunAsked(run, shown))
    {
        return shown;
    }
    try
    {
        ShowWhyNot(run.Get(), asked, pattern, shown);
    }
    catch (const std::exception&)
    {
        shown = SShownWhyNot();
        shown.problem = "the answer needs more memory than the page can have";
    }
    return shown;
}

}  // namespace QueryEvaluator_A7E3F1C2_4B8D_4E19_9F06_2D5C8B1A3E47
