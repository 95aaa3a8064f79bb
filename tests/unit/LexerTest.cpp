#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "input/Lexer.h"

namespace
{

using QueryEvaluator::CLexer;
using QueryEvaluator::SLexeme;

const int kName = QueryEvaluator::LEXEME_NAME;
const int kNumber = QueryEvaluator::LEXEME_NUMBER;
const int kString = QueryEvaluator::LEXEME_STRING;
const int kPunctuation = QueryEvaluator::LEXEME_PUNCTUATION;

using Lexemes = std::vector<std::pair<int, std::string>>;

// Every lexeme of the text, read the way the loader reads: advance, stop when the advance found
// nothing, and stop after the lexeme that ended the input.
Lexemes LexAll(const std::string& text, CLexer::UnclosedTextReport report = nullptr)
{
    std::istringstream input(text);
    CLexer lexer(&input);
    lexer.SetUnclosedTextReport(report);
    Lexemes lexemes;
    for (int guard = 0; guard < 1000; ++guard)
    {
        ++lexer;
        if (lexer.PastEnd())
        {
            break;
        }
        lexemes.emplace_back(lexer->kind, lexer->text);
        if (lexer.AtEnd())
        {
            break;
        }
    }
    return lexemes;
}

std::string Show(const Lexemes& lexemes)
{
    std::string shown;
    for (const auto& lexeme : lexemes)
    {
        shown += std::to_string(lexeme.first) + "[";
        for (unsigned char c : lexeme.second)
        {
            if (c < 0x20 || c >= 0x7F)
            {
                char hex[8];
                std::snprintf(hex, sizeof hex, "\\x%02X", c);
                shown += hex;
            }
            else
            {
                shown += static_cast<char>(c);
            }
        }
        shown += "] ";
    }
    return shown;
}

struct SLexCase
{
    const char* input;
    Lexemes expected;
};

TEST(LexerTest, SplitsTextIntoLexemesOfEachKind)
{
    const SLexCase cases[] = {
        {"Emp.salary", {{kName, "Emp.salary"}}},
        {"a-b", {{kName, "a-b"}}},
        {"A9z.Q-1", {{kName, "A9z.Q-1"}}},
        {"-12 12-3 -", {{kNumber, "-12"}, {kNumber, "12-3"}, {kNumber, "-"}}},
        {"3abc", {{kNumber, "3"}, {kName, "abc"}}},
        {"12.5", {{kNumber, "12"}, {kPunctuation, "."}, {kNumber, "5"}}},
        {".5", {{kPunctuation, "."}, {kNumber, "5"}}},
        {"a_b", {{kName, "a"}, {kPunctuation, "_"}, {kName, "b"}}},
        {"''", {{kString, ""}}},
        {"' a  b '", {{kString, " a  b "}}},
        {"'a, b)'x", {{kString, "a, b)"}, {kName, "x"}}},
        {"'no end", {{kString, "no end"}}},
        {"'a\nb' c", {{kString, "a\nb"}, {kName, "c"}}},
        {"'", {{kString, ""}}},
        {"((,", {{kPunctuation, "("}, {kPunctuation, "("}, {kPunctuation, ","}}},
        // The neighbours of the letter and digit ranges are punctuation.
        {"@[`{/:",
         {{kPunctuation, "@"},
          {kPunctuation, "["},
          {kPunctuation, "`"},
          {kPunctuation, "{"},
          {kPunctuation, "/"},
          {kPunctuation, ":"}}},
        {"\x7F", {{kPunctuation, "\x7F"}}},
        {"a \t\r\nb", {{kName, "a"}, {kPunctuation, "\n"}, {kName, "b"}}},
        {"\n\n", {{kPunctuation, "\n"}, {kPunctuation, "\n"}}},
        {"a\r\n", {{kName, "a"}, {kPunctuation, "\n"}}},
        // Bytes above 0x7F are blanks outside a quoted string and text inside one.
        {"ab\xE9"
         "cd",
         {{kName, "ab"}, {kName, "cd"}}},
        {"12\x80"
         "3",
         {{kNumber, "12"}, {kNumber, "3"}}},
        {"\xFF\xC3\xA9x", {{kName, "x"}}},
        {"'\xC3\xA9t\xE9'", {{kString, "\xC3\xA9t\xE9"}}},
        {"Emp(id int, name char(10))",
         {{kName, "Emp"},
          {kPunctuation, "("},
          {kName, "id"},
          {kName, "int"},
          {kPunctuation, ","},
          {kName, "name"},
          {kName, "char"},
          {kPunctuation, "("},
          {kNumber, "10"},
          {kPunctuation, ")"},
          {kPunctuation, ")"}}},
        {"select(T,EQ(a,'x y'))",
         {{kName, "select"},
          {kPunctuation, "("},
          {kName, "T"},
          {kPunctuation, ","},
          {kName, "EQ"},
          {kPunctuation, "("},
          {kName, "a"},
          {kPunctuation, ","},
          {kString, "x y"},
          {kPunctuation, ")"},
          {kPunctuation, ")"}}},
        {"", {}},
        {"  \t ", {}},
        {"\x80\xFF", {}},
        {"x y  ", {{kName, "x"}, {kName, "y"}}},
    };
    for (const SLexCase& test : cases)
    {
        EXPECT_EQ(Show(LexAll(test.input)), Show(test.expected)) << "input: " << test.input;
    }
}

// Each byte value, between two punctuation lexemes, against the classes written out by hand.
TEST(LexerTest, CharacterClassesTreatBytesAsSignedChars)
{
    std::istringstream unused;
    CLexer lexer(&unused);
    for (int value = 0; value < 256; ++value)
    {
        char c = static_cast<char>(value);
        bool alphabetic = (value >= 0x41 && value <= 0x5A) || (value >= 0x61 && value <= 0x7A);
        bool numeric = (value >= 0x30 && value <= 0x39) || value == 0x2D;
        bool whitespace = value <= 0x20 && value != 0x0A;
        whitespace = whitespace || value >= 0x80;
        EXPECT_EQ(lexer.IsAlphabetic(c), alphabetic) << value;
        EXPECT_EQ(lexer.IsNumeric(c), numeric) << value;
        EXPECT_EQ(lexer.IsAlphameric(c), alphabetic || numeric) << value;

        std::string text = std::string("(") + c + ")";
        Lexemes lexemes = LexAll(text);
        if (whitespace)
        {
            EXPECT_EQ(Show(lexemes), Show({{kPunctuation, "("}, {kPunctuation, ")"}})) << value;
        }
        else if (value == '\'')
        {
            EXPECT_EQ(Show(lexemes), Show({{kPunctuation, "("}, {kString, ")"}})) << value;
        }
        else
        {
            int kind = alphabetic ? kName : numeric ? kNumber : kPunctuation;
            EXPECT_EQ(Show(lexemes),
                      Show({{kPunctuation, "("}, {kind, std::string(1, c)}, {kPunctuation, ")"}}))
                << value;
        }
    }
}

// A text that does not close on its line, as the report was handed it.
struct SUnclosedText
{
    std::string text;
};

[[noreturn]] void ThrowUnclosedText(const std::string& text)
{
    throw SUnclosedText{text};
}

std::vector<std::string> g_UnclosedTexts;

void RecordUnclosedText(const std::string& text)
{
    g_UnclosedTexts.push_back(text);
}

TEST(LexerTest, WithAReportTextsMustCloseOnTheirLine)
{
    struct SCase
    {
        std::string input;
        Lexemes before;        // read before the report
        const char* reported;  // nullptr: nothing is reported
    };
    const std::string longText(70000, 't');
    const std::string blockFill(65535, 't');  // puts the next character at the start of a block
    const SCase cases[] = {
        // Closed texts read as without a report.
        {"'a b, c' 'x'\n''",
         {{kString, "a b, c"}, {kString, "x"}, {kPunctuation, "\n"}, {kString, ""}},
         nullptr},
        {"'" + longText + "'\n", {{kString, longText}, {kPunctuation, "\n"}}, nullptr},
        {"'" + blockFill + "'x", {{kString, blockFill}, {kName, "x"}}, nullptr},
        // Cut off by a line end: the text up to it, without a carriage return right before it.
        {"1, 'Ann, 10\n2, 'Bob'", {{kNumber, "1"}, {kPunctuation, ","}}, "Ann, 10"},
        {"'Ann\r\n'", {}, "Ann"},
        {"'a\rb\r\r\n", {}, "a\rb\r"},
        {"'\n'", {}, ""},
        {"'" + longText + "\n'", {}, longText.c_str()},
        {"'" + blockFill + "\n'", {}, blockFill.c_str()},
        // Cut off by the end of the input: all of it, a last carriage return included.
        {"'Bob", {}, "Bob"},
        {"'Bob\r", {}, "Bob\r"},
        {"x '", {{kName, "x"}}, ""},
        {"'" + longText, {}, longText.c_str()},
    };
    for (const SCase& test : cases)
    {
        const std::string shownInput = Show({{0, test.input.substr(0, 40)}});
        std::istringstream input(test.input);
        CLexer lexer(&input);
        lexer.SetUnclosedTextReport(&ThrowUnclosedText);
        Lexemes lexemes;
        try
        {
            while (lexemes.size() < 100 && !lexer.AtEnd())
            {
                ++lexer;
                lexemes.emplace_back(lexer->kind, lexer->text);
            }
            EXPECT_EQ(test.reported, nullptr) << "nothing reported for " << shownInput;
            EXPECT_EQ(Show(lexemes), Show(test.before)) << shownInput;
        }
        catch (const SUnclosedText& unclosed)
        {
            ASSERT_NE(test.reported, nullptr) << "reported " << Show({{0, unclosed.text}});
            EXPECT_EQ(Show({{0, unclosed.text}}), Show({{0, test.reported}})) << shownInput;
            EXPECT_EQ(Show(lexemes), Show(test.before)) << shownInput;
        }
    }
}

// A report that returns leaves the cut-off text as the lexeme and the line end after it, and a
// lexer without a report lets texts run over line ends again.
TEST(LexerTest, AfterAReportThatReturnsTheLineEndFollows)
{
    g_UnclosedTexts.clear();
    const Lexemes expected = {{kString, "a\r"},     {kPunctuation, "\n"}, {kName, "b"},
                              {kString, " "},       {kName, "c"},         {kString, ""},
                              {kPunctuation, "\n"}, {kString, "d"}};
    EXPECT_EQ(Show(LexAll("'a\r\nb' 'c'\n'd", &RecordUnclosedText)), Show(expected));
    EXPECT_EQ(g_UnclosedTexts, (std::vector<std::string>{"a", "", "d"}));

    std::istringstream input("'a\nb\n'c\nd'");
    CLexer lexer(&input);
    lexer.SetUnclosedTextReport(&ThrowUnclosedText);
    EXPECT_THROW(++lexer, SUnclosedText);
    lexer.SetUnclosedTextReport(nullptr);
    Lexemes rest;
    for (int i = 0; i < 4; ++i)
    {
        ++lexer;
        rest.emplace_back(lexer->kind, lexer->text);
    }
    EXPECT_EQ(Show(rest),
              Show({{kPunctuation, "\n"}, {kName, "b"}, {kPunctuation, "\n"}, {kString, "c\nd"}}));
    EXPECT_TRUE(lexer.AtEnd());
}

TEST(LexerTest, NewLexemeIsEmptyAndNothingIsReadBeforeTheFirstAdvance)
{
    std::istringstream input("abc");
    CLexer lexer(&input);
    EXPECT_EQ(lexer->text, "");
    EXPECT_EQ(lexer->kind, QueryEvaluator::LEXEME_NONE);
    EXPECT_FALSE(lexer.AtEnd());
    EXPECT_EQ(input.tellg(), 0);
    ++lexer;
    EXPECT_EQ(lexer->text, "abc");
}

// The lexeme that ends with the input's last character is current with AtEnd already true, and
// advancing any number of times afterwards keeps it.
TEST(LexerTest, LastLexemeStaysCurrentAtTheEnd)
{
    struct SCase
    {
        const char* input;
        int advancesBeforeEnd;  // advances until AtEnd() first holds
        int kind;
        const char* last;
    };
    const SCase cases[] = {
        {"ab", 1, kName, "ab"},          {"ab cd", 2, kName, "cd"},
        {"ab\n", 2, kPunctuation, "\n"}, {"ab  \t", 2, kName, "ab"},
        {"ab\xE9", 2, kName, "ab"},      {"-7", 1, kNumber, "-7"},
        {"'x'", 1, kString, "x"},        {"'x", 1, kString, "x"},
        {")", 1, kPunctuation, ")"},     {"", 1, QueryEvaluator::LEXEME_NONE, ""},
    };
    for (const SCase& test : cases)
    {
        std::istringstream input(test.input);
        CLexer lexer(&input);
        for (int i = 1; i < test.advancesBeforeEnd; ++i)
        {
            ++lexer;
            EXPECT_FALSE(lexer.AtEnd()) << test.input << " advance " << i;
        }
        ++lexer;
        EXPECT_TRUE(lexer.AtEnd()) << test.input;
        EXPECT_TRUE(!lexer) << test.input;
        for (int i = 0; i < 3; ++i)
        {
            EXPECT_EQ(lexer->kind, test.kind) << test.input;
            EXPECT_EQ(lexer->text, test.last) << test.input;
            ++lexer;
        }
        EXPECT_TRUE(lexer.PastEnd()) << test.input;
    }
}

TEST(LexerTest, ComparisonOperatorsTestTextAndKind)
{
    std::istringstream input("Emp");
    CLexer lexer(&input);
    ++lexer;
    const SLexeme& lexeme = *lexer;
    EXPECT_TRUE(lexeme == "Emp");
    EXPECT_FALSE(lexeme == "emp");
    EXPECT_FALSE(lexeme == "Em");
    EXPECT_TRUE(lexeme != "EMP");
    EXPECT_TRUE(lexeme == kName);
    EXPECT_TRUE(lexeme != kNumber);
    EXPECT_FALSE(lexeme != kName);
}

struct SExpectFailure
{
    const char* input;
    int advances;
    const char* expected;
    const char* message;
};

TEST(LexerTest, ExpectByTextReportsExpectedAndFoundAndKeepsTheLexeme)
{
    const SExpectFailure cases[] = {
        {"B)", 1, ")", "')' was expected but found 'B'"},
        {"\n)", 1, ")", "')' was expected but found '\n'"},
        {"'x')", 1, "x'", "'x'' was expected but found 'x'"},
        {"'')", 1, ")", "')' was expected but found ''"},
        {"(", 1, "((", "'((' was expected but found '('"},
        {"100%s", 2, ")", "')' was expected but found '%'"},
    };
    for (const SExpectFailure& test : cases)
    {
        std::istringstream input(test.input);
        CLexer lexer(&input);
        for (int i = 0; i < test.advances; ++i)
        {
            ++lexer;
        }
        std::string before = lexer->text;
        try
        {
            lexer.Expect(test.expected);
            ADD_FAILURE() << "no exception for " << test.input;
        }
        catch (const CLexer::Exception_NotAsExpected& error)
        {
            EXPECT_EQ(error.GetMessage(), test.message);
            EXPECT_EQ(error.GetDescription(), std::string("Exception description:\n"
                                                          "File:\t\tLexer\n"
                                                          "Function:\t\n"
                                                          "Line:\t\t162\n"
                                                          "Message:\t") +
                                                  test.message + "\n");
        }
        EXPECT_EQ(lexer->text, before) << test.input;
    }
}

TEST(LexerTest, ExpectAdvancesOnAMatch)
{
    std::istringstream input("( a , 'b' )");
    CLexer lexer(&input);
    ++lexer;
    lexer.Expect("(");
    lexer.Expect(kName);
    lexer.Expect(",");
    lexer.Expect(kString);
    EXPECT_EQ(lexer->text, ")");
    lexer.Expect(")");
    EXPECT_TRUE(lexer.AtEnd());
}

TEST(LexerTest, ExpectByKindReportsTwoEmptyTexts)
{
    std::istringstream input("abc");
    CLexer lexer(&input);
    ++lexer;
    try
    {
        lexer.Expect(kNumber);
        FAIL() << "no exception";
    }
    catch (const CLexer::Exception_NotAsExpected& error)
    {
        EXPECT_EQ(error.GetDescription(),
                  "Exception description:\nFile:\t\tLexer\nFunction:\t\nLine:\t\t153\n"
                  "Message:\t'' was expected but found ''\n");
    }
    EXPECT_EQ(lexer->text, "abc");
    EXPECT_EQ(lexer->kind, kName);
}

// A lexeme that the last advance did not read again must not satisfy Expect a second time: a
// query that lacks its last ")" would otherwise pass.
TEST(LexerTest, ExpectFailsOnAStaleLexeme)
{
    std::istringstream input(")");
    CLexer lexer(&input);
    ++lexer;
    EXPECT_TRUE(lexer.AtEnd());
    lexer.Expect(")");
    EXPECT_TRUE(lexer.PastEnd());
    EXPECT_EQ(lexer->text, ")");
    try
    {
        lexer.Expect(")");
        FAIL() << "a stale lexeme matched";
    }
    catch (const CLexer::Exception_NotAsExpected& error)
    {
        EXPECT_EQ(error.GetMessage(), "')' was expected but found ')'");
    }
    EXPECT_THROW(lexer.Expect(kPunctuation), CLexer::Exception_NotAsExpected);
}

TEST(LexerTest, ReadLineTakesRawCharactersUpToTheNewline)
{
    std::istringstream input("q(  'a' , b)\n\n  T(x int)\nlast");
    CLexer lexer(&input);
    std::string line;
    lexer.ReadLine(line);
    EXPECT_EQ(line, "q(  'a' , b)");
    line.clear();
    lexer.ReadLine(line);
    EXPECT_EQ(line, "");
    lexer.ReadLine(line);
    EXPECT_EQ(line, "  T(x int)");
    EXPECT_EQ(lexer->kind, QueryEvaluator::LEXEME_NONE);
    // The newline is left as the look-ahead, so it is the next lexeme.
    ++lexer;
    EXPECT_EQ(lexer->text, "\n");
    ++lexer;
    EXPECT_EQ(lexer->text, "last");
    EXPECT_TRUE(lexer.AtEnd());
}

TEST(LexerTest, ReadLineDropsTheLookAheadAndKeepsTheCurrentLexeme)
{
    std::istringstream input("ab cd\xE9 ef\ngh");
    CLexer lexer(&input);
    ++lexer;
    std::string line;
    lexer.ReadLine(line);
    EXPECT_EQ(line, "cd\xE9 ef");
    EXPECT_EQ(lexer->text, "ab");
    line.clear();
    lexer.ReadLine(line);
    EXPECT_EQ(line, "gh");
    EXPECT_TRUE(lexer.AtEnd());
    line.clear();
    lexer.ReadLine(line);
    EXPECT_EQ(line, "");
}

TEST(LexerTest, SetInputContinuesOnTheNewStreamAfterOneAdvance)
{
    std::istringstream first("Emp(x int)\n");
    CLexer lexer(&first);
    while (!lexer.AtEnd())
    {
        ++lexer;
    }
    std::istringstream second("select (T");
    lexer.SetInput(&second);
    EXPECT_EQ(lexer->text, "\n");
    EXPECT_FALSE(lexer.AtEnd());
    ++lexer;
    EXPECT_EQ(lexer->text, "select");
    ++lexer;
    EXPECT_EQ(lexer->text, "(");
    ++lexer;
    EXPECT_EQ(lexer->text, "T");
    EXPECT_TRUE(lexer.AtEnd());
}

TEST(LexerTest, SetInputOnAnEmptyStreamKeepsTheOldLexeme)
{
    struct SCase
    {
        const char* old;
        const char* last;
    };
    const SCase cases[] = {{"T(a int)\n1", "1"}, {"T(a int)\n", "\n"}, {"x  ", "x"}};
    for (const SCase& test : cases)
    {
        std::istringstream first(test.old);
        CLexer lexer(&first);
        while (!lexer.AtEnd())
        {
            ++lexer;
        }
        std::istringstream empty("");
        lexer.SetInput(&empty);
        EXPECT_TRUE(lexer.AtEnd()) << test.old;
        ++lexer;
        ++lexer;
        EXPECT_EQ(lexer->text, test.last) << test.old;
        EXPECT_TRUE(lexer.PastEnd()) << test.old;
        EXPECT_THROW(lexer.Expect(test.last), CLexer::Exception_NotAsExpected) << test.old;
    }
}

}  // namespace

namespace
{

using QueryEvaluator::SSourcePosition;

// Every lexeme's place, "line:column", read the way the loader reads.
std::vector<std::string> PlacesOf(const std::string& text, int firstLine = 1)
{
    std::istringstream input(text);
    CLexer lexer(&input);
    lexer.SetFirstLine(firstLine);
    std::vector<std::string> places;
    for (++lexer; !lexer.PastEnd(); ++lexer)
    {
        const SSourcePosition position = lexer.GetPosition();
        places.push_back(std::to_string(position.line) + ":" + std::to_string(position.column));
    }
    return places;
}

std::string Joined(const std::vector<std::string>& places)
{
    std::string joined;
    for (const std::string& place : places)
    {
        joined += place + " ";
    }
    return joined;
}

// A line end is a lexeme at the end of its line; a string that holds line ends is placed at its
// opening quote and moves every lexeme after it down.
TEST(LexerTest, EveryLexemeKnowsItsLineAndColumn)
{
    struct SCase
    {
        const char* input;
        int firstLine;
        const char* places;
    };
    const SCase cases[] = {
        {"T(a int)", 1, "1:1 1:2 1:3 1:5 1:8 "},
        {"1, 'x'\n22,\t'y'\n", 1, "1:1 1:2 1:4 1:7 2:1 2:3 2:5 2:8 "},
        {"\n\n  a", 1, "1:1 2:1 3:3 "},
        {"a\r\nb", 1, "1:1 1:3 2:1 "},
        {"'one\ntwo' x\ny", 1, "1:1 2:6 2:7 3:1 "},
        {"'a\n\n\nb'c", 1, "1:1 4:3 "},
        {"x\n'y\nz", 1, "1:1 1:2 2:1 "},
        {"T(a int)\n1", 7, "7:1 7:2 7:3 7:5 7:8 7:9 8:1 "},
        {"\xC3\xA9 b", 1, "1:4 "},
    };
    for (const SCase& test : cases)
    {
        EXPECT_EQ(Joined(PlacesOf(test.input, test.firstLine)), test.places) << test.input;
    }
}

// Blocks are read 64 KiB at a time: lexemes on both sides of a block's end keep their places.
TEST(LexerTest, PlacesHoldAcrossBlocks)
{
    std::string text;
    for (int line = 1; line <= 30000; ++line)
    {
        text += std::to_string(line) + ", 'a\nb'\n";
    }
    const std::vector<std::string> places = PlacesOf(text);
    ASSERT_EQ(places.size(), 4u * 30000);
    for (int line = 1; line <= 30000; line += 997)
    {
        const size_t first = 4 * static_cast<size_t>(line - 1);
        const std::string row = std::to_string(2 * line - 1);
        const int comma = static_cast<int>(std::to_string(line).size()) + 1;
        EXPECT_EQ(places[first], row + ":1") << line;
        EXPECT_EQ(places[first + 1], row + ":" + std::to_string(comma)) << line;
        EXPECT_EQ(places[first + 2], row + ":" + std::to_string(comma + 2)) << line;
        EXPECT_EQ(places[first + 3], std::to_string(2 * line) + ":3") << line;
    }
}

// Where a report about input that ended too early points: just after the last lexeme, or at a
// last line end itself.
TEST(LexerTest, EndPositionIsJustAfterTheLastLexeme)
{
    struct SCase
    {
        const char* input;
        int line;
        int column;
    };
    const SCase cases[] = {
        {"ab", 1, 3},   {"ab  ", 1, 3}, {"x\nab", 2, 3},   {"ab\n", 1, 3},
        {"'ab'", 1, 5}, {"'ab", 1, 4},  {"'a\nbc'", 2, 4}, {"'a\nbc", 2, 3},
    };
    for (const SCase& test : cases)
    {
        std::istringstream input(test.input);
        CLexer lexer(&input);
        while (!lexer.PastEnd())
        {
            ++lexer;
        }
        const SSourcePosition end = lexer.GetEndPosition();
        EXPECT_EQ(end.line, test.line) << test.input;
        EXPECT_EQ(end.column, test.column) << test.input;
    }
}

TEST(LexerTest, SkipToEndCountsTheLinesLeftAndKeepsTheLexeme)
{
    struct SCase
    {
        const char* input;
        int advances;
        int lastLine;
    };
    const SCase cases[] = {
        {"a\nb\nc", 1, 3}, {"a\nb\nc\n", 1, 3},  {"a\n", 2, 1},  {"a", 1, 1},
        {"a\n\n\n", 1, 3}, {"a 'x\ny'\n", 1, 2}, {"a\nb", 3, 2}, {"", 0, 0},
    };
    for (const SCase& test : cases)
    {
        std::istringstream input(test.input);
        CLexer lexer(&input);
        for (int i = 0; i < test.advances; ++i)
        {
            ++lexer;
        }
        const SSourcePosition before = lexer.GetPosition();
        const std::string text = lexer->text;
        EXPECT_EQ(lexer.SkipToEnd(), test.lastLine) << test.input;
        EXPECT_EQ(lexer->text, text) << test.input;
        EXPECT_EQ(lexer.GetPosition().line, before.line) << test.input;
        EXPECT_EQ(lexer.GetPosition().column, before.column) << test.input;
    }
}

}  // namespace
