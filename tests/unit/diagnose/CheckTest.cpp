// --check: what each comparison is said to yield, and the summary and exit code.

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "RunRaeval.h"

namespace
{

// Runs the check on a file holding text: the messages of its diagnostics, without the places,
// excerpts and hints, and the summary line.
std::string CheckMessages(const std::string& text, int& exitCode, std::string& summary)
{
    const std::string name = testing::TempDir() + "raeval_check_" +
                             testing::UnitTest::GetInstance()->current_test_info()->name() + ".txt";
    std::ofstream(name, std::ios::binary) << text;
    std::ostringstream out, err;
    exitCode = RunRaeval({"--check", name}, out, err);
    std::remove(name.c_str());
    std::istringstream lines(out.str());
    std::string messages;
    for (std::string line; std::getline(lines, line);)
    {
        if (line.compare(0, name.size(), name) == 0)
        {
            messages += line.substr(line.find(": ", name.size() + 1) + 2) + "\n";
        }
        summary = line;
    }
    return messages;
}

const char kTable[] = "\n\nEmp(id int, name char(8), dept int)\n1, 'Ann', 10\n";

// A comparison of an int with a text compares as its right operand's type, reading the other
// operand as 0 or ''; with no column of that type it yields one value for every record.
TEST(CheckTest, ComparisonsSayWhatTheyYield)
{
    struct SCase
    {
        const char* condition;
        const char* message;
    };
    const SCase cases[] = {
        {"EQ(dept, '')", "EQ(dept,'') compares an int with a text: it is always true"},
        {"EQ(dept, 'x')", "EQ(dept,'x') compares an int with a text: it is always false"},
        {"GT(name, 3)", "GT(name,3) compares a text with an int: it is always false"},
        {"LT(name, 3)", "LT(name,3) compares a text with an int: it is always true"},
        {"EQ(name, dept)",
         "EQ(name,dept) compares a text with an int: 'name' always reads as 0 in it"},
        {"LT('9', dept)", "LT('9',dept) compares a text with an int: '9' always reads as 0 in it"},
        {"EQ('a', 'a')", "EQ('a','a') compares two constants: it is always true"},
        {"GT(1, 2)", "GT(1,2) compares two constants: it is always false"},
        {"NEQ(1, 'x')", "NEQ(1,'x') compares two constants: it is always true"},
        {"LTE(id, id)", "LTE(id,id) compares the column 'id' with itself: it is always true"},
        {"NEQ(name, name)",
         "NEQ(name,name) compares the column 'name' with itself: it is always false"},
        {"EQ(id, dept)", ""},
        {"EQ(name, '12')", ""},
    };
    for (const SCase& test : cases)
    {
        int exitCode = -1;
        std::string summary;
        const std::string messages = CheckMessages(
            std::string("select(Emp, ") + test.condition + ")" + kTable, exitCode, summary);
        const std::string expected =
            *test.message == '\0' ? std::string() : "warning: " + std::string(test.message) + "\n";
        EXPECT_EQ(messages, expected) << test.condition;
        EXPECT_EQ(exitCode, expected.empty() ? 0 : 1) << test.condition;
    }
}

TEST(CheckTest, SummaryCountsInSingularAndPlural)
{
    struct SCase
    {
        std::string text;
        const char* summary;
        int exitCode;  // 0 clean, 1 with warnings only, 2 with an error
    };
    const SCase cases[] = {
        {std::string("Emp") + kTable, "0 errors, 0 warnings", 0},
        {std::string("select(Emp, EQ(1, 1))") + kTable, "0 errors, 1 warning", 1},
        {std::string("select(Emp, EQ(1, 1)) x") + kTable, "0 errors, 2 warnings", 1},
        {std::string("Emq") + kTable, "1 error, 0 warnings", 2},
        {"Emp\n\nEmp(id int)\nx\n1\n99999999999\n", "1 error, 1 warning", 2},
    };
    for (const SCase& test : cases)
    {
        int exitCode = -1;
        std::string summary;
        CheckMessages(test.text, exitCode, summary);
        EXPECT_EQ(summary, test.summary) << test.text;
        EXPECT_EQ(exitCode, test.exitCode) << test.text;
    }
}

}  // namespace
