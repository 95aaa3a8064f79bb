// Asking for a record a few steps ahead of a scan.
#ifndef RAEVAL_PREFETCH_H
#define RAEVAL_PREFETCH_H

#include "stdafx.h"

namespace QueryEvaluator_A7E3F1C2_4B8D_4E19_9F06_2D5C8B1A3E47
{

// Sorted, merged or selected records lie scattered over the arenas: asking for the record a
// few steps ahead hides most of the wait for memory.
const size_t kPrefetchDistance = 16;

template <typename Pointer>
inline void PrefetchAhead(const std::vector<Pointer>& records, size_t index)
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

}  // namespace QueryEvaluator_A7E3F1C2_4B8D_4E19_9F06_2D5C8B1A3E47

#endif
