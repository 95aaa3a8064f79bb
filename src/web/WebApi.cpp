#include "common/stdafx.h"
#include "web/WebApi.h"
#include "cli/QueryEvaluator.h"
#include "compare/CounterexampleSearch.h"
#include "compare/ResultComparison.h"
#include "compare/ValueDomains.h"
#include "diagnose/LoadWarnings.h"
#include "diagnose/PlanWarnings.h"
#include "diagnose/ReportHints.h"
#include "engine/QueryFile.h"
#include "output/TablePrint.h"
#include "sql/SqlWriter.h"

#include <exception>

namespace QueryEvaluator_A7E3F1C2_4B8D_4E19_9F06_2D5C8B1A3E47
{

namespace
{

const char* KindName(CPlanNode::EKind kind)
{
    switch (kind)
    {
        case CPlanNode::TABLE:
            return "table";
        case CPlanNode::SELECT:
            return "select";
        case CPlanNode::PROJECT:
            return "project";
        case CPlanNode::RENAME:
            return "rename";
        case CPlanNode::UNION:
            return "union";
        case CPlanNode::MINUS:
            return "minus";
        case CPlanNode::PRODUCT:
            return "product";
        case CPlanNode::JOIN:
            return "join";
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
    lines.GetLine(diagnostic.position.line, shown.sourceLine);
    shown.diagnostic = std::move(diagnostic);
    return shown;
}

// The report and the located diagnostic of the exception being handled, which was raised while
// file was read from text (null: before). A lack of memory has no place.
void ShowFailure(const std::exception_ptr& error, const CQueryFile* file, const std::string& text,
                 std::string& report, SShownDiagnostic& shown)
{
    std::ostringstream out;
    CQueryEvaluator::WriteReport(out, error);
    report = out.str();
    std::string message = "Not enough memory.";
    try
    {
        std::rethrow_exception(error);
    }
    catch (const Common::Exception& exception)
    {
        message = exception.GetMessage();
    }
    catch (...)
    {
        file = nullptr;
    }
    CSourceLines lines(CSourceLines::IN_MEMORY, text);
    shown = ShowDiagnostic(ExplainReport(message, file, lines), lines);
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

SShownNode ShowNode(const CPlanNode& node, const CPlanEvaluator& run, size_t index, size_t rowLimit)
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
    shown.table = ShowTable(*run.GetResult(index), rowLimit);
    return shown;
}

void ShowPlan(const CPlan& plan, const CPlanEvaluator& run, size_t rowLimit, SEvaluation& shown)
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

void AddWarnings(const CQueryFile& file, bool planned, const std::string& text, SEvaluation& shown)
{
    std::vector<SDiagnostic> warnings;
    AddLoadWarnings(file, warnings);
    if (planned)
    {
        AddPlanWarnings(file, warnings);
    }
    SortDiagnostics(warnings);
    CSourceLines lines(CSourceLines::IN_MEMORY, text);
    for (SDiagnostic& warning : warnings)
    {
        shown.warnings.push_back(ShowDiagnostic(std::move(warning), lines));
    }
}

// "1 record", "2 records"
std::string Count(size_t count, const char* noun)
{
    return std::to_string(count) + " " + noun + (count == 1 ? "" : "s");
}

// A table as an input file holds it, as --compare writes a counterexample: its header, then its
// records with their fields separated by ", ". A table without columns shows each record as an
// empty text, which the loader reads as a surplus field.
std::string InputTable(const CTable& table)
{
    std::string text = table.GetName() + "(";
    for (int i = 0; i < table.GetAttributeCount(); ++i)
    {
        const CAttribute* column = table.GetAttribute(i);
        text += (i == 0 ? "" : ", ") + column->GetNameRef() + " " + column->GetTypeName();
    }
    text += ")\n";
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

std::string Printed(const CTable& table)
{
    std::ostringstream text;
    text << table;
    return text.str();
}

// One side of a comparison: its input, read, and its query's result over its own tables.
struct SSide
{
    SSide(const char* name, const std::string& input) : role(name), text(input) {}

    const char* role;
    const std::string& text;
    CQueryFile file;
    std::unique_ptr<CPlanEvaluator> run;
    const CTable* result = nullptr;

    void Evaluate()
    {
        std::istringstream stream(text);
        file.Read(stream);
        file.BuildPlan();
        run = std::make_unique<CPlanEvaluator>(file.GetPlan(), file.GetInputs());
        run->SetTiming(false);
        result = &run->Evaluate();
    }
};

// The comparison of two inputs, as CompareMode.cpp drives it, with what it finds kept as data.
class CComparison
{
public:
    CComparison(const std::string& reference, const std::string& answer, bool bag,
                double budgetSeconds, size_t rowLimit)
        : m_Reference("reference", reference),
          m_Answer("answer", answer),
          m_Bag(bag),
          m_Budget(budgetSeconds),
          m_RowLimit(rowLimit)
    {
    }

    SComparison Run();

private:
    bool Evaluate(SSide& side);
    bool CompareResults();
    void Search();
    std::unique_ptr<CPlan> AnswerPlanOverReferenceTables();
    void ShowCounterexample(const CCounterexampleSearch& search);
    bool Reproduces(const std::string& tables, const CCounterexampleSearch& search) const;
    void Say(const std::string& line) { m_Shown.summary += line + "\n"; }

    SSide m_Reference;
    SSide m_Answer;
    bool m_Bag;
    double m_Budget;
    size_t m_RowLimit;
    SComparison m_Shown;
};

SComparison CComparison::Run()
{
    try
    {
        if (Evaluate(m_Reference) && Evaluate(m_Answer) && CompareResults())
        {
            Search();
        }
    }
    catch (...)
    {
        m_Shown.verdict = SComparison::FAILED;
        Say("The comparison could not be completed.");
        ShowFailure(std::current_exception(), nullptr, std::string(), m_Shown.report,
                    m_Shown.error);
    }
    return m_Shown;
}

bool CComparison::Evaluate(SSide& side)
{
    try
    {
        side.Evaluate();
        return true;
    }
    catch (...)
    {
        m_Shown.verdict = SComparison::FAILED;
        m_Shown.failedSide = side.role;
        Say("The " + std::string(side.role) + " cannot be evaluated.");
        ShowFailure(std::current_exception(), &side.file, side.text, m_Shown.report, m_Shown.error);
        return false;
    }
}

// Whether the results are equal on the given tables, and a search is to follow.
bool CComparison::CompareResults()
{
    const CTable& reference = *m_Reference.result;
    const CTable& answer = *m_Answer.result;
    m_Shown.reference = ShowTable(reference, m_RowLimit);
    m_Shown.answer = ShowTable(answer, m_RowLimit);
    if (!CResultComparison::Comparable(reference, answer))
    {
        m_Shown.verdict = SComparison::NOT_COMPARABLE;
        Say("Not comparable: the results' columns differ in number or type.");
        return false;
    }
    CResultComparison comparison(m_Bag);
    if (comparison.Compare(reference, answer))
    {
        Say("Equal on the given tables: both results hold the same " +
            Count(comparison.GetReferenceCount(), "record") + ".");
        return true;
    }
    m_Shown.verdict = SComparison::DIFFERENT;
    Say("Different on the given tables: " + Count(comparison.GetMissing().size(), "record") +
        " missing, " + Count(comparison.GetExtra().size(), "record") + " extra.");
    m_Shown.missing = ShowRecords(reference, comparison.GetMissing(), m_RowLimit);
    m_Shown.extra = ShowRecords(answer, comparison.GetExtra(), m_RowLimit);
    return false;
}

void CComparison::Search()
{
    std::unique_ptr<CPlan> answerPlan = AnswerPlanOverReferenceTables();
    if (answerPlan == nullptr)
    {
        m_Shown.verdict = SComparison::NO_SEARCH;
        return;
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
    CCounterexampleSearch search(m_Reference.file.GetPlan(), *answerPlan, values, m_Bag);
    m_Shown.verdict = SComparison::NO_COUNTEREXAMPLE;
    if (search.Run(m_Budget))
    {
        ShowCounterexample(search);
        return;
    }
    m_Shown.instances = search.GetInstanceCount();
    m_Shown.mostRecords = search.GetMostRecords();
    Say("No counterexample in " + Count(search.GetInstanceCount(), "instance") + " of up to " +
        Count(search.GetMostRecords(), "record") + " per table: the queries may be equivalent.");
}

// Null, told why, when the answer's query cannot read the reference's tables.
std::unique_ptr<CPlan> CComparison::AnswerPlanOverReferenceTables()
{
    std::unique_ptr<CPlan> plan;
    try
    {
        plan = m_Answer.file.BuildPlanOver(m_Reference.file.GetInputs());
    }
    catch (const Common::Exception& error)
    {
        Say("No search for a counterexample: the answer's query does not fit the reference's "
            "tables. " +
            error.GetMessage());
        return nullptr;
    }
    if (!CResultComparison::Comparable(m_Reference.file.GetPlan().GetRoot()->GetSchema(),
                                       plan->GetRoot()->GetSchema()))
    {
        Say("No search for a counterexample: over the reference's tables the answer's result "
            "has other columns.");
        return nullptr;
    }
    return plan;
}

void CComparison::ShowCounterexample(const CCounterexampleSearch& search)
{
    std::string tables;
    for (size_t t = 0; t < search.GetTables().size(); ++t)
    {
        if (search.IsRead(t))
        {
            tables += (tables.empty() ? "" : "\n") + InputTable(*search.GetTables()[t]);
            m_Shown.tables.push_back(ShowTable(*search.GetTables()[t], m_RowLimit));
        }
    }
    if (!Reproduces(tables, search))
    {
        m_Shown.verdict = SComparison::FAILED;
        m_Shown.tables.clear();
        Say("A difference was found that its tables, written out, do not show again: no "
            "counterexample is reported.");
        return;
    }
    m_Shown.verdict = SComparison::COUNTEREXAMPLE;
    m_Shown.instances = search.GetInstanceCount();
    Say("Counterexample, found after " + Count(search.GetInstanceCount(), "instance") +
        ": the results differ on these tables.");
    m_Shown.reference = ShowTable(search.GetReferenceResult(), m_RowLimit);
    m_Shown.answer = ShowTable(search.GetAnswerResult(), m_RowLimit);
    const CResultComparison& comparison = search.GetComparison();
    m_Shown.missing = ShowRecords(search.GetReferenceResult(), comparison.GetMissing(), m_RowLimit);
    m_Shown.extra = ShowRecords(search.GetAnswerResult(), comparison.GetExtra(), m_RowLimit);
    m_Shown.input = m_Answer.file.GetQuery() + "\n\n" + tables;
}

// Whether the tables, read back from their text with either query, give the results found, and
// those still differ: a counterexample that would not reproduce is never shown.
bool CComparison::Reproduces(const std::string& tables, const CCounterexampleSearch& search) const
{
    try
    {
        const std::string answerText = m_Answer.file.GetQuery() + "\n\n" + tables;
        const std::string referenceText = m_Reference.file.GetQuery() + "\n\n" + tables;
        SSide answer("answer", answerText);
        SSide reference("reference", referenceText);
        answer.Evaluate();
        reference.Evaluate();
        CResultComparison comparison(m_Bag);
        return Printed(*answer.result) == Printed(search.GetAnswerResult()) &&
               Printed(*reference.result) == Printed(search.GetReferenceResult()) &&
               !comparison.Compare(*reference.result, *answer.result);
    }
    catch (const Common::Exception&)
    {
        return false;
    }
}

}  // namespace

// Read as a run reads, with the loader's lenient notes kept for the warnings; they do not
// change what is loaded.
SEvaluation EvaluateInput(const std::string& input, size_t rowLimit)
{
    SEvaluation shown;
    CQueryFile file;
    bool planned = false;
    try
    {
        std::istringstream stream(input);
        file.SetLenientNotes(true);
        file.Read(stream);
        shown.query = file.GetQuery();
        for (const CTable* table : file.GetTables())
        {
            shown.tables.push_back(ShowTable(*table, rowLimit));
        }
        file.BuildPlan();
        planned = true;
        CPlanEvaluator run(file.GetPlan(), file.GetInputs());
        run.SetTiming(false);
        shown.result = ShowTable(run.Evaluate(), rowLimit);
        ShowPlan(file.GetPlan(), run, rowLimit, shown);
        shown.evaluated = true;
    }
    catch (...)
    {
        shown.failed = true;
        shown.query = file.GetQuery();
        shown.nodes.clear();
        ShowFailure(std::current_exception(), &file, input, shown.report, shown.error);
    }
    try
    {
        AddWarnings(file, planned, input, shown);
    }
    catch (const std::exception&)
    {
        // Without memory for them, the warnings are left out; the run's outcome stands.
        shown.warnings.clear();
    }
    return shown;
}

SComparison CompareInputs(const std::string& reference, const std::string& answer, bool bag,
                          double budgetSeconds, size_t rowLimit)
{
    return CComparison(reference, answer, bag, budgetSeconds, rowLimit).Run();
}

SSqlScripts WriteSqlScripts(const std::string& input)
{
    SSqlScripts shown;
    CQueryFile file;
    try
    {
        std::istringstream stream(input);
        file.Read(stream);
        file.BuildPlan();
        const std::pair<const char*, ESqlDialect> dialects[] = {
            {"sqlite", SQL_DIALECT_SQLITE},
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
    }
    catch (...)
    {
        shown.failed = true;
        shown.scripts.clear();
        ShowFailure(std::current_exception(), &file, input, shown.report, shown.error);
    }
    return shown;
}

}  // namespace QueryEvaluator_A7E3F1C2_4B8D_4E19_9F06_2D5C8B1A3E47
