// Results compared as relations, and the printed record lines that report them.
#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "compare/ResultComparison.h"
#include "TableBuilder.h"

namespace
{

using QueryEvaluator::CResultComparison;
using QueryEvaluator::CTable;
using QueryEvaluator::RecordLine;
using RaevalTest::AddRow;
using RaevalTest::kInt;
using RaevalTest::MakeTable;
using Strings = std::vector<std::string>;

// Rows as an input file gives fields: "1", "Ann".
using Rows = std::vector<Strings>;

std::vector<std::string> Lines(const CTable& table, const std::vector<const char*>& records)
{
    std::vector<std::string> lines;
    for (const char* record : records)
    {
        lines.push_back(RecordLine(table, record));
    }
    return lines;
}

struct SComparisonCase
{
    const char* what;
    Rows reference;
    Rows answer;
    bool bag;
    Strings missing;
    Strings extra;
};

// The reference has (a int, s char(3)), the answer (x int, t char(8)): other names, another
// length, and records in any order.
const SComparisonCase kComparisons[] = {
    {"same set in another order",
     {{"2", "b"}, {"1", "a"}},
     {{"1", "a"}, {"2", "b"}},
     false,
     {},
     {}},
    {"duplicates do not count in a set", {{"1", "a"}, {"1", "a"}}, {{"1", "a"}}, false, {}, {}},
    {"duplicates count in a bag",
     {{"1", "a"}, {"1", "a"}, {"2", "b"}},
     {{"1", "a"}, {"2", "b"}, {"2", "b"}},
     true,
     {"1,'a'"},
     {"2,'b'"}},
    {"missing and extra, ascending",
     {{"3", "c"}, {"1", "a"}, {"2", "b"}},
     {{"2", "b"}, {"-5", "abc"}, {"4", ""}},
     false,
     {"1,'a'", "3,'c'"},
     {"-5,'abc'", "4,''"}},
    {"texts compare by their bytes only",
     {{"1", "ab"}},
     {{"1", "abc"}},
     false,
     {"1,'ab'"},
     {"1,'abc'"}},
    {"empty results", {}, {}, true, {}, {}},
    {"one side empty", {{"1", "a"}}, {}, false, {"1,'a'"}, {}},
};

TEST(ResultComparisonTest, RecordsAsSetsOrBagsWhateverNamesLengthsAndOrder)
{
    for (const SComparisonCase& test : kComparisons)
    {
        auto reference = MakeTable("R", {{"a", kInt}, {"s", 3}});
        auto answer = MakeTable("project(A,x,t)", {{"x", kInt}, {"t", 8}});
        for (const Strings& row : test.reference)
        {
            AddRow(*reference, row);
        }
        for (const Strings& row : test.answer)
        {
            AddRow(*answer, row);
        }
        ASSERT_TRUE(CResultComparison::Comparable(*reference, *answer));
        CResultComparison comparison(test.bag);
        // Twice: the object keeps nothing of one comparison for the next.
        for (int round = 0; round < 2; ++round)
        {
            EXPECT_EQ(test.missing.empty() && test.extra.empty(),
                      comparison.Compare(*reference, *answer))
                << test.what;
            EXPECT_EQ(test.missing, Lines(*reference, comparison.GetMissing())) << test.what;
            EXPECT_EQ(test.extra, Lines(*answer, comparison.GetExtra())) << test.what;
        }
    }
}

TEST(ResultComparisonTest, CountsAreOfDistinctRecordsUnlessBag)
{
    auto table = MakeTable("T", {{"a", kInt}});
    for (const char* value : {"1", "1", "2"})
    {
        AddRow(*table, {value});
    }
    CResultComparison set(false), bag(true);
    set.Compare(*table, *table);
    bag.Compare(*table, *table);
    EXPECT_EQ(2u, set.GetReferenceCount());
    EXPECT_EQ(3u, bag.GetAnswerCount());
}

TEST(ResultComparisonTest, ComparableNeedsTheSameTypesInOrder)
{
    auto intText = MakeTable("A", {{"a", kInt}, {"s", 3}});
    auto intLongText = MakeTable("B", {{"b", kInt}, {"t", 30}});
    auto textInt = MakeTable("C", {{"s", 3}, {"a", kInt}});
    auto intOnly = MakeTable("D", {{"a", kInt}});
    auto none = MakeTable("E", {});
    EXPECT_TRUE(CResultComparison::Comparable(*intText, *intLongText));
    EXPECT_FALSE(CResultComparison::Comparable(*intText, *textInt));
    EXPECT_FALSE(CResultComparison::Comparable(*intText, *intOnly));
    EXPECT_FALSE(CResultComparison::Comparable(*intOnly, *none));
    EXPECT_TRUE(CResultComparison::Comparable(*none, *none));
}

// A record line is the record's line of the printed table, whatever the field kinds.
TEST(ResultComparisonTest, RecordLineIsThePrintedLine)
{
    auto table = MakeTable("T", {{"a", kInt}, {"s", 5}, {"e", 0}, {"b", kInt}});
    AddRow(*table, {std::to_string(INT_MIN), "a, b", "", std::to_string(INT_MAX)});
    AddRow(*table, {"0", "", "", "-1"});
    AddRow(*table, {"7", "\xE9t\xE9"});
    std::ostringstream printed;
    printed << *table;
    std::istringstream lines(printed.str());
    std::string line;
    std::getline(lines, line);
    for (const char* record : table->GetRecords())
    {
        std::getline(lines, line);
        EXPECT_EQ(line, RecordLine(*table, record));
    }
}

}  // namespace
