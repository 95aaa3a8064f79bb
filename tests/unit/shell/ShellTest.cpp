// The session's parts: when typed lines make a whole query, and a session of tables loaded
// apart from the queries evaluated over them, placed where their lines stand.

#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/Session.h"
#include "shell/QueryLines.h"
#include "shell/Shell.h"

namespace
{

using QueryEvaluator::CEvaluation;
using QueryEvaluator::CQueryLines;
using QueryEvaluator::CSession;
using QueryEvaluator::CShell;
using QueryEvaluator::CStreamLineSource;
using QueryEvaluator::SEvaluationSettings;
using QueryEvaluator::SShellSettings;

struct SLinesCase
{
    std::vector<std::string> lines;
    bool begun;
    bool whole;
};

// Parentheses count outside texts only; a quote written twice inside a text leaves it open.
const SLinesCase kLinesCases[] = {
    {{}, false, false},
    {{"", "  \t"}, false, false},
    {{"Emp"}, true, true},
    {{"  Emp  "}, true, true},
    {{"select(Emp,"}, true, false},
    {{"select(Emp,", "  EQ(id, 1))"}, true, true},
    {{"select(Emp, EQ(name, ')'))"}, true, true},
    {{"select(Emp, EQ(name, '('))"}, true, true},
    {{"select(Emp, EQ(name, 'it''s (')"}, true, false},
    {{"select(Emp, EQ(name, 'it''s (')", ")"}, true, true},
    {{"select(Emp, EQ(name, 'it''s (')))"}, true, true},
    // A text that runs over the line end, as in a file's query block: its ')' do not count.
    {{"select(Emp, EQ(name, 'a", "))"}, true, false},
    {{"select(Emp, EQ(name, 'a", "b'))"}, true, true},
    {{"select(Emp, EQ(name, ''))"}, true, true},
    {{"'"}, true, false},
    // A ')' too many ends the query whatever follows; the parser says what is wrong.
    {{"Emp)"}, true, true},
    {{"Emp) union("}, true, true},
    {{"Emp Dept"}, true, true},
};

TEST(ShellTest, QueryIsWholeWhenItsParenthesesCloseOutsideTexts)
{
    for (const SLinesCase& testCase : kLinesCases)
    {
        CQueryLines lines;
        std::string shown;
        for (const std::string& line : testCase.lines)
        {
            lines.Add(line);
            shown += line + "|";
        }
        EXPECT_EQ(lines.IsBegun(), testCase.begun) << shown;
        EXPECT_EQ(lines.IsWhole(), testCase.whole) << shown;
        EXPECT_EQ(lines.GetLines(), testCase.lines) << shown;
        lines.Clear();
        EXPECT_FALSE(lines.IsBegun()) << shown;
        EXPECT_TRUE(lines.GetLines().empty()) << shown;
    }
}

// Loads the text as an input file into the session; whether it loaded.
bool LoadFile(CSession& session, const std::string& name, const std::string& text)
{
    std::unique_ptr<CEvaluation> load = session.NewLoad(name);
    std::istringstream input(text);
    if (!load->Read(input))
    {
        return false;
    }
    session.Adopt(std::move(load));
    return true;
}

bool LoadTables(CSession& session, const std::string& name, const std::string& text)
{
    std::unique_ptr<CEvaluation> load = session.NewLoad(name);
    std::istringstream input(text);
    if (!load->ReadTables(input))
    {
        return false;
    }
    session.Adopt(std::move(load));
    return true;
}

std::vector<std::string> TableNames(const CSession& session)
{
    std::vector<std::string> names;
    for (const QueryEvaluator::CTable* table : session.GetTables())
    {
        names.push_back(table->GetName() + ":" + std::to_string(table->GetRecordCount()));
    }
    return names;
}

TEST(ShellTest, LaterLoadsReplaceTablesOfTheirNamesInPlace)
{
    CSession session{SEvaluationSettings()};
    ASSERT_TRUE(LoadFile(session, "in.txt",
                         "Emp\n\nEmp(id int)\n1\n2\n\nDept(did int)\n10\n\nEmp(id int)\n3\n"));
    // A file that names a table twice gives the later one.
    EXPECT_EQ(TableNames(session), (std::vector<std::string>{"Emp:1", "Dept:1"}));
    ASSERT_TRUE(LoadTables(session, "more.txt", "Proj(pid int)\n7\n\nDept(did int, x int)\n"));
    EXPECT_EQ(TableNames(session), (std::vector<std::string>{"Emp:1", "Dept:0", "Proj:1"}));
    EXPECT_EQ(session.FindTable("Dept")->GetAttributeCount(), 2);
    EXPECT_EQ(session.FindTable("Nope"), nullptr);
    // A file of tables that holds a query block fails on its first line, and changes nothing.
    EXPECT_FALSE(LoadTables(session, "bad.txt", "Emp\n\nEmp(id int)\n"));
    EXPECT_EQ(TableNames(session), (std::vector<std::string>{"Emp:1", "Dept:0", "Proj:1"}));
}

TEST(ShellTest, QueryAloneIsPlacedOnItsOwnLinesOverTheSessionsTables)
{
    CSession session{SEvaluationSettings()};
    ASSERT_TRUE(LoadTables(session, "t.txt", "Emp(id int, name char(4))\n1, 'Ann'\n2, 'Bo'\n"));
    std::unique_ptr<CEvaluation> good =
        session.Evaluate("<stdin>", {"select(Emp,", "  GT(id, 1))"}, 7, 40, true);
    ASSERT_EQ(good->GetError(), nullptr);
    EXPECT_EQ(good->GetResult().GetRecordCount(), 1u);
    EXPECT_EQ(good->GetInputs(), session.GetTables());

    std::unique_ptr<CEvaluation> bad =
        session.Evaluate("<stdin>", {"project(Emp,", "", "  nmae)"}, 7, 40, true);
    ASSERT_NE(bad->GetError(), nullptr);
    const QueryEvaluator::SSourceSpan& span = bad->GetError()->GetSpan();
    EXPECT_EQ(span.file, "<stdin>");
    EXPECT_EQ(span.position.line, 9);
    EXPECT_EQ(span.position.column, 3);
    // Line 7 is 12 bytes and a line end, line 8 empty: line 9 starts at byte 54.
    EXPECT_EQ(span.offset, 56u);

    // The hints name the session's tables, not the file's layout.
    const std::string typed = std::string(6, '\n') + "project(Emp,\n\n  nmae)\n";
    QueryEvaluator::CSourceLines lines("<stdin>", &typed);
    const QueryEvaluator::SDiagnostic diagnostic = bad->GetErrorDiagnostic(lines);
    EXPECT_EQ(diagnostic.hints, (std::vector<std::string>{"did you mean 'name'?",
                                                          "'Emp' has the columns 'id', 'name'"}));
    std::unique_ptr<CEvaluation> missing = session.Evaluate("<stdin>", {"Emq"}, 1, 0, true);
    ASSERT_NE(missing->GetError(), nullptr);
    EXPECT_EQ(missing->GetErrorDiagnostic(lines).hints,
              (std::vector<std::string>{"did you mean 'Emp'?", "the tables are 'Emp'"}));
    CSession empty{SEvaluationSettings()};
    std::unique_ptr<CEvaluation> none = empty.Evaluate("<stdin>", {"Emp"}, 1, 0, true);
    ASSERT_NE(none->GetError(), nullptr);
    EXPECT_EQ(none->GetErrorDiagnostic(lines).hints,
              (std::vector<std::string>{"no table is loaded"}));
}

// The shell over streams: each result as it comes, a command's mistake at its operand.
TEST(ShellTest, RunsQueriesAndCommandsFromAStream)
{
    CSession session{SEvaluationSettings()};
    ASSERT_TRUE(LoadTables(session, "t.txt", "T(a int)\n1\n2\n"));
    std::ostringstream out, err;
    CShell shell(session, out, err, SShellSettings{});
    std::istringstream typed("T\n.schema  'U'\nselect(T,\n  EQ(a, 2))\n.quit\nT\n");
    CStreamLineSource source(typed);
    shell.Run(source);
    EXPECT_EQ(out.str(), "a\n-\n1\n2\n(2 records)\na\n-\n2\n(1 record)\n");
    EXPECT_EQ(err.str(),
              "<stdin>:2:10: error: no table 'U' is loaded\n"
              "  2 | .schema  'U'\n"
              "    |          ^~~\n"
              "hint: the tables are 'T'\n");
    EXPECT_TRUE(shell.HasFailed());
    EXPECT_TRUE(shell.HasQuit());
}

}  // namespace
