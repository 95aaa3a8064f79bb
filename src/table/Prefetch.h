// Asking for a record a few steps ahead of a scan.
#ifndef RAEVAL_PREFETCH_H
#define RAEVAL_PREFETCH_H

#include "common/stdafx.h"

// A function that only prefetches looks free of effects: unless it is inlined, the compiler may
// drop the call, and the prefetches with it.
#if defined(__GNUC__)
#define RAEVAL_PREFETCH_INLINE __attribute__((always_inline)) inline
#else
#define RAEVAL_PREFETCH_INLINE inline
#endif

namespace QueryEvaluator_A7E3F1C2_4B8D_4E19_9F06_2D5C8B1A3E47
{

// Sorted, merged or selected records lie scattered over the arenas: asking for the record a
// few steps ahead hides most of the wait for memory.
const size_t kPrefetchDistance = 16;

// Asks for the memory at address, which may lie anywhere: a prefetch never faults.
RAEVAL_PREFETCH_INLINE void Prefetch(const void* address)
{
#if defined(__GNUC__)
    __builtin_prefetch(address);
#else
    (void)address;
#endif
}

template <typename Pointer>
RAEVAL_PREFETCH_INLINE void PrefetchAhead(const std::vector<Pointer>& records, size_t index)
{
#if defined(__GNUC__)
    if (index + kPrefetchDistance < records.size())
    {
        __builtin_prefetch(records[index + kPrefetchDistance]);
    }
#else
    (void)records;
    (void)index;
#endif
}

// The same through a set of positions in records (GetCount() and operator[], as a sorted set
// has): the positions lie scattered over the record list too, so the list's entry is asked for
// twice as far ahead as the record it points to.
template <typename Positions>
RAEVAL_PREFETCH_INLINE void PrefetchAhead(const Positions& set, const std::vector<char*>& records,
                                          size_t index)
{
#if defined(__GNUC__)
    if (index + 2 * kPrefetchDistance < set.GetCount())
    {
        __builtin_prefetch(&records[set[index + 2 * kPrefetchDistance]]);
    }
    if (index + kPrefetchDistance < set.GetCount())
    {
        __builtin_prefetch(records[set[index + kPrefetchDistance]]);
    }
#else
    (void)set;
    (void)records;
    (void)index;
#endif
}

}  // namespace QueryEvaluator_A7E3F1C2_4B8D_4E19_9F06_2D5C8B1A3E47

#endif
