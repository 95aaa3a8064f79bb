#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>

#include "output/ResultFormat.h"
#include "TableBuilder.h"

namespace
{

using QueryEvaluator::EResultFormat;
using RaevalTest::AddRow;
using RaevalTest::kInt;
using RaevalTest::MakeTable;

std::string Write(const QueryEvaluator::CTable& table, EResultFormat format)
{
    std::ostringstream out;
    QueryEvaluator::WriteResult(out, table, format);
    return out.str();
}

// Every text that needs escaping somewhere, the int extremes, and a column name that occurs
// twice, as in a product of a table with itself.
std::unique_ptr<QueryEvaluator::CTable> Awkward()
{
    auto table = MakeTable("T", {{"n", kInt}, {"s", 12}, {"n", kInt}});
    AddRow(*table, {"-2147483648", "a,b \"q\"", "2147483647"});
    AddRow(*table, {"0", "t\tn\nr\r.", "-1"});
    AddRow(*table, {"7", "\\|<br>", "1"});
    AddRow(*table, {"-5", "", "22"});
    AddRow(*table, {"3", "\x01\x7f\xc3\xa9", "333"});
    return table;
}

struct SCase
{
    EResultFormat format;
    const char* expected;
};

const SCase kAwkwardCases[] = {
    {QueryEvaluator::RESULT_CSV,
     "n,s,n\n"
     "-2147483648,\"a,b \"\"q\"\"\",2147483647\n"
     "0,\"t\tn\nr\r.\",-1\n"
     "7,\\|<br>,1\n"
     "-5,,22\n"
     "3,\x01\x7f\xc3\xa9,333\n"},
    {QueryEvaluator::RESULT_TSV,
     "n\ts\tn\n"
     "-2147483648\ta,b \"q\"\t2147483647\n"
     "0\tt\\tn\\nr\\r.\t-1\n"
     "7\t\\\\|<br>\t1\n"
     "-5\t\t22\n"
     "3\t\x01\x7f\xc3\xa9\t333\n"},
    {QueryEvaluator::RESULT_JSON,
     "[\n"
     "{\"n\":-2147483648,\"s\":\"a,b \\\"q\\\"\",\"n\":2147483647},\n"
     "{\"n\":0,\"s\":\"t\\tn\\nr\\r.\",\"n\":-1},\n"
     "{\"n\":7,\"s\":\"\\\\|<br>\",\"n\":1},\n"
     "{\"n\":-5,\"s\":\"\",\"n\":22},\n"
     "{\"n\":3,\"s\":\"\\u0001\x7f\xc3\xa9\",\"n\":333}\n"
     "]\n"},
    {QueryEvaluator::RESULT_MARKDOWN,
     "| n | s | n |\n"
     "| ---: | --- | ---: |\n"
     "| -2147483648 | a,b \"q\" | 2147483647 |\n"
     "| 0 | t\tn<br>r<br>. | -1 |\n"
     "| 7 | \\\\\\|\\<br> | 1 |\n"
     "| -5 |  | 22 |\n"
     "| 3 | \x01\x7f\xc3\xa9 | 333 |\n"},
    // Widths count characters: the last text shows as \x01\x7fé, 9 characters in 10 bytes.
    {QueryEvaluator::RESULT_TEXT,
     "          n  s                    n\n"
     "-----------  ----------  ----------\n"
     "-2147483648  a,b \"q\"     2147483647\n"
     "          0  t\\tn\\nr\\r.          -1\n"
     "          7  \\|<br>               1\n"
     "         -5                      22\n"
     "          3  \\x01\\x7f\xc3\xa9          333\n"
     "(5 records)\n"},
};

TEST(ResultFormatTest, EscapesEveryAwkwardText)
{
    auto table = Awkward();
    for (const SCase& testCase : kAwkwardCases)
    {
        EXPECT_EQ(Write(*table, testCase.format), testCase.expected) << testCase.format;
    }
}

// A table far larger than one block of the writer: the awkward rows over and over, each as it
// is written alone, whatever block it falls in.
TEST(ResultFormatTest, LargeTablesAreWrittenRowByRowAsSmallOnes)
{
    const int kRepeats = 4000;
    auto small = Awkward();
    auto large = MakeTable("T", {{"n", kInt}, {"s", 12}, {"n", kInt}});
    for (int i = 0; i < kRepeats; ++i)
    {
        for (const char* record : small->GetRecords())
        {
            large->Insert(large->CreateRecord(record, large->GetLayout()));
        }
    }
    for (const SCase& testCase : kAwkwardCases)
    {
        if (testCase.format == QueryEvaluator::RESULT_TEXT)
        {
            continue;  // its widths are the table's, not the row's
        }
        // Header, the five rows, and JSON's closing line, of the small table's text.
        const std::string expected = testCase.expected;
        const size_t headerLines = testCase.format == QueryEvaluator::RESULT_MARKDOWN ? 2 : 1;
        size_t bodyStart = 0;
        for (size_t line = 0; line < headerLines; ++line)
        {
            bodyStart = expected.find('\n', bodyStart) + 1;
        }
        const bool json = testCase.format == QueryEvaluator::RESULT_JSON;
        const size_t bodyEnd = json ? expected.size() - 2 : expected.size();
        const std::string body = expected.substr(bodyStart, bodyEnd - bodyStart);
        // In JSON every row but the table's last ends with a comma.
        const std::string bodyAmid = json ? body.substr(0, body.size() - 1) + ",\n" : body;
        std::string whole = expected.substr(0, bodyStart);
        for (int i = 0; i + 1 < kRepeats; ++i)
        {
            whole += bodyAmid;
        }
        whole += body + expected.substr(bodyEnd);
        EXPECT_EQ(Write(*large, testCase.format), whole) << testCase.format;
    }
}

// No record: the header alone. A single empty text: a line that is not empty in CSV. A text
// last in the row is not padded in the text format.
const SCase kSmallCases[] = {
    {QueryEvaluator::RESULT_CSV, "s\n\"\"\nab\n"},
    {QueryEvaluator::RESULT_TSV, "s\n\nab\n"},
    {QueryEvaluator::RESULT_JSON, "[\n{\"s\":\"\"},\n{\"s\":\"ab\"}\n]\n"},
    {QueryEvaluator::RESULT_MARKDOWN, "| s |\n| --- |\n|  |\n| ab |\n"},
    {QueryEvaluator::RESULT_TEXT, "s\n--\n\nab\n(2 records)\n"},
};
const SCase kEmptyCases[] = {
    {QueryEvaluator::RESULT_CSV, "id,name\n"},
    {QueryEvaluator::RESULT_TSV, "id\tname\n"},
    {QueryEvaluator::RESULT_JSON, "[\n]\n"},
    {QueryEvaluator::RESULT_MARKDOWN, "| id | name |\n| ---: | --- |\n"},
    {QueryEvaluator::RESULT_TEXT, "id  name\n--  ----\n(0 records)\n"},
};

TEST(ResultFormatTest, OneEmptyTextAndNoRecords)
{
    auto small = MakeTable("S", {{"s", 4}});
    AddRow(*small, {""});
    AddRow(*small, {"ab"});
    for (const SCase& testCase : kSmallCases)
    {
        EXPECT_EQ(Write(*small, testCase.format), testCase.expected) << testCase.format;
    }
    auto empty = MakeTable("E", {{"id", kInt}, {"name", 8}});
    for (const SCase& testCase : kEmptyCases)
    {
        EXPECT_EQ(Write(*empty, testCase.format), testCase.expected) << testCase.format;
    }
}

// The count of the text format is singular for one record, and the other formats have none.
TEST(ResultFormatTest, TextCountsOneRecordInTheSingular)
{
    auto one = MakeTable("O", {{"id", kInt}});
    AddRow(*one, {"7"});
    EXPECT_EQ(Write(*one, QueryEvaluator::RESULT_TEXT), "id\n--\n 7\n(1 record)\n");
    EXPECT_EQ(Write(*one, QueryEvaluator::RESULT_CSV), "id\n7\n");
}

TEST(ResultFormatTest, FindsFormatsByTheirNamesOnly)
{
    const std::pair<const char*, EResultFormat> kNames[] = {
        {"csv", QueryEvaluator::RESULT_CSV},   {"tsv", QueryEvaluator::RESULT_TSV},
        {"json", QueryEvaluator::RESULT_JSON}, {"markdown", QueryEvaluator::RESULT_MARKDOWN},
        {"text", QueryEvaluator::RESULT_TEXT},
    };
    for (const auto& name : kNames)
    {
        EResultFormat format = QueryEvaluator::RESULT_TEXT;
        EXPECT_TRUE(QueryEvaluator::FindResultFormat(name.first, format)) << name.first;
        EXPECT_EQ(format, name.second) << name.first;
    }
    for (const char* name : {"", "CSV", "md", "csv ", "html"})
    {
        EResultFormat format = QueryEvaluator::RESULT_TSV;
        EXPECT_FALSE(QueryEvaluator::FindResultFormat(name, format)) << name;
        EXPECT_EQ(format, QueryEvaluator::RESULT_TSV) << name;
    }
}

}  // namespace
