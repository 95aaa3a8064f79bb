// The one way work goes to a second thread: both halves run to their end, and an error of
// either reaches the caller, the other thread's first when both fail.
#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <string>

#include "common/Execution.h"

namespace
{

using QueryEvaluator::CExecution;

TEST(ExecutionTest, ParallelOnlyFromTwoThreads)
{
    EXPECT_FALSE(CExecution().IsParallel());
    EXPECT_FALSE(CExecution(0).IsParallel());
    EXPECT_FALSE(CExecution(1).IsParallel());
    EXPECT_TRUE(CExecution(2).IsParallel());
    EXPECT_TRUE(CExecution(64).IsParallel());
}

TEST(ExecutionTest, BothHalvesEndBeforeTheCallReturnsOrThrows)
{
    struct SCase
    {
        const char* what;
        bool thereThrows;
        bool hereThrows;
        const char* reported;  // the message that reaches the caller; empty when none
    };
    const SCase cases[] = {
        {"neither fails", false, false, ""},
        {"the other thread fails", true, false, "there"},
        {"this thread fails", false, true, "here"},
        {"both fail", true, true, "there"},
    };
    for (const SCase& test : cases)
    {
        SCOPED_TRACE(test.what);
        std::atomic<bool> thereEnded(false);
        std::atomic<bool> hereEnded(false);
        std::string reported;
        try
        {
            CExecution(2).RunAlongside(
                [&]
                {
                    // Still running when this thread is done, failed or not.
                    while (!hereEnded)
                    {
                    }
                    thereEnded = true;
                    if (test.thereThrows)
                    {
                        throw std::runtime_error("there");
                    }
                },
                [&]
                {
                    hereEnded = true;
                    if (test.hereThrows)
                    {
                        throw std::runtime_error("here");
                    }
                });
        }
        catch (const std::runtime_error& error)
        {
            reported = error.what();
        }
        EXPECT_TRUE(thereEnded);
        EXPECT_EQ(reported, test.reported);
    }
}

}  // namespace
