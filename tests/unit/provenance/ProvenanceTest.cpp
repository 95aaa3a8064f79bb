// --why and --why-not as the library answers them: the records and patterns they read, the
// input records that take part in a result record, and where the records that could have given
// a missing one were dropped.

#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/Evaluation.h"
#include "provenance/Provenance.h"

namespace
{

using QueryEvaluator::CEvaluation;
using QueryEvaluator::SEvaluationSettings;
using QueryEvaluator::SRecordPattern;

// The tables of every case below, under the query; the first record of Emp is on line 4.
const char kTables[] =
    "\n\n"
    "Emp(id int, name char(8), dept int, salary int)\n"
    "1, 'Ann', 10, 52000\n"  // 4
    "2, 'Bob', 20, 48000\n"  // 5
    "3, 'Cy', 10, 61000\n"   // 6
    "4, 'Dee', 20, 45000\n"  // 7
    "1, 'Ann', 10, 52000\n"  // 8: a duplicate
    "\n"
    "Dept(did int, dname char(8))\n"
    "10, 'Sales'\n"    // 11
    "20, 'Support'\n"  // 12
    "30, 'Legal'\n"    // 13
    "\n"
    "Badge(holder char(8))\n"
    "'Ann'\n"  // 16
    "'Cy'\n"   // 17
    "'Ann'\n"  // 18
    "\n"
    "Empty(a int)\n";

SRecordPattern Pattern(const std::string& text)
{
    SRecordPattern pattern;
    std::string problem;
    EXPECT_TRUE(QueryEvaluator::ParseRecordPattern(text, true, pattern, problem)) << problem;
    return pattern;
}

// An evaluation of the query over the tables, as --why runs it: observed, on two threads.
std::unique_ptr<CEvaluation> Evaluated(const std::string& query)
{
    SEvaluationSettings settings;
    settings.observe = true;
    settings.execution = QueryEvaluator::CExecution(2);
    auto evaluation = std::make_unique<CEvaluation>("in.txt", settings);
    std::istringstream input(query + kTables);
    EXPECT_TRUE(evaluation->Evaluate(input)) << query;
    return evaluation;
}

std::string Why(const std::string& query, const std::string& record)
{
    const std::unique_ptr<CEvaluation> evaluation = Evaluated(query);
    const QueryEvaluator::SWhyAnswer answer =
        QueryEvaluator::ExplainWhy(*evaluation, Pattern(record));
    if (!answer.inResult)
    {
        std::string nearest = "not in the result; nearest:";
        for (const std::string& near : answer.nearest)
        {
            nearest += " " + near;
        }
        return nearest + "\n";
    }
    std::ostringstream text;
    QueryEvaluator::WriteWhy(text, *evaluation, answer);
    return text.str();
}

std::string WhyNot(const std::string& query, const std::string& pattern)
{
    const std::unique_ptr<CEvaluation> evaluation = Evaluated(query);
    const QueryEvaluator::SWhyNotAnswer answer =
        QueryEvaluator::ExplainWhyNot(*evaluation, Pattern(pattern));
    if (!answer.matching.empty())
    {
        return "in the result: " + std::to_string(answer.matching.size()) + "\n";
    }
    std::ostringstream text;
    QueryEvaluator::WriteWhyNot(text, *evaluation, answer);
    return text.str();
}

TEST(ProvenanceTest, RecordsAndPatternsReadAsPrinted)
{
    struct SCase
    {
        const char* text;
        bool wildcards;
        const char* printed;  // as the output file prints it, or the problem
    };
    const SCase cases[] = {
        {"'Ann',52000", false, "'Ann',52000"},
        {" 'Ann' ,\t-5 ", false, "'Ann',-5"},
        {"'',''", false, "'',''"},
        {"'it''s'", false, "'it''s'"},
        {"'O'Neil',3", false, "'O''Neil',3"},  // a quote that no comma follows stands for itself
        {"'a,b',''''", false, "'a,b',''''"},
        {"-2147483648,2147483647", false, "-2147483648,2147483647"},
        {"", false, ""},
        {"  ", false, ""},
        {"_,'Bob',_", true, "_,'Bob',_"},
        {"_", false, "expected a number or a text between single quotes at: _"},
        {"Ann", true, "expected a number, a text between single quotes or _ at: Ann"},
        {"'Ann',", false, "expected a number or a text between single quotes after the last comma"},
        {"'Ann", false, "a text is not closed: 'Ann"},
        {"'Ann'x,1", false, "a text is not closed: 'Ann'x,1"},
        {"1 2", false, "expected a comma at: 2"},
        {"5-3", false, "expected a comma at: -3"},
        {"2147483648", false, "2147483648 is not an int (-2147483648 to 2147483647)"},
        {"-", false, "expected a number or a text between single quotes at: -"},
    };
    for (const SCase& test : cases)
    {
        SRecordPattern pattern;
        std::string problem;
        const bool read =
            QueryEvaluator::ParseRecordPattern(test.text, test.wildcards, pattern, problem);
        EXPECT_EQ(read ? pattern.Print() : problem, test.printed) << test.text;
    }
}

TEST(ProvenanceTest, FitsTheResultsColumns)
{
    const std::unique_ptr<CEvaluation> evaluation = Evaluated("project(Emp, name, id)");
    const QueryEvaluator::CTable& result = evaluation->GetResult();
    EXPECT_EQ(QueryEvaluator::FitProblem(Pattern("'Ann',1"), result), "");
    EXPECT_EQ(QueryEvaluator::FitProblem(Pattern("_,_"), result), "");
    // Too long for char(8): it fits, and matches nothing.
    EXPECT_EQ(QueryEvaluator::FitProblem(Pattern("'Bartholomew',1"), result), "");
    EXPECT_EQ(QueryEvaluator::FitProblem(Pattern("'Ann'"), result),
              "1 value for 2 columns (name char(8), id int)");
    EXPECT_EQ(QueryEvaluator::FitProblem(Pattern(""), result),
              "0 values for 2 columns (name char(8), id int)");
    EXPECT_EQ(QueryEvaluator::FitProblem(Pattern("'Ann',1,2"), result),
              "3 values for 2 columns (name char(8), id int)");
    EXPECT_EQ(QueryEvaluator::FitProblem(Pattern("1,_"), result),
              "value 1, 1, is a number, and column name is char(8)");
    EXPECT_EQ(QueryEvaluator::FitProblem(Pattern("_,'1'"), result),
              "value 2, '1', is a text, and column id is int");
}

// Every input record of some derivation, by table and line; through each node, how many.
TEST(ProvenanceTest, WhyListsEveryRecordOfEveryDerivation)
{
    // Both copies of a duplicate; the records that a projection merges.
    EXPECT_EQ(Why("project(Emp, name)", "'Ann'"),
              "in.txt:4: Emp 1,'Ann',10,52000\n"
              "in.txt:8: Emp 1,'Ann',10,52000\n"
              "\n"
              "project(Emp,name): 1 record, from 2 input records\n"
              "  Emp: 2 records, input table\n");
    EXPECT_EQ(Why("project(Emp, dept)", "10"),
              "in.txt:4: Emp 1,'Ann',10,52000\n"
              "in.txt:6: Emp 3,'Cy',10,61000\n"
              "in.txt:8: Emp 1,'Ann',10,52000\n"
              "\n"
              "project(Emp,dept): 1 record, from 3 input records\n"
              "  Emp: 3 records, input table\n");
    // A join: one record of each side; grouped by table in the file's order, whatever the
    // query's.
    EXPECT_EQ(
        Why("project(select(product(Dept, Emp), EQ(dept, did)), dname, name)", "'Support','Dee'"),
        "in.txt:7: Emp 4,'Dee',20,45000\n"
        "in.txt:12: Dept 20,'Support'\n"
        "\n"
        "project(select(product(Dept,Emp),EQ(dept,did)),dname,name): 1 record, from 2 "
        "input records\n"
        "  select(product(Dept,Emp),EQ(dept,did)): 1 record, from 2 input records\n"
        "    Dept: 1 record, input table\n"
        "    Emp: 1 record, input table\n");
    // Both sides of a union; a difference's left operand only, and what its right one lacks.
    EXPECT_EQ(Why("minus(union(project(Emp, name), project(Badge, holder)), "
                  "project(select(Emp, GT(salary, 50000)), name))",
                  "'Bob'"),
              "in.txt:5: Emp 2,'Bob',20,48000\n"
              "minus(union(project(Emp,name),project(Badge,holder)),project(select(Emp,GT("
              "salary,50000)),name)): no record of project(select(Emp,GT(salary,50000)),name) "
              "equals 'Bob'\n"
              "\n"
              "minus(union(project(Emp,name),project(Badge,holder)),project(select(Emp,GT(salary,"
              "50000)),name)): 1 record, from 1 input record\n"
              "  union(project(Emp,name),project(Badge,holder)): 1 record, from 1 input record\n"
              "    project(Emp,name): 1 record, from 1 input record\n"
              "      Emp: 1 record, input table\n"
              "    project(Badge,holder): 0 records, from 0 input records\n"
              "      Badge: 0 records, input table\n"
              "  project(select(Emp,GT(salary,50000)),name): 0 records, from 0 input records\n"
              "    select(Emp,GT(salary,50000)): 0 records, from 0 input records\n"
              "      Emp: 0 records, input table\n");
    EXPECT_EQ(Why("union(project(Emp, name), project(Badge, holder))", "'Cy'"),
              "in.txt:6: Emp 3,'Cy',10,61000\n"
              "in.txt:17: Badge 'Cy'\n"
              "\n"
              "union(project(Emp,name),project(Badge,holder)): 1 record, from 2 input records\n"
              "  project(Emp,name): 1 record, from 1 input record\n"
              "    Emp: 1 record, input table\n"
              "  project(Badge,holder): 1 record, from 1 input record\n"
              "    Badge: 1 record, input table\n");
    // A difference above a projection: several of its records take part.
    EXPECT_EQ(Why("project(minus(project(Emp, name, dept), project(select(Emp, EQ(dept, 10)), "
                  "name, dept)), dept)",
                  "20"),
              "in.txt:5: Emp 2,'Bob',20,48000\n"
              "in.txt:7: Emp 4,'Dee',20,45000\n"
              "minus(project(Emp,name,dept),project(select(Emp,EQ(dept,10)),name,dept)): no "
              "record of project(select(Emp,EQ(dept,10)),name,dept) equals any of its 2 records "
              "that take part\n"
              "\n"
              "project(minus(project(Emp,name,dept),project(select(Emp,EQ(dept,10)),name,dept)),"
              "dept): 1 record, from 2 input records\n"
              "  minus(project(Emp,name,dept),project(select(Emp,EQ(dept,10)),name,dept)): 2 "
              "records, from 2 input records\n"
              "    project(Emp,name,dept): 2 records, from 2 input records\n"
              "      Emp: 2 records, input table\n"
              "    project(select(Emp,EQ(dept,10)),name,dept): 0 records, from 0 input records\n"
              "      select(Emp,EQ(dept,10)): 0 records, from 0 input records\n"
              "        Emp: 0 records, input table\n");
    // A record of the result that is not there, and its nearest.
    EXPECT_EQ(Why("project(Emp, name, dept)", "'Ann',20"),
              "not in the result; nearest: 'Ann',10\n");
    EXPECT_EQ(Why("project(Emp, name, dept)", "'Al',20"),
              "not in the result; nearest: 'Bob',20 'Dee',20\n");
    EXPECT_EQ(Why("project(Emp, name)", "'Zed'"), "not in the result; nearest:\n");
    EXPECT_EQ(Why("project(Emp, name)", "'Anne'"), "not in the result; nearest: 'Ann'\n");
    EXPECT_EQ(Why("project(Emp, name)", "'Bartholomew'"), "not in the result; nearest:\n");
    // A result without columns holds one empty record, which every input record gives.
    EXPECT_EQ(Why("project(Badge,)", ""),
              "in.txt:16: Badge 'Ann'\n"
              "in.txt:17: Badge 'Cy'\n"
              "in.txt:18: Badge 'Ann'\n"
              "\n"
              "project(Badge): 1 record, from 3 input records\n"
              "  Badge: 3 records, input table\n");
}

// A product keeps both copies of a duplicate. A renamed table read in two places gathers what
// both want of it; a node read by a renamed table's name counts only what that place wants.
TEST(ProvenanceTest, WhyThroughARenamedTableReadTwice)
{
    EXPECT_EQ(Why("product(rename(select(Badge, NEQ(holder, 'Cy')), B(x)), project(select(Emp, "
                  "GT(salary, 60000)), name))",
                  "'Ann','Cy'"),
              "in.txt:6: Emp 3,'Cy',10,61000\n"
              "in.txt:16: Badge 'Ann'\n"
              "in.txt:18: Badge 'Ann'\n"
              "\n"
              "product(B,project(select(Emp,GT(salary,60000)),name)): 2 records, from 3 input "
              "records\n"
              "  B: 2 records, from 2 input records\n"
              "    select(Badge,NEQ(holder,'Cy')): 2 records, from 2 input records\n"
              "      Badge: 2 records, input table\n"
              "  project(select(Emp,GT(salary,60000)),name): 1 record, from 1 input record\n"
              "    select(Emp,GT(salary,60000)): 1 record, from 1 input record\n"
              "      Emp: 1 record, input table\n");

    const std::unique_ptr<CEvaluation> twice =
        Evaluated("product(rename(Badge, B(x)), select(B, EQ(x, 'Cy')))");
    const QueryEvaluator::SWhyAnswer both =
        QueryEvaluator::ExplainWhy(*twice, Pattern("'Ann','Cy'"));
    ASSERT_TRUE(both.inResult);
    std::ostringstream path;
    QueryEvaluator::WriteWhy(path, *twice, both);
    EXPECT_EQ(path.str(),
              "in.txt:16: Badge 'Ann'\n"
              "in.txt:17: Badge 'Cy'\n"
              "in.txt:18: Badge 'Ann'\n"
              "\n"
              "product(B,select(B,EQ(x,'Cy'))): 2 records, from 3 input records\n"
              "  B: 3 records, from 3 input records\n"
              "    Badge: 3 records, input table\n"
              "  select(B,EQ(x,'Cy')): 1 record, from 1 input record\n"
              "    B: 1 record, the renamed table\n");
    // The path as data: the records of each node that take part.
    const QueryEvaluator::CPlan& plan = twice->GetFile().GetPlan();
    const size_t select = plan.IndexOf(plan.GetRoot()->GetChild(1));
    EXPECT_EQ(both.nodeRecords[select], (std::vector<size_t>{0}));
    EXPECT_EQ(both.reached[select], 1u);
}

// One case of each kind, with its one clear answer.
TEST(ProvenanceTest, WhyNotNamesWhereTheLastCandidatesWereDropped)
{
    struct SCase
    {
        const char* query;
        const char* pattern;
        const char* answer;
    };
    const SCase cases[] = {
        // A selection's condition, with the value it compared.
        {"project(select(Emp, GTE(salary, 50000)), name)", "'Bob'",
         "dropped by: select(Emp,GTE(salary,50000))\n"
         "in.txt:5: Emp 2,'Bob',20,48000\n"
         "rejected 2,'Bob',20,48000: GTE(salary,50000) is false: salary is 48000\n"},
        // A join's condition: the pair as the product's record.
        {"project(select(product(Emp, Dept), EQ(dept, did)), name, dname)", "'Bob','Sales'",
         "dropped by: select(product(Emp,Dept),EQ(dept,did))\n"
         "in.txt:5: Emp 2,'Bob',20,48000\n"
         "in.txt:11: Dept 10,'Sales'\n"
         "rejected 2,'Bob',20,48000,10,'Sales': EQ(dept,did) is false: dept is 20, did is 10\n"},
        // A projection that merges: one rejected record stands for two input records.
        {"select(project(Emp, dept), GT(dept, 10))", "10",
         "dropped by: select(project(Emp,dept),GT(dept,10))\n"
         "in.txt:4: Emp 1,'Ann',10,52000\n"
         "in.txt:6: Emp 3,'Cy',10,61000\n"
         "in.txt:8: Emp 1,'Ann',10,52000\n"
         "rejected 10: GT(dept,10) is false: dept is 10\n"},
        // A difference's right operand, and its records equal to them.
        {"minus(project(Emp, name), project(Badge, holder))", "'Ann'",
         "dropped by: minus(project(Emp,name),project(Badge,holder))\n"
         "in.txt:4: Emp 1,'Ann',10,52000\n"
         "in.txt:8: Emp 1,'Ann',10,52000\n"
         "equal in the right operand project(Badge,holder):\n"
         "in.txt:16: Badge 'Ann'\n"
         "in.txt:18: Badge 'Ann'\n"},
        // A value that no input record holds, under the input table's own column name.
        {"project(rename(Emp, E(eid, ename)), ename)", "'Zed'",
         "in.txt:3: no record of Emp has name 'Zed'\n"},
        // Through a product, only the side that lacks it.
        {"product(project(Emp, name), Dept)", "'Ann',_,'HR'",
         "in.txt:10: no record of Dept has dname 'HR'\n"},
        {"product(project(Emp, name), Dept)", "'Zed',40,_",
         "in.txt:3: no record of Emp has name 'Zed'\n"
         "\n"
         "in.txt:10: no record of Dept has did 40\n"},
        // A value that cannot be in its column, two values for one column, an empty table.
        {"project(Emp, name)", "'Bartholomew'",
         "in.txt:3: no record of Emp has name 'Bartholomew'\n"},
        {"project(Emp, name, name)", "'Ann','Bob'",
         "in.txt:3: no record of Emp has name 'Ann' and name 'Bob'\n"},
        {"Empty", "_", "in.txt:20: Empty has no records\n"},
        // Both operands of a union, each with its own answer; one answer per table and values.
        {"union(project(select(Emp, EQ(dept, 10)), name), project(select(Emp, GT(salary, "
         "60000)), name))",
         "'Bob'",
         "dropped by: select(Emp,EQ(dept,10))\n"
         "in.txt:5: Emp 2,'Bob',20,48000\n"
         "rejected 2,'Bob',20,48000: EQ(dept,10) is false: dept is 20\n"
         "\n"
         "dropped by: select(Emp,GT(salary,60000))\n"
         "in.txt:5: Emp 2,'Bob',20,48000\n"
         "rejected 2,'Bob',20,48000: GT(salary,60000) is false: salary is 48000\n"},
        {"union(project(Emp, name), project(Emp, name))", "'Zed'",
         "in.txt:3: no record of Emp has name 'Zed'\n"},
        // The comparisons that decided a condition: both of a false OR, the operand of NOT,
        // and a column read as the other type.
        {"select(Emp, OR(EQ(dept, 30), GT(salary, 60000)))", "2,_,_,_",
         "dropped by: select(Emp,OR(EQ(dept,30),GT(salary,60000)))\n"
         "in.txt:5: Emp 2,'Bob',20,48000\n"
         "rejected 2,'Bob',20,48000: EQ(dept,30) is false: dept is 20; GT(salary,60000) is "
         "false: salary is 48000\n"},
        {"select(Emp, AND(EQ(dept, 20), NOT(EQ(name, 'Bob'))))", "_,'Bob',_,_",
         "dropped by: select(Emp,AND(EQ(dept,20),NOT(EQ(name,'Bob'))))\n"
         "in.txt:5: Emp 2,'Bob',20,48000\n"
         "rejected 2,'Bob',20,48000: EQ(name,'Bob') is true: name is 'Bob'\n"},
        {"select(Emp, EQ(name, 5))", "1,_,_,_",
         "dropped by: select(Emp,EQ(name,5))\n"
         "in.txt:4: Emp 1,'Ann',10,52000\n"
         "in.txt:8: Emp 1,'Ann',10,52000\n"
         "rejected 1,'Ann',10,52000: EQ(name,5) is false: name is 'Ann', read as 0\n"
         "rejected 1,'Ann',10,52000: EQ(name,5) is false: name is 'Ann', read as 0\n"},
        // The highest operation that dropped them, not one below it.
        {"select(select(Emp, LT(salary, 60000)), EQ(dept, 10))", "_,'Bob',_,_",
         "dropped by: select(select(Emp,LT(salary,60000)),EQ(dept,10))\n"
         "in.txt:5: Emp 2,'Bob',20,48000\n"
         "rejected 2,'Bob',20,48000: EQ(dept,10) is false: dept is 20\n"},
        {"select(select(Emp, LT(salary, 50000)), EQ(dept, 10))", "_,'Cy',_,_",
         "dropped by: select(Emp,LT(salary,50000))\n"
         "in.txt:6: Emp 3,'Cy',10,61000\n"
         "rejected 3,'Cy',10,61000: LT(salary,50000) is false: salary is 61000\n"},
        // A record the result holds is no question.
        {"project(Emp, name)", "'Ann'", "in the result: 1\n"},
        {"Emp", "1,_,_,_", "in the result: 2\n"},
    };
    for (const SCase& test : cases)
    {
        EXPECT_EQ(WhyNot(test.query, test.pattern), test.answer)
            << test.query << " " << test.pattern;
    }
}

// A selection or a join keeps its first rejections and counts the rest.
TEST(ProvenanceTest, WhyNotCountsTheRejectionsItDoesNotShow)
{
    const std::string answer = WhyNot("select(product(Emp, Dept), LT(did, 0))", "_,_,_,_,_,_");
    EXPECT_EQ(answer.substr(0, answer.find('\n')),
              "dropped by: select(product(Emp,Dept),LT(did,0))");
    size_t rejections = 0;
    for (size_t at = answer.find("\nrejected "); at != std::string::npos;
         at = answer.find("\nrejected ", at + 1))
    {
        ++rejections;
    }
    EXPECT_EQ(rejections, QueryEvaluator::kRejectionsKept);
    EXPECT_NE(answer.find("\nrejected 1,'Ann',10,52000,10,'Sales': LT(did,0) is false: did is "
                          "10\nrejected 1,'Ann',10,52000,20,'Support':"),
              std::string::npos);
    EXPECT_NE(answer.find("\nand 5 more rejected\n"), std::string::npos);  // 5 by 3, less 10
}

}  // namespace
