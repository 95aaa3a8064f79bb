// How many instances per second the counterexample search of --compare evaluates: both queries
// over one set of input tables, in memory, and the comparison of their results.
//
// Two equivalent queries of ten operators each over three tables, so that no difference ends
// the search early. Two figures, each on one core (CPU time of this process):
//   search    the search itself (CCounterexampleSearch) for a fixed number of instances: the
//             systematic small instances, then random ones of up to 4 records per table;
//   bound     instances at the upper bound: exactly 4 random records in each of the 3 tables.
//
//   cmake --build build --target compare_speed && build/bench/compare_speed [INSTANCES]

#include <ctime>
#include <iostream>
#include <random>
#include <sstream>
#include <string>

#include "compare/CounterexampleSearch.h"
#include "plan/PlanEvaluator.h"
#include "plan/QueryFile.h"
#include "compare/ResultComparison.h"
#include "compare/ValueDomains.h"

namespace
{

using namespace QueryEvaluator;

const char kTables[] =
    "R(a int, s char(4))\n\n"
    "S(b int, t char(4))\n\n"
    "T(c int, u char(4))\n";

// minus, union, three projections, three selections, two products.
const char kReference[] =
    "minus(union(project(select(product(R, S), EQ(a, b)), a, t),"
    " project(select(product(R, T), EQ(a, c)), a, u)),"
    " project(select(T, GT(c, 2)), c, u))";
// The union's operands swapped.
const char kAnswer[] =
    "minus(union(project(select(product(R, T), EQ(a, c)), a, u),"
    " project(select(product(R, S), EQ(a, b)), a, t)),"
    " project(select(T, GT(c, 2)), c, u))";

double CpuSeconds()
{
    return static_cast<double>(std::clock()) / CLOCKS_PER_SEC;
}

void Read(CQueryFile& file, const std::string& query)
{
    std::istringstream text(query + "\n\n" + kTables);
    file.Read(text);
    file.BuildPlan();
}

// The answer's plan is built over the reference's tables, as --compare builds it.
double SearchRate(const CQueryFile& reference, const CQueryFile& answer, size_t instances)
{
    std::unique_ptr<CPlan> answerPlan = answer.BuildPlanOver(reference.GetInputs());
    CValueDomains values;
    values.AddConstants(reference.GetPlan());
    values.AddConstants(*answerPlan);
    CCounterexampleSearch search(reference.GetPlan(), *answerPlan, values, false);
    const double start = CpuSeconds();
    if (search.Run(1e9, instances))
    {
        std::cerr << "the queries differ: no figure\n";
        return 0;
    }
    return static_cast<double>(search.GetInstanceCount()) / (CpuSeconds() - start);
}

// Four records of small random values in each table, so that the joins find partners.
void Refill(const std::vector<CTable*>& tables, std::mt19937& random)
{
    const char* const texts[] = {"x", "y", "z"};
    for (CTable* table : tables)
    {
        table->DestroyRecords();
        for (int r = 0; r < 4; ++r)
        {
            char* record = table->CreateRecord();
            table->GetAttribute(0)->ParseTo(record, std::to_string(random() % 5).c_str());
            table->GetAttribute(1)->ParseTo(record, texts[random() % 3]);
            table->Insert(record);
        }
    }
}

double BoundRate(const CQueryFile& reference, const CQueryFile& answer, size_t instances)
{
    std::unique_ptr<CPlan> answerPlan = answer.BuildPlanOver(reference.GetInputs());
    CPlanEvaluator referenceRun(reference.GetPlan(), reference.GetInputs());
    CPlanEvaluator answerRun(*answerPlan, reference.GetInputs());
    referenceRun.SetTiming(false);
    answerRun.SetTiming(false);
    CResultComparison comparison(false);
    std::mt19937 random(1);
    size_t differences = 0;
    const double start = CpuSeconds();
    for (size_t i = 0; i < instances; ++i)
    {
        referenceRun.ClearResults();
        answerRun.ClearResults();
        Refill(reference.GetTables(), random);
        differences += !comparison.Compare(referenceRun.Evaluate(), answerRun.Evaluate());
    }
    const double seconds = CpuSeconds() - start;
    if (differences != 0)
    {
        std::cerr << "the queries differ: no figure\n";
        return 0;
    }
    return static_cast<double>(instances) / seconds;
}

}  // namespace

int main(int argc, char* argv[])
{
    const size_t instances = argc > 1 ? std::stoul(argv[1]) : 1000000;
    CQueryFile reference, answer;
    Read(reference, kReference);
    Read(answer, kAnswer);
    std::cout << "instances per second of CPU time, " << instances << " instances each\n";
    std::cout << "search: " << static_cast<long>(SearchRate(reference, answer, instances)) << "\n";
    std::cout << "bound:  " << static_cast<long>(BoundRate(reference, answer, instances)) << "\n";
    return 0;
}
