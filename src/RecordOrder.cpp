/*
 * Turns a list of record pointers into an ascending list without duplicates, leaving the records
 * themselves in place. A list that is already strictly ascending is copied as it stands. Otherwise
 * each pointer is paired with a number made from its first key bytes, the pairs are sorted by that
 * number, and runs with the same number are settled by comparing whole records. The last pass
 * compacts the pairs in place before the pointers are copied out.
 */
#include "stdafx.h"
#include "RecordOrder.h"
#include "HugePages.h"
#include "Table.h"

#include <future>

namespace QueryEvaluator_A7E3F1C2_4B8D_4E19_9F06_2D5C8B1A3E47
{

CRecordOrder::CRecordOrder(const std::vector<CAttribute*>& attributes) : m_KeySize(0)
{
    for (const CAttribute* attribute : attributes)
    {
        m_Columns.push_back(SColumn{static_cast<size_t>(attribute->GetOffset()),
                                    static_cast<size_t>(attribute->GetSize()),
                                    attribute->GetType() == TYPE_INT});
        m_KeySize += m_Columns.back().size;
    }
}

uint64_t CRecordOrder::Prefix(const char* record) const
{
    uint64_t prefix = 0;
    size_t filled = 0;
    for (size_t c = 0; c < m_Columns.size() && filled < 8; ++c)
    {
        const SColumn& column = m_Columns[c];
        const char* field = record + column.offset;
        if (column.isInt)
        {
            // Flipping the sign bit makes unsigned order match signed order: -1 becomes 0x7FFFFFFF
            // and 0 becomes 0x80000000, so -1 sorts first.
            const uint32_t value =
                static_cast<uint32_t>(CAttributeInt::ReadField(field)) ^ 0x80000000u;
            for (int shift = 24; shift >= 0 && filled < 8; shift -= 8, ++filled)
            {
                prefix |= uint64_t((value >> shift) & 0xFF) << (56 - 8 * filled);
            }
            continue;
        }
        size_t i = 0;
        for (; i < column.size && filled < 8 && field[i] != 0; ++i, ++filled)
        {
            prefix |= uint64_t(static_cast<unsigned char>(field[i])) << (56 - 8 * filled);
        }
        // The rest of the field counts as zeros, so the next column starts at a fixed byte. With a
        // field size of 4, "ab" fills two bytes and skips two, and a following int lands in bytes
        // 4 to 7. Bytes behind the terminator are not read, so they cannot affect the order.
        filled += std::min(column.size - i, 8 - filled);
    }
    return prefix;
}

namespace
{

struct SKeyed
{
    uint64_t prefix;
    const char* record;
};

// Ascending by prefix. A large array is first spread in place into 256 buckets by the 8 bits
// below the highest bit in which its prefixes differ, so that each bucket is sorted within the
// cache.
void SortByPrefix(std::vector<SKeyed>& keyed, int threads)
{
    auto byPrefix = [](const SKeyed& first, const SKeyed& second)
    { return first.prefix < second.prefix; };
    if (keyed.size() < 4096)
    {
        std::sort(keyed.begin(), keyed.end(), byPrefix);
        return;
    }
    uint64_t low = keyed.front().prefix;
    uint64_t high = low;
    for (const SKeyed& entry : keyed)
    {
        low = std::min(low, entry.prefix);
        high = std::max(high, entry.prefix);
    }
    // Equal prefixes need no sorting, and the search for a differing bit below would find none to
    // stop at.
    if (low == high)
    {
        return;
    }
    int top = 63;
    while (((low ^ high) >> top) == 0)
    {
        --top;
    }
    // All prefixes agree above bit top, so bucket order is prefix order. With top 40 the shift is
    // 33 and bits 40 to 33 choose the bucket; with top below 7 the lowest 8 bits do.
    const int shift = std::max(0, top - 7);
    auto bucketOf = [shift](const SKeyed& entry)
    { return static_cast<size_t>((entry.prefix >> shift) & 0xFF); };
    // Holds each bucket's count first, then the position of its next unsettled entry.
    size_t next[256] = {};
    size_t end[256];
    for (const SKeyed& entry : keyed)
    {
        ++next[bucketOf(entry)];
    }
    for (size_t bucket = 0, begin = 0; bucket < 256; ++bucket)
    {
        end[bucket] = begin + next[bucket];
        next[bucket] = begin;
        begin = end[bucket];
    }
    // Every swap puts one entry into its bucket for good.
    for (size_t bucket = 0; bucket < 256; ++bucket)
    {
        while (next[bucket] < end[bucket])
        {
            size_t target = bucketOf(keyed[next[bucket]]);
            if (target == bucket)
            {
                ++next[bucket];
            }
            else
            {
                // The cursor of this bucket stays, because the entry swapped in has yet to be
                // examined.
                std::swap(keyed[next[bucket]], keyed[next[target]++]);
            }
        }
    }
    // The buckets are independent: with a second thread, each sorts the buckets that hold about
    // half of the entries.
    auto sortBuckets = [&keyed, &end, byPrefix](size_t first, size_t last)
    {
        for (size_t bucket = first; bucket < last; ++bucket)
        {
            const size_t begin = bucket == 0 ? 0 : end[bucket - 1];
            std::sort(keyed.begin() + static_cast<std::ptrdiff_t>(begin),
                      keyed.begin() + static_cast<std::ptrdiff_t>(end[bucket]), byPrefix);
        }
    };
    size_t middle = 0;
    // Stops at the bucket that reaches half. With ends 30, 60 and 100, middle is 1: this thread
    // sorts 30 entries and the other 70.
    while (middle < 256 && end[middle] < keyed.size() / 2)
    {
        ++middle;
    }
    if (threads > 1 && keyed.size() >= kParallelRecords)
    {
        std::future<void> upper = std::async(std::launch::async, sortBuckets, middle, 256);
        sortBuckets(0, middle);
        // The other thread works on this function's locals, so it must finish before the return.
        upper.get();
    }
    else
    {
        sortBuckets(0, 256);
    }
}

}  // namespace

std::vector<const char*> SortedSet(const std::vector<char*>& records, const CRecordOrder& order,
                                   int threads)
{
    bool ascending = true;
    for (size_t i = 1; i < records.size() && ascending; ++i)
    {
        // Equal neighbours also fail this test, since a duplicate has to be dropped. Lists of zero
        // or one record pass, so the code below has at least two.
        ascending = order.Compare(records[i - 1], records[i]) < 0;
    }
    if (ascending)
    {
        return std::vector<const char*>(records.begin(), records.end());
    }

    std::vector<SKeyed> keyed;
    ReserveFresh(keyed, records.size());
    for (const char* record : records)
    {
        keyed.push_back(SKeyed{order.Prefix(record), record});
    }
    SortByPrefix(keyed, threads);
    // Runs of equal prefixes are ordered by the whole records, and equal records dropped.
    size_t kept = 0;
    for (size_t begin = 0; begin < keyed.size();)
    {
        size_t end = begin + 1;
        while (end < keyed.size() && keyed[end].prefix == keyed[begin].prefix)
        {
            ++end;
        }
        if (order.PrefixIsWholeKey())
        {
            // kept never exceeds begin, so no unread entry is overwritten.
            keyed[kept++] = keyed[begin];
            begin = end;
            continue;
        }
        std::sort(keyed.begin() + static_cast<std::ptrdiff_t>(begin),
                  keyed.begin() + static_cast<std::ptrdiff_t>(end),
                  [&order](const SKeyed& first, const SKeyed& second)
                  { return order.Compare(first.record, second.record) < 0; });
        for (size_t i = begin; i < end; ++i)
        {
            // The first entry of a run differs from everything kept before it; later ones need
            // comparing only with the last one kept.
            if (i == begin || order.Compare(keyed[kept - 1].record, keyed[i].record) != 0)
            {
                keyed[kept++] = keyed[i];
            }
        }
        begin = end;
    }
    std::vector<const char*> sorted;
    ReserveFresh(sorted, kept);
    for (size_t i = 0; i < kept; ++i)
    {
        sorted.push_back(keyed[i].record);
    }
    return sorted;
}

}  // namespace QueryEvaluator_A7E3F1C2_4B8D_4E19_9F06_2D5C8B1A3E47
