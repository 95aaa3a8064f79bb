// The search for input tables on which two queries give different results.
#ifndef RAEVAL_COUNTEREXAMPLESEARCH_H
#define RAEVAL_COUNTEREXAMPLESEARCH_H

#include "common/stdafx.h"
#include "plan/Plan.h"
#include "plan/PlanEvaluator.h"
#include "compare/ResultComparison.h"
#include "table/Table.h"
#include "compare/ValueDomains.h"

#include <chrono>
#include <random>

namespace QueryEvaluator_A7E3F1C2_4B8D_4E19_9F06_2D5C8B1A3E47
{

// Input tables, as value indices: for each input table, its record count and its records one
// after another, one index into the column's SDomain per field.
struct SInstance
{
    std::vector<size_t> counts;
    std::vector<std::vector<uint32_t>> values;
};

// Fills tables of the plans' input schemas with instance after instance, evaluates both plans
// on each in memory and compares the results as relations (CResultComparison), until they
// differ. Instances come in two phases, the same ones in the same order on every run:
//   1. systematically, in stages of growing size: stage (m, k) gives every instance in which
//      each table holds at most k records (different ones, unless bag) whose fields take the
//      first m values of their column's domain; a stage that would be too large is skipped;
//   2. then at random, from a fixed seed: up to kRandomRecords records per table, the fields
//      drawn from the first 2, the first 3 or all values of their domain, by turns, until
//      kRandomInstances were tried. Then the search has shown what it can: it ends complete.
// Tables that neither plan reads stay empty. A difference found is shrunk: records are dropped
// and values made simpler as long as the results still differ, until neither is possible.
class CCounterexampleSearch
{
public:
    static constexpr size_t kMostSystematicRecords = 4;
    static constexpr size_t kStageLimit = 50000;
    static constexpr size_t kSystematicLimit = 200000;
    static constexpr size_t kRandomRecords = 4;
    static constexpr size_t kRandomInstances = 50000;

    // The answer's plan must have been built over the reference's input tables (the same
    // schemas, in the same order), and the roots' schemas must be comparable. The plans must
    // outlive the search; the domains are taken at construction. answerOrder: the order in
    // which the answer's columns are compared (CResultComparison::SetAnswerOrder).
    CCounterexampleSearch(const CPlan& reference, const CPlan& answer, const CValueDomains& values,
                          bool bag, const std::vector<size_t>& answerOrder = {});
    ~CCounterexampleSearch();
    CCounterexampleSearch(const CCounterexampleSearch&) = delete;
    CCounterexampleSearch& operator=(const CCounterexampleSearch&) = delete;

    // Searches until the results differ, seconds have passed or maxInstances instances were
    // tried (0: no limit on their number). Returns whether they differ; the tables then hold
    // the shrunk instance. Call once.
    bool Run(double seconds, size_t maxInstances = 0);

    // One table per input of the plans, with the input's name and schema.
    const std::vector<std::unique_ptr<CTable>>& GetTables() const { return m_Tables; }
    // Whether either plan reads input table i.
    bool IsRead(size_t input) const { return m_Read[input]; }
    // After Run found a difference: both results on the tables, owned by the search, and their
    // comparison.
    const CTable& GetReferenceResult() const { return *m_pReferenceResult; }
    const CTable& GetAnswerResult() const { return *m_pAnswerResult; }
    const CResultComparison& GetComparison() const { return m_Comparison; }
    // The instances tried before the search ended, shrinking not counted, and the most records
    // that one table held in them.
    size_t GetInstanceCount() const { return m_Tried; }
    size_t GetMostRecords() const { return m_MostRecords; }
    // After Run found no difference: whether the search ended by itself, every stage and every
    // random instance tried, rather than for want of time or instances.
    bool IsComplete() const { return m_Complete; }
    // The largest stage tried whole, by records and then values: every instance of up to
    // GetCoveredRecords() records per table over the first GetCoveredValues() values of each
    // column was tried; 0 records when no stage was. CoversAllValues: whether those are all the
    // values of every column read.
    size_t GetCoveredRecords() const { return m_CoveredRecords; }
    size_t GetCoveredValues() const { return m_CoveredValues; }
    bool CoversAllValues() const { return m_CoveredValues >= m_Widest; }

private:
    bool RunStages();
    bool RunStage(size_t values, size_t records);
    double StageSize(size_t values, size_t records) const;
    size_t RecordSpace(size_t table, size_t values) const;
    void SetRecord(SInstance& instance, size_t table, size_t record, size_t index,
                   size_t values) const;
    bool RunRandom();
    void MakeRandom(SInstance& instance, size_t values);
    bool Try(const SInstance& instance);
    bool Differs(const SInstance& instance);
    void Load(const SInstance& instance);
    void Shrink(SInstance& instance);
    bool DropRecords(SInstance& instance);
    bool SimplifyValues(SInstance& instance);
    size_t ColumnCount(size_t table) const { return m_Domains[table].size(); }

    std::vector<std::unique_ptr<CTable>> m_Tables;
    std::vector<bool> m_Read;
    std::vector<size_t> m_ReadTables;
    // By table and column.
    std::vector<std::vector<SDomain>> m_Domains;
    CPlanEvaluator m_ReferenceRun;
    CPlanEvaluator m_AnswerRun;
    CResultComparison m_Comparison;
    const CTable* m_pReferenceResult = nullptr;
    const CTable* m_pAnswerResult = nullptr;
    bool m_Bag;
    std::mt19937_64 m_Random;

    // The budget, and how much of it was used.
    std::chrono::steady_clock::time_point m_Deadline;
    size_t m_MaxInstances = 0;
    bool m_OutOfBudget = false;
    size_t m_Tried = 0;
    size_t m_MostRecords = 0;
    bool m_Complete = false;
    size_t m_CoveredRecords = 0;
    size_t m_CoveredValues = 0;
    size_t m_Widest = 1;
    SInstance m_Found;
};

}  // namespace QueryEvaluator_A7E3F1C2_4B8D_4E19_9F06_2D5C8B1A3E47

#endif
