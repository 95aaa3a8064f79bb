// Buffers of zeros are cleared only where the memory may hold something: wherever it was handed
// out before (written and taken back, or kept for reuse by Clear), it must read as zeros again.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "table/HugePages.h"
#include "table/RecordArena.h"

namespace
{

using QueryEvaluator::CRecordArena;

void Dirty(char* buffer, size_t size)
{
    std::memset(buffer, 0xA5, size);
}

bool Zeros(const char* buffer, size_t size)
{
    return std::all_of(buffer, buffer + size, [](char c) { return c == 0; });
}

TEST(RecordArenaTest, ClearedBuffersAreZerosWhateverTheMemoryHeld)
{
    CRecordArena arena;
    // Fresh memory.
    char* first = arena.AllocateCleared(100);
    EXPECT_TRUE(Zeros(first, 100));
    Dirty(first, 100);

    // A buffer written and taken back comes back cleared, and the fresh memory after it too.
    char* taken = arena.Allocate(64);
    Dirty(taken, 64);
    arena.Release(taken, 64);
    char* again = arena.AllocateCleared(200);
    EXPECT_EQ(again, taken);
    EXPECT_TRUE(Zeros(again, 200));
    Dirty(again, 200);

    // The tail of a run, written in part and taken back.
    size_t count = 10;
    char* run = arena.AllocateRun(8, count);
    ASSERT_EQ(count, 10u);
    Dirty(run, 40);
    arena.Release(run + 8, 72);
    char* tail = arena.AllocateCleared(80);
    EXPECT_EQ(tail, run + 8);
    EXPECT_TRUE(Zeros(tail, 80));
    Dirty(tail, 80);

    // The first block, which Clear keeps for the records to come.
    arena.Clear();
    char* kept = arena.AllocateCleared(CRecordArena::kFirstBlockSize);
    EXPECT_EQ(kept, first);
    EXPECT_TRUE(Zeros(kept, CRecordArena::kFirstBlockSize));
    Dirty(kept, CRecordArena::kFirstBlockSize);

    // Buffers of blocks of their own, larger than any block the arena grows to.
    const size_t large = 2 * QueryEvaluator::kMaxBlockSize + 3;
    for (int i = 0; i < 2; ++i)
    {
        char* buffer = arena.AllocateCleared(large);
        EXPECT_TRUE(Zeros(buffer, large));
        Dirty(buffer, large);
    }
}

}  // namespace
