// --compare over the classic mistakes, each against its correct query, on tables of which only
// the schemas are given: each must get a counterexample, written to a file that shows the
// difference when read again, and shrunk so that no record of it can go.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "RunRaeval.h"
#include "plan/PlanEvaluator.h"
#include "plan/QueryFile.h"
#include "compare/ResultComparison.h"

namespace
{

using QueryEvaluator::CPlanEvaluator;
using QueryEvaluator::CQueryFile;
using QueryEvaluator::CResultComparison;
using Strings = std::vector<std::string>;

// Schemas only: no table holds a record.
const char kSchemas[] =
    "Emp(id int, name char(12), dept int, salary int)\n\n"
    "Dept(did int, dname char(12))\n\n"
    "Takes(sid int, cid int)\n\n"
    "Course(ccid int, cdept int)\n";

struct SMistake
{
    const char* what;
    const char* reference;
    const char* answer;
};

const SMistake kMistakes[] = {
    {"LT for LTE", "select(Emp, LTE(salary, 50000))", "select(Emp, LT(salary, 50000))"},
    {"GT for GTE on texts", "project(select(Emp, GTE(name, 'M')), name)",
     "project(select(Emp, GT(name, 'M')), name)"},
    {"a dropped condition", "select(Emp, AND(GT(salary, 40000), EQ(dept, 10)))",
     "select(Emp, GT(salary, 40000))"},
    {"AND for OR", "select(Emp, OR(GT(salary, 40000), EQ(dept, 10)))",
     "select(Emp, AND(GT(salary, 40000), EQ(dept, 10)))"},
    {"swapped minus operands", "minus(project(Emp, dept), project(Dept, did))",
     "minus(project(Dept, did), project(Emp, dept))"},
    {"union for minus", "minus(project(Emp, dept), project(Dept, did))",
     "union(project(Emp, dept), project(Dept, did))"},
    {"a missing join condition", "project(select(product(Emp, Dept), EQ(dept, did)), name, dname)",
     "project(product(Emp, Dept), name, dname)"},
    {"some for every",
     "minus(project(Takes, sid),"
     " project(minus(product(project(Takes, sid), project(Course, ccid)), Takes), sid))",
     "project(select(product(Takes, Course), EQ(cid, ccid)), sid)"},
    {"some for only",
     "minus(project(Takes, sid),"
     " project(select(product(Takes, Course), AND(EQ(cid, ccid), NEQ(cdept, 10))), sid))",
     "project(select(product(Takes, Course), AND(EQ(cid, ccid), EQ(cdept, 10))), sid)"},
    {"a self-join without its inequality",
     "project(select(product(Emp, rename(Emp, E2(id2, name2, dept2, salary2))),"
     " AND(EQ(dept, dept2), NEQ(id, id2))), name)",
     "project(select(product(Emp, rename(Emp, E2(id2, name2, dept2, salary2))),"
     " EQ(dept, dept2)), name)"},
};

// A file's query and tables read from text, and the query's result over them.
struct SEvaluated
{
    CQueryFile file;
    std::unique_ptr<CPlanEvaluator> run;

    explicit SEvaluated(const std::string& text)
    {
        std::istringstream input(text);
        file.Read(input);
        file.BuildPlan();
        run = std::make_unique<CPlanEvaluator>(file.GetPlan(), file.GetInputs());
    }
};

// Whether two queries give different relations over the tables of an input file's text.
bool Differ(const std::string& reference, const std::string& answer, const std::string& tables)
{
    SEvaluated first(reference + "\n\n" + tables);
    SEvaluated second(answer + "\n\n" + tables);
    return !CResultComparison(false).Compare(first.run->Evaluate(), second.run->Evaluate());
}

std::string ReadFile(const std::filesystem::path& path)
{
    std::ifstream input(path);
    std::ostringstream text;
    text << input.rdbuf();
    return text.str();
}

// Record lines of an input file's table section: every line after a header or a record.
std::vector<size_t> RecordLines(const Strings& lines)
{
    std::vector<size_t> records;
    for (size_t i = 1; i < lines.size(); ++i)
    {
        const bool tableSection = std::find(lines.begin(), lines.begin() + i, "") !=
                                  lines.begin() + static_cast<std::ptrdiff_t>(i);
        if (tableSection && !lines[i].empty() && !lines[i - 1].empty())
        {
            records.push_back(i);
        }
    }
    return records;
}

std::string Joined(const Strings& lines, size_t first, size_t skipped)
{
    std::string text;
    for (size_t i = first; i < lines.size(); ++i)
    {
        text += i == skipped ? "" : lines[i] + "\n";
    }
    return text;
}

class CompareModeTest : public testing::Test
{
protected:
    void SetUp() override
    {
        m_Folder = std::filesystem::temp_directory_path() /
                   ("raeval-compare-" + std::to_string(::getpid()));
        std::filesystem::create_directories(m_Folder);
    }
    void TearDown() override { std::filesystem::remove_all(m_Folder); }

    std::string WriteInput(const char* name, const std::string& query) const
    {
        const std::filesystem::path path = m_Folder / name;
        std::ofstream(path) << query << "\n\n" << kSchemas;
        return path.string();
    }

    std::filesystem::path m_Folder;
};

// For each mistake, --compare must find tables on which the answer differs and write them with
// the answer's query. Read back independently, the file's query is the answer's and the
// reference's query over its tables gives another relation; and no record of it can go without
// the difference going too, as shrinking promises.
TEST_F(CompareModeTest, EveryClassicMistakeHasAReproducingMinimalCounterexample)
{
    for (const SMistake& mistake : kMistakes)
    {
        SCOPED_TRACE(mistake.what);
        const std::string counterexample = (m_Folder / "counterexample.txt").string();
        std::filesystem::remove(counterexample);
        std::ostringstream out, err;
        const int exitCode = RunRaeval({"--compare", "--counterexample", counterexample,
                                        WriteInput("reference.txt", mistake.reference),
                                        WriteInput("answer.txt", mistake.answer)},
                                       out, err);
        EXPECT_EQ(1, exitCode) << out.str() << err.str();
        EXPECT_EQ("", err.str());
        EXPECT_NE(std::string::npos, out.str().find("\nCounterexample, found after ")) << out.str();

        Strings lines;
        std::istringstream written(ReadFile(counterexample));
        for (std::string line; std::getline(written, line);)
        {
            lines.push_back(line);
        }
        ASSERT_GE(lines.size(), 3u);
        EXPECT_EQ(mistake.answer, lines[0]);
        EXPECT_EQ("", lines[1]);
        const std::string tables = Joined(lines, 2, lines.size());
        EXPECT_TRUE(Differ(mistake.reference, mistake.answer, tables)) << tables;
        for (size_t record : RecordLines(lines))
        {
            EXPECT_FALSE(Differ(mistake.reference, mistake.answer, Joined(lines, 2, record)))
                << "without line " << record + 1 << " of\n"
                << tables;
        }
    }
}

}  // namespace
