#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "common/Exception.h"
#include "input/CharacterClasses.h"
#include "input/Lexer.h"
#include "input/SourceMap.h"

namespace
{

using QueryEvaluator::CLexer;
using QueryEvaluator::EErrorKind;
using QueryEvaluator::ELexemeKind;
using QueryEvaluator::SLexeme;
using QueryEvaluator::SSourceSpan;

const ELexemeKind kNone = ELexemeKind::NONE;
const ELexemeKind kName = ELexemeKind::NAME;
const ELexemeKind kNumber = ELexemeKind::NUMBER;
const ELexemeKind kString = ELexemeKind::STRING;
const ELexemeKind kPunctuation = ELexemeKind::PUNCTUATION;

using Lexemes = std::vector<std::pair<ELexemeKind, std::string>>;

// Every lexeme of the text, read the way the loader reads: advance until an advance finds
// nothing.
Lexemes LexAll(const std::string& text)
{
    std::istringstream input(text);
    CLexer lexer(&input);
    Lexemes lexemes;
    for (++lexer; !lexer.AtEnd() && lexemes.size() < 1000; ++lexer)
    {
        lexemes.emplace_back(lexer->kind, lexer->text);
    }
    return lexemes;
}

std::string Show(const Lexemes& lexemes)
{
    std::string shown;
    for (const auto& lexeme : lexemes)
    {
        shown += std::to_string(static_cast<int>(lexeme.first)) + "[";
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
    for (int value = 0; value < 256; ++value)
    {
        char c = static_cast<char>(value);
        bool alphabetic = (value >= 0x41 && value <= 0x5A) || (value >= 0x61 && value <= 0x7A);
        bool numeric = (value >= 0x30 && value <= 0x39) || value == 0x2D;
        bool whitespace = value <= 0x20 && value != 0x0A;
        whitespace = whitespace || value >= 0x80;
        EXPECT_EQ(QueryEvaluator::IsAlphabetic(c), alphabetic) << value;
        EXPECT_EQ(QueryEvaluator::IsNumeric(c), numeric) << value;
        EXPECT_EQ(QueryEvaluator::IsNameCharacter(c), alphabetic || numeric || value == '.')
            << value;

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
            ELexemeKind kind = alphabetic ? kName : numeric ? kNumber : kPunctuation;
            EXPECT_EQ(Show(lexemes),
                      Show({{kPunctuation, "("}, {kind, std::string(1, c)}, {kPunctuation, ")"}}))
                << value;
        }
    }
}

TEST(LexerTest, TextsThatMustEndWithTheirLineReportWhereNot)
{
    struct SCase
    {
        std::string input;
        Lexemes before;        // read before the error
        const char* reported;  // nullptr: nothing is reported; else the error's text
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
        const std::string shownInput = Show({{kNone, test.input.substr(0, 40)}});
        std::istringstream input(test.input);
        CLexer lexer(&input);
        lexer.SetTextsEndWithTheirLine(true);
        Lexemes lexemes;
        try
        {
            for (++lexer; !lexer.AtEnd() && lexemes.size() < 100; ++lexer)
            {
                lexemes.emplace_back(lexer->kind, lexer->text);
            }
            EXPECT_EQ(test.reported, nullptr) << "nothing reported for " << shownInput;
            EXPECT_EQ(Show(lexemes), Show(test.before)) << shownInput;
        }
        catch (const Common::Exception& unclosed)
        {
            ASSERT_NE(test.reported, nullptr) << unclosed.GetMessage();
            EXPECT_EQ(unclosed.GetKind(), EErrorKind::UNCLOSED_TEXT);
            EXPECT_EQ(Show({{kNone, unclosed.GetArgument(0)}}), Show({{kNone, test.reported}}))
                << shownInput;
            EXPECT_EQ(Show(lexemes), Show(test.before)) << shownInput;
        }
    }
}

// The text's place is its opening quote; once texts may run over line ends again, the lexer
// goes on after the text that was cut off.
TEST(LexerTest, AfterAnUnclosedTextTheLexerGoesOn)
{
    std::istringstream input("x 'a\nb\n'c\nd'");
    CLexer lexer(&input);
    lexer.SetSource("in.txt", 0, 1);
    lexer.SetTextsEndWithTheirLine(true);
    ++lexer;
    try
    {
        ++lexer;
        FAIL() << "no error";
    }
    catch (const Common::Exception& error)
    {
        EXPECT_EQ(error.GetMessage(), "Text 'a' is not closed on its line.");
        EXPECT_EQ(error.GetSpan().file, "in.txt");
        EXPECT_EQ(error.GetSpan().position.column, 3);
        EXPECT_EQ(error.GetSpan().offset, 2u);
    }
    lexer.SetTextsEndWithTheirLine(false);
    Lexemes rest;
    for (int i = 0; i < 4; ++i)
    {
        ++lexer;
        rest.emplace_back(lexer->kind, lexer->text);
    }
    EXPECT_EQ(Show(rest),
              Show({{kPunctuation, "\n"}, {kName, "b"}, {kPunctuation, "\n"}, {kString, "c\nd"}}));
    ++lexer;
    EXPECT_TRUE(lexer.AtEnd());
}

// Inside a header's parentheses a line end is a blank: an input that ends there names the last
// lexeme before it, placed just after it, and the lines keep their numbers.
TEST(LexerTest, LineEndsCanBeBlanks)
{
    std::istringstream input("T(a int,\n\n  b int\n");
    CLexer lexer(&input);
    lexer.SetSource("in.txt", 100, 5);
    ++lexer;
    ++lexer;
    lexer.SetLineEndsAreBlanks(true);
    Lexemes lexemes;
    for (++lexer; !lexer.AtEnd(); ++lexer)
    {
        lexemes.emplace_back(lexer->kind, lexer->text);
    }
    EXPECT_EQ(
        Show(lexemes),
        Show({{kName, "a"}, {kName, "int"}, {kPunctuation, ","}, {kName, "b"}, {kName, "int"}}));
    EXPECT_EQ(lexer->text, "int");
    const SSourceSpan end = lexer.GetSpan();
    EXPECT_EQ(end.position.line, 7);
    EXPECT_EQ(end.position.column, 8);
    EXPECT_EQ(end.length, 0u);
    EXPECT_EQ(end.offset, 100u + 17);
    try
    {
        lexer.Expect(")");
        FAIL() << "a stale lexeme matched";
    }
    catch (const Common::Exception& error)
    {
        EXPECT_EQ(error.GetMessage(), "')' was expected but found 'int'");
        EXPECT_TRUE(error.GetContext().atEnd);
    }
}

TEST(LexerTest, NewLexemeIsEmptyAndNothingIsReadBeforeTheFirstAdvance)
{
    std::istringstream input("abc");
    CLexer lexer(&input);
    EXPECT_EQ(lexer->text, "");
    EXPECT_EQ(lexer->kind, kNone);
    EXPECT_FALSE(lexer.AtEnd());
    EXPECT_EQ(input.tellg(), 0);
    ++lexer;
    EXPECT_EQ(lexer->text, "abc");
}

// Once an advance finds no lexeme, AtEnd() holds and the last lexeme stays current, stale,
// however often the lexer advances; a stale lexeme matches nothing.
TEST(LexerTest, LastLexemeStaysCurrentAndStaleAtTheEnd)
{
    struct SCase
    {
        const char* input;
        int lexemes;
        ELexemeKind kind;
        const char* last;
    };
    const SCase cases[] = {
        {"ab", 1, kName, "ab"},     {"ab cd", 2, kName, "cd"},  {"ab\n", 2, kPunctuation, "\n"},
        {"ab  \t", 1, kName, "ab"}, {"ab\xE9", 1, kName, "ab"}, {"-7", 1, kNumber, "-7"},
        {"'x'", 1, kString, "x"},   {"'x", 1, kString, "x"},    {")", 1, kPunctuation, ")"},
        {"", 0, kNone, ""},
    };
    for (const SCase& test : cases)
    {
        std::istringstream input(test.input);
        CLexer lexer(&input);
        for (int i = 1; i <= test.lexemes; ++i)
        {
            ++lexer;
            EXPECT_FALSE(lexer.AtEnd()) << test.input << " advance " << i;
        }
        if (test.lexemes > 0)
        {
            EXPECT_TRUE(lexer.Is(test.last)) << test.input;
        }
        for (int i = 0; i < 3; ++i)
        {
            ++lexer;
            EXPECT_TRUE(lexer.AtEnd()) << test.input;
            EXPECT_EQ(lexer->kind, test.kind) << test.input;
            EXPECT_EQ(lexer->text, test.last) << test.input;
            EXPECT_FALSE(lexer.Is(test.last)) << test.input;
            EXPECT_FALSE(lexer.IsKind(test.kind)) << test.input;
            EXPECT_FALSE(lexer.IsPunctuation(test.last)) << test.input;
        }
    }
}

TEST(LexerTest, MatchesTestTextAndKind)
{
    std::istringstream input("Emp ',' ,");
    CLexer lexer(&input);
    ++lexer;
    const SLexeme& lexeme = *lexer;
    EXPECT_TRUE(lexeme.Is("Emp"));
    EXPECT_FALSE(lexeme.Is("emp"));
    EXPECT_FALSE(lexeme.Is("Em"));
    EXPECT_TRUE(lexer.Is("Emp"));
    EXPECT_TRUE(lexer.IsKind(kName));
    EXPECT_FALSE(lexer.IsKind(kNumber));
    ++lexer;
    // A quoted comma is a text, no separator.
    EXPECT_TRUE(lexer.Is(","));
    EXPECT_FALSE(lexer.IsPunctuation(","));
    ++lexer;
    EXPECT_TRUE(lexer.IsPunctuation(","));
}

struct SExpectFailure
{
    const char* input;
    int advances;
    const char* expected;
    const char* message;
};

std::string Report(const std::string& message)
{
    return "Exception description:\nFile:\t\tLexer\nFunction:\t\nLine:\t\t162\nMessage:\t" +
           message + "\n";
}

TEST(LexerTest, ExpectByTextReportsExpectedAndFoundAndKeepsTheLexeme)
{
    const SExpectFailure cases[] = {
        {"B)", 1, ")", "')' was expected but found 'B'"},
        // A line end is named as a diagnostic writes it, so that the report keeps its lines.
        {"\n)", 1, ")", "')' was expected but found '\\n'"},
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
        catch (const Common::Exception& error)
        {
            EXPECT_EQ(error.GetKind(), EErrorKind::NOT_AS_EXPECTED);
            EXPECT_EQ(error.GetMessage(), test.message);
            EXPECT_EQ(error.GetDescription(), Report(test.message));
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
    lexer.Expect("a");
    lexer.Expect(",");
    lexer.Expect("b");
    EXPECT_EQ(lexer->text, ")");
    lexer.Expect(")");
    EXPECT_TRUE(lexer.AtEnd());
}

// A lexeme that the last advance did not read again must not satisfy Expect a second time: a
// query that lacks its last ")" would otherwise pass.
TEST(LexerTest, ExpectFailsOnAStaleLexeme)
{
    std::istringstream input(")");
    CLexer lexer(&input);
    ++lexer;
    EXPECT_FALSE(lexer.AtEnd());
    lexer.Expect(")");
    EXPECT_TRUE(lexer.AtEnd());
    EXPECT_EQ(lexer->text, ")");
    try
    {
        lexer.Expect(")");
        FAIL() << "a stale lexeme matched";
    }
    catch (const Common::Exception& error)
    {
        EXPECT_EQ(error.GetMessage(), "')' was expected but found ')'");
        EXPECT_TRUE(error.GetContext().atEnd);
        EXPECT_FALSE(error.GetContext().last);
        EXPECT_EQ(error.GetSpan().length, 0u);
        EXPECT_EQ(error.GetContext().lexeme.length, 1u);
    }
}

// A lexer over a query text joined from lines of a file places its lexemes through the map, and
// a lexeme missing at the query's end just after its last lexeme, even while that one is
// current.
TEST(LexerTest, QueryLexemesArePlacedThroughTheMap)
{
    const std::string query = "select(T, EQ(a, 1))";
    QueryEvaluator::CSourceMap map;
    map.AddLine(0, 0);
    map.AddLine(10, 12);  // "select(T, " then "EQ(a, 1))" on the next line, after a CRLF
    std::istringstream input(query);
    CLexer lexer(&input);
    lexer.SetSource("q.txt", &map);
    EXPECT_EQ(lexer.GetSpan().position.line, 1);  // nothing read: the query's start
    for (int i = 0; i < 5; ++i)
    {
        ++lexer;
    }
    EXPECT_EQ(lexer->text, "EQ");
    SSourceSpan span = lexer.GetSpan();
    EXPECT_EQ(span.file, "q.txt");
    EXPECT_EQ(span.position.line, 2);
    EXPECT_EQ(span.position.column, 1);
    EXPECT_EQ(span.offset, 12u);
    EXPECT_EQ(span.length, 2u);
    while (!lexer.Is(")") || lexer->offset != query.size() - 1)
    {
        ++lexer;
    }
    EXPECT_TRUE(lexer.GetContext().last);
    span = lexer.GetMissingSpan();
    EXPECT_EQ(span.position.line, 2);
    EXPECT_EQ(span.position.column, 10);
    EXPECT_EQ(span.length, 0u);
    EXPECT_EQ(span.offset, 12u + 9);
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
    lexer.SetSource("in.txt", 0, firstLine);
    std::vector<std::string> places;
    for (++lexer; !lexer.AtEnd(); ++lexer)
    {
        const SSourcePosition position = lexer.GetSpan().position;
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
        while (!lexer.AtEnd())
        {
            ++lexer;
        }
        const SSourcePosition end = lexer.GetSpan().position;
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
        const SSourcePosition before = lexer.GetSpan().position;
        const std::string text = lexer->text;
        EXPECT_EQ(lexer.SkipToEnd(), test.lastLine) << test.input;
        EXPECT_EQ(lexer->text, text) << test.input;
        EXPECT_EQ(lexer.GetSpan().position.line, before.line) << test.input;
        EXPECT_EQ(lexer.GetSpan().position.column, before.column) << test.input;
    }
}

}  // namespace
