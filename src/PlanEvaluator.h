// The plan evaluator: computes a plan's result over a set of input tables.
#ifndef RAEVAL_PLANEVALUATOR_H
#define RAEVAL_PLANEVALUATOR_H

#include "stdafx.h"
#include "Plan.h"
#include "Table.h"

namespace QueryEvaluator_A7E3F1C2_4B8D_4E19_9F06_2D5C8B1A3E47
{

// What one node did during an evaluation.
struct SNodeTrace
{
    bool evaluated = false;
    size_t produced = 0;  // records of its result
    size_t received = 0;  // records of its operands' results, together
    size_t dropped = 0;   // records left out as equal to another (projection, union, minus)
    double seconds = 0;   // its own time, its operands' excluded
};

// Evaluates one plan over one set of input tables; a new evaluator evaluates it over others.
// It keeps no state of a run: only the plan, the inputs and what it computed.
class CPlanEvaluator
{
public:
    // inputs[i] stands for the plan's input schema i: same name and same columns. The plan and
    // the inputs must outlive the evaluator. Operations may use up to threads threads (at least
    // 1); the results do not depend on their number.
    CPlanEvaluator(const CPlan& plan, std::vector<const CTable*> inputs, int threads = 1);
    CPlanEvaluator(const CPlanEvaluator&) = delete;
    CPlanEvaluator& operator=(const CPlanEvaluator&) = delete;

    // The root's result, computed on the first call. It belongs to the evaluator, or is one of
    // the inputs. A node that several nodes read (a renamed table) is computed once.
    const CTable& Evaluate();

    // After Evaluate: one entry per node of the plan, by CPlan::IndexOf.
    const std::vector<SNodeTrace>& GetTrace() const { return m_Trace; }

    // After Evaluate: the tree of evaluated nodes, one line per node, children indented under
    // their parent: its name, its counts and its time.
    void WriteTrace(std::ostream& out) const;

private:
    const CTable* EvaluateNode(const CPlanNode& node);
    const CTable* Compute(const CPlanNode& node, SNodeTrace& trace);
    void WriteTraceOf(std::ostream& out, const CPlanNode& node, int depth) const;

    const CPlan& m_Plan;
    std::vector<const CTable*> m_Inputs;
    std::vector<const CTable*> m_Results;
    std::vector<std::unique_ptr<CTable>> m_Owned;
    std::vector<SNodeTrace> m_Trace;
    int m_Threads;
};

}  // namespace QueryEvaluator_A7E3F1C2_4B8D_4E19_9F06_2D5C8B1A3E47

#endif
