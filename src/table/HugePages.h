// Memory for large record blocks and large arrays of record pointers.
//
// A table of millions of records touches hundreds of megabytes once, while it is filled. With
// 4 KB pages that costs a page fault per 4 KB; Linux can back such memory with 2 MB pages when
// asked through madvise, which removes almost all of those faults, and where the memory is read
// at random, most of the misses of the address cache too. But a fresh huge page can cost far
// more than its 512 small pages: on a virtual machine, one comes at once or after milliseconds,
// depending on what the system and its host hold ready, where small pages cost the same every
// time. So memory filled and read in order takes huge pages only up to a budget per process,
// which a run of a million records stays within and a run of ten million passes early, and only
// until one comes slowly, bounding what slow huge pages can cost; memory read at random (a join's
// hash table) always asks for them. This unit is the one place that knows about it: elsewhere the
// memory is plain memory, and without huge pages (another system, or the feature turned off)
// everything works the same, only slower to fill.
#ifndef RAEVAL_HUGEPAGES_H
#define RAEVAL_HUGEPAGES_H

#include "common/stdafx.h"

#include <chrono>

namespace QueryEvaluator_A7E3F1C2_4B8D_4E19_9F06_2D5C8B1A3E47
{

// Record blocks grow up to this size; larger requests get blocks of whole huge pages.
const size_t kMaxBlockSize = size_t(1) << 22;
const size_t kHugePageSize = size_t(1) << 21;

// How a large block is read once it is filled.
enum class EPageUse
{
    IN_ORDER,   // records, record lists, sort arrays: huge pages within the budget
    AT_RANDOM,  // a hash table and the groups it points into: huge pages always
};

// The bytes of blocks read in order that get huge pages, over the whole process: about what a
// run of a million records fills. Now that both threads fill a table's blocks, slow huge pages
// cost a run of ten million records up to a third of its time within a budget of 256 MB.
const size_t kInOrderHugePageBudget = size_t(64) << 20;

// How long a huge page may take to come, once memory read in order has asked for it, before such
// memory stops asking: about what its 512 small pages cost where the system has them cold (0.4
// ms a megabyte on a virtual machine whose host takes freed memory back). On such a machine a
// huge page comes in a tenth of that or in twice it, depending on what the host holds ready; once
// one has come slowly, the others would too.
const auto kSlowHugePage = std::chrono::microseconds(800);

// Only advice: the memory works the same whether or not the system takes it. The memory must be
// writable and hold nothing yet: the first huge page of memory read in order is touched at once,
// a zero written into it, and timed (kSlowHugePage).
void AdviseHugePages(void* memory, size_t size, EPageUse use);

// Hands freed memory back to the system where the allocator would keep it. An array freed in
// the middle of the heap (below the size that the allocator maps on its own, which grows with
// the arrays freed before) otherwise stays resident as long as the process.
void ReleaseFreedMemory();

// Gives the system back the whole pages within [memory, memory + size) while the block they lie
// in stays allocated: they read as zeros afterwards. For the front of a large array that will
// not be read again.
void ReleasePages(void* memory, size_t size);

// At least size bytes, released with std::free; size becomes the block's usable size. Null
// when memory is short.
char* AllocateBlock(size_t& size, EPageUse use);
// The same, all zeros. A block larger than kMaxBlockSize (one record of a large char(N), a join's
// hash table) comes straight from the system, which clears its pages when they are first
// touched: the pages never touched cost neither the time to clear them nor memory.
char* AllocateClearedBlock(size_t& size, EPageUse use);

// Room for count elements in an empty vector. Large vectors get memory that may be backed by
// huge pages before they are filled: millions of elements otherwise cost thousands of page
// faults.
template <typename Element>
void ReserveFresh(std::vector<Element>& empty, size_t count, EPageUse use)
{
    empty.reserve(count);
    if (count * sizeof(Element) >= kHugePageSize)
    {
        AdviseHugePages(empty.data(), count * sizeof(Element), use);
    }
}

}  // namespace QueryEvaluator_A7E3F1C2_4B8D_4E19_9F06_2D5C8B1A3E47

#endif
