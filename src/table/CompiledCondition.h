// A condition made ready for the records of one table: the tree's nodes in one array, each
// comparison reading its fields straight from the record.
#ifndef RAEVAL_COMPILEDCONDITION_H
#define RAEVAL_COMPILEDCONDITION_H

#include "common/stdafx.h"
#include "table/Expression.h"
#include "table/RecordLayout.h"

namespace QueryEvaluator_A7E3F1C2_4B8D_4E19_9F06_2D5C8B1A3E47
{

// Holds for exactly the records for which the condition's Evaluate holds, as long as the
// fields of its columns lie where they lay when it was made. The tree asks each operand for its
// value through a virtual call, and a text operand for a new string, for every record; a
// selection of millions of records spends more time there than in the comparisons.
class CCompiledCondition
{
public:
    // The condition as it reads records now; the condition itself is not referred to
    // afterwards. Empty (IsEmpty) when the tree holds a node or operand of a kind not known
    // here, or a text with a NUL in it: the tree's own Evaluate then stays the one to ask.
    explicit CCompiledCondition(const CExpression& condition);

    bool IsEmpty() const { return m_Nodes.empty(); }
    bool Holds(const char* record) const { return Holds(0, record); }

private:
    enum class EKind : uint8_t
    {
        AND,
        OR,
        NOT,
        INTS,
        TEXTS,
        NEVER
    };
    // A comparison's operand: a field of the record, or a value of the comparison's type.
    struct SValue
    {
        bool isField = false;
        SField field{0, 0, false};
        int number = 0;
        std::string text;
    };
    // The children of AND, OR and NOT are nodes after their own, the second child of AND and
    // OR at second.
    struct SNode
    {
        EKind kind = EKind::NEVER;
        // Of a comparison: the orders for which it holds (CRelationalExpression::OrdersHolding).
        uint8_t holds = 0;
        size_t second = 0;
        SValue operands[2];
    };

    // Appends the nodes of expression; false for a kind not known here.
    bool Add(const CExpression& expression);
    bool AddComparison(const CRelationalExpression& comparison);

    bool Holds(size_t node, const char* record) const
    {
        const SNode& at = m_Nodes[node];
        switch (at.kind)
        {
            case EKind::AND:
                return Holds(node + 1, record) && Holds(at.second, record);
            case EKind::OR:
                return Holds(node + 1, record) || Holds(at.second, record);
            case EKind::NOT:
                return !Holds(node + 1, record);
            case EKind::INTS:
                return CRelationalExpression::Holds(
                    at.holds,
                    CompareInts(Int(at.operands[0], record), Int(at.operands[1], record)));
            case EKind::TEXTS:
                return CRelationalExpression::Holds(
                    at.holds,
                    std::strcmp(Text(at.operands[0], record), Text(at.operands[1], record)));
            case EKind::NEVER:
                break;
        }
        return false;
    }
    static int Int(const SValue& value, const char* record)
    {
        return value.isField ? value.field.ReadInt(record) : value.number;
    }
    static const char* Text(const SValue& value, const char* record)
    {
        return value.isField ? value.field.Text(record) : value.text.c_str();
    }

    std::vector<SNode> m_Nodes;
};

}  // namespace QueryEvaluator_A7E3F1C2_4B8D_4E19_9F06_2D5C8B1A3E47

#endif
