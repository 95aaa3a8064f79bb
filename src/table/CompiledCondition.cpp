#include "common/stdafx.h"
#include "table/CompiledCondition.h"
#include "table/Attribute.h"

namespace QueryEvaluator_A7E3F1C2_4B8D_4E19_9F06_2D5C8B1A3E47
{

CCompiledCondition::CCompiledCondition(const CExpression& condition)
{
    if (!Add(condition))
    {
        m_Nodes.clear();
    }
}

bool CCompiledCondition::Add(const CExpression& expression)
{
    const size_t node = m_Nodes.size();
    m_Nodes.emplace_back();
    if (const auto* comparison = dynamic_cast<const CRelationalExpression*>(&expression))
    {
        return AddComparison(*comparison);
    }
    if (const auto* negation = dynamic_cast<const CNotExpression*>(&expression))
    {
        m_Nodes[node].kind = EKind::NOT;
        return negation->GetOperand() != nullptr && Add(*negation->GetOperand());
    }
    const auto* both = dynamic_cast<const CBinaryExpression*>(&expression);
    if (both == nullptr || both->GetOperand(0) == nullptr || both->GetOperand(1) == nullptr)
    {
        return false;
    }
    if (dynamic_cast<const CAndExpression*>(&expression) != nullptr)
    {
        m_Nodes[node].kind = EKind::AND;
    }
    else if (dynamic_cast<const COrExpression*>(&expression) != nullptr)
    {
        m_Nodes[node].kind = EKind::OR;
    }
    else
    {
        return false;
    }
    if (!Add(*both->GetOperand(0)))
    {
        return false;
    }
    m_Nodes[node].second = m_Nodes.size();
    return Add(*both->GetOperand(1));
}

// As CRelationalExpression::Evaluate: the operand set last gives the type compared, the other
// operand of the other type its neutral value, and a kind outside EQ to GTE holds for nothing.
bool CCompiledCondition::AddComparison(const CRelationalExpression& comparison)
{
    SNode& node = m_Nodes.back();
    node.holds = CRelationalExpression::OrdersHolding(comparison.GetType());
    const EAttributeType operandType = comparison.GetOperandType();
    if (node.holds == 0 || (operandType != TYPE_INT && operandType != TYPE_STRING))
    {
        node.kind = EKind::NEVER;
        return true;
    }
    node.kind = operandType == TYPE_INT ? EKind::INTS : EKind::TEXTS;
    for (int i = 0; i < 2; ++i)
    {
        const COperand* operand = comparison.GetOperand(i);
        if (operand == nullptr)
        {
            return false;
        }
        SValue& value = node.operands[i];
        if (operand->GetType() != operandType)
        {
            continue;
        }
        if (const auto* column = dynamic_cast<const CAttribute*>(operand))
        {
            value.isField = true;
            value.field = column->GetField();
        }
        else if (const auto* number = dynamic_cast<const CIntegerOperand*>(operand))
        {
            value.number = number->GetIntValue(nullptr);
        }
        else if (const auto* text = dynamic_cast<const CStringOperand*>(operand))
        {
            value.text = text->GetStringValue(nullptr);
            if (value.text.find('\0') != std::string::npos)
            {
                return false;
            }
        }
        else
        {
            return false;
        }
    }
    return true;
}

}  // namespace QueryEvaluator_A7E3F1C2_4B8D_4E19_9F06_2D5C8B1A3E47
