#include <gtest/gtest.h>

#include <string>

#include "common/Exception.h"
#include "input/Lexer.h"
#include "cli/QueryEvaluator.h"
#include "table/Table.h"

namespace
{

using Common::Exception;
using QueryEvaluator::CLexer;
using QueryEvaluator::CQueryEvaluator;
using QueryEvaluator::CTable;

std::string Report(const char* file, const char* line, const std::string& message)
{
    return std::string("Exception description:\nFile:\t\t") + file + "\nFunction:\t\nLine:\t\t" +
           line + "\nMessage:\t" + message + "\n";
}

TEST(ExceptionTest, DescriptionHasFiveLabelledLines)
{
    struct SCase
    {
        Exception error;
        const char* description;
    };
    const SCase cases[] = {
        {Exception("Attribute 'salary' doesn't exist.", "QueryEvaluator", "", 274),
         "Exception description:\nFile:\t\tQueryEvaluator\nFunction:\t\nLine:\t\t274\n"
         "Message:\tAttribute 'salary' doesn't exist.\n"},
        {Exception("m", "f", "Parse", -12),
         "Exception description:\nFile:\t\tf\nFunction:\tParse\nLine:\t\t-12\nMessage:\tm\n"},
        // A newline in the message breaks the last line; nothing is escaped.
        {Exception("found '\n'", "Lexer", "", 7),
         "Exception description:\nFile:\t\tLexer\nFunction:\t\nLine:\t\t7\n"
         "Message:\tfound '\n'\n"},
        {Exception(), "Exception description:\nFile:\t\t\nFunction:\t\nLine:\t\t0\nMessage:\t\n"},
    };
    for (const SCase& test : cases)
    {
        EXPECT_EQ(test.error.GetDescription(), test.description);
    }
}

TEST(ExceptionTest, CopyKeepsEveryFieldAndSetMessageReplacesOnlyTheMessage)
{
    Exception original("first", "Lexer", "", 162);
    Exception copy(original);
    EXPECT_EQ(copy.GetDescription(), original.GetDescription());
    copy.SetMessage("second");
    EXPECT_EQ(copy.GetMessage(), "second");
    EXPECT_EQ(original.GetMessage(), "first");
    EXPECT_EQ(copy.GetDescription(), Report("Lexer", "162", "second"));
}

TEST(ExceptionTest, ComposeStringFormatsByThePrintfRules)
{
    EXPECT_EQ(ComposeString("'%s' was expected but found '%s'", ")", "B"),
              "')' was expected but found 'B'");
    EXPECT_EQ(ComposeString("%d|%d|%s", -2147483647 - 1, 0, ""), "-2147483648|0|");
    EXPECT_EQ(ComposeString("no arguments"), "no arguments");
    EXPECT_EQ(ComposeString(""), "");
}

// The composition buffer holds 256 characters; longer messages must come back whole.
TEST(ExceptionTest, ComposeStringKeepsLongMessagesWhole)
{
    const size_t lengths[] = {253, 254, 255, 256, 257, 300, 5000};
    for (size_t length : lengths)
    {
        std::string argument(length, 'x');
        argument.back() = 'E';
        std::string composed = ComposeString("[%s]", argument.c_str());
        EXPECT_EQ(composed, "[" + argument + "]") << length;
    }
}

TEST(ExceptionTest, PercentSignsInArgumentsAreShownUnchanged)
{
    EXPECT_EQ(ComposeString("The file '%s' was not found.", "100%s%d%n%.txt"),
              "The file '100%s%d%n%.txt' was not found.");
}

// Each kind composes its message from its own template; the report carries the file and line
// given at the raise site.
TEST(ExceptionTest, KindsComposeTheirMessages)
{
    const std::string longName(400, 'n');
    struct SCase
    {
        Exception error;
        const char* file;
        const char* line;
        std::string message;
    };
    const SCase cases[] = {
        {CQueryEvaluator::Exception_FileNotFound("QueryEvaluator", "", 45, "in%s.txt"),
         "QueryEvaluator", "45", "The file 'in%s.txt' was not found."},
        {CQueryEvaluator::Exception_FileNotFound("QueryEvaluator", "", 34, longName.c_str()),
         "QueryEvaluator", "34", "The file '" + longName + "' was not found."},
        {CQueryEvaluator::Exception_IllegalAttribute("QueryEvaluator", "", 274, "salary"),
         "QueryEvaluator", "274", "Attribute 'salary' doesn't exist."},
        {CQueryEvaluator::Exception_IllegalAttribute("QueryEvaluator", "", 274, ","),
         "QueryEvaluator", "274", "Attribute ',' doesn't exist."},
        {CLexer::Exception_NotAsExpected("Lexer", "", 162, ")", "\n"), "Lexer", "162",
         "')' was expected but found '\n'"},
        {CLexer::Exception_NotAsExpected("Lexer", "", 153, "", ""), "Lexer", "153",
         "'' was expected but found ''"},
        {CLexer::Exception_NotAsExpected("Lexer", "", 162, ")", longName.c_str()), "Lexer", "162",
         "')' was expected but found '" + longName + "'"},
        {CQueryEvaluator::Exception_ValueTooLong("QueryEvaluator", "", 140, "abcdef", "name"),
         "QueryEvaluator", "140", "Value 'abcdef' doesn't fit into attribute 'name'."},
        {CTable::Exception_IncompatibleTables("Table", "", 112, "A", "B%d"), "Table", "112",
         "Tables 'A' and 'B%d' are not compatible."},
    };
    for (const SCase& test : cases)
    {
        EXPECT_EQ(test.error.GetMessage(), test.message);
        EXPECT_EQ(test.error.GetDescription(), Report(test.file, test.line, test.message));
    }
}

// main catches the base type by value; a kind must arrive there with its message intact.
TEST(ExceptionTest, KindIsCaughtAsTheBaseType)
{
    try
    {
        throw CLexer::Exception_NotAsExpected("Lexer", "", 162, ")", "B");
    }
    catch (Exception error)
    {
        EXPECT_EQ(error.GetDescription(), Report("Lexer", "162", "')' was expected but found 'B'"));
        return;
    }
    FAIL() << "not caught as Common::Exception";
}

}  // namespace
