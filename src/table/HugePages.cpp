#include "common/stdafx.h"
#include "table/HugePages.h"

#include <atomic>
#include <chrono>

#if defined(__linux__)
#include <sys/mman.h>
#include <unistd.h>
#endif
#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace QueryEvaluator_A7E3F1C2_4B8D_4E19_9F06_2D5C8B1A3E47
{

namespace
{

#if defined(__linux__) && defined(MADV_HUGEPAGE)
// Set once a huge page for memory read in order has come slowly: such memory asks for none from
// then on.
std::atomic<bool> inOrderHugePagesSlow(false);

// Touches the first whole huge page of the advised [begin, begin + size) and says whether it took
// longer than the 512 small pages it replaces would (kSlowHugePage). The memory is writable and
// its bytes not yet in use, so a zero written there changes nothing.
bool CameSlowly(char* begin, size_t size)
{
    const uintptr_t address = reinterpret_cast<uintptr_t>(begin);
    const size_t skip = (kHugePageSize - address % kHugePageSize) % kHugePageSize;
    if (skip + kHugePageSize > size)
    {
        return false;
    }
    const auto start = std::chrono::steady_clock::now();
    *static_cast<volatile char*>(begin + skip) = 0;
    return std::chrono::steady_clock::now() - start > kSlowHugePage;
}
#endif

}  // namespace

void AdviseHugePages(void* memory, size_t size, EPageUse use)
{
#if defined(__linux__) && defined(MADV_HUGEPAGE)
    // Counted as asked for, whether or not the system grants them: two threads may ask at once.
    static std::atomic<size_t> inOrderAdvised(0);
    const bool inOrder = use == EPageUse::IN_ORDER;
    if (inOrder &&
        (inOrderHugePagesSlow.load(std::memory_order_relaxed) ||
         inOrderAdvised.fetch_add(size, std::memory_order_relaxed) + size > kInOrderHugePageBudget))
    {
        return;
    }
    const size_t kPage = 4096;
    const size_t skip = (kPage - reinterpret_cast<uintptr_t>(memory) % kPage) % kPage;
    if (size <= skip + kPage)
    {
        return;
    }
    char* const begin = static_cast<char*>(memory) + skip;
    const size_t length = (size - skip) / kPage * kPage;
    madvise(begin, length, MADV_HUGEPAGE);
    if (inOrder && CameSlowly(begin, length))
    {
        inOrderHugePagesSlow.store(true, std::memory_order_relaxed);
        madvise(begin, length, MADV_NOHUGEPAGE);
    }
#else
    (void)memory;
    (void)size;
    (void)use;
#endif
}

void ReleasePages(void* memory, size_t size)
{
#if defined(__linux__)
    // The system's own page size: it rounds the length up to whole pages, so with a size
    // assumed smaller it would discard memory past the end.
    static const size_t kPage = static_cast<size_t>(sysconf(_SC_PAGESIZE));
    const uintptr_t address = reinterpret_cast<uintptr_t>(memory);
    const size_t skip = (kPage - address % kPage) % kPage;
    const size_t past = (address + size) % kPage;
    if (size > skip + past)
    {
        madvise(static_cast<char*>(memory) + skip, size - skip - past, MADV_DONTNEED);
    }
#else
    (void)memory;
    (void)size;
#endif
}

void ReleaseFreedMemory()
{
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
}

namespace
{

// A large block's size: whole huge pages. False when that does not fit in a size_t.
bool RoundToHugePages(size_t& size)
{
    if (size > std::numeric_limits<size_t>::max() - kHugePageSize)
    {
        return false;
    }
    size = (size + kHugePageSize - 1) / kHugePageSize * kHugePageSize;
    return true;
}

}  // namespace

// At least size bytes; size becomes the block's usable size. Null when memory is short.
char* AllocateBlock(size_t& size, EPageUse use)
{
    if (size < kMaxBlockSize)
    {
        return static_cast<char*>(std::malloc(size));
    }
    if (!RoundToHugePages(size))
    {
        return nullptr;
    }
    char* block = static_cast<char*>(std::aligned_alloc(kHugePageSize, size));
    if (block != nullptr)
    {
        AdviseHugePages(block, size, use);
    }
    return block;
}

// calloc knows which of its memory comes fresh from the system (a block beyond its mapping
// threshold always does) and clears only the rest. The block is not aligned to a huge page, as
// aligned_alloc's is: its first and last huge page may go without.
char* AllocateClearedBlock(size_t& size, EPageUse use)
{
    if (size < kMaxBlockSize)
    {
        return static_cast<char*>(std::calloc(size, 1));
    }
    if (!RoundToHugePages(size))
    {
        return nullptr;
    }
    char* block = static_cast<char*>(std::calloc(size, 1));
    if (block != nullptr)
    {
        AdviseHugePages(block, size, use);
    }
    return block;
}

}  // namespace QueryEvaluator_A7E3F1C2_4B8D_4E19_9F06_2D5C8B1A3E47
