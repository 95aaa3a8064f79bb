// A selection over a product taken pair by pair must give exactly what selecting from the built
// product gives: name, layout, records and their order.
#include <gtest/gtest.h>

#include <cctype>
#include <climits>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "output/TablePrint.h"
#include "table/Expression.h"
#include "table/TableJoin.h"
#include "TableBuilder.h"

namespace
{

using QueryEvaluator::CAndExpression;
using QueryEvaluator::CExpression;
using QueryEvaluator::CIntegerOperand;
using QueryEvaluator::CNotExpression;
using QueryEvaluator::COperand;
using QueryEvaluator::COrExpression;
using QueryEvaluator::CRelationalExpression;
using QueryEvaluator::CStringOperand;
using QueryEvaluator::CTable;
using RaevalTest::AddRow;
using RaevalTest::kInt;
using RaevalTest::Layout;
using RaevalTest::MakeTable;
using RaevalTest::ProductTable;
using RaevalTest::Rows;
using RaevalTest::SelectFromProductTable;
using RaevalTest::SelectTable;

using Condition = std::unique_ptr<CExpression>;
using Pick = std::function<COperand*(const std::string&)>;

Condition Compare(CRelationalExpression::EType kind, COperand* first, COperand* second)
{
    std::unique_ptr<CRelationalExpression> node(new CRelationalExpression());
    node->SetType(kind);
    node->SetOperand(0, first);
    node->SetOperand(1, second);
    return Condition(node.release());
}

template <typename Node>
Condition Both(Condition first, Condition second)
{
    std::unique_ptr<Node> node(new Node());
    node->SetOperand(0, first.release());
    node->SetOperand(1, second.release());
    return Condition(node.release());
}

Condition Not(Condition operand)
{
    std::unique_ptr<CNotExpression> node(new CNotExpression());
    node->SetOperand(operand.release());
    return Condition(node.release());
}

// L(a int, k int, s char(3)) and R(k int, b int, t char(5)): the name k is shared, so it finds
// R's column in the product. Values come from small ranges, so that keys repeat on both sides.
std::unique_ptr<CTable> RandomLeft(std::mt19937& random, int rows)
{
    std::unique_ptr<CTable> table = MakeTable("L", {{"a", kInt}, {"k", kInt}, {"s", 3}});
    const char* texts[] = {"", "x", "xy", "y", "xyz"};
    for (int i = 0; i < rows; ++i)
    {
        AddRow(*table, {std::to_string(static_cast<int>(random() % 5) - 1),
                        std::to_string(random() % 4), texts[random() % 5]});
    }
    return table;
}

std::unique_ptr<CTable> RandomRight(std::mt19937& random, int rows)
{
    std::unique_ptr<CTable> table = MakeTable("R", {{"k", kInt}, {"b", kInt}, {"t", 5}});
    const char* texts[] = {"", "x", "xy", "y", "xyzzy"};
    for (int i = 0; i < rows; ++i)
    {
        AddRow(*table, {std::to_string(random() % 4),
                        std::to_string(static_cast<int>(random() % 5) - 1), texts[random() % 5]});
    }
    return table;
}

struct SCase
{
    const char* what;
    std::function<Condition(const Pick&)> build;
};

// Conditions over the product's columns, made with the operands that pick gives for a name.
std::vector<SCase> Cases()
{
    using E = CRelationalExpression;
    return {
        {"int key", [](const Pick& c) { return Compare(E::EQ, c("a"), c("b")); }},
        {"int key, right column first",
         [](const Pick& c) { return Compare(E::EQ, c("b"), c("a")); }},
        {"shared name is the right column",
         [](const Pick& c) { return Compare(E::EQ, c("k"), c("a")); }},
        {"text key of two lengths", [](const Pick& c) { return Compare(E::EQ, c("s"), c("t")); }},
        {"key inside ANDs",
         [](const Pick& c)
         {
             return Both<CAndExpression>(Compare(E::GT, c("b"), c("0")),
                                         Both<CAndExpression>(Compare(E::NEQ, c("s"), c("t")),
                                                              Compare(E::EQ, c("a"), c("k"))));
         }},
        {"two keys",
         [](const Pick& c) {
             return Both<CAndExpression>(Compare(E::EQ, c("a"), c("b")),
                                         Compare(E::EQ, c("s"), c("t")));
         }},
        {"OR is no key",
         [](const Pick& c) {
             return Both<COrExpression>(Compare(E::EQ, c("a"), c("b")),
                                        Compare(E::LT, c("k"), c("1")));
         }},
        {"NOT is no key", [](const Pick& c) { return Not(Compare(E::EQ, c("a"), c("b"))); }},
        {"constant", [](const Pick& c) { return Compare(E::EQ, c("a"), c("2")); }},
        {"both columns right", [](const Pick& c) { return Compare(E::EQ, c("k"), c("b")); }},
        {"int against text", [](const Pick& c) { return Compare(E::EQ, c("a"), c("t")); }},
        {"text constant", [](const Pick& c) { return Compare(E::EQ, c("t"), c("'xy'")); }},
    };
}

// Every case on tables of these sizes, the empty ones included.
TEST(JoinTest, SelectFromProductMatchesSelectOverTheBuiltProduct)
{
    std::mt19937 random(20240601);
    const int sizes[][2] = {{0, 0}, {0, 7}, {9, 0}, {1, 1}, {12, 17}, {40, 35}, {150, 60}};
    int passingTotal = 0;
    for (const auto& size : sizes)
    {
        std::unique_ptr<CTable> left = RandomLeft(random, size[0]);
        std::unique_ptr<CTable> right = RandomRight(random, size[1]);
        std::unique_ptr<CTable> product = ProductTable(*left, *right);
        std::unique_ptr<CTable> schemaOnly = QueryEvaluator::ProductSchema(*left, *right);
        ASSERT_EQ(schemaOnly->GetName(), product->GetName());
        ASSERT_EQ(Layout(*schemaOnly), Layout(*product));
        ASSERT_EQ(schemaOnly->GetRecordCount(), 0u);

        for (const SCase& test : Cases())
        {
            std::vector<std::unique_ptr<COperand>> constants;
            auto on = [&constants](const CTable& table)
            {
                return [&constants, &table](const std::string& name) -> COperand*
                {
                    if (name[0] == '\'')
                    {
                        constants.emplace_back(new CStringOperand(name.substr(1, name.size() - 2)));
                        return constants.back().get();
                    }
                    if (std::isalpha(static_cast<unsigned char>(name[0])))
                    {
                        return table.GetAttribute(name);
                    }
                    constants.emplace_back(new CIntegerOperand(std::stoi(name)));
                    return constants.back().get();
                };
            };
            Condition overProduct = test.build(on(*product));
            Condition overSchema = test.build(on(*schemaOnly));
            std::unique_ptr<CTable> expected = SelectTable(*product, *overProduct);
            std::unique_ptr<CTable> actual =
                SelectFromProductTable(*schemaOnly, *left, *right, *overSchema);
            SCOPED_TRACE(std::string(test.what) + ", " + std::to_string(size[0]) + " x " +
                         std::to_string(size[1]));
            EXPECT_EQ(actual->GetName(), expected->GetName());
            EXPECT_EQ(Layout(*actual), Layout(*expected));
            EXPECT_EQ(Rows(*actual), Rows(*expected));
            passingTotal += static_cast<int>(expected->GetRecordCount());
        }
    }
    // The tables are dense enough that the comparisons above are about real results.
    EXPECT_GT(passingTotal, 500);
}

// The records a join gives for a range of left records, as printed lines, stopping after at most
// limit of them; stopped says whether the visit was cut short.
std::vector<std::string> VisitRange(const QueryEvaluator::CJoin& join, size_t begin, size_t end,
                                    size_t limit, bool& stopped)
{
    std::vector<std::string> lines;
    const CTable& product = join.GetProduct();
    stopped = !join.ForEachRecord(begin, end,
                                  [&](const char* record)
                                  {
                                      lines.push_back(QueryEvaluator::RecordLine(product, record));
                                      return lines.size() < limit;
                                  });
    return lines;
}

// A join visited in pieces, as two threads visit it, gives its records whole and in order; a
// visit that is stopped gives what came before and says so.
TEST(JoinTest, VisitsInRangesAndStopsWhenAsked)
{
    std::mt19937 random(20261217);
    std::unique_ptr<CTable> left = RandomLeft(random, 300);
    std::unique_ptr<CTable> right = RandomRight(random, 50);
    std::unique_ptr<CTable> schemaOnly = QueryEvaluator::ProductSchema(*left, *right);
    const std::pair<const char*, const char*> keys[] = {{"a", "b"}, {"s", "t"}};
    for (const auto& key : keys)
    {
        SCOPED_TRACE(key.first);
        Condition condition =
            Compare(CRelationalExpression::EQ, schemaOnly->GetAttribute(key.first),
                    schemaOnly->GetAttribute(key.second));
        const QueryEvaluator::CJoin join(*schemaOnly, *left, *right, *condition);
        const std::vector<std::string> whole =
            Rows(*SelectFromProductTable(*schemaOnly, *left, *right, *condition));
        ASSERT_GT(whole.size(), 200u);

        bool stopped = true;
        std::vector<std::string> pieces;
        const size_t bounds[] = {0, 31, 97, 250, 300};
        for (size_t i = 0; i + 1 < std::size(bounds); ++i)
        {
            const std::vector<std::string> piece =
                VisitRange(join, bounds[i], bounds[i + 1], whole.size(), stopped);
            EXPECT_FALSE(stopped);
            pieces.insert(pieces.end(), piece.begin(), piece.end());
        }
        EXPECT_EQ(pieces, whole);

        const std::vector<std::string> first = VisitRange(join, 0, 300, 100, stopped);
        EXPECT_TRUE(stopped);
        EXPECT_EQ(first, std::vector<std::string>(whole.begin(), whole.begin() + 100));
        EXPECT_TRUE(VisitRange(join, 120, 120, 1, stopped).empty());
        EXPECT_FALSE(stopped);
    }
}

// The index's hash table has half again as many slots as right has keys, distinct ones where
// they are ints close enough to count, records otherwise: right operands whose keys are all
// distinct, or repeat, fill it as far as it goes, so that finding a key (or its absence) probes
// past collisions and around the table's end. Left keys hit every right key and miss in between.
TEST(JoinTest, FindsEveryKeyOfAFullIndex)
{
    struct SSize
    {
        int rows;
        int distinct;  // keys, drawn at random where fewer than rows
        int spacing;   // between int keys: 64 is too far apart to count them
    };
    const SSize sizes[] = {{10, 10, 64},  {11, 11, 64},   {21, 21, 64},  {22, 22, 64},
                           {43, 43, 64},  {170, 170, 64}, {170, 170, 2}, {600, 150, 2},
                           {700, 40, 64}, {1, 1, 2}};
    for (const SSize& size : sizes)
    {
        SCOPED_TRACE(std::to_string(size.rows) + " rows, " + std::to_string(size.distinct) +
                     " keys " + std::to_string(size.spacing) + " apart");
        std::unique_ptr<CTable> left = MakeTable("L", {{"a", kInt}, {"s", 4}});
        std::unique_ptr<CTable> right = MakeTable("R", {{"b", kInt}, {"t", 4}});
        std::mt19937 random(static_cast<unsigned>(size.rows));
        for (int i = 0; i < size.rows; ++i)
        {
            const int key =
                size.rows == size.distinct ? i : static_cast<int>(random() % size.distinct);
            AddRow(*right, {std::to_string(key * size.spacing), std::to_string(key * 7)});
        }
        for (int i = -2; i < 2 * size.distinct; ++i)
        {
            AddRow(*left, {std::to_string(i * size.spacing / 2), std::to_string(i * 7 / 2)});
        }
        std::unique_ptr<CTable> product = ProductTable(*left, *right);
        std::unique_ptr<CTable> schemaOnly = QueryEvaluator::ProductSchema(*left, *right);
        const std::pair<const char*, const char*> keys[] = {{"a", "b"}, {"s", "t"}};
        for (const auto& key : keys)
        {
            SCOPED_TRACE(key.first);
            Condition overProduct =
                Compare(CRelationalExpression::EQ, product->GetAttribute(key.first),
                        product->GetAttribute(key.second));
            Condition overSchema =
                Compare(CRelationalExpression::EQ, schemaOnly->GetAttribute(key.first),
                        schemaOnly->GetAttribute(key.second));
            const std::vector<std::string> expected = Rows(*SelectTable(*product, *overProduct));
            EXPECT_EQ(expected.size(), static_cast<size_t>(size.rows));
            EXPECT_EQ(Rows(*SelectFromProductTable(*schemaOnly, *left, *right, *overSchema)),
                      expected);
        }
    }
}

// Keys at the ends of the int range, packed closely enough to be read at the key itself or too
// far apart for that, against left keys inside, below and above them.
TEST(JoinTest, FindsKeysAtTheEndsOfTheIntRange)
{
    const std::string kMax = std::to_string(INT_MAX);
    const std::string kMin = std::to_string(INT_MIN);
    const std::vector<std::vector<std::string>> rights = {
        {kMax, std::to_string(INT_MAX - 2), kMax, std::to_string(INT_MAX - 1)},
        {kMin, std::to_string(INT_MIN + 1), kMin},
        {kMin, kMax, "0"},
    };
    for (const auto& keys : rights)
    {
        std::unique_ptr<CTable> left = MakeTable("L", {{"a", kInt}});
        std::unique_ptr<CTable> right = MakeTable("R", {{"b", kInt}});
        for (const std::string& key : keys)
        {
            AddRow(*right, {key});
        }
        for (const int key : {INT_MAX, INT_MIN, INT_MAX - 1, INT_MIN + 1, INT_MAX - 3, 0, -1})
        {
            AddRow(*left, {std::to_string(key)});
        }
        std::unique_ptr<CTable> product = ProductTable(*left, *right);
        std::unique_ptr<CTable> schemaOnly = QueryEvaluator::ProductSchema(*left, *right);
        Condition overProduct = Compare(CRelationalExpression::EQ, product->GetAttribute("a"),
                                        product->GetAttribute("b"));
        Condition overSchema = Compare(CRelationalExpression::EQ, schemaOnly->GetAttribute("a"),
                                       schemaOnly->GetAttribute("b"));
        const std::vector<std::string> expected = Rows(*SelectTable(*product, *overProduct));
        EXPECT_FALSE(expected.empty());
        EXPECT_EQ(Rows(*SelectFromProductTable(*schemaOnly, *left, *right, *overSchema)), expected);
    }
}

}  // namespace
