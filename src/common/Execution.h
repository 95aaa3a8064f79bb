// How a run may spread its work over threads: the one place that starts a second thread.
#ifndef RAEVAL_EXECUTION_H
#define RAEVAL_EXECUTION_H

#include "common/stdafx.h"

#include <future>

namespace QueryEvaluator_A7E3F1C2_4B8D_4E19_9F06_2D5C8B1A3E47
{

// Whether work may run on a second thread. Work is split in two at most: loading, sorting and
// printing a large table each hand half of their work to a second thread, and the run writes
// its input tables on one while it evaluates the query (whose operations may split in turn),
// on both once the evaluation has ended.
// Small work stays on one thread whatever this says (each site has its threshold, such as
// kParallelRecords). Results never depend on it. Copied freely: it is a flag.
class CExecution
{
public:
    // At most threads threads; any number below 2 means one.
    explicit CExecution(int threads = 1) : m_Parallel(threads > 1) {}

    bool IsParallel() const { return m_Parallel; }

    // Runs there on a second thread and here on this one, and returns once both have ended. An
    // exception of either is rethrown after both ended; when both throw, there's wins, so that
    // a caller that hands the other thread the part that a serial run does first reports what
    // the serial run would. there and here must not touch the same data unguarded. Throws
    // std::system_error when no thread can be started. Whether the work is large enough to be
    // worth a thread is the caller's to decide.
    template <typename There, typename Here>
    void RunAlongside(There there, Here here) const
    {
        std::future<void> other = std::async(std::launch::async, std::move(there));
        try
        {
            here();
        }
        catch (...)
        {
            other.get();
            throw;
        }
        other.get();
    }

private:
    bool m_Parallel;
};

}  // namespace QueryEvaluator_A7E3F1C2_4B8D_4E19_9F06_2D5C8B1A3E47

#endif
