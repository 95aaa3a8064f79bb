// The plan: rewrites keep the result, and one plan evaluates again over other tables.

#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "input/Lexer.h"
#include "plan/Plan.h"
#include "plan/PlanEvaluator.h"
#include "plan/PlanRewrite.h"
#include "plan/QueryParser.h"
#include "TableBuilder.h"

namespace
{

using namespace RaevalTest;
using QueryEvaluator::CLexer;
using QueryEvaluator::CPlan;
using QueryEvaluator::CPlanEvaluator;
using QueryEvaluator::CPlanNode;
using QueryEvaluator::CQueryParser;
using QueryEvaluator::CSourceMap;

// The plan of query over the tables' schemas, rewritten or not.
std::unique_ptr<CPlan> BuildPlan(const std::string& query, const std::vector<const CTable*>& tables,
                                 bool rewrite)
{
    auto plan = std::make_unique<CPlan>();
    for (const CTable* table : tables)
    {
        plan->AddInput(*table);
    }
    std::istringstream text(query);
    CLexer lexer(&text);
    CSourceMap map;
    map.AddLine(0, 0);
    lexer.SetSource("in.txt", &map);
    ++lexer;
    CQueryParser(lexer, *plan).Parse();
    if (rewrite)
    {
        QueryEvaluator::Rewrite(*plan);
    }
    return plan;
}

std::string Printed(const CTable& table)
{
    std::ostringstream out;
    out << table;
    return out.str();
}

// Two tables of random small values, so that joins meet equal keys and duplicates.
std::vector<std::unique_ptr<CTable>> RandomTables(unsigned seed)
{
    std::mt19937 random(seed);
    std::vector<std::unique_ptr<CTable>> tables;
    tables.push_back(MakeTable("R", {{"a", kInt}, {"s", 3}}));
    tables.push_back(MakeTable("S", {{"b", kInt}, {"t", 3}}));
    for (auto& table : tables)
    {
        const int rows = static_cast<int>(random() % 12);
        for (int i = 0; i < rows; ++i)
        {
            AddRow(*table, {std::to_string(static_cast<int>(random() % 4) - 1),
                            std::string(1, static_cast<char>('a' + random() % 3))});
        }
    }
    return tables;
}

std::vector<const CTable*> Pointers(const std::vector<std::unique_ptr<CTable>>& tables)
{
    std::vector<const CTable*> pointers;
    for (const auto& table : tables)
    {
        pointers.push_back(table.get());
    }
    return pointers;
}

const char* const kQueries[] = {
    "select(product(R, S), EQ(a, b))",
    "select(product(R, S), AND(EQ(s, t), GT(a, 0)))",
    "select(product(R, rename(R, Q(c, u))), AND(EQ(a, c), NEQ(s, u)))",
    "project(select(product(R, S), OR(EQ(a, b), EQ(s, 'b'))), s, b)",
    "select(product(select(product(R, S), EQ(a, b)), R), EQ(t, s))",
    "union(select(product(R, S), LT(a, b)), select(product(R, S), EQ(a, b)))",
    "minus(project(R, a), project(rename(S, P(a, t)), a))",
};

// Each rewrite must leave every byte of the result as the plain plan gives it, whatever the
// tables hold; and a plan built once gives, over other tables, what a plan built for them gives.
TEST(PlanTest, RewrittenPlansGiveThePlainResultOverManyTables)
{
    auto schemaTables = RandomTables(0);
    for (const char* query : kQueries)
    {
        auto plain = BuildPlan(query, Pointers(schemaTables), false);
        auto rewritten = BuildPlan(query, Pointers(schemaTables), true);
        for (unsigned seed = 1; seed <= 40; ++seed)
        {
            auto tables = RandomTables(seed);
            CPlanEvaluator plainRun(*plain, Pointers(tables));
            CPlanEvaluator rewrittenRun(*rewritten, Pointers(tables));
            auto fresh = BuildPlan(query, Pointers(tables), true);
            CPlanEvaluator freshRun(*fresh, Pointers(tables));
            const std::string expected = Printed(plainRun.Evaluate());
            EXPECT_EQ(expected, Printed(rewrittenRun.Evaluate())) << query << " seed " << seed;
            EXPECT_EQ(expected, Printed(freshRun.Evaluate())) << query << " seed " << seed;
        }
    }
}

// One evaluator, evaluated again and again while its input tables are emptied and refilled,
// gives each time what an evaluator built for those records gives: its kept result tables
// carry nothing over from one evaluation to the next.
TEST(PlanTest, OneEvaluatorFollowsItsRefilledInputs)
{
    auto inputs = RandomTables(0);
    for (const char* query : kQueries)
    {
        auto plan = BuildPlan(query, Pointers(inputs), true);
        CPlanEvaluator reused(*plan, Pointers(inputs));
        reused.SetTiming(false);
        for (unsigned seed = 1; seed <= 40; ++seed)
        {
            auto tables = RandomTables(seed);
            // Every other time the inputs are refilled while the last results still list their
            // records: the results must not depend on that.
            if (seed % 2 == 0)
            {
                reused.ClearResults();
            }
            for (size_t t = 0; t < tables.size(); ++t)
            {
                inputs[t]->DestroyRecords();
                for (const char* record : tables[t]->GetRecords())
                {
                    inputs[t]->Insert(inputs[t]->CreateRecord(record));
                }
            }
            CPlanEvaluator fresh(*plan, Pointers(tables));
            EXPECT_EQ(Printed(fresh.Evaluate()), Printed(reused.Evaluate()))
                << query << " seed " << seed;
        }
    }
}

TEST(PlanTest, SelectionOverProductBecomesJoin)
{
    auto tables = RandomTables(3);
    auto plan = BuildPlan("project(select(product(R, S), EQ(a, b)), a)", Pointers(tables), true);
    const CPlanNode* select = plan->GetRoot()->GetChild(0);
    EXPECT_EQ(CPlanNode::JOIN, select->GetKind());
    ASSERT_EQ(2u, select->GetChildren().size());
    EXPECT_EQ("R", select->GetChild(0)->GetName());
    EXPECT_EQ("S", select->GetChild(1)->GetName());
    EXPECT_EQ("select(product(R,S),EQ(a,b))", select->GetName());
}

// A node knows the line and column of its first lexeme.
TEST(PlanTest, NodesKnowWhereTheyStand)
{
    auto tables = RandomTables(4);
    auto plan = std::make_unique<CPlan>();
    for (const CTable* table : Pointers(tables))
    {
        plan->AddInput(*table);
    }
    // As the run joins the lines "union(R," and "  R)".
    std::istringstream text("union(R,  R)");
    CLexer lexer(&text);
    CSourceMap map;
    map.AddLine(0, 0);
    map.AddLine(8, 9);
    lexer.SetSource("in.txt", &map);
    ++lexer;
    CQueryParser(lexer, *plan).Parse();
    const CPlanNode* root = plan->GetRoot();
    EXPECT_EQ(1, root->GetPosition().line);
    EXPECT_EQ(1, root->GetPosition().column);
    EXPECT_EQ(1, root->GetChild(0)->GetPosition().line);
    EXPECT_EQ(7, root->GetChild(0)->GetPosition().column);
    EXPECT_EQ(2, root->GetChild(1)->GetPosition().line);
    EXPECT_EQ(3, root->GetChild(1)->GetPosition().column);
}

}  // namespace
