// Projection, union and difference sort through key prefixes and share records between tables;
// both must stay invisible: the results equal those of inserting one record at a time into a
// sorted table, and shared records outlive the tables they came from.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <functional>
#include <memory>
#include <set>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "table/DistinctRecords.h"
#include "table/RecordOrder.h"
#include "TableBuilder.h"

namespace
{

using QueryEvaluator::CAttribute;
using QueryEvaluator::CExecution;
using QueryEvaluator::CRecordOrder;
using QueryEvaluator::CSortedPositions;
using QueryEvaluator::CTable;
using RaevalTest::AddRow;
using RaevalTest::kInt;
using RaevalTest::MakeTable;
using RaevalTest::MinusTable;
using RaevalTest::ProjectTable;
using RaevalTest::Rows;
using RaevalTest::UnionTable;
using Strings = std::vector<std::string>;

// Texts that agree in long prefixes, differ only past 8 bytes, are empty, or hold bytes above
// 0x7F (which order after ASCII, as strcmp orders them).
const char* const kTexts[] = {"",         "a",         "ab",         "abcdefgh",    "abcdefghi",
                              "abcdefgj", "abcdefghj", "\xC3\xA9",   "\x80",        "z",
                              "b",        "abcdefg",   "abcdefghij", "abcdefgh\x90"};
const int kInts[] = {INT_MIN, INT_MIN + 1, -256, -1, 0, 1, 255, 256, 65536, INT_MAX - 1, INT_MAX};

std::string RandomField(std::mt19937& random, int length)
{
    if (length < 0)
    {
        return std::to_string(kInts[random() % (sizeof kInts / sizeof kInts[0])]);
    }
    std::string text = kTexts[random() % (sizeof kTexts / sizeof kTexts[0])];
    return text.substr(0, static_cast<size_t>(length));
}

// A table of rows drawn from few values, so that equal records are common.
std::unique_ptr<CTable> RandomTable(std::mt19937& random, const std::string& name,
                                    std::initializer_list<RaevalTest::SColumn> columns, int rows)
{
    std::unique_ptr<CTable> table = MakeTable(name, columns);
    for (int i = 0; i < rows; ++i)
    {
        std::vector<std::string> fields;
        for (const RaevalTest::SColumn& column : columns)
        {
            fields.push_back(RandomField(random, column.length));
        }
        AddRow(*table, fields);
    }
    return table;
}

// A record read through columns as the standard containers order it: an int by its value, a
// text by its bytes as unsigned values, as std::string compares them.
using Key = std::vector<std::pair<int, std::string>>;

Key KeyOf(const char* record, const std::vector<CAttribute*>& columns)
{
    Key key;
    for (const CAttribute* column : columns)
    {
        key.emplace_back(column->GetIntValue(record), column->GetStringValue(record));
    }
    return key;
}

// The rows of the tables' records read through the columns, as inserting them one by one into a
// sorted list keeps them: each before the first that orders after it, or left out when an equal
// one is there already. Records equal to one of subtract's are left out.
Strings Reference(const std::vector<const CTable*>& tables, const std::vector<CAttribute*>& columns,
                  const CTable* subtract = nullptr)
{
    std::set<Key> excluded;
    for (size_t i = 0; subtract != nullptr && i < subtract->GetRecordCount(); ++i)
    {
        excluded.insert(KeyOf(subtract->GetRecords()[i], subtract->GetSchema()));
    }
    std::vector<std::pair<Key, std::string>> sorted;
    for (const CTable* table : tables)
    {
        for (const char* record : table->GetRecords())
        {
            Key key = KeyOf(record, columns);
            if (excluded.count(key) != 0)
            {
                continue;
            }
            auto position =
                std::lower_bound(sorted.begin(), sorted.end(), key,
                                 [](const std::pair<Key, std::string>& entry, const Key& wanted)
                                 { return entry.first < wanted; });
            if (position != sorted.end() && position->first == key)
            {
                continue;
            }
            std::string row;
            for (size_t i = 0; i < columns.size(); ++i)
            {
                row += (i == 0 ? "" : ",") + columns[i]->GetValue(record);
            }
            sorted.insert(position, {std::move(key), std::move(row)});
        }
    }
    Strings rows;
    for (const auto& entry : sorted)
    {
        rows.push_back(entry.second);
    }
    return rows;
}

struct SLayout
{
    const char* what;
    std::initializer_list<RaevalTest::SColumn> columns;
};

// Layouts whose sort key fits in the 8-byte prefix, and longer ones.
const SLayout kLayouts[] = {
    {"one int", {{"a", kInt}}},
    {"two ints", {{"a", kInt}, {"b", kInt}}},
    {"short text, int", {{"s", 3}, {"a", kInt}}},
    {"long text first", {{"s", 12}, {"a", kInt}}},
    {"int, long text, int", {{"a", kInt}, {"s", 12}, {"b", kInt}}},
    {"text of 7", {{"s", 7}}},
};

TEST(SortedSetTest, ProjectUnionAndMinusMatchOneByOneSortedInsertion)
{
    std::mt19937 random(7);
    for (const SLayout& layout : kLayouts)
    {
        for (int rows : {0, 1, 5, 60, 300})
        {
            SCOPED_TRACE(std::string(layout.what) + ", " + std::to_string(rows) + " rows");
            std::unique_ptr<CTable> left = RandomTable(random, "L", layout.columns, rows);
            std::unique_ptr<CTable> right = RandomTable(random, "R", layout.columns, rows / 2 + 3);
            const std::vector<CAttribute*>& all = left->GetSchema();

            std::unique_ptr<CTable> projected = ProjectTable(*left, all);
            EXPECT_EQ(Rows(*projected), Reference({left.get()}, all));
            // A column list in another order, with a column twice.
            std::vector<CAttribute*> reordered(all.rbegin(), all.rend());
            reordered.push_back(all.front());
            std::unique_ptr<CTable> shuffled = ProjectTable(*left, reordered);
            EXPECT_EQ(Rows(*shuffled), Reference({left.get()}, reordered));

            // Union and difference read both operands as sorted sets.
            std::unique_ptr<CTable> both = UnionTable(*left, *right);
            EXPECT_EQ(Rows(*both), Reference({left.get(), right.get()}, all));
            std::unique_ptr<CTable> difference = MinusTable(*left, *right);
            EXPECT_EQ(Rows(*difference), Reference({left.get()}, all, right.get()));
        }
    }
}

// Thousands of records take the bucket pass before sorting: prefixes spread over the whole int
// range, clustered in a narrow one, or all equal.
TEST(SortedSetTest, LargeTablesMatchOneByOneSortedInsertion)
{
    std::mt19937 random(11);
    const int ranges[] = {INT_MAX, 5000, 0};
    for (int range : ranges)
    {
        SCOPED_TRACE("range " + std::to_string(range));
        std::unique_ptr<CTable> left = MakeTable("L", {{"a", kInt}, {"s", 12}});
        std::unique_ptr<CTable> right = MakeTable("R", {{"a", kInt}, {"s", 12}});
        for (int i = 0; i < 6000; ++i)
        {
            long long spread = 2LL * range + 1;
            int value = range == 0
                            ? 7
                            : static_cast<int>(static_cast<long long>(random()) % spread - range);
            std::string text = RandomField(random, 12);
            AddRow(*left, {std::to_string(value), text});
            if (i % 3 == 0)
            {
                AddRow(*right, {std::to_string(value), text});
            }
        }
        const std::vector<CAttribute*>& all = left->GetSchema();
        std::unique_ptr<CTable> projected = ProjectTable(*left, all);
        const Strings expected = Reference({left.get()}, all);
        EXPECT_EQ(Rows(*projected), expected);
        std::unique_ptr<CTable> both = UnionTable(*left, *right);
        EXPECT_EQ(Rows(*both), expected);
        std::unique_ptr<CTable> difference = MinusTable(*left, *right);
        EXPECT_EQ(Rows(*difference), Reference({left.get()}, all, right.get()));
    }
}

// Buckets of more than a thousand entries are spread again by lower bits, level after level: a
// list of many distinct values, one whose values crowd a narrow band far below a few outliers,
// which stretch the first spread so that nearly all land in one bucket, and one of a few values
// repeated, whose buckets hold one value each (left unsorted by position, not spread again).
TEST(SortedSetTest, CrowdedBucketsAreSpreadAgain)
{
    std::mt19937 random(13);
    std::uniform_int_distribution<int> anyInt(INT_MIN, INT_MAX);
    std::uniform_int_distribution<int> band(0, 50000);
    const std::function<int(int)> shapes[] = {
        [&](int) { return anyInt(random); },
        [&](int i) { return i % 1000 == 0 ? INT_MAX - i : band(random); },
        [&](int i) { return i % 7 * 1000 - 3000; },
    };
    for (const std::function<int(int)>& shape : shapes)
    {
        SCOPED_TRACE("shape " + std::to_string(&shape - shapes));
        std::unique_ptr<CTable> table = MakeTable("T", {{"a", kInt}});
        std::set<int> values;
        for (int i = 0; i < 400000; ++i)
        {
            const int value = shape(i);
            values.insert(value);
            AddRow(*table, {std::to_string(value)});
        }
        Strings expected;
        for (int value : values)
        {
            expected.push_back(std::to_string(value));
        }
        std::unique_ptr<CTable> projected = ProjectTable(*table, table->GetSchema());
        EXPECT_EQ(Rows(*projected), expected);
    }
}

// A list of more than a million entries is spread into a second array, half of it on each
// thread where two are allowed, before its buckets are sorted: the set must be the one that the
// spread in place gives, with packed entries (one int), with entries of a word and a position
// (two ints fill the word), and with values crowded far below a few outliers.
TEST(SortedSetTest, ListsSpreadIntoNewMemorySortAsInPlace)
{
    std::mt19937 random(29);
    std::uniform_int_distribution<int> anyInt(INT_MIN, INT_MAX);
    std::uniform_int_distribution<int> band(0, 50000);
    struct SShape
    {
        const char* what;
        bool twoInts;
        std::function<int(int)> first;
    };
    const SShape shapes[] = {
        {"one int", false, [&](int) { return anyInt(random); }},
        {"two ints", true, [&](int) { return anyInt(random) / 4096; }},
        {"crowded", false, [&](int i) { return i % 1000 == 0 ? INT_MAX - i : band(random); }},
    };
    const int kRows = (1 << 20) + 4099;
    for (const SShape& shape : shapes)
    {
        SCOPED_TRACE(shape.what);
        std::unique_ptr<CTable> table = shape.twoInts ? MakeTable("T", {{"a", kInt}, {"b", kInt}})
                                                      : MakeTable("T", {{"a", kInt}});
        std::set<std::pair<int, int>> values;
        for (int i = 0; i < kRows; ++i)
        {
            const int first = shape.first(i);
            const int second = shape.twoInts ? anyInt(random) : 0;
            values.insert({first, second});
            if (shape.twoInts)
            {
                AddRow(*table, {std::to_string(first), std::to_string(second)});
            }
            else
            {
                AddRow(*table, {std::to_string(first)});
            }
        }
        Strings expected;
        for (const std::pair<int, int>& value : values)
        {
            expected.push_back(std::to_string(value.first) +
                               (shape.twoInts ? "," + std::to_string(value.second) : ""));
        }
        // A projection of many repeats hashes them away before it sorts: the union with an
        // empty table sorts the whole list whatever it holds.
        std::unique_ptr<CTable> empty = MakeTable("E", {{"a", kInt}});
        if (shape.twoInts)
        {
            empty = MakeTable("E", {{"a", kInt}, {"b", kInt}});
        }
        for (int threads : {1, 2})
        {
            SCOPED_TRACE(std::to_string(threads) + " threads");
            std::unique_ptr<CTable> projected =
                ProjectTable(*table, table->GetSchema(), CExecution(threads));
            EXPECT_EQ(Rows(*projected), expected);
            std::unique_ptr<CTable> both = UnionTable(*table, *empty, CExecution(threads));
            EXPECT_EQ(Rows(*both), expected);
        }
    }
}

TEST(SortedSetTest, SortedInputIsKeptAsItIs)
{
    std::unique_ptr<CTable> table = MakeTable("T", {{"a", kInt}, {"s", 12}});
    AddRow(*table, {"-5", "abcdefghi"});
    AddRow(*table, {"-5", "abcdefghj"});
    AddRow(*table, {"3", ""});
    std::unique_ptr<CTable> projected = ProjectTable(*table, table->GetSchema());
    EXPECT_EQ(Rows(*projected), Rows(*table));
}

// Positions take 4 bytes where the list allows, 8 beyond: both widths give the same set.
TEST(SortedSetTest, PositionsOfEitherWidthAgree)
{
    std::mt19937 random(5);
    for (const SLayout& layout : kLayouts)
    {
        for (int rows : {0, 1, 300, 6000})
        {
            SCOPED_TRACE(std::string(layout.what) + ", " + std::to_string(rows) + " rows");
            std::unique_ptr<CTable> table = RandomTable(random, "T", layout.columns, rows);
            const CRecordOrder order(table->GetSchema());
            CSortedPositions<uint32_t> narrow =
                QueryEvaluator::SortedSet<uint32_t>(table->GetRecords(), order);
            CSortedPositions<uint64_t> wide =
                QueryEvaluator::SortedSet<uint64_t>(table->GetRecords(), order);
            std::vector<size_t> narrowPositions;
            std::vector<size_t> widePositions;
            for (size_t i = 0; i < narrow.GetCount(); ++i)
            {
                narrowPositions.push_back(narrow[i]);
            }
            for (size_t i = 0; i < wide.GetCount(); ++i)
            {
                widePositions.push_back(wide[i]);
            }
            EXPECT_EQ(narrowPositions, widePositions);
            EXPECT_EQ(narrow.GetCount(), Reference({table.get()}, table->GetSchema()).size());
        }
    }
}

// A projection first drops the records that repeat a key, by hashing: equal keys must meet
// whatever the other columns hold and whatever lies in a text's field past its end, different
// keys must stay apart even where they split a text differently between two columns, and a list
// of keys that rarely repeat is left to the sort.
TEST(SortedSetTest, DistinctRecordsKeepTheFirstRecordOfEachKey)
{
    struct SCase
    {
        const char* what;
        int rows;
        std::function<Strings(int)> row;  // a, s, t, b
        bool fewKeys;
        // Every other record's s field filled past its text with bytes that no text holds.
        bool scribbled = false;
    };
    auto text = [](int i) { return std::string(kTexts[i % (sizeof kTexts / sizeof kTexts[0])]); };
    std::mt19937 random(7);
    std::vector<unsigned> drawn(400000);
    for (unsigned& key : drawn)
    {
        key = static_cast<unsigned>(random() % 40000);
    }
    const SCase cases[] = {
        {"185 keys interleaved", 20000,
         [&](int i) {
             return Strings{std::to_string(i % 37 - 18), text(i % 5), "", std::to_string(i)};
         },
         true},
        {"40000 keys in runs of 5, past the small table", 200000,
         [&](int i) {
             return Strings{std::to_string(i / 5), text(i / 5), "x", std::to_string(-i)};
         },
         true},
        // A third of the first 50,000 records repeat a key, and most of the whole list does.
        {"40000 keys drawn at random", 400000,
         [&](int i)
         {
             const unsigned key = drawn[static_cast<size_t>(i)];
             return Strings{std::to_string(key), text(key / 7), "", std::to_string(i)};
         },
         true},
        {"every key once", 100000,
         [&](int i) {
             return Strings{std::to_string(i), text(i), "", "0"};
         },
         false},
        {"a text split between two columns", 5000,
         [](int i)
         {
             const Strings splits[] = {{"0", "ab", "c", "1"},
                                       {"0", "a", "bc", "2"},
                                       {"0", "abc", "", "3"},
                                       {"0", "", "abc", "4"}};
             return splits[i % 4];
         },
         true},
        {"185 keys, texts followed by other bytes", 20000,
         [&](int i) {
             return Strings{std::to_string(i % 37 - 18), text(i % 5), "", std::to_string(i)};
         },
         true, true},
    };
    for (const SCase& test : cases)
    {
        SCOPED_TRACE(test.what);
        std::unique_ptr<CTable> table =
            MakeTable("T", {{"a", kInt}, {"s", 12}, {"t", 4}, {"b", kInt}});
        for (int i = 0; i < test.rows; ++i)
        {
            AddRow(*table, test.row(i));
            if (test.scribbled && i % 2 == 1)
            {
                const QueryEvaluator::SField& field = table->GetAttribute(1)->GetField();
                char* record = table->GetRecords().back();
                const size_t length = field.TextLength(record);
                std::fill(record + field.offset + length + 1, record + field.offset + field.size,
                          '#');
            }
        }
        // Not b, which differs between records of one key.
        const std::vector<CAttribute*> key = {table->GetAttribute(1), table->GetAttribute(2),
                                              table->GetAttribute(0)};
        std::vector<char*> expected;
        std::set<Strings> seen;
        for (char* record : table->GetRecords())
        {
            Strings fields;
            for (const CAttribute* column : key)
            {
                fields.push_back(column->GetValue(record));
            }
            if (seen.insert(fields).second)
            {
                expected.push_back(record);
            }
        }
        for (int threads : {1, 2})
        {
            SCOPED_TRACE(threads);
            std::vector<char*> distinct(1, nullptr);
            const bool fewKeys = QueryEvaluator::DistinctRecords(
                table->GetRecords(), CRecordOrder(key), distinct, CExecution(threads));
            EXPECT_EQ(fewKeys, test.fewKeys);
            EXPECT_EQ(distinct, fewKeys ? expected : std::vector<char*>());
        }
    }
}

// Records are equal, and hash alike, by their texts up to each one's end, read word by word:
// whatever lies in a field past its text, and wherever in a word two texts part or one ends.
TEST(SortedSetTest, EqualRecordsHashAlikeWhateverFollowsTheirTexts)
{
    std::unique_ptr<CTable> table = MakeTable("T", {{"s", 20}, {"a", kInt}});
    for (const char* text : kTexts)
    {
        AddRow(*table, {text, "1"});
        AddRow(*table, {text, "1"});
    }
    const CRecordOrder order({table->GetAttribute(0), table->GetAttribute(1)});
    const QueryEvaluator::SField& field = order.GetLayout().GetFields()[0];
    const std::vector<char*>& records = table->GetRecords();
    const size_t texts = sizeof kTexts / sizeof kTexts[0];
    for (size_t i = 0; i < texts; ++i)
    {
        // The twin's field past its text's end filled with bytes that no text holds there.
        char* twin = records[2 * i + 1];
        const size_t length = std::string(kTexts[i]).size();
        std::fill(twin + field.offset + length + 1, twin + field.offset + field.size, '#');
        EXPECT_TRUE(order.Equal(records[2 * i], twin)) << kTexts[i];
        EXPECT_EQ(order.Hash(records[2 * i]), order.Hash(twin)) << kTexts[i];
        for (size_t j = 0; j < texts; ++j)
        {
            EXPECT_EQ(order.Equal(twin, records[2 * j]), i == j) << kTexts[i] << " " << kTexts[j];
        }
    }
}

// Union and difference list their operands' records instead of copying them; the records must
// live as long as the result, whatever becomes of the operands.
TEST(SortedSetTest, SharedRecordsOutliveTheirTables)
{
    std::unique_ptr<CTable> left = MakeTable("L", {{"a", kInt}, {"s", 5}});
    AddRow(*left, {"3", "c"});
    AddRow(*left, {"1", "a"});
    std::unique_ptr<CTable> right = MakeTable("R", {{"b", kInt}, {"t", 5}});
    AddRow(*right, {"2", "b"});
    AddRow(*right, {"1", "a"});

    std::unique_ptr<CTable> both = UnionTable(*left, *right);
    std::unique_ptr<CTable> difference = MinusTable(*left, *right);
    // A union of a union shares records of three arenas' worth of tables.
    std::unique_ptr<CTable> again = UnionTable(*both, *difference);

    // An operand that starts over keeps its old records for the tables that share them.
    left->DestroyRecords();
    AddRow(*left, {"9", "z"});
    EXPECT_EQ(Rows(*left), Strings{"9,'z'"});
    left.reset();
    right.reset();
    EXPECT_EQ(Rows(*both), (Strings{"1,'a'", "2,'b'", "3,'c'"}));
    EXPECT_EQ(Rows(*difference), Strings{"3,'c'"});
    both.reset();
    difference.reset();
    EXPECT_EQ(Rows(*again), (Strings{"1,'a'", "2,'b'", "3,'c'"}));
}

}  // namespace

// Above the size at which a second thread joins in, projection, union, difference and printing
// give what one thread gives, byte for byte: the buckets split between the threads, the two
// operands sorted at once, and chunks formatted out of order but written in order.
TEST(SortedSetTest, TwoThreadsGiveWhatOneGives)
{
    const QueryEvaluator::CExecution serial(1);
    const QueryEvaluator::CExecution parallel(2);
    std::mt19937 random(23);
    const int ranges[] = {INT_MAX, 300};
    for (int range : ranges)
    {
        SCOPED_TRACE("range " + std::to_string(range));
        std::unique_ptr<CTable> left = MakeTable("L", {{"a", kInt}, {"s", 6}});
        std::unique_ptr<CTable> right = MakeTable("R", {{"a", kInt}, {"s", 6}});
        for (int i = 0; i < 150000; ++i)
        {
            long long spread = 2LL * range + 1;
            int value = static_cast<int>(static_cast<long long>(random()) % spread - range);
            std::string text = RandomField(random, 6);
            AddRow(i % 2 == 0 ? *left : *right, {std::to_string(value), text});
        }
        std::vector<CAttribute*> firstColumn = {left->GetAttribute(1)};
        for (const std::vector<CAttribute*>& columns : {left->GetSchema(), firstColumn})
        {
            std::unique_ptr<CTable> one = ProjectTable(*left, columns, serial);
            std::unique_ptr<CTable> two = ProjectTable(*left, columns, parallel);
            EXPECT_EQ(Rows(*one), Rows(*two));
        }
        std::unique_ptr<CTable> unionOne = UnionTable(*left, *right, serial);
        std::unique_ptr<CTable> unionTwo = UnionTable(*left, *right, parallel);
        EXPECT_EQ(Rows(*unionOne), Rows(*unionTwo));
        std::unique_ptr<CTable> minusOne = MinusTable(*left, *right, serial);
        std::unique_ptr<CTable> minusTwo = MinusTable(*left, *right, parallel);
        EXPECT_EQ(Rows(*minusOne), Rows(*minusTwo));
        std::ostringstream printedOne;
        std::ostringstream printedTwo;
        QueryEvaluator::PrintTable(printedOne, *left, serial);
        QueryEvaluator::PrintTable(printedTwo, *left, parallel);
        EXPECT_EQ(printedOne.str(), printedTwo.str());
    }
}
