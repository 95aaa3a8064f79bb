#include <gtest/gtest.h>

#include <string>

#include "common/Exception.h"

namespace
{

using Common::EErrorKind;
using Common::Exception;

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

TEST(ExceptionTest, CopyKeepsEveryField)
{
    Common::SSourceSpan span;
    span.file = "in.txt";
    span.offset = 7;
    span.position = {2, 3};
    span.length = 4;
    Common::SErrorContext context;
    context.names = {"T"};
    const Exception original(EErrorKind::ILLEGAL_TABLE, {"Tab"}, span, context);
    const Exception copy(original);
    EXPECT_EQ(copy.GetDescription(), original.GetDescription());
    EXPECT_EQ(copy.GetKind(), EErrorKind::ILLEGAL_TABLE);
    EXPECT_EQ(copy.GetArguments(), std::vector<std::string>{"Tab"});
    EXPECT_EQ(copy.GetSpan().file, "in.txt");
    EXPECT_EQ(copy.GetSpan().offset, 7u);
    EXPECT_EQ(copy.GetSpan().position.column, 3);
    EXPECT_EQ(copy.GetSpan().length, 4u);
    EXPECT_EQ(copy.GetContext().names, std::vector<std::string>{"T"});
    EXPECT_EQ(copy.GetDescription(), Report("QueryEvaluator", "230", "Table 'Tab' doesn't exist."));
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

// Each kind composes its message from its own template, with its arguments as they are; the
// report carries the unit and line of its kind.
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
        {Exception(EErrorKind::FILE_NOT_FOUND, {"in%s.txt"}), "QueryEvaluator", "45",
         "The file 'in%s.txt' was not found."},
        {Exception(EErrorKind::FILE_NOT_FOUND, {longName}), "QueryEvaluator", "45",
         "The file '" + longName + "' was not found."},
        {Exception(EErrorKind::ILLEGAL_ATTRIBUTE, {"salary"}), "QueryEvaluator", "274",
         "Attribute 'salary' doesn't exist."},
        {Exception(EErrorKind::ILLEGAL_ATTRIBUTE, {","}), "QueryEvaluator", "274",
         "Attribute ',' doesn't exist."},
        {Exception(EErrorKind::NOT_AS_EXPECTED, {")", ""}), "Lexer", "162",
         "')' was expected but found ''"},
        {Exception(EErrorKind::NOT_AS_EXPECTED, {")", longName}), "Lexer", "162",
         "')' was expected but found '" + longName + "'"},
        {Exception(EErrorKind::VALUE_TOO_LONG, {"abcdef", "name"}), "QueryEvaluator", "140",
         "Value 'abcdef' doesn't fit into attribute 'name'."},
        {Exception(EErrorKind::INCOMPATIBLE_TABLES, {"A", "B%d"}), "Table", "112",
         "Tables 'A' and 'B%d' are not compatible."},
        {Exception(EErrorKind::RECORD_TOO_LARGE, {"T", "2147483647"}), "Table", "121",
         "Records of table 'T' would be larger than 2147483647 bytes."},
        {Exception(EErrorKind::NO_MEMORY, {}), "QueryEvaluator", "20", "Not enough memory."},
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
        throw Exception(EErrorKind::NOT_AS_EXPECTED, {")", "B"});
    }
    catch (Exception error)
    {
        EXPECT_EQ(error.GetDescription(), Report("Lexer", "162", "')' was expected but found 'B'"));
        return;
    }
    FAIL() << "not caught as Common::Exception";
}

}  // namespace
