// Buffers of zeros are cleared only where the memory may hold something: wherever it was handed
// out before (written and taken back, or kept for reuse by Clear), it must read as zeros again.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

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

// Handing the unused pages of the current block back keeps every byte handed out, the bytes
// around a page's edge included, and what comes from the block afterwards works as before.
TEST(RecordArenaTest, UnusedPagesGoBackWithoutTheRecords)
{
    CRecordArena arena;
    const size_t kSize = 37;
    std::vector<char*> records;
    auto fill = [&](size_t count)
    {
        for (size_t i = 0; i < count; ++i)
        {
            records.push_back(arena.Allocate(kSize));
            std::memset(records.back(), static_cast<int>(1 + records.size() % 250), kSize);
        }
    };
    // Past the blocks that grow, into a block of the largest size, with most of it unused.
    fill(200000);
    char* taken = arena.Allocate(3 * 4096);
    Dirty(taken, 3 * 4096);
    arena.Release(taken, 3 * 4096);
    arena.ReleaseUnused();
    arena.ReleaseUnused();
    char* cleared = arena.AllocateCleared(5 * 4096);
    EXPECT_EQ(cleared, taken);
    EXPECT_TRUE(Zeros(cleared, 5 * 4096));
    Dirty(cleared, 5 * 4096);
    fill(100000);
    for (size_t i = 0; i < records.size(); ++i)
    {
        const char expected = static_cast<char>(1 + (i + 1) % 250);
        ASSERT_TRUE(std::all_of(records[i], records[i] + kSize,
                                [expected](char c) { return c == expected; }))
            << "record " << i;
    }
}

// A run is handed out whole, in a block of its own where the current one holds less, up to the
// largest run; a run's records lie one after the other and keep their bytes.
TEST(RecordArenaTest, RunsComeWholeUpToTheLargestRun)
{
    CRecordArena arena;
    const size_t kSize = 24;
    char* first = arena.Allocate(kSize);
    Dirty(first, kSize);
    const size_t counts[] = {3, QueryEvaluator::kMaxBlockSize / kSize + 5, 100000,
                             CRecordArena::kLargestRun / kSize + 1};
    std::vector<std::pair<char*, size_t>> runs;
    for (size_t asked : counts)
    {
        size_t count = asked;
        char* run = arena.AllocateRun(kSize, count);
        EXPECT_EQ(count, std::min(asked, CRecordArena::kLargestRun / kSize)) << asked;
        std::memset(run, static_cast<int>(runs.size() + 1), count * kSize);
        runs.emplace_back(run, count);
    }
    for (size_t i = 0; i < runs.size(); ++i)
    {
        const char* run = runs[i].first;
        const char expected = static_cast<char>(i + 1);
        EXPECT_TRUE(std::all_of(run, run + runs[i].second * kSize,
                                [expected](char c) { return c == expected; }))
            << "run " << i;
    }
    EXPECT_TRUE(std::all_of(first, first + kSize, [](char c) { return c == '\xA5'; }));
}

}  // namespace
