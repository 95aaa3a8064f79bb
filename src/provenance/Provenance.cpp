#include "common/stdafx.h"
#include "provenance/Provenance.h"
#include "diagnose/Suggest.h"
#include "output/TablePrint.h"

#include <set>

namespace QueryEvaluator_A7E3F1C2_4B8D_4E19_9F06_2D5C8B1A3E47
{

namespace
{

// A value that a pattern asks a column of a node to hold.
struct SConstraint
{
    int column;
    SWrittenValue value;

    bool operator<(const SConstraint& other) const
    {
        if (column != other.column)
        {
            return column < other.column;
        }
        if (value.type != other.value.type)
        {
            return value.type < other.value.type;
        }
        return value.integer != other.value.integer ? value.integer < other.value.integer
                                                    : value.text < other.value.text;
    }
    bool operator==(const SConstraint& other) const
    {
        return column == other.column && value == other.value;
    }
};

// Sorted by column, without repeats; two values for one column match no record.
using TConstraints = std::vector<SConstraint>;

TConstraints Normalized(TConstraints constraints)
{
    std::sort(constraints.begin(), constraints.end());
    constraints.erase(std::unique(constraints.begin(), constraints.end()), constraints.end());
    return constraints;
}

TConstraints ConstraintsOf(const SRecordPattern& pattern)
{
    TConstraints constraints;
    for (size_t i = 0; i < pattern.fields.size(); ++i)
    {
        if (pattern.fields[i])
        {
            constraints.push_back(SConstraint{static_cast<int>(i), *pattern.fields[i]});
        }
    }
    return constraints;
}

// The indices of the table's records that hold every value asked for.
std::vector<size_t> Agreeing(const CTable& table, const TConstraints& constraints)
{
    std::vector<size_t> found;
    std::vector<int> columns;
    std::vector<const SWrittenValue*> values;
    for (size_t i = 0; i < constraints.size(); ++i)
    {
        if (i > 0 && constraints[i].column == constraints[i - 1].column)
        {
            return found;
        }
        columns.push_back(constraints[i].column);
        values.push_back(&constraints[i].value);
    }
    CValueSet wanted(table, columns);
    if (!wanted.Add(values))
    {
        return found;
    }
    wanted.Seal();
    const std::vector<char*>& records = table.GetRecords();
    for (size_t i = 0; i < records.size(); ++i)
    {
        if (wanted.Contains(records[i]))
        {
            found.push_back(i);
        }
    }
    return found;
}

std::vector<SInputRecord> InputRecordsOf(const CEvaluation& evaluation, size_t node,
                                         const std::vector<size_t>& records)
{
    CLineage lineage(evaluation);
    lineage.Trace(node, records);
    return lineage.GetInputRecords();
}

// How many fields of the record differ from the written ones.
size_t DifferentFields(const CTable& table, const char* record,
                       const std::vector<std::string>& written)
{
    size_t fields = 0;
    for (size_t i = 0; i < written.size(); ++i)
    {
        fields += table.GetAttribute(static_cast<int>(i))->GetValue(record) != written[i] ? 1 : 0;
    }
    return fields;
}

// The records with the fewest fields other than the written ones, and among them the fewest
// characters; the first few, in the result's order. None when they share no field with it,
// unless it has one field and they differ in at most a third of its characters, and in two at
// most.
std::vector<std::string> Nearest(const CTable& result, const SRecordPattern& record)
{
    std::vector<std::string> written;
    for (const std::optional<SWrittenValue>& field : record.fields)
    {
        written.push_back(field->Print());
    }
    const std::string whole = record.Print();
    std::pair<size_t, int> best(std::numeric_limits<size_t>::max(), 0);
    std::vector<std::string> nearest;
    for (const char* candidate : result.GetRecords())
    {
        const size_t fields = DifferentFields(result, candidate, written);
        if (fields > best.first)
        {
            continue;
        }
        const std::string printed = RecordLine(result, candidate);
        const std::pair<size_t, int> distance(fields, EditDistance(printed, whole));
        if (distance < best)
        {
            best = distance;
            nearest.clear();
        }
        if (distance == best && nearest.size() < kNearestRecords)
        {
            nearest.push_back(printed);
        }
    }
    // Records that share no field with it are near only as one name is near another: within a
    // third of its characters, and two at most.
    if (best.first < written.size())
    {
        return nearest;
    }
    const size_t length = record.fields.size() == 1 && record.fields[0]->type == TYPE_STRING
                              ? record.fields[0]->text.size()
                              : whole.size();
    const bool near =
        written.size() == 1 && best.second <= 2 && best.second <= static_cast<int>(length + 2) / 3;
    return near ? nearest : std::vector<std::string>();
}

}  // namespace

SWhyAnswer ExplainWhy(const CEvaluation& evaluation, const SRecordPattern& record)
{
    SWhyAnswer answer;
    const CPlan& plan = evaluation.GetFile().GetPlan();
    const size_t root = plan.IndexOf(plan.GetRoot());
    const CTable& result = evaluation.GetResult();
    const std::vector<size_t> found = Agreeing(result, ConstraintsOf(record));
    if (found.empty())
    {
        answer.nearest = Nearest(result, record);
        return answer;
    }
    answer.inResult = true;
    CLineage lineage(evaluation);
    lineage.Trace(root, found);
    answer.records = lineage.GetInputRecords();
    answer.nodeRecords = lineage.GetNodeRecords();
    answer.reached.assign(answer.nodeRecords.size(), 0);
    // Through a node, the input records that take part in its own records that do: traced
    // anew, since a renamed table that several places read gathers what each wants of it.
    for (size_t node = 0; node < answer.nodeRecords.size(); ++node)
    {
        const std::vector<size_t>& records = answer.nodeRecords[node];
        const CPlanNode& planNode = *plan.GetNodes()[node];
        const bool input =
            planNode.GetKind() == CPlanNode::TABLE && planNode.GetTarget() == nullptr;
        answer.reached[node] = node == root ? answer.records.size()
                               : input || records.empty()
                                   ? records.size()
                                   : InputRecordsOf(evaluation, node, records).size();
    }
    return answer;
}

namespace
{

// The comparisons that decided the condition on the record, as SComparisonOutcome tells.
void Decide(const CExpression& condition, const char* record,
            std::vector<SComparisonOutcome>& outcomes);

std::string ReadValue(const COperand& operand, const CRelationalExpression& comparison,
                      const char* record)
{
    const auto* column = dynamic_cast<const CAttribute*>(&operand);
    if (column == nullptr)
    {
        return std::string();
    }
    std::string value = column->GetNameRef() + " is " + column->GetValue(record);
    if (column->GetType() != comparison.GetOperandType())
    {
        value += comparison.GetOperandType() == TYPE_INT ? ", read as 0" : ", read as ''";
    }
    return value;
}

void DecideComparison(const CRelationalExpression& comparison, const char* record,
                      std::vector<SComparisonOutcome>& outcomes)
{
    SComparisonOutcome outcome;
    outcome.comparison = &comparison;
    outcome.holds = comparison.Evaluate(record);
    for (int i = 0; i < 2; ++i)
    {
        const std::string value = ReadValue(*comparison.GetOperand(i), comparison, record);
        if (!value.empty() &&
            std::find(outcome.values.begin(), outcome.values.end(), value) == outcome.values.end())
        {
            outcome.values.push_back(value);
        }
    }
    outcomes.push_back(std::move(outcome));
}

// An AND is decided by its first false operand, an OR by its first true one; when neither is
// there, by both.
void DecideBinary(const CBinaryExpression& condition, bool decidingValue, const char* record,
                  std::vector<SComparisonOutcome>& outcomes)
{
    for (int i = 0; i < 2; ++i)
    {
        if (condition.GetOperand(i)->Evaluate(record) == decidingValue)
        {
            Decide(*condition.GetOperand(i), record, outcomes);
            return;
        }
    }
    Decide(*condition.GetOperand(0), record, outcomes);
    Decide(*condition.GetOperand(1), record, outcomes);
}

void Decide(const CExpression& condition, const char* record,
            std::vector<SComparisonOutcome>& outcomes)
{
    if (const auto* both = dynamic_cast<const CAndExpression*>(&condition))
    {
        DecideBinary(*both, false, record, outcomes);
    }
    else if (const auto* either = dynamic_cast<const COrExpression*>(&condition))
    {
        DecideBinary(*either, true, record, outcomes);
    }
    else if (const auto* negation = dynamic_cast<const CNotExpression*>(&condition))
    {
        Decide(*negation->GetOperand(), record, outcomes);
    }
    else if (const auto* comparison = dynamic_cast<const CRelationalExpression*>(&condition))
    {
        DecideComparison(*comparison, record, outcomes);
    }
}

SRejection Rejection(const CExpression& condition, const CTable& table, const char* record)
{
    SRejection rejection;
    rejection.record = RecordLine(table, record);
    Decide(condition, record, rejection.comparisons);
    return rejection;
}

std::vector<SInputRecord> Merged(std::vector<SInputRecord> first,
                                 const std::vector<SInputRecord>& second)
{
    first.insert(first.end(), second.begin(), second.end());
    std::sort(first.begin(), first.end());
    first.erase(std::unique(first.begin(), first.end()), first.end());
    return first;
}

// Walks the plan from the root down through the nodes that hold no record that could give one
// of the pattern, to where the last such records were dropped, or to an input table that holds
// none.
class CWhyNotSearch
{
public:
    CWhyNotSearch(const CEvaluation& evaluation, SWhyNotAnswer& answer)
        : m_Evaluation(evaluation), m_Plan(evaluation.GetFile().GetPlan()), m_Answer(answer)
    {
    }

    void Visit(size_t node, const TConstraints& constraints);

private:
    const CTable& TableOf(size_t node) const { return *m_Evaluation.GetNodeTable(node); }
    size_t Child(size_t node, size_t i) const
    {
        return m_Plan.IndexOf(m_Plan.GetNodes()[node]->GetChild(i));
    }
    void VisitProject(size_t node, const TConstraints& constraints);
    void VisitProduct(size_t node, const TConstraints& constraints);
    void NoMatch(size_t node, const TConstraints& constraints);
    void DroppedBySelect(size_t node, const std::vector<size_t>& agreeing);
    void DroppedByMinus(size_t node, const std::vector<size_t>& agreeing);
    void DroppedByJoin(size_t node, const std::vector<size_t>& left,
                       const std::vector<size_t>& right);
    SWhyNotCause& Dropped(size_t node);

    const CEvaluation& m_Evaluation;
    const CPlan& m_Plan;
    SWhyNotAnswer& m_Answer;
    std::set<std::pair<size_t, TConstraints>> m_Visited;
};

void CWhyNotSearch::Visit(size_t node, const TConstraints& constraints)
{
    if (!m_Visited.insert({node, constraints}).second)
    {
        return;
    }
    const CPlanNode& planNode = *m_Plan.GetNodes()[node];
    switch (planNode.GetKind())
    {
        case CPlanNode::TABLE:
            if (planNode.GetTarget() != nullptr)
            {
                Visit(m_Plan.IndexOf(planNode.GetTarget()), constraints);
            }
            else
            {
                NoMatch(node, constraints);
            }
            break;
        case CPlanNode::SELECT:
        case CPlanNode::MINUS:
        {
            const std::vector<size_t> agreeing = Agreeing(TableOf(Child(node, 0)), constraints);
            if (agreeing.empty())
            {
                Visit(Child(node, 0), constraints);
            }
            else if (planNode.GetKind() == CPlanNode::SELECT)
            {
                DroppedBySelect(node, agreeing);
            }
            else
            {
                DroppedByMinus(node, agreeing);
            }
            break;
        }
        case CPlanNode::RENAME:
            Visit(Child(node, 0), constraints);
            break;
        case CPlanNode::UNION:
            Visit(Child(node, 0), constraints);
            Visit(Child(node, 1), constraints);
            break;
        case CPlanNode::PROJECT:
            VisitProject(node, constraints);
            break;
        case CPlanNode::PRODUCT:
        case CPlanNode::JOIN:
            VisitProduct(node, constraints);
            break;
    }
}

// A projected column asks its source column for the value.
void CWhyNotSearch::VisitProject(size_t node, const TConstraints& constraints)
{
    const CPlanNode& planNode = *m_Plan.GetNodes()[node];
    const std::vector<CAttribute*>& source = planNode.GetSourceSchema().GetSchema();
    TConstraints mapped;
    for (const SConstraint& constraint : constraints)
    {
        const CAttribute* column = planNode.GetColumns()[static_cast<size_t>(constraint.column)];
        const int position =
            static_cast<int>(std::find(source.begin(), source.end(), column) - source.begin());
        mapped.push_back(SConstraint{position, constraint.value});
    }
    Visit(Child(node, 0), Normalized(mapped));
}

// The left operand's columns come first. A product of operands that both hold records that
// could give one holds such a record; a join may reject them all.
void CWhyNotSearch::VisitProduct(size_t node, const TConstraints& constraints)
{
    const int width = m_Plan.GetNodes()[node]->GetChild(0)->GetSchema().GetAttributeCount();
    TConstraints left, right;
    for (const SConstraint& constraint : constraints)
    {
        if (constraint.column < width)
        {
            left.push_back(constraint);
        }
        else
        {
            right.push_back(SConstraint{constraint.column - width, constraint.value});
        }
    }
    const std::vector<size_t> leftAgreeing = Agreeing(TableOf(Child(node, 0)), left);
    const std::vector<size_t> rightAgreeing = Agreeing(TableOf(Child(node, 1)), right);
    if (!leftAgreeing.empty() && !rightAgreeing.empty())
    {
        if (m_Plan.GetNodes()[node]->GetKind() == CPlanNode::JOIN)
        {
            DroppedByJoin(node, leftAgreeing, rightAgreeing);
        }
        return;
    }
    if (leftAgreeing.empty())
    {
        Visit(Child(node, 0), left);
    }
    if (rightAgreeing.empty())
    {
        Visit(Child(node, 1), right);
    }
}

// One answer per input table and values, wherever the query reads the table.
void CWhyNotSearch::NoMatch(size_t node, const TConstraints& constraints)
{
    const size_t table = static_cast<size_t>(m_Plan.GetNodes()[node]->GetInput());
    const CTable& input = TableOf(node);
    std::vector<std::string> lacking;
    for (const SConstraint& constraint : constraints)
    {
        lacking.push_back(input.GetAttribute(constraint.column)->GetNameRef() + " " +
                          constraint.value.Print());
    }
    for (const SWhyNotCause& cause : m_Answer.causes)
    {
        if (cause.kind == SWhyNotCause::NO_MATCH && cause.table == table &&
            cause.lacking == lacking)
        {
            return;
        }
    }
    SWhyNotCause cause;
    cause.kind = SWhyNotCause::NO_MATCH;
    cause.node = node;
    cause.table = table;
    const CReadNotes* notes = m_Evaluation.GetNotes();
    cause.headerLine =
        notes != nullptr && table < notes->tables.size() ? notes->tables[table].position.line : 0;
    cause.lacking = std::move(lacking);
    m_Answer.causes.push_back(std::move(cause));
}

SWhyNotCause& CWhyNotSearch::Dropped(size_t node)
{
    m_Answer.causes.emplace_back();
    m_Answer.causes.back().kind = SWhyNotCause::DROPPED;
    m_Answer.causes.back().node = node;
    return m_Answer.causes.back();
}

void CWhyNotSearch::DroppedBySelect(size_t node, const std::vector<size_t>& agreeing)
{
    const size_t child = Child(node, 0);
    const CTable& source = TableOf(child);
    SWhyNotCause& cause = Dropped(node);
    cause.records = InputRecordsOf(m_Evaluation, child, agreeing);
    cause.rejected = agreeing.size();
    for (size_t i = 0; i < std::min(agreeing.size(), kRejectionsKept); ++i)
    {
        cause.rejections.push_back(Rejection(*m_Plan.GetNodes()[node]->GetCondition(), source,
                                             source.GetRecords()[agreeing[i]]));
    }
}

// The right operand holds a record equal to each of them.
void CWhyNotSearch::DroppedByMinus(size_t node, const std::vector<size_t>& agreeing)
{
    const size_t left = Child(node, 0), right = Child(node, 1);
    SWhyNotCause& cause = Dropped(node);
    cause.records = InputRecordsOf(m_Evaluation, left, agreeing);
    CValueSet dropped(TableOf(right));
    for (size_t i : agreeing)
    {
        dropped.Add(TableOf(left).GetRecords()[i], TableOf(left).GetSchema());
    }
    dropped.Seal();
    std::vector<size_t> equal;
    const std::vector<char*>& records = TableOf(right).GetRecords();
    for (size_t i = 0; i < records.size(); ++i)
    {
        if (dropped.Contains(records[i]))
        {
            equal.push_back(i);
        }
    }
    cause.equalRight = InputRecordsOf(m_Evaluation, right, equal);
}

// Each pair is shown as the record of the product that the condition read.
void CWhyNotSearch::DroppedByJoin(size_t node, const std::vector<size_t>& left,
                                  const std::vector<size_t>& right)
{
    const CPlanNode& planNode = *m_Plan.GetNodes()[node];
    const CTable& product = planNode.GetSourceSchema();
    const CTable& leftTable = TableOf(Child(node, 0));
    const CTable& rightTable = TableOf(Child(node, 1));
    const int width = leftTable.GetAttributeCount();
    SWhyNotCause& cause = Dropped(node);
    cause.records = Merged(InputRecordsOf(m_Evaluation, Child(node, 0), left),
                           InputRecordsOf(m_Evaluation, Child(node, 1), right));
    cause.rejected = left.size() * right.size();
    for (size_t pair = 0; pair < std::min(cause.rejected, kRejectionsKept); ++pair)
    {
        const char* first = leftTable.GetRecords()[left[pair / right.size()]];
        const char* second = rightTable.GetRecords()[right[pair % right.size()]];
        std::string record(static_cast<size_t>(product.GetRecordSize()), '\0');
        for (int i = 0; i < product.GetAttributeCount(); ++i)
        {
            const bool fromLeft = i < width;
            StoreValue(product.GetAttribute(i), record.data(),
                       fromLeft ? leftTable.GetAttribute(i) : rightTable.GetAttribute(i - width),
                       fromLeft ? first : second);
        }
        cause.rejections.push_back(Rejection(*planNode.GetCondition(), product, record.data()));
    }
}

}  // namespace

SWhyNotAnswer ExplainWhyNot(const CEvaluation& evaluation, const SRecordPattern& pattern)
{
    SWhyNotAnswer answer;
    const TConstraints constraints = Normalized(ConstraintsOf(pattern));
    answer.matching = Agreeing(evaluation.GetResult(), constraints);
    if (answer.matching.empty())
    {
        const CPlan& plan = evaluation.GetFile().GetPlan();
        CWhyNotSearch(evaluation, answer).Visit(plan.IndexOf(plan.GetRoot()), constraints);
    }
    return answer;
}

}  // namespace QueryEvaluator_A7E3F1C2_4B8D_4E19_9F06_2D5C8B1A3E47
