#include "stdafx.h"
#include "PlanEvaluator.h"
#include "TableAlgebra.h"
#include "TableJoin.h"

#include <chrono>
#include <iomanip>

namespace QueryEvaluator_A7E3F1C2_4B8D_4E19_9F06_2D5C8B1A3E47
{

CPlanEvaluator::CPlanEvaluator(const CPlan& plan, std::vector<const CTable*> inputs, int threads)
    : m_Plan(plan),
      m_Inputs(std::move(inputs)),
      m_Results(plan.GetNodes().size(), nullptr),
      m_Trace(plan.GetNodes().size()),
      m_Threads(threads)
{
}

const CTable& CPlanEvaluator::Evaluate()
{
    return *EvaluateNode(*m_Plan.GetRoot());
}

// Operands first, left to right, as the query reads them.
const CTable* CPlanEvaluator::EvaluateNode(const CPlanNode& node)
{
    const size_t index = m_Plan.IndexOf(&node);
    if (m_Results[index] != nullptr)
    {
        return m_Results[index];
    }
    SNodeTrace& trace = m_Trace[index];
    for (const CPlanNode* child : node.GetChildren())
    {
        trace.received += EvaluateNode(*child)->GetRecordCount();
    }
    if (node.GetTarget() != nullptr)
    {
        trace.received = EvaluateNode(*node.GetTarget())->GetRecordCount();
    }
    auto start = std::chrono::steady_clock::now();
    const CTable* result = Compute(node, trace);
    trace.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    trace.evaluated = true;
    trace.produced = result->GetRecordCount();
    if (node.GetKind() == CPlanNode::PROJECT || node.GetKind() == CPlanNode::UNION)
    {
        trace.dropped = trace.received - trace.produced;
    }
    else if (node.GetKind() == CPlanNode::MINUS)
    {
        const size_t left = m_Results[m_Plan.IndexOf(node.GetChild(0))]->GetRecordCount();
        trace.dropped = left - trace.produced;
    }
    m_Results[index] = result;
    return result;
}

// The node's result from its operands' results, which are computed.
const CTable* CPlanEvaluator::Compute(const CPlanNode& node, SNodeTrace& trace)
{
    auto operand = [this, &node](size_t i) -> const CTable&
    { return *m_Results[m_Plan.IndexOf(node.GetChild(i))]; };
    std::unique_ptr<CTable> result;
    switch (node.GetKind())
    {
        case CPlanNode::TABLE:
            if (node.GetTarget() != nullptr)
            {
                return m_Results[m_Plan.IndexOf(node.GetTarget())];
            }
            trace.received = m_Inputs[static_cast<size_t>(node.GetInput())]->GetRecordCount();
            return m_Inputs[static_cast<size_t>(node.GetInput())];
        case CPlanNode::SELECT:
            result.reset(operand(0).Select(node.GetCondition()));
            break;
        case CPlanNode::PROJECT:
            result.reset(operand(0).Project(node.GetColumns(), m_Threads));
            break;
        case CPlanNode::RENAME:
        {
            result.reset(operand(0).Copy(node.GetName()));
            int position = 0;
            for (const std::string& name : node.GetNewNames())
            {
                result->RenameAttribute(position++, name);
            }
            break;
        }
        case CPlanNode::UNION:
            result.reset(Union(operand(0), operand(1), m_Threads));
            break;
        case CPlanNode::MINUS:
            result.reset(Minus(operand(0), operand(1), m_Threads));
            break;
        case CPlanNode::PRODUCT:
            result.reset(operand(0) * operand(1));
            break;
        case CPlanNode::JOIN:
            result.reset(SelectFromProduct(node.GetSourceSchema(), operand(0), operand(1),
                                           node.GetCondition()));
            break;
    }
    m_Owned.push_back(std::move(result));
    return m_Owned.back().get();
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
