// Located diagnostics: the names suggested for a misspelt one, the form of a diagnostic, the
// lines read again for it, and the hints chosen by a report's message.

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "diagnose/Diagnostic.h"
#include "diagnose/FileHints.h"
#include "plan/QueryFile.h"
#include "diagnose/ReportHints.h"
#include "input/SourceLines.h"
#include "diagnose/Suggest.h"

namespace
{

using QueryEvaluator::CQueryFile;
using QueryEvaluator::CSourceLines;
using QueryEvaluator::SDiagnostic;

// A file of the test's own, removed when the test ends.
class CTempFile
{
public:
    explicit CTempFile(const std::string& text)
        : m_Name(testing::TempDir() + "raeval_diagnostic_" +
                 testing::UnitTest::GetInstance()->current_test_info()->name() + ".txt")
    {
        std::ofstream(m_Name, std::ios::binary) << text;
    }
    ~CTempFile() { std::remove(m_Name.c_str()); }
    const std::string& Name() const { return m_Name; }

private:
    std::string m_Name;
};

TEST(DiagnosticTest, EditDistanceCountsInsertionsDeletionsReplacementsAndSwaps)
{
    struct SCase
    {
        const char* first;
        const char* second;
        int distance;
    };
    const SCase cases[] = {
        {"", "", 0},
        {"abc", "", 3},
        {"", "abc", 3},
        {"select", "selct", 1},
        {"projet", "project", 1},
        {"GE", "GTE", 1},
        {"kitten", "sitting", 3},
        {"Select", "select", 1},
        {"ab", "ba", 1},
        {"nmae", "name", 1},
        {"abc", "ca", 3},
    };
    for (const SCase& test : cases)
    {
        EXPECT_EQ(QueryEvaluator::EditDistance(test.first, test.second), test.distance)
            << test.first << " " << test.second;
    }
}

TEST(DiagnosticTest, ClosestNamePrefersCaseThenFewestEdits)
{
    const std::vector<std::string> forms = {"select", "project", "rename",
                                            "union",  "minus",   "product"};
    struct SCase
    {
        const char* word;
        std::vector<std::string> candidates;
        const char* closest;
    };
    const SCase cases[] = {
        {"selct", forms, "select"},
        {"Select", forms, "select"},
        {"projet", forms, "project"},
        {"PRODUCT", forms, "product"},
        {"minsu", forms, "minus"},
        {"select", forms, ""},
        {"join", forms, ""},
        {"x", {"a", "b"}, ""},
        {"ab", {"a", "b"}, "a"},
        {"nme", {"name", "nme2"}, "name"},
        {"emp", {"Dept", "Emp"}, "Emp"},
        {"", {"a"}, ""},
        // A suggestion is near for the word's length: two edits of three bytes are not.
        {"age", {"id", "name", "dept"}, ""},
        {"nmae", {"id", "name", "dept"}, "name"},
        {"salry", {"id", "salary"}, "salary"},
        {"dpt", {"id", "dept"}, "dept"},
    };
    for (const SCase& test : cases)
    {
        EXPECT_EQ(QueryEvaluator::ClosestName(test.word, test.candidates), test.closest)
            << test.word;
    }
}

std::string Written(const SDiagnostic& diagnostic, const std::string& fileName,
                    const std::string& shownName = "in.txt")
{
    CSourceLines lines(fileName);
    std::ostringstream out;
    QueryEvaluator::WriteDiagnostic(out, shownName, diagnostic, lines);
    return out.str();
}

SDiagnostic Diagnostic(int line, int column, int length,
                       SDiagnostic::ESeverity severity = SDiagnostic::ERROR)
{
    SDiagnostic diagnostic;
    diagnostic.severity = severity;
    diagnostic.span.position = {line, column};
    diagnostic.span.length = static_cast<size_t>(length);
    diagnostic.message = "M";
    return diagnostic;
}

// The marks stand under the lexeme however the line is indented or what bytes come before.
TEST(DiagnosticTest, MarksLineUpUnderTheLexeme)
{
    CTempFile file("abc def\r\n\tx\tyy\n\xC3\xA9t\xC3\xA9 zz\nlast");
    struct SCase
    {
        int line;
        int column;
        int length;
        const char* marks;
    };
    const SCase cases[] = {
        {1, 5, 3, "    ^~~"},    // the carriage return is not part of the line
        {1, 1, 0, "^"},          // a point
        {1, 8, 0, "       ^"},   // just after the line's end
        {1, 6, 9, "     ^~"},    // cut at the line's end
        {1, 40, 2, "       ^"},  // past the end: at the end
        {2, 4, 2, "\t \t^~"},    // tabs stay tabs
        {3, 7, 2, "    ^~"},     // one blank per character of UTF-8
        {4, 1, 4, "^~~~"},       // the last line, without a line end
    };
    for (const SCase& test : cases)
    {
        const std::string written =
            Written(Diagnostic(test.line, test.column, test.length), file.Name());
        const std::string marks = written.substr(written.rfind(" | ") + 3);
        EXPECT_EQ(marks, std::string(test.marks) + "\n") << test.line << ":" << test.column;
    }
}

TEST(DiagnosticTest, WritesTheFormThatCompilersUse)
{
    CTempFile file(std::string(9, '\n') + "ten, 'x'\n");
    SDiagnostic warning = Diagnostic(10, 6, 3, SDiagnostic::WARNING);
    warning.hints = {"first", "second"};
    EXPECT_EQ(Written(warning, file.Name()),
              "in.txt:10:6: warning: M\n"
              "  10 | ten, 'x'\n"
              "     |      ^~~\n"
              "hint: first\n"
              "hint: second\n");
    SDiagnostic placeless;
    placeless.message = "Two\nlines";
    placeless.hints = {"h"};
    EXPECT_EQ(Written(placeless, file.Name()), "in.txt: error: Two\\nlines\nhint: h\n");
    // A line that cannot be read again: the place without the excerpt.
    EXPECT_EQ(Written(Diagnostic(12, 1, 1), file.Name()), "in.txt:12:1: error: M\n");
    EXPECT_EQ(Written(Diagnostic(1, 1, 1), "/dev/null", "-"), "-:1:1: error: M\n");
    EXPECT_EQ(Written(Diagnostic(1, 1, 1), file.Name() + ".missing"), "in.txt:1:1: error: M\n");
}

TEST(DiagnosticTest, SourceLinesReadForwardAndAgainFromTheStart)
{
    CTempFile file("one\r\ntwo\n\nfour");
    CSourceLines lines(file.Name());
    std::string line;
    const struct
    {
        int number;
        bool found;
        const char* text;
    } reads[] = {{2, true, "two"}, {2, true, "two"}, {4, true, "four"}, {1, true, "one"},
                 {3, true, ""},    {5, false, ""},   {0, false, ""},    {4, true, "four"}};
    for (const auto& read : reads)
    {
        line = "stale";
        EXPECT_EQ(lines.GetLine(read.number, line), read.found) << read.number;
        if (read.found)
        {
            EXPECT_EQ(line, read.text) << read.number;
        }
    }
}

TEST(DiagnosticTest, DiagnosticsSortByPlaceWarningsFirst)
{
    std::vector<SDiagnostic> diagnostics = {
        Diagnostic(3, 1, 0), Diagnostic(1, 9, 0, SDiagnostic::WARNING),
        Diagnostic(3, 1, 0, SDiagnostic::WARNING), Diagnostic(1, 2, 0, SDiagnostic::WARNING)};
    QueryEvaluator::SortDiagnostics(diagnostics);
    std::string order;
    for (const SDiagnostic& diagnostic : diagnostics)
    {
        order += std::to_string(diagnostic.span.position.line) + ":" +
                 std::to_string(diagnostic.span.position.column) +
                 (diagnostic.severity == SDiagnostic::ERROR ? "E " : "W ");
    }
    EXPECT_EQ(order, "1:2W 1:9W 3:1W 3:1E ");
}

// Errors of other kinds than the one that ended reading, placed where it stopped, get their
// hints from their kind and arguments; an error of no kind gets none.
TEST(DiagnosticTest, HintsFollowTheKindOfAnError)
{
    const std::string text = "T\n\nT(a int, b char(2), c int)\n1, Ann Lee, 10\n";
    CTempFile input(text);
    CQueryFile file(input.Name());
    std::istringstream stream(text);
    EXPECT_THROW(file.Read(stream), Common::Exception);
    QueryEvaluator::SSourceSpan span;
    span.file = input.Name();
    span.position = {4, 4};
    span.length = 3;
    using QueryEvaluator::EErrorKind;
    struct SCase
    {
        Common::Exception error;
        std::vector<std::string> hints;
    };
    const SCase cases[] = {
        {Common::Exception(EErrorKind::NOT_AS_EXPECTED, {",", "Lee"}, span),
         {"a text with blanks is written in single quotes: 'Ann Lee'"}},
        {Common::Exception(EErrorKind::ILLEGAL_TYPE, {"integer", "a"}, span),
         {"did you mean 'int'?", "a column's type is int or char(N), in lower case"}},
        {Common::Exception(EErrorKind::ILLEGAL_TYPE, {"VARCHAR", "a"}, span),
         {"did you mean 'char(N)'? N is the most bytes that a text of the column holds",
          "a column's type is int or char(N), in lower case"}},
        {Common::Exception(EErrorKind::UNCLOSED_TEXT, {"Ann"}, span),
         {"a text ends with a single quote on its own line; a quote inside a text is written "
          "twice: 'O''Brien'"}},
        {Common::Exception("Some report of no kind.", "X", "", 1), {}},
    };
    for (const SCase& test : cases)
    {
        CSourceLines lines(input.Name());
        const SDiagnostic diagnostic =
            QueryEvaluator::ExplainError(test.error, &file, nullptr, lines);
        const std::string message = test.error.GetMessage();
        EXPECT_EQ(diagnostic.message, message);
        EXPECT_EQ(diagnostic.hints, test.hints) << message;
        if (test.error.HasKind())
        {
            EXPECT_EQ(diagnostic.span.position.line, 4) << message;
            EXPECT_EQ(diagnostic.span.position.column, 4) << message;
        }
    }
    CSourceLines lines(input.Name());
    const Common::Exception missing(EErrorKind::FILE_NOT_FOUND, {"x.txt"});
    EXPECT_EQ(QueryEvaluator::ExplainError(missing, nullptr, nullptr, lines).span.position.line, 0);
}

TEST(DiagnosticTest, UnderscoreAndDoubleQuoteHintsRebuildWhatWasMeant)
{
    EXPECT_EQ(QueryEvaluator::UnderscoreHint("project(T, first", "_name, x)"),
              "'_' is not a name character, so 'first_name' reads as 'first' followed by '_'; "
              "write names with letters, digits, '.' and '-'");
    EXPECT_EQ(QueryEvaluator::UnderscoreHint("T(a int, b", "_c int)"),
              QueryEvaluator::UnderscoreHint("b", "_c"));
    EXPECT_EQ(QueryEvaluator::DoubleQuoteHint("\"Ann Lee\"))"),
              "a text is written in single quotes: 'Ann Lee'");
    EXPECT_EQ(QueryEvaluator::DoubleQuoteHint("\"open"),
              "a text is written in single quotes: 'open'");
    // Without the line, as from a pipe, nothing is left to rebuild.
    EXPECT_EQ(QueryEvaluator::DoubleQuoteHint(""), "a text is written in single quotes");
    EXPECT_EQ(QueryEvaluator::DoubleQuoteHint("\""), "a text is written in single quotes");
    EXPECT_EQ(QueryEvaluator::BlankTextHint("1, Ann Lee , 3", 8),
              "a text with blanks is written in single quotes: 'Ann Lee'");
    EXPECT_EQ(QueryEvaluator::BlankTextHint("Ann Lee", 5),
              "a text with blanks is written in single quotes: 'Ann Lee'");
}

}  // namespace

// A header line is recognised by its first column's type word, which a line may end inside of.
// The lines are long enough to live on the heap, where reading past their end would show.
TEST(DiagnosticTest, HeaderLinesAreToldByTheirFirstTypeWord)
{
    const struct
    {
        const char* line;
        bool header;
    } cases[] = {
        {"Employees(identifier int, name char(20))", true},
        {"Employees(identifier char", true},
        {"Employees(identifier int", true},
        {"Employees(identifier in", false},
        {"Employees(identifier ch", false},
        {"Employees(identifier integer)", false},
        {"Employees(identifier int_2)", false},
        {"Employees (  identifier\tint )", true},
        {"Employees(identifier)", false},
        {"select(Employees, EQ(a, 1))", false},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(QueryEvaluator::IsHeaderLine(c.line), c.header) << c.line;
    }
}
