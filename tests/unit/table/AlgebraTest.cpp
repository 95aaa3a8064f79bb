#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <iterator>
#include <memory>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "table/Expression.h"
#include "TableBuilder.h"

namespace
{

using QueryEvaluator::CAndExpression;
using QueryEvaluator::CAttribute;
using QueryEvaluator::CIntegerOperand;
using QueryEvaluator::COrExpression;
using QueryEvaluator::CRelationalExpression;
using QueryEvaluator::CStringOperand;
using QueryEvaluator::CTable;
using RaevalTest::AddRow;
using RaevalTest::IntColumn;
using RaevalTest::IntTable;
using RaevalTest::kInt;
using RaevalTest::Layout;
using RaevalTest::MakeTable;
using RaevalTest::MinusTable;
using RaevalTest::ProductTable;
using RaevalTest::ProjectTable;
using RaevalTest::Rows;
using RaevalTest::SelectTable;
using RaevalTest::UnionTable;
using Strings = std::vector<std::string>;
using Ints = std::vector<int>;

// A comparison of a column with a constant; the caller keeps the constant alive.
std::unique_ptr<CRelationalExpression> Comparison(CRelationalExpression::EType kind,
                                                  CAttribute* column,
                                                  QueryEvaluator::COperand* constant)
{
    std::unique_ptr<CRelationalExpression> node(new CRelationalExpression());
    node->SetType(kind);
    node->SetOperand(0, column);
    node->SetOperand(1, constant);
    return node;
}

std::unique_ptr<CTable> ProjectOn(const CTable& table, const Strings& names)
{
    std::vector<CAttribute*> columns;
    for (const std::string& name : names)
    {
        columns.push_back(table.GetAttribute(name));
    }
    return ProjectTable(table, columns);
}

std::string Printed(const CTable& table)
{
    std::ostringstream out;
    out << table;
    return out.str();
}

TEST(AlgebraTest, SelectKeepsSourceOrderAndDuplicates)
{
    std::unique_ptr<CTable> table = IntTable("T", {3, 1, 3, 2, 1});
    CIntegerOperand one(1);
    std::unique_ptr<CTable> result;
    {
        auto condition = Comparison(CRelationalExpression::GT, table->GetAttribute("x"), &one);
        result = SelectTable(*table, *condition);
    }
    // The result needs neither the condition nor its source.
    table.reset();
    EXPECT_EQ(result->GetName(), "select(T,GT(x,1))");
    EXPECT_EQ(Layout(*result), Strings{"x int@0"});
    EXPECT_EQ(IntColumn(*result), (Ints{3, 3, 2}));
    EXPECT_EQ(result->GetAttribute("x"), result->GetAttribute(0));
}

TEST(AlgebraTest, SelectWithoutMatchKeepsTheSchema)
{
    std::unique_ptr<CTable> table = MakeTable("Emp", {{"id", kInt}, {"name", 10}});
    AddRow(*table, {"1", "Ann"});
    AddRow(*table, {"2", "Bob"});
    CStringOperand text("a b");
    auto condition = Comparison(CRelationalExpression::EQ, table->GetAttribute("name"), &text);
    std::unique_ptr<CTable> result = SelectTable(*table, *condition);
    EXPECT_EQ(Printed(*result), "select(Emp,EQ(name,'a b'))(id int, name char(10))\n");
    EXPECT_EQ(Rows(*table), (Strings{"1,'Ann'", "2,'Bob'"}));

    std::unique_ptr<CTable> empty = IntTable("E", {});
    CIntegerOperand zero(0);
    auto always = Comparison(CRelationalExpression::GTE, empty->GetAttribute("x"), &zero);
    std::unique_ptr<CTable> none = SelectTable(*empty, *always);
    EXPECT_EQ(Printed(*none), "select(E,GTE(x,0))(x int)\n");
}

TEST(AlgebraTest, SelectListsTheSourceRecordsAndKeepsThemAlive)
{
    std::unique_ptr<CTable> table = MakeTable("Emp", {{"id", kInt}, {"name", 10}});
    AddRow(*table, {"1", "Ann"});
    AddRow(*table, {"2", "Bob"});
    AddRow(*table, {"1", "Ann"});
    CIntegerOperand one(1);
    auto condition = Comparison(CRelationalExpression::EQ, table->GetAttribute("id"), &one);
    std::unique_ptr<CTable> result = SelectTable(*table, *condition);
    EXPECT_EQ(Printed(*result), "select(Emp,EQ(id,1))(id int, name char(10))\n1,'Ann'\n1,'Ann'\n");
    EXPECT_EQ(Layout(*result), Layout(*table));
    EXPECT_EQ(result->GetRecords()[1], table->GetRecords()[2]);
    table.reset();
    EXPECT_EQ(Printed(*result), "select(Emp,EQ(id,1))(id int, name char(10))\n1,'Ann'\n1,'Ann'\n");
}

TEST(AlgebraTest, ProjectSortsAndDropsEqualRecords)
{
    std::unique_ptr<CTable> single = IntTable("T", {3, 1, 3, 2});
    std::unique_ptr<CTable> sorted = ProjectOn(*single, {"x"});
    EXPECT_EQ(sorted->GetName(), "project(T,x)");
    EXPECT_EQ(IntColumn(*sorted), (Ints{1, 2, 3}));
    EXPECT_EQ(IntColumn(*single), (Ints{3, 1, 3, 2}));

    std::unique_ptr<CTable> pairs = MakeTable("T", {{"a", kInt}, {"b", kInt}, {"s", 3}});
    AddRow(*pairs, {"1", "2", "x"});
    AddRow(*pairs, {"2", "1", "y"});
    AddRow(*pairs, {"1", "2", "z"});
    AddRow(*pairs, {"-1", "2", "x"});
    std::unique_ptr<CTable> swapped = ProjectOn(*pairs, {"b", "a"});
    EXPECT_EQ(Printed(*swapped), "project(T,b,a)(b int, a int)\n1,2\n2,-1\n2,1\n");

    std::unique_ptr<CTable> all = ProjectOn(*pairs, {"a", "b", "s"});
    EXPECT_EQ(Rows(*all), (Strings{"-1,2,'x'", "1,2,'x'", "1,2,'z'", "2,1,'y'"}));
    EXPECT_EQ(Layout(*all), Layout(*pairs));

    std::unique_ptr<CTable> texts = ProjectOn(*pairs, {"s"});
    EXPECT_EQ(Rows(*texts), (Strings{"'x'", "'y'", "'z'"}));
    EXPECT_EQ(Layout(*texts), Strings{"s char(3)@0"});
}

TEST(AlgebraTest, ProjectOnNoColumnsKeepsOneRecordIfAny)
{
    std::unique_ptr<CTable> table = IntTable("T", {3, 1, 3});
    std::unique_ptr<CTable> result = ProjectOn(*table, {});
    EXPECT_EQ(Printed(*result), "project(T)()\n\n");
    EXPECT_EQ(result->GetRecordSize(), 0);

    std::unique_ptr<CTable> empty = IntTable("E", {});
    std::unique_ptr<CTable> none = ProjectOn(*empty, {});
    EXPECT_EQ(Printed(*none), "project(E)()\n");
}

TEST(AlgebraTest, ProjectOnARepeatedColumn)
{
    std::unique_ptr<CTable> table = MakeTable("T", {{"a", kInt}, {"b", 2}});
    AddRow(*table, {"2", "x"});
    AddRow(*table, {"1", "y"});
    AddRow(*table, {"2", "z"});
    std::unique_ptr<CTable> result = ProjectOn(*table, {"a", "a"});
    EXPECT_EQ(Printed(*result), "project(T,a,a)(a int, a int)\n1,1\n2,2\n");
    EXPECT_EQ(Layout(*result), (Strings{"a int@0", "a int@4"}));
    EXPECT_EQ(result->GetAttribute("a"), result->GetAttribute(1));
}

TEST(AlgebraTest, ProjectNamesColumnsByTheirCurrentName)
{
    std::unique_ptr<CTable> table = MakeTable("T", {{"a", kInt}, {"b", kInt}});
    AddRow(*table, {"1", "2"});
    table->RenameAttribute(0, "z");
    std::unique_ptr<CTable> result = ProjectOn(*table, {"a"});
    EXPECT_EQ(Printed(*result), "project(T,z)(z int)\n1\n");
}

struct SSetCase
{
    Ints left;
    Ints right;
    Ints unionResult;
    Ints minusResult;
};

TEST(AlgebraTest, UnionAndMinusAreSetOperations)
{
    const SSetCase cases[] = {
        // Sorted operands without equal records.
        {{1, 3, 5}, {2, 3}, {1, 2, 3, 5}, {1, 5}},
        {{1, 2}, {1, 2}, {1, 2}, {}},
        {{1, 2}, {3, 4}, {1, 2, 3, 4}, {1, 2}},
        {{3, 4}, {1, 2}, {1, 2, 3, 4}, {3, 4}},
        // Operands in file order.
        {{3, 1}, {2}, {1, 2, 3}, {1, 3}},
        {{3, 1}, {1}, {1, 3}, {3}},
        {{1, 2}, {3, 2, 1}, {1, 2, 3}, {}},
        {{5, 4, 3, 2, 1}, {4, 2}, {1, 2, 3, 4, 5}, {1, 3, 5}},
        // Equal records within one operand.
        {{2, 2}, {}, {2}, {2}},
        {{1, 1, 2}, {2, 2, 3}, {1, 2, 3}, {1}},
        {{3, 3, 1, 3}, {1, 1}, {1, 3}, {3}},
        // Empty operands.
        {{}, {2, 1}, {1, 2}, {}},
        {{2, 1}, {}, {1, 2}, {1, 2}},
        {{}, {}, {}, {}},
        // The extremes of int.
        {{INT_MAX, INT_MIN}, {0}, {INT_MIN, 0, INT_MAX}, {INT_MIN, INT_MAX}},
        {{0}, {INT_MAX, INT_MIN, 0}, {INT_MIN, 0, INT_MAX}, {}},
    };
    for (size_t i = 0; i < sizeof cases / sizeof cases[0]; ++i)
    {
        const SSetCase& test = cases[i];
        std::unique_ptr<CTable> left = IntTable("L", test.left);
        std::unique_ptr<CTable> right = IntTable("R", test.right);
        std::unique_ptr<CTable> sum = UnionTable(*left, *right);
        std::unique_ptr<CTable> difference = MinusTable(*left, *right);
        EXPECT_EQ(sum->GetName(), "union(L,R)");
        EXPECT_EQ(difference->GetName(), "minus(L,R)");
        EXPECT_EQ(IntColumn(*sum), test.unionResult) << "case " << i;
        EXPECT_EQ(IntColumn(*difference), test.minusResult) << "case " << i;
        // The operands are left as they were.
        EXPECT_EQ(IntColumn(*left), test.left) << "case " << i;
        EXPECT_EQ(IntColumn(*right), test.right) << "case " << i;
    }
}

TEST(AlgebraTest, UnionAndMinusOfATableWithItself)
{
    const Ints orders[][2] = {{{3, 1, 3, 2}, {1, 2, 3}}, {{1, 2}, {1, 2}}, {{}, {}}, {{4, 4}, {4}}};
    for (const auto& order : orders)
    {
        std::unique_ptr<CTable> table = IntTable("T", order[0]);
        std::unique_ptr<CTable> sum = UnionTable(*table, *table);
        std::unique_ptr<CTable> difference = MinusTable(*table, *table);
        EXPECT_EQ(sum->GetName(), "union(T,T)");
        EXPECT_EQ(IntColumn(*sum), order[1]);
        EXPECT_EQ(difference->GetRecordCount(), 0u);
        EXPECT_EQ(IntColumn(*table), order[0]);
    }
}

TEST(AlgebraTest, IncompatibleLayoutsAreRefused)
{
    using RaevalTest::SColumn;
    struct SCase
    {
        std::vector<SColumn> left;
        std::vector<SColumn> right;
    };
    const SCase cases[] = {
        {{{"x", kInt}}, {{"x", kInt}, {"y", kInt}}},
        {{{"x", kInt}, {"y", kInt}}, {{"x", kInt}}},
        {{{"x", kInt}}, {{"x", 3}}},
        {{{"s", 3}}, {{"s", 4}}},
        {{{"s", 3}}, {{"x", kInt}}},
        {{{"n", kInt}, {"s", 2}}, {{"s", 2}, {"n", kInt}}},
        {{}, {{"x", kInt}}},
    };
    for (size_t i = 0; i < sizeof cases / sizeof cases[0]; ++i)
    {
        std::unique_ptr<CTable> left(new CTable("L"));
        std::unique_ptr<CTable> right(new CTable("R"));
        for (const SColumn& column : cases[i].left)
        {
            column.length < 0 ? left->AddIntegerAttribute(column.name)
                              : left->AddStringAttribute(column.name, column.length);
        }
        for (const SColumn& column : cases[i].right)
        {
            column.length < 0 ? right->AddIntegerAttribute(column.name)
                              : right->AddStringAttribute(column.name, column.length);
        }
        AddRow(*left, {});
        AddRow(*right, {});
        for (int minus = 0; minus < 2; ++minus)
        {
            try
            {
                std::unique_ptr<CTable> result =
                    minus ? MinusTable(*left, *right) : UnionTable(*left, *right);
                ADD_FAILURE() << "case " << i << (minus ? " minus" : " union") << " accepted";
            }
            catch (const Common::Exception& error)
            {
                EXPECT_EQ(error.GetKind(), QueryEvaluator::EErrorKind::INCOMPATIBLE_TABLES);
                EXPECT_EQ(error.GetDescription(),
                          "Exception description:\nFile:\t\tTable\nFunction:\t\nLine:\t\t112\n"
                          "Message:\tTables 'L' and 'R' are not compatible.\n")
                    << "case " << i;
            }
        }
    }
}

// A record of the random tables: (n int, s char(2)).
using Row = std::pair<int, std::string>;

std::unique_ptr<CTable> RowTable(const std::string& name, const char* intName, const char* textName,
                                 const std::vector<Row>& rows, int textLength = 2)
{
    std::unique_ptr<CTable> table = MakeTable(name, {{intName, kInt}, {textName, textLength}});
    for (const Row& row : rows)
    {
        AddRow(*table, {std::to_string(row.first), row.second});
    }
    return table;
}

std::vector<Row> RowsOf(const CTable& table)
{
    std::vector<Row> rows;
    for (const char* record : table.GetRecords())
    {
        rows.emplace_back(table.GetAttribute(0)->GetIntValue(record),
                          table.GetAttribute(1)->GetStringValue(record));
    }
    return rows;
}

// Union, difference, selection and projection on small random tables against a model made of
// the standard containers. std::string orders its bytes as unsigned values, as the tables do.
TEST(AlgebraTest, OperationsMatchANaiveModelOnRandomTables)
{
    const int numbers[] = {INT_MIN, -1, 0, 1, 2, INT_MAX};
    const char* texts[] = {"", "a", "b", "ab", "B", "\xE9", "\x7F"};
    std::mt19937 random(20240611u);
    auto randomRows = [&]()
    {
        std::vector<Row> rows(random() % 9);
        for (Row& row : rows)
        {
            row.first = numbers[random() % 6];
            row.second = texts[random() % 7];
        }
        return rows;
    };
    for (int round = 0; round < 300; ++round)
    {
        std::vector<Row> leftRows = randomRows();
        std::vector<Row> rightRows = randomRows();
        std::unique_ptr<CTable> left = RowTable("L", "n", "s", leftRows);
        // Other column names, the same layout.
        std::unique_ptr<CTable> right = RowTable("R", "m", "t", rightRows);
        std::set<Row> leftSet(leftRows.begin(), leftRows.end());
        std::set<Row> rightSet(rightRows.begin(), rightRows.end());

        std::vector<Row> expectedUnion;
        std::set_union(leftSet.begin(), leftSet.end(), rightSet.begin(), rightSet.end(),
                       std::back_inserter(expectedUnion));
        std::vector<Row> expectedMinus;
        std::set_difference(leftSet.begin(), leftSet.end(), rightSet.begin(), rightSet.end(),
                            std::back_inserter(expectedMinus));

        std::unique_ptr<CTable> sum = UnionTable(*left, *right);
        std::unique_ptr<CTable> difference = MinusTable(*left, *right);
        ASSERT_EQ(RowsOf(*sum), expectedUnion) << "round " << round;
        ASSERT_EQ(RowsOf(*difference), expectedMinus) << "round " << round;
        EXPECT_EQ(Layout(*sum), (Strings{"n int@0", "s char(2)@4"}));
        // A text too long for the operands' records to fit one sort word: the merge compares
        // the records themselves instead of their words.
        std::unique_ptr<CTable> leftLong = RowTable("L", "n", "s", leftRows, 9);
        std::unique_ptr<CTable> rightLong = RowTable("R", "m", "t", rightRows, 9);
        ASSERT_EQ(RowsOf(*UnionTable(*leftLong, *rightLong)), expectedUnion) << "round " << round;
        ASSERT_EQ(RowsOf(*MinusTable(*leftLong, *rightLong)), expectedMinus) << "round " << round;

        // Projections are sorted sets already; the operations must agree on them too.
        std::unique_ptr<CTable> leftSorted = ProjectOn(*left, {"n", "s"});
        std::unique_ptr<CTable> rightSorted = ProjectOn(*right, {"m", "t"});
        ASSERT_EQ(RowsOf(*leftSorted), std::vector<Row>(leftSet.begin(), leftSet.end()));
        std::unique_ptr<CTable> sortedSum = UnionTable(*leftSorted, *rightSorted);
        std::unique_ptr<CTable> sortedDifference = MinusTable(*leftSorted, *rightSorted);
        ASSERT_EQ(RowsOf(*sortedSum), expectedUnion) << "round " << round;
        ASSERT_EQ(RowsOf(*sortedDifference), expectedMinus) << "round " << round;

        // Projection on (s, n): ordered by the text first.
        std::set<std::pair<std::string, int>> swappedSet;
        for (const Row& row : leftRows)
        {
            swappedSet.emplace(row.second, row.first);
        }
        std::unique_ptr<CTable> swapped = ProjectOn(*left, {"s", "n"});
        using SwappedRow = std::pair<std::string, int>;
        std::vector<SwappedRow> swappedRows;
        for (const char* record : swapped->GetRecords())
        {
            swappedRows.emplace_back(swapped->GetAttribute(0)->GetStringValue(record),
                                     swapped->GetAttribute(1)->GetIntValue(record));
        }
        ASSERT_EQ(swappedRows, std::vector<SwappedRow>(swappedSet.begin(), swappedSet.end()))
            << "round " << round;

        // Selection: OR(LT(s,'b'),EQ(n,0)), in source order with duplicates.
        CStringOperand b("b");
        CIntegerOperand zero(0);
        std::unique_ptr<COrExpression> condition(new COrExpression());
        condition->SetOperand(
            0, Comparison(CRelationalExpression::LT, left->GetAttribute("s"), &b).release());
        condition->SetOperand(
            1, Comparison(CRelationalExpression::EQ, left->GetAttribute("n"), &zero).release());
        std::vector<Row> expectedSelection;
        std::copy_if(leftRows.begin(), leftRows.end(), std::back_inserter(expectedSelection),
                     [](const Row& row) { return row.second < "b" || row.first == 0; });
        std::unique_ptr<CTable> selection = SelectTable(*left, *condition);
        ASSERT_EQ(RowsOf(*selection), expectedSelection) << "round " << round;
        EXPECT_EQ(selection->GetName(), "select(L,OR(LT(s,'b'),EQ(n,0)))");
    }
}

TEST(AlgebraTest, ProductPairsRecordsInLeftMajorOrder)
{
    std::unique_ptr<CTable> a = MakeTable("A", {{"x", kInt}, {"y", kInt}});
    AddRow(*a, {"1", "2"});
    AddRow(*a, {"3", "4"});
    std::unique_ptr<CTable> b = MakeTable("B", {{"y", kInt}, {"z", 2}});
    AddRow(*b, {"10", "p"});
    AddRow(*b, {"20", ""});
    AddRow(*b, {"30", "qq"});

    std::unique_ptr<CTable> product = ProductTable(*a, *b);
    EXPECT_EQ(Printed(*product),
              "product(A,B)(x int, y int, y int, z char(2))\n"
              "1,2,10,'p'\n1,2,20,''\n1,2,30,'qq'\n"
              "3,4,10,'p'\n3,4,20,''\n3,4,30,'qq'\n");
    EXPECT_EQ(product->GetRecordSize(), 15);
    EXPECT_EQ(Layout(*product), (Strings{"x int@0", "y int@4", "y int@8", "z char(2)@12"}));
    // The shared name finds the right operand's column.
    EXPECT_EQ(product->GetAttribute("y"), product->GetAttribute(2));
    EXPECT_EQ(product->GetAttribute("x"), product->GetAttribute(0));
    EXPECT_EQ(Layout(*b), (Strings{"y int@0", "z char(2)@4"}));

    std::unique_ptr<CTable> reversed = ProductTable(*b, *a);
    EXPECT_EQ(Rows(*reversed).front(), "10,'p',1,2");
    EXPECT_EQ(Rows(*reversed).back(), "30,'qq',3,4");
    EXPECT_EQ(reversed->GetAttribute("y"), reversed->GetAttribute(3));

    std::unique_ptr<CTable> square = ProductTable(*a, *a);
    EXPECT_EQ(square->GetName(), "product(A,A)");
    EXPECT_EQ(Rows(*square), (Strings{"1,2,1,2", "1,2,3,4", "3,4,1,2", "3,4,3,4"}));
}

TEST(AlgebraTest, ProductWithEmptyOrColumnlessOperands)
{
    std::unique_ptr<CTable> a = MakeTable("A", {{"x", kInt}, {"s", 1}});
    AddRow(*a, {"1", "a"});
    AddRow(*a, {"2", "b"});
    std::unique_ptr<CTable> empty = MakeTable("E", {{"y", kInt}});

    std::unique_ptr<CTable> right = ProductTable(*a, *empty);
    EXPECT_EQ(Printed(*right), "product(A,E)(x int, s char(1), y int)\n");
    std::unique_ptr<CTable> left = ProductTable(*empty, *a);
    EXPECT_EQ(Printed(*left), "product(E,A)(y int, x int, s char(1))\n");

    std::unique_ptr<CTable> columnless = MakeTable("N", {});
    AddRow(*columnless, {});
    AddRow(*columnless, {});
    std::unique_ptr<CTable> doubled = ProductTable(*a, *columnless);
    EXPECT_EQ(Rows(*doubled), (Strings{"1,'a'", "1,'a'", "2,'b'", "2,'b'"}));
    EXPECT_EQ(doubled->GetRecordSize(), 6);
}

TEST(AlgebraTest, ProductWhoseRecordsWouldOverflowIsRefused)
{
    std::unique_ptr<CTable> big = MakeTable("Big", {{"s", 1 << 30}});
    try
    {
        ProductTable(*big, *big);
        ADD_FAILURE() << "product accepted";
    }
    catch (const Common::Exception& error)
    {
        EXPECT_EQ(error.GetKind(), QueryEvaluator::EErrorKind::RECORD_TOO_LARGE);
    }
}

}  // namespace
