#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <string>
#include <vector>

#include "table/CompiledCondition.h"
#include "table/Expression.h"
#include "TableBuilder.h"

namespace
{

using QueryEvaluator::CAndExpression;
using QueryEvaluator::CCompiledCondition;
using QueryEvaluator::CExpression;
using QueryEvaluator::CIntegerOperand;
using QueryEvaluator::CNotExpression;
using QueryEvaluator::COperand;
using QueryEvaluator::COrExpression;
using QueryEvaluator::CRelationalExpression;
using QueryEvaluator::CStringOperand;
using QueryEvaluator::CTable;
using QueryEvaluator::EAttributeType;
using RaevalTest::AddRow;
using RaevalTest::kInt;
using RaevalTest::MakeTable;
using EType = CRelationalExpression::EType;

// An operand of a comparison: a column of the fixture's table or a constant.
struct SOperand
{
    char tag;  // 'a', 'b', 's': that column; 'i': int constant; 'q': string constant
    int number;
    const char* text;
};

SOperand Col(char name)
{
    return {name, 0, ""};
}
SOperand Int(int value)
{
    return {'i', value, ""};
}
SOperand Str(const char* text)
{
    return {'q', 0, text};
}

std::string Show(const SOperand& operand)
{
    switch (operand.tag)
    {
        case 'i':
            return std::to_string(operand.number);
        case 'q':
            return std::string("'") + operand.text + "'";
        default:
            return std::string(1, operand.tag);
    }
}

// An operand whose type is neither int nor string, which no column or constant has.
class CTypelessOperand : public COperand
{
public:
    explicit CTypelessOperand(int type) : m_Type(type) {}
    std::string GetName() const override { return "?"; }
    EAttributeType GetType() const override { return static_cast<EAttributeType>(m_Type); }
    int GetIntValue(const char*) const override { return 0; }
    std::string GetStringValue(const char*) const override { return std::string(); }

private:
    int m_Type;
};

// The table T(a int, s char(5), b int) whose columns the comparisons read, and the constants
// that the comparisons refer to without owning them.
class ConditionTest : public ::testing::Test
{
protected:
    ConditionTest() : m_Table(MakeTable("T", {{"a", kInt}, {"s", 5}, {"b", kInt}})) {}

    COperand* Operand(const SOperand& operand)
    {
        switch (operand.tag)
        {
            case 'i':
                m_Constants.emplace_back(new CIntegerOperand(operand.number));
                return m_Constants.back().get();
            case 'q':
                m_Constants.emplace_back(new CStringOperand(operand.text));
                return m_Constants.back().get();
            default:
                return m_Table->GetAttribute(std::string(1, operand.tag));
        }
    }

    // Built in the parser's order: kind, left operand, right operand.
    CRelationalExpression* Compare(int kind, const SOperand& left, const SOperand& right)
    {
        CRelationalExpression* node = new CRelationalExpression();
        node->SetType(static_cast<EType>(kind));
        node->SetOperand(0, Operand(left));
        node->SetOperand(1, Operand(right));
        return node;
    }

    const char* Record(int a, const char* s, int b)
    {
        AddRow(*m_Table, {std::to_string(a), s, std::to_string(b)});
        return m_Table->GetRecords().back();
    }

    std::unique_ptr<CTable> m_Table;
    std::vector<std::unique_ptr<COperand>> m_Constants;
};

const char* const kKeywords[] = {"EQ", "NEQ", "LT", "LTE", "GT", "GTE"};

struct SComparison
{
    SOperand left;
    SOperand right;
    int a;
    const char* s;
    int b;
    const char* outcomes;  // EQ NEQ LT LTE GT GTE, '1' where the comparison holds
};

// Each row is evaluated under all six kinds.
TEST_F(ConditionTest, EveryKindOnEveryPairOfTypes)
{
    const SComparison rows[] = {
        // Integers.
        {Col('a'), Int(5), 5, "", 0, "100101"},
        {Col('a'), Int(5), 4, "", 0, "011100"},
        {Col('a'), Int(5), 6, "", 0, "010011"},
        {Col('a'), Int(0), INT_MIN, "", 0, "011100"},
        {Col('a'), Int(0), INT_MAX, "", 0, "010011"},
        {Col('a'), Int(INT_MAX), INT_MIN, "", 0, "011100"},
        {Col('a'), Int(INT_MIN), INT_MAX, "", 0, "010011"},
        {Col('a'), Int(INT_MIN), INT_MIN, "", 0, "100101"},
        {Col('a'), Int(-5), -5, "", 0, "100101"},
        {Int(5), Col('a'), INT_MIN, "", 0, "010011"},
        {Col('a'), Col('b'), 3, "", 3, "100101"},
        {Col('a'), Col('b'), INT_MIN, "", INT_MAX, "011100"},
        {Col('b'), Col('a'), INT_MIN, "", INT_MAX, "010011"},
        {Col('a'), Col('a'), 7, "", 0, "100101"},
        // Texts, byte by byte as unsigned values.
        {Col('s'), Str("abc"), 0, "abc", 0, "100101"},
        {Col('s'), Str("b"), 0, "abc", 0, "011100"},
        {Col('s'), Str("abcd"), 0, "abc", 0, "011100"},
        {Col('s'), Str("ab"), 0, "abc", 0, "010011"},
        {Col('s'), Str("B"), 0, "abc", 0, "010011"},
        {Col('s'), Str(""), 0, "", 0, "100101"},
        {Col('s'), Str(""), 0, "a", 0, "010011"},
        {Col('s'), Str("a"), 0, "", 0, "011100"},
        {Col('s'), Str("z"), 0, "\xE9", 0, "010011"},
        {Col('s'), Str("\xE9"), 0, "z", 0, "011100"},
        {Col('s'), Str("\x7F"), 0, "\x80", 0, "010011"},
        {Col('s'), Str("\xC3\xA9"), 0, "\xC3\xA9", 0, "100101"},
        {Str("b"), Col('s'), 0, "abc", 0, "010011"},
        {Col('s'), Col('s'), 0, "x", 0, "100101"},
        // Mixed types: the right operand decides, the other side gives its neutral value.
        {Col('a'), Str("x"), 7, "", 0, "011100"},
        {Col('a'), Str(""), 7, "", 0, "100101"},
        {Col('s'), Int(0), 0, "abc", 0, "100101"},
        {Col('s'), Int(5), 0, "abc", 0, "011100"},
        {Col('s'), Int(-5), 0, "abc", 0, "010011"},
        {Int(0), Col('s'), 0, "abc", 0, "011100"},
        {Int(5), Col('s'), 0, "", 0, "100101"},
        {Col('s'), Col('a'), 3, "x", 0, "011100"},
        {Col('a'), Col('s'), 3, "x", 0, "011100"},
        {Str("x"), Col('a'), -3, "", 0, "010011"},
        // Two constants.
        {Int(1), Int(1), 0, "", 0, "100101"},
        {Int(2), Int(1), 0, "", 0, "010011"},
        {Str("a"), Str("a"), 0, "", 0, "100101"},
        {Str("a"), Int(1), 0, "", 0, "011100"},
    };
    for (const SComparison& row : rows)
    {
        const char* record = Record(row.a, row.s, row.b);
        for (int kind = 1; kind <= 6; ++kind)
        {
            std::unique_ptr<CRelationalExpression> node(Compare(kind, row.left, row.right));
            std::string name = std::string(kKeywords[kind - 1]) + "(" + Show(row.left) + "," +
                               Show(row.right) + ")";
            EXPECT_EQ(node->GetName(), name);
            EXPECT_EQ(node->Evaluate(record), row.outcomes[kind - 1] == '1')
                << name << " with a=" << row.a << " s='" << row.s << "' b=" << row.b;
            const CCompiledCondition compiled(*node);
            ASSERT_FALSE(compiled.IsEmpty()) << name;
            EXPECT_EQ(compiled.Holds(record), row.outcomes[kind - 1] == '1')
                << "compiled " << name << " with a=" << row.a << " s='" << row.s << "' b=" << row.b;
        }
    }
}

TEST_F(ConditionTest, EachSetOperandSetsTheOperandType)
{
    CRelationalExpression node;
    EXPECT_EQ(static_cast<int>(node.GetOperandType()), 0);
    node.SetOperand(0, Operand(Col('a')));
    EXPECT_EQ(node.GetOperandType(), QueryEvaluator::TYPE_INT);
    node.SetOperand(1, Operand(Str("x")));
    EXPECT_EQ(node.GetOperandType(), QueryEvaluator::TYPE_STRING);
    node.SetOperand(0, Operand(Col('s')));
    EXPECT_EQ(node.GetOperandType(), QueryEvaluator::TYPE_STRING);
    node.SetOperand(1, Operand(Int(1)));
    EXPECT_EQ(node.GetOperandType(), QueryEvaluator::TYPE_INT);
    EXPECT_EQ(node.GetOperand(0), m_Table->GetAttribute("s"));
}

// A kind outside EQ to GTE, or an operand type that is neither int nor string, holds for no
// record; such a kind prints with an empty keyword.
TEST_F(ConditionTest, UnknownKindOrOperandTypeHoldsForNoRecord)
{
    const char* record = Record(5, "x", 5);
    const int kinds[] = {0, 7, -1, 100, INT_MIN};
    for (int kind : kinds)
    {
        std::unique_ptr<CRelationalExpression> numbers(Compare(kind, Col('a'), Int(5)));
        EXPECT_EQ(numbers->GetName(), "(a,5)") << kind;
        EXPECT_FALSE(numbers->Evaluate(record)) << kind;
        std::unique_ptr<CRelationalExpression> texts(Compare(kind, Col('s'), Str("x")));
        EXPECT_EQ(texts->GetName(), "(s,'x')") << kind;
        EXPECT_FALSE(texts->Evaluate(record)) << kind;
        for (const CRelationalExpression* node : {numbers.get(), texts.get()})
        {
            const CCompiledCondition compiled(*node);
            ASSERT_FALSE(compiled.IsEmpty()) << kind;
            EXPECT_FALSE(compiled.Holds(record)) << kind;
        }
    }
    const int types[] = {0, 3};
    for (int type : types)
    {
        // Set last, the operand decides the operand type, as a column or constant would.
        CTypelessOperand typeless(type);
        for (int kind = 1; kind <= 6; ++kind)
        {
            std::unique_ptr<CRelationalExpression> node(Compare(kind, Col('a'), Col('b')));
            node->SetOperand(1, &typeless);
            ASSERT_EQ(static_cast<int>(node->GetOperandType()), type);
            EXPECT_FALSE(node->Evaluate(record)) << "type " << type << " kind " << kind;
            const CCompiledCondition compiled(*node);
            ASSERT_FALSE(compiled.IsEmpty()) << "type " << type << " kind " << kind;
            EXPECT_FALSE(compiled.Holds(record)) << "type " << type << " kind " << kind;
        }
    }
}

CExpression* And(CExpression* left, CExpression* right)
{
    CAndExpression* node = new CAndExpression();
    node->SetOperand(0, left);
    node->SetOperand(1, right);
    return node;
}
CExpression* Or(CExpression* left, CExpression* right)
{
    COrExpression* node = new COrExpression();
    node->SetOperand(0, left);
    node->SetOperand(1, right);
    return node;
}
CExpression* Not(CExpression* child)
{
    CNotExpression* node = new CNotExpression();
    node->SetOperand(child);
    return node;
}

TEST_F(ConditionTest, PrintedFormsHaveNoBlanks)
{
    struct SCase
    {
        std::unique_ptr<CExpression> condition;
        const char* printed;
    };
    const SCase cases[] = {
        {std::unique_ptr<CExpression>(
             And(Compare(1, Col('a'), Int(5)), Not(Compare(3, Col('s'), Str("x"))))),
         "AND(EQ(a,5),NOT(LT(s,'x')))"},
        {std::unique_ptr<CExpression>(
             Not(And(Compare(1, Col('a'), Int(1)), Compare(5, Col('b'), Str("x"))))),
         "NOT(AND(EQ(a,1),GT(b,'x')))"},
        {std::unique_ptr<CExpression>(
             Or(Compare(6, Col('a'), Int(-5)), Compare(2, Col('s'), Str("a, b)")))),
         "OR(GTE(a,-5),NEQ(s,'a, b)'))"},
        {std::unique_ptr<CExpression>(Not(Not(Compare(4, Int(5), Col('a'))))),
         "NOT(NOT(LTE(5,a)))"},
        {std::unique_ptr<CExpression>(
             Or(And(Compare(1, Col('s'), Str("")), Compare(1, Col('s'), Str(" "))),
                Compare(0, Col('a'), Col('b')))),
         "OR(AND(EQ(s,''),EQ(s,' ')),(a,b))"},
    };
    for (const SCase& test : cases)
    {
        EXPECT_EQ(test.condition->GetName(), test.printed);
    }
}

// Trees of AND, OR and NOT made ready for the records hold where the trees hold, on records
// that settle each comparison every way; a tree with a node or operand of an unknown kind, or a
// text constant holding a NUL, is left to the tree.
TEST_F(ConditionTest, CompiledTreesHoldWhereTheTreesHold)
{
    std::vector<std::unique_ptr<CExpression>> trees;
    trees.emplace_back(And(Compare(6, Col('a'), Int(2)), Compare(1, Col('s'), Str("ab"))));
    trees.emplace_back(Or(Compare(3, Col('a'), Col('b')), Not(Compare(5, Col('s'), Str("ab")))));
    trees.emplace_back(Not(And(Or(Compare(2, Col('a'), Int(1)), Compare(4, Str("ab"), Col('s'))),
                               Not(Compare(1, Col('b'), Col('a'))))));
    trees.emplace_back(Or(And(Compare(5, Col('a'), Int(0)), Compare(3, Col('s'), Col('s'))),
                          Or(Compare(0, Col('a'), Col('b')), Compare(6, Col('b'), Int(3)))));
    std::vector<const char*> records;
    for (int a = 0; a < 4; ++a)
    {
        for (const char* s : {"", "a", "ab", "abc", "b"})
        {
            for (int b = 0; b < 4; ++b)
            {
                records.push_back(Record(a, s, b));
            }
        }
    }
    for (const std::unique_ptr<CExpression>& tree : trees)
    {
        const CCompiledCondition compiled(*tree);
        ASSERT_FALSE(compiled.IsEmpty()) << tree->GetName();
        size_t held = 0;
        for (size_t i = 0; i < records.size(); ++i)
        {
            EXPECT_EQ(compiled.Holds(records[i]), tree->Evaluate(records[i]))
                << tree->GetName() << " on record " << i;
            held += tree->Evaluate(records[i]) ? 1 : 0;
        }
        EXPECT_GT(held, 0u) << tree->GetName();
        EXPECT_LT(held, records.size()) << tree->GetName();
    }

    CTypelessOperand typeless(QueryEvaluator::TYPE_INT);
    std::unique_ptr<CRelationalExpression> unknownOperand(Compare(1, Col('a'), Col('b')));
    unknownOperand->SetOperand(0, &typeless);
    m_Constants.emplace_back(new CStringOperand(std::string("a\0b", 3)));
    std::unique_ptr<CRelationalExpression> nulText(Compare(1, Col('s'), Col('s')));
    nulText->SetOperand(1, m_Constants.back().get());
    std::unique_ptr<CExpression> inTree(
        And(Compare(1, Col('a'), Int(1)), unknownOperand.release()));
    const CExpression* const unknown[] = {nulText.get(), inTree.get()};
    for (const CExpression* tree : unknown)
    {
        EXPECT_TRUE(CCompiledCondition(*tree).IsEmpty()) << tree->GetName();
    }
}

// A leaf with a fixed result that counts how often it is evaluated and destroyed.
class CFixed : public CExpression
{
public:
    CFixed(bool result, int& evaluations, int& destructions)
        : m_Result(result), m_Evaluations(evaluations), m_Destructions(destructions)
    {
    }
    ~CFixed() override { ++m_Destructions; }
    std::string GetName() const override { return m_Result ? "T" : "F"; }
    bool Evaluate(const char*) const override
    {
        ++m_Evaluations;
        return m_Result;
    }

private:
    bool m_Result;
    int& m_Evaluations;
    int& m_Destructions;
};

TEST(BooleanConditionTest, AndOrShortCircuitAndNotNegates)
{
    struct SCase
    {
        char op;
        bool left;
        bool right;
        bool result;
        int rightEvaluations;
    };
    const SCase cases[] = {
        {'&', true, true, true, 1},    {'&', true, false, false, 1},  {'&', false, true, false, 0},
        {'&', false, false, false, 0}, {'|', true, true, true, 0},    {'|', true, false, true, 0},
        {'|', false, true, true, 1},   {'|', false, false, false, 1},
    };
    for (const SCase& test : cases)
    {
        int leftEvaluations = 0;
        int rightEvaluations = 0;
        int destructions = 0;
        {
            CExpression* left = new CFixed(test.left, leftEvaluations, destructions);
            CExpression* right = new CFixed(test.right, rightEvaluations, destructions);
            std::unique_ptr<CExpression> node(test.op == '&' ? And(left, right) : Or(left, right));
            EXPECT_EQ(node->GetName(), std::string(test.op == '&' ? "AND(" : "OR(") +
                                           left->GetName() + "," + right->GetName() + ")");
            EXPECT_EQ(node->Evaluate(nullptr), test.result)
                << test.op << " " << test.left << " " << test.right;
            std::unique_ptr<CExpression> negated(Not(node.release()));
            EXPECT_EQ(negated->Evaluate(nullptr), !test.result);
        }
        EXPECT_EQ(leftEvaluations, 2);
        EXPECT_EQ(rightEvaluations, 2 * test.rightEvaluations)
            << test.op << " " << test.left << " " << test.right;
        EXPECT_EQ(destructions, 2);
    }
}

TEST(BooleanConditionTest, DestroyingTheRootFreesTheTreeButNoOperand)
{
    int evaluations = 0;
    int destructions = 0;
    CIntegerOperand one(1);
    CStringOperand text("x");
    {
        CRelationalExpression* comparison = new CRelationalExpression();
        comparison->SetType(CRelationalExpression::EQ);
        comparison->SetOperand(0, &one);
        comparison->SetOperand(1, &text);
        std::unique_ptr<CExpression> root(
            And(Or(new CFixed(false, evaluations, destructions),
                   new CFixed(true, evaluations, destructions)),
                Not(Not(And(comparison, new CFixed(true, evaluations, destructions))))));
        EXPECT_FALSE(root->Evaluate(nullptr));
        EXPECT_EQ(root->GetName(), "AND(OR(F,T),NOT(NOT(AND(EQ(1,'x'),T))))");
    }
    EXPECT_EQ(destructions, 3);
    // The comparison left its operands alone.
    EXPECT_EQ(one.GetName(), "1");
    EXPECT_EQ(text.GetName(), "'x'");

    // Nodes whose children were never set can be destroyed.
    delete new CAndExpression();
    delete new COrExpression();
    delete new CNotExpression();
    delete new CRelationalExpression();
}

}  // namespace
