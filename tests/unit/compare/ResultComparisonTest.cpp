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
// Columns of the same names in another order are matched by name, when every name stands once
// on each side and the types agree; otherwise there is no order by name.
TEST(ResultComparisonTest, OrderByNameMatchesColumnsOfTheSameName)
{
    struct SOrderCase
    {
        std::vector<RaevalTest::SColumn> reference;
        std::vector<RaevalTest::SColumn> answer;
        std::vector<size_t> order;
    };
    const SOrderCase kCases[] = {
        {{{"name", 8}, {"dname", 8}}, {{"dname", 12}, {"name", 4}}, {1, 0}},
        {{{"a", kInt}, {"b", 3}, {"c", kInt}}, {{"c", kInt}, {"a", kInt}, {"b", 5}}, {1, 2, 0}},
        {{{"a", kInt}, {"b", 3}}, {{"a", kInt}, {"b", 3}}, {}},        // the same order
        {{{"a", kInt}, {"b", 3}}, {{"b", kInt}, {"a", 3}}, {}},        // types differ by name
        {{{"a", kInt}, {"b", kInt}}, {{"b", kInt}, {"c", kInt}}, {}},  // other names
        {{{"a", kInt}, {"a", kInt}}, {{"a", kInt}, {"a", kInt}}, {}},  // a name twice
        {{{"a", kInt}}, {{"a", kInt}, {"b", kInt}}, {}},               // other counts
    };
    for (const SOrderCase& testCase : kCases)
    {
        auto make = [](const std::vector<RaevalTest::SColumn>& columns)
        {
            std::unique_ptr<CTable> table = MakeTable("T", {});
            for (const RaevalTest::SColumn& column : columns)
            {
                if (column.length < 0)
                {
                    table->AddIntegerAttribute(column.name);
                }
                else
                {
                    table->AddStringAttribute(column.name, column.length);
                }
            }
            return table;
        };
        const std::unique_ptr<CTable> reference = make(testCase.reference);
        const std::unique_ptr<CTable> answer = make(testCase.answer);
        EXPECT_EQ(testCase.order, CResultComparison::OrderByName(*reference, *answer))
            << reference->GetColumnList() << " against " << answer->GetColumnList();
    }
}

// Matched by name, the records compare field by field of the same name, whatever the lengths.
TEST(ResultComparisonTest, RecordsCompareByNameInTheAnswersOrder)
{
    std::unique_ptr<CTable> reference = MakeTable("R", {{"n", kInt}, {"s", 3}});
    std::unique_ptr<CTable> answer = MakeTable("A", {{"s", 8}, {"n", kInt}});
    for (const Strings& row : Rows{{"1", "a"}, {"2", "b"}, {"3", "c"}})
    {
        AddRow(*reference, row);
    }
    for (const Strings& row : Rows{{"c", "3"}, {"a", "1"}, {"b", "9"}})
    {
        AddRow(*answer, row);
    }
    CResultComparison comparison(false);
    comparison.SetAnswerOrder(*answer, CResultComparison::OrderByName(*reference, *answer));
    EXPECT_FALSE(comparison.Compare(*reference, *answer));
    EXPECT_EQ((Strings{"2,'b'"}), Lines(*reference, comparison.GetMissing()));
    EXPECT_EQ((Strings{"'b',9"}), Lines(*answer, comparison.GetExtra()));
    comparison.SetAnswerOrder(*answer, {});
    EXPECT_FALSE(CResultComparison::Comparable(*reference, *answer));
}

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
