// Conditions: a tree of AND, OR and NOT nodes over comparisons of two operands.
#ifndef RAEVAL_EXPRESSION_H
#define RAEVAL_EXPRESSION_H

#include "common/stdafx.h"
#include "table/Keywords.h"
#include "table/Operand.h"

namespace QueryEvaluator_A7E3F1C2_4B8D_4E19_9F06_2D5C8B1A3E47
{

class CExpression
{
public:
    virtual ~CExpression() = default;
    // The printed form, without blanks: AND(EQ(a,5),NOT(LT(name,'x'))).
    virtual std::string GetName() const = 0;
    // Whether the record satisfies the condition. Short-circuits AND and OR.
    virtual bool Evaluate(const char* record) const = 0;
};

// AND and OR own both children once they are set; destroying the root frees the whole tree.
class CBinaryExpression : public CExpression
{
public:
    CBinaryExpression() : m_pOperands{nullptr, nullptr} {}
    ~CBinaryExpression() override;
    CBinaryExpression(const CBinaryExpression&) = delete;
    CBinaryExpression& operator=(const CBinaryExpression&) = delete;

    // index is 0 (left) or 1 (right); takes ownership.
    void SetOperand(int index, CExpression* operand) { m_pOperands[index] = operand; }
    CExpression* GetOperand(int index) const { return m_pOperands[index]; }

protected:
    std::string NameWith(EBoolean keyword) const;

private:
    CExpression* m_pOperands[2];
};

class CAndExpression : public CBinaryExpression
{
public:
    std::string GetName() const override { return NameWith(EBoolean::AND); }
    bool Evaluate(const char* record) const override
    {
        return GetOperand(0)->Evaluate(record) && GetOperand(1)->Evaluate(record);
    }
};

class COrExpression : public CBinaryExpression
{
public:
    std::string GetName() const override { return NameWith(EBoolean::OR); }
    bool Evaluate(const char* record) const override
    {
        return GetOperand(0)->Evaluate(record) || GetOperand(1)->Evaluate(record);
    }
};

class CNotExpression : public CExpression
{
public:
    CNotExpression() : m_pOperand(nullptr) {}
    ~CNotExpression() override;
    CNotExpression(const CNotExpression&) = delete;
    CNotExpression& operator=(const CNotExpression&) = delete;

    // Takes ownership.
    void SetOperand(CExpression* operand) { m_pOperand = operand; }
    CExpression* GetOperand() const { return m_pOperand; }
    std::string GetName() const override
    {
        return std::string(WordOf(EBoolean::NOT)) + "(" + m_pOperand->GetName() + ")";
    }
    bool Evaluate(const char* record) const override { return !m_pOperand->Evaluate(record); }

private:
    CExpression* m_pOperand;
};

// A comparison of two operands that it does not own. Each SetOperand sets the operand type to
// that operand's type, so the operand set last decides whether integers or texts are compared;
// the other operand then gives its neutral value.
class CRelationalExpression : public CExpression
{
public:
    // Any int may be stored, so that a kind outside EQ to GTE is a valid value.
    enum EType : int
    {
        EQ = 1,
        NEQ = 2,
        LT = 3,
        LTE = 4,
        GT = 5,
        GTE = 6
    };

    CRelationalExpression() : m_pOperands{nullptr, nullptr}, m_OperandType(), m_Type() {}

    void SetOperand(int index, COperand* operand)
    {
        m_pOperands[index] = operand;
        m_OperandType = operand->GetType();
    }
    COperand* GetOperand(int index) const { return m_pOperands[index]; }
    void SetType(EType type) { m_Type = type; }
    EType GetType() const { return m_Type; }
    EAttributeType GetOperandType() const { return m_OperandType; }

    // A kind outside EQ to GTE prints an empty keyword and holds for no record.
    std::string GetName() const override;
    bool Evaluate(const char* record) const override;

    // The orders for which a comparison of kind type holds: bit 0 for "less", bit 1 for
    // "equal", bit 2 for "greater"; none for a kind outside EQ to GTE.
    static uint8_t OrdersHolding(int type);
    // Whether order (negative, 0 or positive) is one of orders.
    static bool Holds(uint8_t orders, int order)
    {
        return ((orders >> (order < 0 ? 0 : order == 0 ? 1 : 2)) & 1) != 0;
    }

private:
    COperand* m_pOperands[2];
    EAttributeType m_OperandType;
    EType m_Type;
};

}  // namespace QueryEvaluator_A7E3F1C2_4B8D_4E19_9F06_2D5C8B1A3E47

#endif
