// A join, a union or a difference printed as it is found must give the bytes of its table
// printed whole, on one thread or two, whatever the join's lines and fan-out; so must a table
// printed beside other work, whenever a second thread joins in.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <functional>
#include <memory>
#include <random>
#include <sstream>
#include <string>

#include "output/TablePrint.h"
#include "table/Expression.h"
#include "table/TableJoin.h"
#include "table/TableMerge.h"
#include "TableBuilder.h"

namespace
{

using QueryEvaluator::CExecution;
using QueryEvaluator::CRelationalExpression;
using QueryEvaluator::CTable;
using RaevalTest::AddRow;
using RaevalTest::kInt;
using RaevalTest::MakeTable;

struct SJoinCase
{
    const char* what;
    int leftRows;
    int rightRows;
    int keys;        // distinct key values on either side
    int textLength;  // of the right operand's text column
    // The key of left record i; the others draw theirs at random.
    std::function<int(int, std::mt19937&)> leftKey;
};

std::string Printed(const CTable& table)
{
    std::ostringstream out;
    out << table;
    return out.str();
}

std::string PrintedRecords(const CTable& result, const QueryEvaluator::CRecordSource& source,
                           int threads)
{
    std::ostringstream out;
    QueryEvaluator::PrintRecords(out, result, source, CExecution(threads));
    return out.str();
}

// L(a int, s char(4)) joined with R(b int, t char(N)) on a = b.
TEST(TablePrintTest, JoinPrintsAsItsTableWould)
{
    const SJoinCase cases[] = {
        {"no record", 0, 0, 1, 4, nullptr},
        {"a few, with quotes", 5, 7, 3, 4, nullptr},
        {"several chunks of left records", 20000, 3000, 2500, 6, nullptr},
        {"lines too long for a buffer", 50, 40, 10, 5000, nullptr},
        // One left record of the second chunk pairs with every right record: its text alone
        // outgrows what a thread may format ahead.
        {"a chunk that outgrows the bound", 9000, 9000, 1, 1900,
         [](int i, std::mt19937&) { return i == 5000 ? 0 : 1; }},
    };
    const char* texts[] = {"", "x", "it's", "''", "abcd"};
    for (const SJoinCase& test : cases)
    {
        SCOPED_TRACE(test.what);
        std::mt19937 random(7);
        auto left = MakeTable("L", {{"a", kInt}, {"s", 4}});
        auto right = MakeTable("R", {{"b", kInt}, {"t", test.textLength}});
        for (int i = 0; i < test.leftRows; ++i)
        {
            const int key = test.leftKey
                                ? test.leftKey(i, random)
                                : static_cast<int>(random() % static_cast<unsigned>(test.keys));
            AddRow(*left, {std::to_string(key), texts[random() % 5]});
        }
        const std::string longText(static_cast<size_t>(test.textLength), 'q');
        for (int i = 0; i < test.rightRows; ++i)
        {
            const int key = static_cast<int>(random() % static_cast<unsigned>(test.keys));
            AddRow(*right,
                   {std::to_string(key), test.textLength > 100 ? longText : texts[random() % 5]});
        }
        auto product = QueryEvaluator::ProductSchema(*left, *right);
        std::unique_ptr<QueryEvaluator::CExpression> condition(new CRelationalExpression());
        auto* equal = static_cast<CRelationalExpression*>(condition.get());
        equal->SetType(CRelationalExpression::EQ);
        equal->SetOperand(0, product->GetAttribute("a"));
        equal->SetOperand(1, product->GetAttribute("b"));

        const std::string expected =
            Printed(*RaevalTest::SelectFromProductTable(*product, *left, *right, *condition));
        const auto result = QueryEvaluator::SelectSchema(*product, *condition);
        const QueryEvaluator::CJoin join(*product, *left, *right, *condition);
        EXPECT_EQ(PrintedRecords(*result, join, 1), expected);
        EXPECT_EQ(PrintedRecords(*result, join, 2), expected);
        if (test.leftKey)
        {
            EXPECT_GT(expected.size(), size_t(16) << 20);
        }
    }
}

// A string stream's text that sets a flag as its write number freeAt comes (0: never): the
// moment the other work ends, the same on every run.
class CFreeingBuffer : public std::stringbuf
{
public:
    CFreeingBuffer(std::atomic<bool>& free, int freeAt) : m_Free(free), m_FreeAt(freeAt) {}

protected:
    std::streamsize xsputn(const char* text, std::streamsize count) override
    {
        if (++m_Writes == m_FreeAt)
        {
            m_Free = true;
        }
        return std::stringbuf::xsputn(text, count);
    }

private:
    std::atomic<bool>& m_Free;
    int m_FreeAt;
    int m_Writes = 0;
};

// T(a int, s char(6)) printed beside other work that ends before it begins, never, or once its
// header and first chunk are out: each the bytes of the table printed on one thread.
TEST(TablePrintTest, TablePrintedAlongsideOtherWorkPrintsAsItWould)
{
    struct SWhen
    {
        const char* what;
        bool freeBefore;
        int freeAt;
    };
    const SWhen whens[] = {{"before", true, 0}, {"never", false, 0}, {"after a chunk", false, 2}};
    const char* texts[] = {"", "x", "it's", "''", "abcdef"};
    for (int rows : {20, 100000})
    {
        auto table = MakeTable("T", {{"a", kInt}, {"s", 6}});
        for (int i = 0; i < rows; ++i)
        {
            AddRow(*table, {std::to_string(i * 7 - 500), texts[i % 5]});
        }
        const std::string expected = Printed(*table);
        for (int threads : {1, 2})
        {
            for (const SWhen& when : whens)
            {
                SCOPED_TRACE(std::to_string(rows) + " rows, " + std::to_string(threads) +
                             " threads, other work ends " + when.what);
                std::atomic<bool> free(when.freeBefore);
                CFreeingBuffer buffer(free, when.freeAt);
                std::ostream out(&buffer);
                QueryEvaluator::PrintTableAlongside(out, *table, CExecution(threads), free);
                // Not EXPECT_EQ: a diff of two megabytes of lines would take minutes.
                const std::string printed = buffer.str();
                EXPECT_TRUE(printed == expected)
                    << printed.size() << " bytes against " << expected.size() << ", first at "
                    << std::mismatch(printed.begin(), printed.end(), expected.begin(),
                                     expected.end())
                               .first -
                           printed.begin();
            }
        }
    }
}

// L and R(a int, s char(6)) of 40,000 records each, half of them in both: their union and
// difference printed as merged, in several parts on two threads, give the bytes of their tables.
TEST(TablePrintTest, MergePrintsAsItsTableWould)
{
    const char* texts[] = {"", "x", "it's", "''", "abcdef"};
    auto left = MakeTable("L", {{"a", kInt}, {"s", 6}});
    auto right = MakeTable("R", {{"a", kInt}, {"s", 6}});
    for (int i = 0; i < 40000; ++i)
    {
        AddRow(*left, {std::to_string(i * 3 % 50000), texts[i % 5]});
        AddRow(*right, {std::to_string((i + 20000) * 3 % 50000), texts[i % 5]});
    }
    using QueryEvaluator::CMerge;
    for (CMerge::EKind kind : {CMerge::EKind::UNION, CMerge::EKind::MINUS})
    {
        const bool isUnion = kind == CMerge::EKind::UNION;
        SCOPED_TRACE(isUnion ? "union" : "minus");
        const auto result = isUnion ? QueryEvaluator::UnionSchema(*left, *right)
                                    : QueryEvaluator::MinusSchema(*left, *right);
        const std::string expected = Printed(*(isUnion ? RaevalTest::UnionTable(*left, *right)
                                                       : RaevalTest::MinusTable(*left, *right)));
        for (int threads : {1, 2})
        {
            std::unique_ptr<CMerge> merge =
                CMerge::Create(kind, *left, *right, *result, CExecution(threads));
            EXPECT_TRUE(PrintedRecords(*result, *merge, threads) == expected) << threads;
        }
    }
}

}  // namespace
