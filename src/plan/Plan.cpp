#include "common/stdafx.h"
#include "plan/Plan.h"

namespace QueryEvaluator_A7E3F1C2_4B8D_4E19_9F06_2D5C8B1A3E47
{

void CPlanNode::SetSchema(std::unique_ptr<CTable> schema)
{
    m_pOwnedSchema = std::move(schema);
    m_pSchema = m_pOwnedSchema.get();
}

int CPlan::AddInput(const CTable& table)
{
    auto schema = std::make_unique<CTable>(table.GetName());
    schema->SetSchema(&table);
    m_Inputs.push_back(std::move(schema));
    return static_cast<int>(m_Inputs.size() - 1);
}

size_t CPlan::IndexOf(const CPlanNode* node) const
{
    return m_Index.at(node);
}

CPlanNode* CPlan::AddNode(std::unique_ptr<CPlanNode> node)
{
    m_Nodes.push_back(std::move(node));
    m_Index[m_Nodes.back().get()] = m_Nodes.size() - 1;
    return m_Nodes.back().get();
}

const CExpression* CPlan::AddCondition(std::unique_ptr<CExpression> condition)
{
    m_Conditions.push_back(std::move(condition));
    return m_Conditions.back().get();
}

COperand* CPlan::AddConstant(std::unique_ptr<COperand> constant)
{
    m_Constants.push_back(std::move(constant));
    return m_Constants.back().get();
}

}  // namespace QueryEvaluator_A7E3F1C2_4B8D_4E19_9F06_2D5C8B1A3E47
