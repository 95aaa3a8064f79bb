// Loading with more than one thread reads plain record lines straight from their bytes and
// leaves every other line to the lexemes. Either way the file must load the same: the same
// records, or the same report placed on the same line and column, wherever the line stands
// among many plain ones and however the buffers and the two threads split them. The same holds
// where the loader fits each text column's field to its longest text, which widens the field,
// and moves the fields after it, whenever a longer text comes.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "input/RecordLines.h"
#include "plan/QueryFile.h"
#include "output/TablePrint.h"

namespace
{

using QueryEvaluator::CQueryFile;
using QueryEvaluator::CTable;

// Everything reading the file gave: each table printed, or the report and where it was placed.
std::string Load(const std::string& text, int threads, bool fitTexts = false)
{
    std::istringstream input(text);
    CQueryFile file;
    file.FitTexts(fitTexts);
    std::ostringstream out;
    try
    {
        file.Read(input, QueryEvaluator::CExecution(threads));
    }
    catch (const Common::Exception& error)
    {
        const auto& place = error.GetSpan();
        out << "report: " << error.GetMessage() << " at " << place.position.line << ":"
            << place.position.column << " length " << place.length << " offset " << place.offset
            << "\n";
    }
    for (const CTable* table : file.GetTables())
    {
        out << *table;
    }
    return out.str();
}

// Where a load parts from the lexemes' own, with fields of the declared sizes, with some text
// around, instead of the whole of two long texts.
::testing::AssertionResult SameLoad(const std::string& text)
{
    const std::string one = Load(text, 1);
    const struct
    {
        int threads;
        bool fitTexts;
        const char* name;
    } loads[] = {{2, false, "two threads"},
                 {1, true, "one thread, fitted texts"},
                 {2, true, "two threads, fitted texts"}};
    for (const auto& load : loads)
    {
        const std::string other = Load(text, load.threads, load.fitTexts);
        if (one != other)
        {
            const size_t at = static_cast<size_t>(
                std::mismatch(one.begin(), one.end(), other.begin(), other.end()).first -
                one.begin());
            const size_t from = at < 80 ? 0 : at - 80;
            return ::testing::AssertionFailure()
                   << "one thread: ..." << one.substr(from, 160) << "\n"
                   << load.name << ": ..." << other.substr(from, 160);
        }
    }
    return ::testing::AssertionSuccess();
}

// count plain lines of T(a int, s char(5), b int), numbered from first.
std::string PlainLines(int first, int count)
{
    std::string lines;
    for (int i = first; i < first + count; ++i)
    {
        lines += std::to_string(static_cast<long long>(i) * 7919 % 100003 - 50000) + ", 'n" +
                 std::to_string(i % 1000) + "', " + std::to_string(i) + "\n";
    }
    return lines;
}

// The line under test among plain lines on both sides, enough of them for the second thread to
// take a share, with a second table after them.
std::string FileAround(const std::string& line, int around)
{
    return "T\n\nT(a int, s char(5), b int)\n" + PlainLines(0, around) + line + "\n" +
           PlainLines(around, around) + "\nU(x int)\n1\n2\n";
}

TEST(RecordLinesTest, EveryLineLoadsAsItsLexemesRead)
{
    const std::string lines[] = {
        "42, 'ab', 7",
        "42, 'ab', 7\r",
        "\t42 ,\t'ab'\t, 7 ",
        "-2147483648, 'abcde', 2147483647",
        "007, '', -0",
        "1, Ann, 2",
        "1, A.b-9, 2",
        "1, Abcdef, 2",
        "1, 123, 2",
        "1, 'a b', 2",
        "2147483648, 'a', 1",
        "-2147483649, 'a', 1",
        "1, 'abcdef', 1",
        "1, 'a'",
        "1",
        "1, 'a', 2, 3",
        "1,, 2",
        "1, 'a', 2,",
        ", 'a', 2",
        "1 2, 'a', 3",
        "12abc, 'a', 1",
        "1-2, 'a', 1",
        "-, 'a', 1",
        "+1, 'a', 1",
        "'x', 'a', 1",
        "1, 'a'b', 1",
        "1, 'a''b', 1",
        "1, 'unclosed, 1",
        std::string("1, 'a\0b', 1", 11),
        "1, \x80'a', 1",
        "1, 'caf\xC3\xA9', 1",
        "1.5, 'a', 1",
        "1, 'a', 1 # note",
        "   ",
        "",
        "V(c int)",
    };
    for (const std::string& line : lines)
    {
        for (int around : {3, 20000})
        {
            EXPECT_TRUE(SameLoad(FileAround(line, around)))
                << "line '" << line << "' among " << around;
        }
    }
}

// Files that end right after a plain line, inside one, or after blank lines, and a table that
// ends where the file ends: the end of the input is met where the lexemes would meet it.
TEST(RecordLinesTest, TheEndOfTheInputIsMetAsBefore)
{
    const std::string head = "T\n\nT(a int, s char(5), b int)\n";
    const std::string plain = PlainLines(0, 30000);
    const std::string ends[] = {"",   "1, 'a', 2", "1, 'a",        "1, 'abcdefg', 2",
                                "\n", "\n\n  \n",  "\nU(x int)\n1"};
    for (const std::string& end : ends)
    {
        EXPECT_TRUE(SameLoad(head + plain + end)) << "ending '" << end << "'";
    }
}

// Texts that grow down the table widen their field many times, early on to each text's
// length and, once the records are many, by at least doubling, up to the declared size;
// a text longer than that is still reported where it stands.
TEST(RecordLinesTest, FittedFieldsWidenAsTextsGrow)
{
    std::string lines;
    for (int i = 0; i < 20000; ++i)
    {
        lines += std::to_string(i) + ", '" + std::string(static_cast<size_t>(i / 70), 'x') + "', " +
                 std::to_string(-i) + "\n";
    }
    const std::string head = "T\n\nT(a int, s char(285), b int)\n";
    EXPECT_TRUE(SameLoad(head + lines));
    EXPECT_TRUE(SameLoad(head + lines + "1, '" + std::string(286, 'y') + "', 2\n"));
    std::string pairs;
    for (int i = 0; i < 5000; ++i)
    {
        pairs += "'n" + std::to_string(i % 1000) + "', 'ab'\n";
    }
    EXPECT_TRUE(
        SameLoad("T\n\nT(s char(12), t char(5))\n" + pairs + "'abcdefghijkl', 'abcde'\n" + pairs));
}

// More than the lexer's buffer holds at once: lines cross the buffers' seams, and a report far
// down keeps its line number.
TEST(RecordLinesTest, LongTablesKeepTheirLineNumbers)
{
    const std::string text = "T\n\nT(a int, s char(5), b int)\n" + PlainLines(0, 450000) +
                             "1, 'toolong', 2\n" + PlainLines(450000, 1000);
    EXPECT_TRUE(SameLoad(text));
    const std::string two = Load(text, 2);
    EXPECT_NE(two.find(" at 450004:4 length 9"), std::string::npos) << two.substr(0, 200);
    EXPECT_TRUE(SameLoad("T\n\nT(a int, s char(5), b int)\n" + PlainLines(0, 450000)));
}

// A miscount would not show in any table: too few records for the lines stops the fast path
// early, and the lexemes read the rest. So the count is checked against std::count itself: at
// every start within a step, on lengths around the steps and the point where the byte counters
// are summed, with nothing but line ends (a counter overflowing), none, and bytes that share
// bits with a line end.
TEST(RecordLinesTest, LineEndsAreCountedAsStdCountCounts)
{
    std::string bytes;
    for (size_t i = 0; i < 20000; ++i)
    {
        const char kinds[] = {'\n', 'a', '\x8a', '\x0b', '\n', '\x0a' ^ '\x20', '\0'};
        bytes += kinds[(i * 7919 + i / 13) % sizeof kinds];
    }
    const std::vector<std::string> texts = {bytes, std::string(20000, '\n'),
                                            std::string(20000, 'x')};
    for (const std::string& text : texts)
    {
        for (size_t start = 0; start < 17; ++start)
        {
            for (size_t length :
                 {size_t(0), size_t(1), size_t(15), size_t(16), size_t(17), size_t(255 * 16 - 1),
                  size_t(255 * 16), size_t(255 * 16 + 1), size_t(256 * 16), size_t(19000)})
            {
                const char* begin = text.data() + start;
                const auto expected = static_cast<size_t>(std::count(begin, begin + length, '\n'));
                EXPECT_EQ(QueryEvaluator::CountLineEnds(begin, begin + length), expected)
                    << "text " << (&text - texts.data()) << " from " << start << ", " << length
                    << " bytes";
            }
        }
    }
}

}  // namespace
