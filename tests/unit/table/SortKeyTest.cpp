// The sort key fitted to a record list must order its records exactly as the record order does:
// a fault there would reorder or merge records in every projection, union and difference.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "table/RecordOrder.h"
#include "table/SortKey.h"
#include "TableBuilder.h"

namespace
{

using QueryEvaluator::CRecordOrder;
using QueryEvaluator::CSortKey;
using QueryEvaluator::CTable;
using RaevalTest::AddRow;
using RaevalTest::kInt;
using RaevalTest::MakeTable;

const int kExtremes[] = {INT_MIN, INT_MIN + 1, -65536, -256,        -1,     0,
                         1,       255,         256,    INT_MAX - 1, INT_MAX};

// An int drawn from the extremes, from a narrow range or from the whole range.
int RandomInt(std::mt19937& random, int spread)
{
    switch (random() % 3)
    {
        case 0:
            return kExtremes[random() % (sizeof kExtremes / sizeof kExtremes[0])];
        case 1:
            return static_cast<int>(random() % static_cast<unsigned>(spread)) - spread / 2;
        default:
            return static_cast<int>(random());
    }
}

// A text of at most length bytes: empty, a prefix of another, equal to another past 8 bytes,
// or holding bytes above 0x7F (which order after ASCII) and the quote.
std::string RandomText(std::mt19937& random, int length, int pool)
{
    static const std::string kBytes = "ab'z\x7F\x80\xC3\xA9\xFF";
    std::mt19937 pick(static_cast<unsigned>(random() % static_cast<unsigned>(pool)));
    std::string text = "abcdefgh";
    const size_t size = pick() % static_cast<unsigned>(length + 4);
    while (text.size() < size)
    {
        text += kBytes[pick() % kBytes.size()];
    }
    if (pick() % 2 == 0)
    {
        text = text.substr(8);  // drop the common start of some
    }
    return text.substr(0, std::min<size_t>(text.size(), static_cast<size_t>(length)));
}

std::unique_ptr<CTable> RandomTable(std::mt19937& random,
                                    std::initializer_list<RaevalTest::SColumn> columns, int rows,
                                    int spread)
{
    std::unique_ptr<CTable> table = MakeTable("T", columns);
    for (int i = 0; i < rows; ++i)
    {
        std::vector<std::string> fields;
        for (const RaevalTest::SColumn& column : columns)
        {
            fields.push_back(column.length < 0 ? std::to_string(RandomInt(random, spread))
                                               : RandomText(random, column.length, spread));
        }
        AddRow(*table, fields);
    }
    return table;
}

int Sign(int value)
{
    return (value > 0) - (value < 0);
}

// The words of two records order them as the records order, or tie where they must: equal
// records give equal words, and a whole key gives equal words for equal records only.
::testing::AssertionResult OrdersAsRecords(const CSortKey& key, const CRecordOrder& order,
                                           const char* first, const char* second)
{
    const uint64_t firstWord = key.Word(first);
    const uint64_t secondWord = key.Word(second);
    const int byRecords = Sign(order.Compare(first, second));
    const int byWords = (firstWord > secondWord) - (firstWord < secondWord);
    if (byWords == byRecords || (byWords == 0 && !key.IsWhole()))
    {
        return ::testing::AssertionSuccess();
    }
    std::string shown;
    order.GetLayout().Append(shown, first);
    shown += " against ";
    order.GetLayout().Append(shown, second);
    return ::testing::AssertionFailure()
           << shown << ": records order " << byRecords << ", words " << byWords;
}

struct SLayout
{
    const char* what;
    std::initializer_list<RaevalTest::SColumn> columns;
};

const SLayout kLayouts[] = {
    {"one int", {{"a", kInt}}},
    {"int, text, int", {{"k", kInt}, {"name", 20}, {"v", kInt}}},
    {"text first", {{"s", 12}, {"a", kInt}}},
    {"six columns", {{"y", kInt}, {"g", 2}, {"d", kInt}, {"n", 9}, {"k", kInt}, {"v", kInt}}},
    {"texts of 1 and 0 bytes", {{"c", 1}, {"e", 0}, {"t", 3}}},
};

TEST(SortKeyTest, WordsOrderAsRecordsOnRandomRecords)
{
    std::mt19937 random(31);
    for (const SLayout& layout : kLayouts)
    {
        // Few values, so that records tie in leading columns, and many.
        for (int spread : {3, 40, 100000})
        {
            SCOPED_TRACE(std::string(layout.what) + ", spread " + std::to_string(spread));
            std::unique_ptr<CTable> table = RandomTable(random, layout.columns, 150, spread);
            const CRecordOrder order(table->GetSchema());
            const std::vector<char*>& records = table->GetRecords();
            const CSortKey key(order.GetLayout(), records);
            for (const char* first : records)
            {
                for (const char* second : records)
                {
                    ASSERT_TRUE(OrdersAsRecords(key, order, first, second));
                }
            }
        }
    }
}

// All pairs of records of two lists, ordered by a key fitted to both.
::testing::AssertionResult OrdersBothLists(const CTable& first, const CTable& second, bool& whole)
{
    const CRecordOrder order(first.GetSchema());
    const CSortKey key(order.GetLayout(), std::vector<const std::vector<char*>*>{
                                              &first.GetRecords(), &second.GetRecords()});
    whole = key.IsWhole();
    std::vector<char*> both = first.GetRecords();
    both.insert(both.end(), second.GetRecords().begin(), second.GetRecords().end());
    for (const char* one : both)
    {
        for (const char* other : both)
        {
            ::testing::AssertionResult ordered = OrdersAsRecords(key, order, one, other);
            if (!ordered)
            {
                return ordered;
            }
        }
    }
    return ::testing::AssertionSuccess();
}

// A key fitted to two lists at once, as a merge's operands share one, orders the records of
// both against each other, though each list holds values and texts that the other lacks: on
// random records, and where the texts are ranked, over the texts of both.
TEST(SortKeyTest, AKeyOfTwoListsOrdersAcrossThem)
{
    std::mt19937 random(43);
    bool whole = false;
    for (const SLayout& layout : kLayouts)
    {
        SCOPED_TRACE(layout.what);
        std::unique_ptr<CTable> first = RandomTable(random, layout.columns, 200, 3);
        std::unique_ptr<CTable> second = RandomTable(random, layout.columns, 200, 40);
        EXPECT_TRUE(OrdersBothLists(*first, *second, whole));
    }
    std::unique_ptr<CTable> first = MakeTable("T", {{"k", kInt}, {"name", 20}, {"v", kInt}});
    std::unique_ptr<CTable> second = MakeTable("T", {{"k", kInt}, {"name", 20}, {"v", kInt}});
    for (int i = 0; i < 400; ++i)
    {
        AddRow(*first, {std::to_string(i % 3), "name" + std::to_string(i % 5), "1"});
        AddRow(*second, {std::to_string(i % 9), "name" + std::to_string(20 + i % 40), "2"});
    }
    EXPECT_TRUE(OrdersBothLists(*first, *second, whole));
    EXPECT_TRUE(whole);
}

// Past 65536 distinct texts a field is encoded by its bytes instead of ranks; the words still
// order as the records, across neighbours in record order and random pairs.
TEST(SortKeyTest, WordsOrderAsRecordsWithManyDistinctTexts)
{
    std::mt19937 random(37);
    std::unique_ptr<CTable> table = MakeTable("T", {{"a", kInt}, {"s", 10}, {"b", kInt}});
    for (int i = 0; i < 70000; ++i)
    {
        std::string text = std::to_string(random() % 1000000);
        text.insert(0, random() % 4, '\xE9');
        AddRow(*table, {std::to_string(i % 3 - 1), text, std::to_string(RandomInt(random, 50))});
    }
    const CRecordOrder order(table->GetSchema());
    std::vector<char*> records = table->GetRecords();
    const CSortKey key(order.GetLayout(), records);
    EXPECT_FALSE(key.IsWhole());
    std::sort(records.begin(), records.end(),
              [&order](const char* first, const char* second)
              { return order.Compare(first, second) < 0; });
    for (size_t i = 1; i < records.size(); ++i)
    {
        ASSERT_TRUE(OrdersAsRecords(key, order, records[i - 1], records[i]));
        const char* other = records[random() % records.size()];
        ASSERT_TRUE(OrdersAsRecords(key, order, records[i], other));
    }
}

// Columns of few values each fit one word together, however wide their fields: then the
// records are never compared themselves. Columns of many values do not.
TEST(SortKeyTest, FewValuesMakeAWholeKey)
{
    struct SCase
    {
        const char* what;
        int spread;
        bool whole;
    };
    // Few values tie many records in their first words, which makes the texts worth ranking.
    const SCase cases[] = {{"few values", 10, true}, {"the whole int range", 0, false}};
    for (const SCase& test : cases)
    {
        SCOPED_TRACE(test.what);
        std::mt19937 random(41);
        std::unique_ptr<CTable> table = MakeTable("T", {{"k", kInt}, {"name", 20}, {"v", kInt}});
        for (int i = 0; i < 5000; ++i)
        {
            auto value = [&]
            {
                return std::to_string(test.spread == 0 ? static_cast<int>(random())
                                                       : static_cast<int>(random() % test.spread));
            };
            AddRow(*table, {value(), "name" + std::to_string(random() % 30), value()});
        }
        const CRecordOrder order(table->GetSchema());
        const CSortKey key(order.GetLayout(), table->GetRecords());
        EXPECT_EQ(key.IsWhole(), test.whole);
    }
}

// A whole key leaves its lowest bits free for positions only while both fit in 64 bits: a key
// of 32 bits (the whole int range) has room for 2^32 positions, not one more; a key of 1 bit for
// 2^63; a key longer than a word for none.
TEST(SortKeyTest, RoomForPositionsBelowTheKey)
{
    struct SCase
    {
        const char* what;
        std::vector<std::string> values;
        size_t fits;
    };
    const SCase cases[] = {
        {"the whole int range",
         {std::to_string(INT_MIN), std::to_string(INT_MAX)},
         size_t(1) << 32},
        {"two neighbours", {"7", "8"}, size_t(1) << 63},
    };
    for (const SCase& test : cases)
    {
        SCOPED_TRACE(test.what);
        std::unique_ptr<CTable> table = MakeTable("T", {{"a", kInt}});
        for (const std::string& value : test.values)
        {
            AddRow(*table, {value});
        }
        const CRecordOrder order(table->GetSchema());
        const CSortKey key(order.GetLayout(), table->GetRecords());
        EXPECT_TRUE(key.LeavesRoomFor(0));
        EXPECT_TRUE(key.LeavesRoomFor(1));
        EXPECT_TRUE(key.LeavesRoomFor(test.fits));
        EXPECT_FALSE(key.LeavesRoomFor(test.fits + 1));
    }
    std::unique_ptr<CTable> table = MakeTable("T", {{"a", kInt}, {"b", kInt}, {"c", kInt}});
    AddRow(*table, {std::to_string(INT_MIN), std::to_string(INT_MIN), "0"});
    AddRow(*table, {std::to_string(INT_MAX), std::to_string(INT_MAX), "1"});
    const CRecordOrder order(table->GetSchema());
    const CSortKey key(order.GetLayout(), table->GetRecords());
    EXPECT_FALSE(key.IsWhole());
    EXPECT_FALSE(key.LeavesRoomFor(1));
}

}  // namespace
