#include "common/stdafx.h"
#include "table/Expression.h"
#include "table/RecordLayout.h"

namespace QueryEvaluator_A7E3F1C2_4B8D_4E19_9F06_2D5C8B1A3E47
{

CBinaryExpression::~CBinaryExpression()
{
    delete m_pOperands[0];
    delete m_pOperands[1];
}

std::string CBinaryExpression::NameWith(EBoolean keyword) const
{
    return std::string(WordOf(keyword)) + "(" + m_pOperands[0]->GetName() + "," +
           m_pOperands[1]->GetName() + ")";
}

CNotExpression::~CNotExpression()
{
    delete m_pOperand;
}

std::string CRelationalExpression::GetName() const
{
    const char* keyword =
        m_Type >= EQ && m_Type <= GTE ? WordOf(static_cast<EComparison>(m_Type)) : "";
    return std::string(keyword) + "(" + m_pOperands[0]->GetName() + "," +
           m_pOperands[1]->GetName() + ")";
}

uint8_t CRelationalExpression::OrdersHolding(int type)
{
    // By kind from EQ to GTE.
    static const uint8_t kOrders[] = {0b010, 0b101, 0b001, 0b011, 0b100, 0b110};
    return type >= EQ && type <= GTE ? kOrders[type - EQ] : 0;
}

bool CRelationalExpression::Evaluate(const char* record) const
{
    if (m_OperandType == TYPE_INT)
    {
        return Holds(OrdersHolding(m_Type), CompareInts(m_pOperands[0]->GetIntValue(record),
                                                        m_pOperands[1]->GetIntValue(record)));
    }
    if (m_OperandType == TYPE_STRING)
    {
        // std::string compares its chars as unsigned bytes, as strcmp does.
        return Holds(OrdersHolding(m_Type), m_pOperands[0]->GetStringValue(record).compare(
                                                m_pOperands[1]->GetStringValue(record)));
    }
    return false;
}

}  // namespace QueryEvaluator_A7E3F1C2_4B8D_4E19_9F06_2D5C8B1A3E47
