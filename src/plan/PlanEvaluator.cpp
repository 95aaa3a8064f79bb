#include "common/stdafx.h"
#include "plan/PlanEvaluator.h"
#include "table/TableAlgebra.h"
#include "table/TableJoin.h"
#include "table/TableMerge.h"

#include <chrono>
#include <iomanip>

namespace QueryEvaluator_A7E3F1C2_4B8D_4E19_9F06_2D5C8B1A3E47
{

namespace
{
const size_t kNoTarget = static_cast<size_t>(-1);
}  // namespace

CPlanEvaluator::CPlanEvaluator(const CPlan& plan, std::vector<const CTable*> inputs,
                               const CExecution& execution)
    : m_Plan(plan),
      m_Inputs(std::move(inputs)),
      m_Children(plan.GetNodes().size()),
      m_Targets(plan.GetNodes().size(), kNoTarget),
      m_Results(plan.GetNodes().size(), nullptr),
      m_Tables(plan.GetNodes().size()),
      m_Trace(plan.GetNodes().size()),
      m_Execution(execution)
{
    for (size_t index = 0; index < plan.GetNodes().size(); ++index)
    {
        const CPlanNode& node = *plan.GetNodes()[index];
        for (const CPlanNode* child : node.GetChildren())
        {
            m_Children[index].push_back(plan.IndexOf(child));
        }
        if (node.GetTarget() != nullptr)
        {
            m_Targets[index] = plan.IndexOf(node.GetTarget());
        }
    }
}

CPlanEvaluator::~CPlanEvaluator()
{
    ClearResults();
}

// Parents before their operands: a union lets go of its operands' arenas before they are
// emptied, so that they keep their blocks instead of starting new arenas.
void CPlanEvaluator::ClearResults()
{
    m_pRootRecords.reset();
    for (size_t index = m_Tables.size(); index-- > 0;)
    {
        if (m_Tables[index] != nullptr)
        {
            m_Tables[index]->DestroyRecords();
        }
    }
}

void CPlanEvaluator::Restart()
{
    ClearResults();
    std::fill(m_Results.begin(), m_Results.end(), nullptr);
    std::fill(m_Trace.begin(), m_Trace.end(), SNodeTrace());
}

const CTable& CPlanEvaluator::Evaluate()
{
    Restart();
    return *EvaluateNode(m_Plan.IndexOf(m_Plan.GetRoot()));
}

const CTable& CPlanEvaluator::EvaluateLeavingRoot()
{
    Restart();
    const CPlanNode& root = *m_Plan.GetRoot();
    const size_t index = m_Plan.IndexOf(&root);
    const CPlanNode::EKind kind = root.GetKind();
    if (kind != CPlanNode::JOIN && kind != CPlanNode::UNION && kind != CPlanNode::MINUS)
    {
        return *EvaluateNode(index);
    }
    const CTable& left = *EvaluateNode(m_Children[index][0]);
    const CTable& right = *EvaluateNode(m_Children[index][1]);
    m_Trace[index].received = left.GetRecordCount() + right.GetRecordCount();
    CTable& result = ResultTable(index);
    if (kind == CPlanNode::JOIN)
    {
        m_pRootRecords =
            std::make_unique<CJoin>(root.GetSourceSchema(), left, right, *root.GetCondition());
    }
    else
    {
        m_pRootRecords =
            CMerge::Create(kind == CPlanNode::UNION ? CMerge::EKind::UNION : CMerge::EKind::MINUS,
                           left, right, result, m_Execution);
    }
    m_Results[index] = &result;
    return result;
}

// Operands first, left to right, as the query reads them.
const CTable* CPlanEvaluator::EvaluateNode(size_t index)
{
    if (m_Results[index] != nullptr)
    {
        return m_Results[index];
    }
    SNodeTrace& trace = m_Trace[index];
    for (size_t child : m_Children[index])
    {
        trace.received += EvaluateNode(child)->GetRecordCount();
    }
    if (m_Targets[index] != kNoTarget)
    {
        trace.received = EvaluateNode(m_Targets[index])->GetRecordCount();
    }
    std::chrono::steady_clock::time_point start;
    if (m_Timing)
    {
        start = std::chrono::steady_clock::now();
    }
    const CTable* result = Compute(index, trace);
    if (m_Timing)
    {
        trace.seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    trace.produced = result->GetRecordCount();
    const CPlanNode::EKind kind = m_Plan.GetNodes()[index]->GetKind();
    if (kind == CPlanNode::PROJECT || kind == CPlanNode::UNION)
    {
        trace.dropped = trace.received - trace.produced;
    }
    else if (kind == CPlanNode::MINUS)
    {
        trace.dropped = m_Results[m_Children[index][0]]->GetRecordCount() - trace.produced;
    }
    m_Results[index] = result;
    return result;
}

// The table that keeps the node's result: the node's schema, under its derived name.
CTable& CPlanEvaluator::ResultTable(size_t index)
{
    if (m_Tables[index] == nullptr)
    {
        const CPlanNode& node = *m_Plan.GetNodes()[index];
        auto table = std::make_unique<CTable>(node.GetName());
        table->SetSchema(&node.GetSchema());
        m_Tables[index] = std::move(table);
    }
    return *m_Tables[index];
}

// The node's result from its operands' results, which are computed.
const CTable* CPlanEvaluator::Compute(size_t index, SNodeTrace& trace)
{
    const CPlanNode& node = *m_Plan.GetNodes()[index];
    auto operand = [this, index](size_t i) -> const CTable&
    { return *m_Results[m_Children[index][i]]; };
    if (node.GetKind() == CPlanNode::TABLE)
    {
        if (m_Targets[index] != kNoTarget)
        {
            return m_Results[m_Targets[index]];
        }
        const CTable* input = m_Inputs[static_cast<size_t>(node.GetInput())];
        trace.received = input->GetRecordCount();
        return input;
    }
    CTable& result = ResultTable(index);
    switch (node.GetKind())
    {
        case CPlanNode::TABLE:
            break;
        case CPlanNode::SELECT:
            Select(operand(0), *node.GetCondition(), result);
            break;
        case CPlanNode::PROJECT:
            Project(operand(0), node.GetColumns(), result, m_Execution);
            break;
        case CPlanNode::RENAME:
            Copy(operand(0), result);
            break;
        case CPlanNode::UNION:
            Union(operand(0), operand(1), result, m_Execution);
            break;
        case CPlanNode::MINUS:
            Minus(operand(0), operand(1), result, m_Execution);
            break;
        case CPlanNode::PRODUCT:
            Product(operand(0), operand(1), result);
            break;
        case CPlanNode::JOIN:
            SelectFromProduct(node.GetSourceSchema(), operand(0), operand(1), *node.GetCondition(),
                              result);
            break;
    }
    return &result;
}

void CPlanEvaluator::WriteTrace(std::ostream& out) const
{
    WriteTraceOf(out, *m_Plan.GetRoot(), 0);
}

void CPlanEvaluator::WriteTraceOf(std::ostream& out, const CPlanNode& node, int depth) const
{
    const SNodeTrace& trace = m_Trace[m_Plan.IndexOf(&node)];
    out << std::string(static_cast<size_t>(depth) * 2, ' ') << node.GetName() << ": "
        << trace.produced << (trace.produced == 1 ? " record" : " records");
    if (node.GetKind() == CPlanNode::TABLE)
    {
        out << (node.GetTarget() != nullptr ? ", the renamed table" : ", input table");
    }
    else
    {
        out << " from " << trace.received << " received";
        if (node.GetKind() == CPlanNode::PROJECT || node.GetKind() == CPlanNode::UNION ||
            node.GetKind() == CPlanNode::MINUS)
        {
            out << ", " << trace.dropped << " dropped as equal";
        }
    }
    out << ", " << std::fixed << std::setprecision(3) << trace.seconds * 1000 << " ms\n";
    out.unsetf(std::ios::floatfield);
    for (const CPlanNode* child : node.GetChildren())
    {
        WriteTraceOf(out, *child, depth + 1);
    }
}

}  // namespace QueryEvaluator_A7E3F1C2_4B8D_4E19_9F06_2D5C8B1A3E47
