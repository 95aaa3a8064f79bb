// The plan evaluator: computes a plan's result over a set of input tables.
#ifndef RAEVAL_PLANEVALUATOR_H
#define RAEVAL_PLANEVALUATOR_H

#include "common/stdafx.h"
#include "common/Execution.h"
#include "plan/Plan.h"
#include "table/Table.h"
#include "table/RecordSource.h"

namespace QueryEvaluator_A7E3F1C2_4B8D_4E19_9F06_2D5C8B1A3E47
{

// What one node did during an evaluation.
struct SNodeTrace
{
    size_t produced = 0;  // records of its result
    size_t received = 0;  // records of its operands' results, together
    size_t dropped = 0;   // records left out as equal to another (projection, union, minus)
    double seconds = 0;   // its own time, its operands' excluded; 0 when not timed
};

// Evaluates one plan over one set of input tables, as often as wanted: each evaluation reads
// the records that the inputs hold at that moment. The result table of each node is built once,
// from the node's schema, and refilled by every evaluation, so that evaluating a small plan over
// small tables costs little more than the records themselves.
class CPlanEvaluator
{
public:
    // inputs[i] stands for the plan's input schema i: same name and same columns. The plan and
    // the inputs must outlive the evaluator. Where execution allows, operations on large tables
    // use a second thread; the results are the same either way.
    CPlanEvaluator(const CPlan& plan, std::vector<const CTable*> inputs,
                   const CExecution& execution = CExecution());
    ~CPlanEvaluator();
    CPlanEvaluator(const CPlanEvaluator&) = delete;
    CPlanEvaluator& operator=(const CPlanEvaluator&) = delete;

    // The root's result over the inputs' present records, computed anew on every call. It
    // belongs to the evaluator, or is one of the inputs, and holds until the next call or
    // ClearResults. A node that several nodes read (a renamed table) is computed once per call.
    const CTable& Evaluate();

    // Evaluate, except that a root that is a join, a union or a difference is not built: its
    // operands are (sorted, for a union or a difference), and the records are left for the
    // caller to visit where they are used (GetRootRecords), so that none of them is listed. The
    // root's table then has its name and schema, no records, and no count in the trace. A root
    // of another kind is evaluated whole, as Evaluate does.
    const CTable& EvaluateLeavingRoot();
    // After EvaluateLeavingRoot: the root's records, or null when the root was evaluated whole.
    // They hold as long as the result does.
    const CRecordSource* GetRootRecords() const { return m_pRootRecords.get(); }

    // Empties every result table. Results of union and minus keep their operands' records
    // alive, the inputs' among them: a caller that gives the inputs new records between
    // evaluations calls this first, so that the old records are let go.
    void ClearResults();

    // Whether Evaluate measures each node's time for the trace; on at first. A caller that
    // evaluates many times and shows no trace turns it off: reading the clock costs more than
    // a node of a few records.
    void SetTiming(bool timing) { m_Timing = timing; }

    // After Evaluate: one entry per node of the plan, by CPlan::IndexOf.
    const std::vector<SNodeTrace>& GetTrace() const { return m_Trace; }
    // After Evaluate: the table that node index gave, as long as the result holds; null for a
    // node that the evaluation did not reach (the product that a join replaced).
    const CTable* GetNodeResult(size_t index) const { return m_Results[index]; }

    // After Evaluate: the result of the node of index CPlan::IndexOf, as the evaluation left
    // it (an input table for a TABLE node), or null for a node that the root does not reach
    // (one that a rewrite replaced). It holds as long as Evaluate's result does.
    const CTable* GetResult(size_t index) const { return m_Results[index]; }

    // After Evaluate: the tree of evaluated nodes, one line per node, children indented under
    // their parent: its name, its counts and its time.
    void WriteTrace(std::ostream& out) const;

private:
    void Restart();
    const CTable* EvaluateNode(size_t index);
    const CTable* Compute(size_t index, SNodeTrace& trace);
    CTable& ResultTable(size_t index);
    void WriteTraceOf(std::ostream& out, const CPlanNode& node, int depth) const;

    const CPlan& m_Plan;
    std::vector<const CTable*> m_Inputs;
    // By node index: the nodes its children are, and the RENAME node that a renamed table
    // reads (or none).
    std::vector<std::vector<size_t>> m_Children;
    std::vector<size_t> m_Targets;
    // By node index: what this evaluation computed, and the tables kept from one evaluation to
    // the next (built at a node's first evaluation).
    std::vector<const CTable*> m_Results;
    std::vector<std::unique_ptr<CTable>> m_Tables;
    std::vector<SNodeTrace> m_Trace;
    std::unique_ptr<CRecordSource> m_pRootRecords;
    CExecution m_Execution;
    bool m_Timing = true;
};

}  // namespace QueryEvaluator_A7E3F1C2_4B8D_4E19_9F06_2D5C8B1A3E47

#endif
