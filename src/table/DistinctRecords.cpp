// The distinct records of a list, by hashing on one or two threads (DistinctRecords.h).

#include "common/stdafx.h"
#include "table/DistinctRecords.h"

#include <array>
#include <cmath>

#include "table/Prefetch.h"
#include "table/Table.h"

namespace QueryEvaluator_A7E3F1C2_4B8D_4E19_9F06_2D5C8B1A3E47
{

namespace
{

// How many keys a list holds whose first seen records hold found keys, were its records drawn
// evenly from its keys: the number of keys k for which seen draws find found keys on average,
// k (1 - e^(-seen / k)) = found. Infinite when no record repeated.
double EstimatedKeys(size_t seen, size_t found)
{
    if (found >= seen)
    {
        return std::numeric_limits<double>::infinity();
    }
    const double draws = static_cast<double>(seen);
    const double keys = static_cast<double>(found);
    auto expected = [draws](double k) { return -k * std::expm1(-draws / k); };
    double low = keys;
    double high = 2 * keys;
    while (expected(high) < keys)
    {
        low = high;
        high *= 2;
    }
    for (int step = 0; step < 50; ++step)
    {
        const double middle = (low + high) / 2;
        (expected(middle) < keys ? low : high) = middle;
    }
    return high;
}

// The distinct keys of runs of records, each kept as its first record, in the runs' order: open
// addressing in a table at most half full, each slot a key's hash and 1 + the index of its
// record in the list, 0 when free. The key's fields of each first record are also kept, one
// after the other, in an array of their own, which a repeat is compared with: the first records
// lie anywhere among hundreds of megabytes of records, a page and a cache line apart each, the
// keys' copies within a few megabytes. Past a small table (IsTooMany), it grows on only while the
// records so far have mostly been repeats, or while neither the keys found nor the keys that
// their repeats promise pass an eighth of the list: so hashing holds much less than the sort
// keys of the whole list would. The promise matters where keys are drawn from a few hundred
// thousand: the records read before the table outgrows the cache repeat few of them, though
// ten million records repeat nearly all. A list that has repeated nothing by then costs a
// small table's worth of work.
class CDistinctKeys
{
public:
    explicit CDistinctKeys(const CRecordOrder& order) : m_Order(order)
    {
        for (const SField& field : order.GetLayout().GetFields())
        {
            m_KeyLayout.Add(SField{m_KeySize, field.size, field.isInt});
            m_KeySize += field.size;
        }
    }

    // Adds the keys of count records, a run of a list of listSize; false, when they turn out
    // to be many.
    bool AddRun(char* const* records, size_t count, size_t listSize);
    // Adds the keys of other's records that this lacks, in other's order; false, when the
    // table can grow no more.
    bool AddNew(const CDistinctKeys& other);

    std::vector<char*>& GetRecords() { return m_Records; }

private:
    struct SSlot
    {
        uint32_t hash;
        uint32_t entry;
    };
    // A table of this many slots stays within the cache, whatever it saves.
    static constexpr size_t kSmallSlots = size_t(1) << 16;
    static constexpr size_t kLargestSlots = size_t(1) << 31;

    // The slot of record's key, or the free slot where it would go.
    size_t Find(uint32_t hash, const char* record) const
    {
        const size_t mask = m_Slots.size() - 1;
        size_t slot = hash & mask;
        while (m_Slots[slot].entry != 0 &&
               !(m_Slots[slot].hash == hash && SameKey(m_Slots[slot].entry - 1, record)))
        {
            slot = (slot + 1) & mask;
        }
        return slot;
    }
    bool IsFull() const { return (m_Records.size() + 1) * 2 > m_Slots.size(); }
    // Whether the keys found in the first seen records of a run hold out no hope of few keys
    // in the list of listSize.
    bool IsTooMany(size_t seen, size_t listSize) const
    {
        const size_t found = m_Records.size();
        const bool fewRepeats = found * 4 > seen;
        return fewRepeats && (found * 8 > listSize ||
                              EstimatedKeys(seen, found) * 8 > static_cast<double>(listSize));
    }
    // Twice the slots, the keys moved over.
    void Grow();
    // Adds record's key, of hash, unless the table holds it; a full table grows first, unless
    // it is at its largest or, past its small size, tooMany() says so: then false.
    template <typename TooMany>
    bool Add(char* record, uint32_t hash, TooMany tooMany)
    {
        size_t slot = Find(hash, record);
        if (m_Slots[slot].entry != 0)
        {
            return true;
        }
        if (IsFull())
        {
            if (m_Slots.size() >= kLargestSlots || (m_Slots.size() >= kSmallSlots && tooMany()))
            {
                return false;
            }
            Grow();
            slot = Find(hash, record);
        }
        m_Records.push_back(record);
        KeepKey(record);
        m_Slots[slot] = SSlot{hash, static_cast<uint32_t>(m_Records.size())};
        return true;
    }

    RAEVAL_PREFETCH_INLINE void PrefetchSlot(uint32_t hash) const
    {
        Prefetch(&m_Slots[hash & (m_Slots.size() - 1)]);
    }
    // The kept key in hash's first slot, if the hash is its own.
    RAEVAL_PREFETCH_INLINE void PrefetchKey(uint32_t hash) const
    {
        const SSlot& slot = m_Slots[hash & (m_Slots.size() - 1)];
        if (slot.entry != 0 && slot.hash == hash)
        {
            Prefetch(m_Keys.data() + (slot.entry - 1) * m_KeySize);
        }
    }

    // Appends the key of from to the kept keys.
    void KeepKey(const char* from)
    {
        m_Keys.resize(m_Keys.size() + m_KeySize);
        char* kept = m_Keys.data() + m_Keys.size() - m_KeySize;
        const CRecordLayout& fields = m_Order.GetLayout();
        for (size_t i = 0; i < fields.GetCount(); ++i)
        {
            m_KeyLayout[i].CopyFrom(kept, fields[i], from);
        }
    }
    // Whether record's key is that of the index-th key kept (CRecordOrder::Equal).
    bool SameKey(size_t index, const char* record) const
    {
        const char* key = m_Keys.data() + index * m_KeySize;
        const CRecordLayout& fields = m_Order.GetLayout();
        for (size_t i = 0; i < fields.GetCount(); ++i)
        {
            if (!m_KeyLayout[i].SameAs(key, fields[i], record))
            {
                return false;
            }
        }
        return true;
    }

    const CRecordOrder& m_Order;
    // The key's fields packed one after the other from offset 0, m_KeySize bytes in all: the
    // layout of each kept key.
    CRecordLayout m_KeyLayout;
    size_t m_KeySize = 0;
    // The kept key of each first record, in the order of m_Records.
    std::vector<char> m_Keys;
    std::vector<SSlot> m_Slots = std::vector<SSlot>(16);
    std::vector<char*> m_Records;
};

void CDistinctKeys::Grow()
{
    std::vector<SSlot> old(m_Slots.size() * 2);
    old.swap(m_Slots);
    const size_t mask = m_Slots.size() - 1;
    for (const SSlot& entry : old)
    {
        if (entry.entry != 0)
        {
            size_t slot = entry.hash & mask;
            while (m_Slots[slot].entry != 0)
            {
                slot = (slot + 1) & mask;
            }
            m_Slots[slot] = entry;
        }
    }
}

bool CDistinctKeys::AddRun(char* const* records, size_t count, size_t listSize)
{
    // Each record's hash is taken well ahead and its slot asked for, and halfway there the
    // kept key that slot names: nearly every record repeats a key whose slot and kept key lie
    // anywhere in their arrays, and waiting for both would take most of the time.
    constexpr size_t kSlotAhead = 2 * kPrefetchDistance;
    constexpr size_t kKeyAhead = kPrefetchDistance;
    // Room for the hashes ahead and the one in hand.
    std::array<uint32_t, 2 * kSlotAhead> hashes{};
    auto hashAhead = [&](size_t index)
    {
        if (index < count)
        {
            hashes[index % hashes.size()] = m_Order.Hash(records[index]);
            PrefetchSlot(hashes[index % hashes.size()]);
        }
    };
    for (size_t i = 0; i < kSlotAhead; ++i)
    {
        hashAhead(i);
    }
    for (size_t i = 0; i < count; ++i)
    {
        hashAhead(i + kSlotAhead);
        if (i + kKeyAhead < count)
        {
            PrefetchKey(hashes[(i + kKeyAhead) % hashes.size()]);
        }
        if (!Add(records[i], hashes[i % hashes.size()], [&] { return IsTooMany(i, listSize); }))
        {
            return false;
        }
    }
    return true;
}

bool CDistinctKeys::AddNew(const CDistinctKeys& other)
{
    return std::all_of(other.m_Records.begin(), other.m_Records.end(),
                       [this](char* record)
                       { return Add(record, m_Order.Hash(record), [] { return false; }); });
}

}  // namespace

// On two threads, each half of the list is hashed into a table of its own, and the second
// half's keys then join the first's: the first record of each key stays the first in the list.
bool DistinctRecords(const std::vector<char*>& records, const CRecordOrder& order,
                     std::vector<char*>& distinct, const CExecution& execution)
{
    distinct.clear();
    CDistinctKeys first(order);
    bool found = false;
    if (execution.IsParallel() && records.size() >= kParallelRecords)
    {
        const size_t middle = records.size() / 2;
        CDistinctKeys second(order);
        bool secondFound = false;
        execution.RunAlongside(
            [&] { found = first.AddRun(records.data(), middle, records.size()); },
            [&] {
                secondFound =
                    second.AddRun(records.data() + middle, records.size() - middle, records.size());
            });
        found = found && secondFound && first.AddNew(second);
    }
    else
    {
        found = first.AddRun(records.data(), records.size(), records.size());
    }
    if (found)
    {
        distinct.swap(first.GetRecords());
    }
    return found;
}

}  // namespace QueryEvaluator_A7E3F1C2_4B8D_4E19_9F06_2D5C8B1A3E47
