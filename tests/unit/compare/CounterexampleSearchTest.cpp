// The counterexample search: deterministic, shrinking what it finds, telling bags from sets, and
// finding nothing where the queries are equivalent.
#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>

#include "compare/CounterexampleSearch.h"
#include "plan/QueryFile.h"
#include "output/TablePrint.h"
#include "compare/ValueDomains.h"

namespace
{

using QueryEvaluator::CCounterexampleSearch;
using QueryEvaluator::CPlan;
using QueryEvaluator::CQueryFile;
using QueryEvaluator::CValueDomains;

const char kSchemas[] =
    "Emp(id int, name char(12), dept int, salary int)\n\n"
    "Dept(did int, dname char(12))\n\n"
    "Takes(sid int, cid int)\n\n"
    "Wide(c1 int, c2 int, c3 int, c4 int, c5 int, c6 int, c7 int, c8 int, c9 int, c10 int)\n";

// A search over two query texts and the schemas.
struct SSearch
{
    CQueryFile reference;
    CQueryFile answer;
    std::unique_ptr<CPlan> answerPlan;
    CValueDomains values;
    std::unique_ptr<CCounterexampleSearch> search;

    SSearch(const std::string& referenceQuery, const std::string& answerQuery, bool bag)
    {
        std::istringstream first(referenceQuery + "\n\n" + kSchemas);
        std::istringstream second(answerQuery + "\n\n" + kSchemas);
        reference.Read(first);
        reference.BuildPlan();
        answer.Read(second);
        answerPlan = answer.BuildPlanOver(reference.GetInputs());
        values.AddConstants(reference.GetPlan());
        values.AddConstants(*answerPlan);
        search =
            std::make_unique<CCounterexampleSearch>(reference.GetPlan(), *answerPlan, values, bag);
    }

    // The tables that either query reads, printed.
    std::string Tables() const
    {
        std::ostringstream text;
        for (size_t t = 0; t < search->GetTables().size(); ++t)
        {
            if (search->IsRead(t))
            {
                text << *search->GetTables()[t];
            }
        }
        return text.str();
    }
};

const char* const kEquivalents[][2] = {
    {"select(select(Emp, GT(salary, 100)), EQ(dept, 10))",
     "select(Emp, AND(GT(salary, 100), EQ(dept, 10)))"},
    {"union(project(Emp, dept), project(Dept, did))",
     "union(project(Dept, did), project(Emp, dept))"},
    {"minus(project(Emp, dept), minus(project(Emp, dept), project(Dept, did)))",
     "minus(project(Dept, did), minus(project(Dept, did), project(Emp, dept)))"},
};

// Equivalent queries: the search tries exactly the instances it may, finds nothing, and its
// instances grow to several records per table.
TEST(CounterexampleSearchTest, EquivalentQueriesHaveNone)
{
    for (const auto& pair : kEquivalents)
    {
        SSearch run(pair[0], pair[1], false);
        EXPECT_FALSE(run.search->Run(1e9, 20000)) << pair[1] << "\n" << run.Tables();
        EXPECT_EQ(20000u, run.search->GetInstanceCount());
        EXPECT_GE(run.search->GetMostRecords(), 2u);
        EXPECT_LE(run.search->GetMostRecords(), CCounterexampleSearch::kRandomRecords);
    }
}

// The same counterexample on every run, shrunk to the one record and the one value that matter.
TEST(CounterexampleSearchTest, DeterministicAndShrunk)
{
    SSearch first("select(Emp, LTE(salary, 50000))", "select(Emp, LT(salary, 50000))", false);
    SSearch second("select(Emp, LTE(salary, 50000))", "select(Emp, LT(salary, 50000))", false);
    ASSERT_TRUE(first.search->Run(1e9));
    ASSERT_TRUE(second.search->Run(1e9));
    EXPECT_EQ(first.Tables(), second.Tables());
    EXPECT_EQ(first.search->GetInstanceCount(), second.search->GetInstanceCount());
    EXPECT_EQ("Emp(id int, name char(12), dept int, salary int)\n0,'a',0,50000\n", first.Tables());
}

// So wide a table has records enough for the systematic stages to try only the first two
// values of each column; c2 = 5 lies beyond them, so the random instances find the difference,
// with records and values it does not need, all of which shrinking takes away.
TEST(CounterexampleSearchTest, RandomFindsAreShrunk)
{
    SSearch run("select(Wide, EQ(c1, 7))", "select(Wide, AND(EQ(c1, 7), NEQ(c2, 5)))", false);
    ASSERT_TRUE(run.search->Run(1e9, 1000000));
    EXPECT_GT(run.search->GetInstanceCount(), 1025u);
    EXPECT_EQ(
        "Wide(c1 int, c2 int, c3 int, c4 int, c5 int, c6 int, c7 int, c8 int, c9 int, "
        "c10 int)\n7,5,0,0,0,0,0,0,0,0\n",
        run.Tables());
}

// Duplicates tell a bag from a set: an answer that drops them differs only as a bag, and its
// counterexample needs one record twice.
TEST(CounterexampleSearchTest, BagsNeedDuplicates)
{
    const char* reference = "select(Takes, GT(sid, 0))";
    const char* answer = "union(select(Takes, GT(sid, 0)), select(Takes, GT(sid, 0)))";
    SSearch asSets(reference, answer, false);
    EXPECT_FALSE(asSets.search->Run(1e9, 20000));
    SSearch asBags(reference, answer, true);
    ASSERT_TRUE(asBags.search->Run(1e9, 20000));
    EXPECT_EQ("Takes(sid int, cid int)\n1,0\n1,0\n", asBags.Tables());
    EXPECT_EQ(1u, asBags.search->GetComparison().GetMissing().size());
}

}  // namespace
