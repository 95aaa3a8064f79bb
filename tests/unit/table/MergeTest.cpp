// A union or a difference visited range of steps by range of steps, as two threads visit it when
// it is printed, gives the records that its whole merge inserts, in order, wherever the ranges
// are cut and whatever kind of sorted set it merges; a visit that is stopped says so.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "output/TablePrint.h"
#include "table/TableMerge.h"
#include "TableBuilder.h"

namespace
{

using QueryEvaluator::CExecution;
using QueryEvaluator::CMerge;
using QueryEvaluator::CTable;
using RaevalTest::AddRow;
using RaevalTest::kInt;
using RaevalTest::MakeTable;
using Strings = std::vector<std::string>;

// Texts that agree in long prefixes.
const char* const kTexts[] = {"", "a", "abcdefgh", "abcdefghi", "abcdefghij", "abcdefgj", "z"};

// Three kinds of set: ints of a narrow range leave the key's word room for positions (packed
// words), two ints of the full range fill it (words), and a text between two of them overflows
// it (positions, compared by their records).
enum class ESpread
{
    NARROW,
    FULL,
    LONG,
};

std::unique_ptr<CTable> RandomTable(std::mt19937& random, const std::string& name, ESpread spread,
                                    int rows)
{
    std::unique_ptr<CTable> table = spread == ESpread::LONG
                                        ? MakeTable(name, {{"a", kInt}, {"s", 12}, {"b", kInt}})
                                        : MakeTable(name, {{"a", kInt}, {"b", kInt}});
    const auto value = [&random, spread]
    {
        const int narrow = static_cast<int>(random() % 40);
        const bool extreme = spread != ESpread::NARROW && narrow < 2;
        return std::to_string(extreme ? (narrow == 0 ? INT_MIN : INT_MAX) : narrow);
    };
    for (int i = 0; i < rows; ++i)
    {
        if (spread == ESpread::LONG)
        {
            AddRow(*table,
                   {value(), kTexts[random() % (sizeof kTexts / sizeof kTexts[0])], value()});
        }
        else
        {
            AddRow(*table, {value(), value()});
        }
    }
    return table;
}

Strings Lines(const CTable& table)
{
    Strings lines;
    for (const char* record : table.GetRecords())
    {
        lines.push_back(QueryEvaluator::RecordLine(table, record));
    }
    return lines;
}

struct SOperands
{
    std::unique_ptr<CTable> left;
    std::unique_ptr<CTable> right;
    std::unique_ptr<CTable> result;  // the schema, without records
    Strings expected;                // the lines of the whole merge
};

SOperands MakeOperands(CMerge::EKind kind, ESpread spread, int leftRows, int rightRows)
{
    std::mt19937 random(static_cast<unsigned>(leftRows * 7 + rightRows));
    SOperands operands;
    operands.left = RandomTable(random, "L", spread, leftRows);
    operands.right = RandomTable(random, "R", spread, rightRows);
    const bool isUnion = kind == CMerge::EKind::UNION;
    operands.result = isUnion ? QueryEvaluator::UnionSchema(*operands.left, *operands.right)
                              : QueryEvaluator::MinusSchema(*operands.left, *operands.right);
    operands.expected = Lines(*(isUnion ? RaevalTest::UnionTable(*operands.left, *operands.right)
                                        : RaevalTest::MinusTable(*operands.left, *operands.right)));
    return operands;
}

// The merge's lines visited part after part of the given steps.
Strings VisitInParts(const CMerge& merge, const CTable& result, size_t part)
{
    Strings lines;
    for (size_t begin = 0; begin < merge.GetStepCount(); begin += part)
    {
        const size_t end = std::min(merge.GetStepCount(), begin + part);
        EXPECT_TRUE(merge.ForEachRecord(begin, end,
                                        [&](const char* record)
                                        {
                                            lines.push_back(
                                                QueryEvaluator::RecordLine(result, record));
                                            return true;
                                        }));
    }
    return lines;
}

const CMerge::EKind kKinds[] = {CMerge::EKind::UNION, CMerge::EKind::MINUS};
const ESpread kSpreads[] = {ESpread::NARROW, ESpread::FULL, ESpread::LONG};

// Operands of few distinct records, most of them in both, cut every few steps: a cut falls
// between two equal entries of the two sets again and again.
TEST(MergeTest, PartsCutAnywhereGiveTheWholeMerge)
{
    const std::pair<int, int> sizes[] = {{3000, 2000}, {300, 3000}, {0, 500}, {500, 0}};
    for (CMerge::EKind kind : kKinds)
    {
        for (ESpread spread : kSpreads)
        {
            for (const auto& size : sizes)
            {
                SCOPED_TRACE(std::to_string(static_cast<int>(kind)) + " " +
                             std::to_string(static_cast<int>(spread)) + " " +
                             std::to_string(size.first) + "+" + std::to_string(size.second));
                SOperands operands = MakeOperands(kind, spread, size.first, size.second);
                std::unique_ptr<CMerge> merge = CMerge::Create(
                    kind, *operands.left, *operands.right, *operands.result, CExecution());
                for (size_t part : {size_t(1), size_t(3), size_t(64), size_t(100000)})
                {
                    EXPECT_EQ(VisitInParts(*merge, *operands.result, part), operands.expected)
                        << "parts of " << part;
                }
            }
        }
    }
}

// Sets of many pages: the whole merge hands back the memory of the entries it has passed while
// its result grows, and must give what visiting them gives.
TEST(MergeTest, WholeMergeOfLargeSetsGivesWhatVisitingGives)
{
    for (CMerge::EKind kind : kKinds)
    {
        for (ESpread spread : kSpreads)
        {
            SCOPED_TRACE(std::to_string(static_cast<int>(kind)) + " " +
                         std::to_string(static_cast<int>(spread)));
            SOperands operands = MakeOperands(kind, spread, 60000, 45000);
            std::unique_ptr<CMerge> merge = CMerge::Create(kind, *operands.left, *operands.right,
                                                           *operands.result, CExecution(2));
            EXPECT_EQ(VisitInParts(*merge, *operands.result, 1000), operands.expected);
        }
    }
}

TEST(MergeTest, StoppedVisitSaysSo)
{
    SOperands operands = MakeOperands(CMerge::EKind::UNION, ESpread::NARROW, 3000, 2000);
    std::unique_ptr<CMerge> merge = CMerge::Create(CMerge::EKind::UNION, *operands.left,
                                                   *operands.right, *operands.result, CExecution());
    Strings lines;
    EXPECT_FALSE(merge->ForEachRecord(0, merge->GetStepCount(),
                                      [&](const char* record)
                                      {
                                          lines.push_back(
                                              QueryEvaluator::RecordLine(*operands.result, record));
                                          return lines.size() < 10;
                                      }));
    ASSERT_GE(operands.expected.size(), size_t(10));
    EXPECT_EQ(lines, Strings(operands.expected.begin(), operands.expected.begin() + 10));
}

}  // namespace
