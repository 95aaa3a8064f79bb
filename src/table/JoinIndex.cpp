// The index of a join: the right records that a left record can pair with, found by key.

#include "common/stdafx.h"
#include "table/JoinIndex.h"
#include "table/HugePages.h"
#include "table/Prefetch.h"

#include <string_view>

namespace QueryEvaluator_A7E3F1C2_4B8D_4E19_9F06_2D5C8B1A3E47
{

namespace
{

// A column of the left operand and one of the right operand that a pair must have equal for
// the condition to hold: their fields within each operand's records.
struct SJoinKey
{
    SField left;
    SField right;
};

int PositionIn(const std::vector<CAttribute*>& schema, const COperand* operand)
{
    for (size_t i = 0; i < schema.size(); ++i)
    {
        if (static_cast<const COperand*>(schema[i]) == operand)
        {
            return static_cast<int>(i);
        }
    }
    return -1;
}

// An EQ of a left and a right column of the product, the condition itself or reached through
// ANDs only, so that the condition implies it. The comparison must compare the columns by
// their own type, as it does when both are of one type.
bool FindJoinKey(const CExpression* condition, const CTable& product, const CTable& left,
                 SJoinKey& key)
{
    if (const auto* both = dynamic_cast<const CAndExpression*>(condition))
    {
        return FindJoinKey(both->GetOperand(0), product, left, key) ||
               FindJoinKey(both->GetOperand(1), product, left, key);
    }
    const auto* comparison = dynamic_cast<const CRelationalExpression*>(condition);
    if (comparison == nullptr || comparison->GetType() != CRelationalExpression::EQ)
    {
        return false;
    }
    int first = PositionIn(product.GetSchema(), comparison->GetOperand(0));
    int second = PositionIn(product.GetSchema(), comparison->GetOperand(1));
    const int leftColumns = left.GetAttributeCount();
    if (first < 0 || second < 0 || (first < leftColumns) == (second < leftColumns))
    {
        return false;
    }
    SField leftField = product.GetLayout()[static_cast<size_t>(std::min(first, second))];
    SField rightField = product.GetLayout()[static_cast<size_t>(std::max(first, second))];
    if (leftField.isInt != rightField.isInt ||
        comparison->GetOperandType() != (leftField.isInt ? TYPE_INT : TYPE_STRING))
    {
        return false;
    }
    rightField.offset -= static_cast<size_t>(left.GetRecordSize());
    key = SJoinKey{leftField, rightField};
    return true;
}

int IntKey(const SField& field, const char* record)
{
    return field.ReadInt(record);
}

// The text as the comparison sees it: up to the terminator.
std::string_view TextKey(const SField& field, const char* record)
{
    return std::string_view(field.Text(record), field.TextLength(record));
}

uint64_t HashKey(int value)
{
    return (static_cast<uint64_t>(static_cast<uint32_t>(value)) + 1) * 0x9E3779B97F4A7C15u;
}

uint64_t HashKey(std::string_view text)
{
    return std::hash<std::string_view>()(text) * 0x9E3779B97F4A7C15u;
}

// A key's 32 bits in the hash table: an int itself, so that finding its slot reads no record; a
// text's hash, checked against a record of the slot.
uint32_t TagOf(int value)
{
    return static_cast<uint32_t>(value);
}

uint32_t TagOf(std::string_view text)
{
    return static_cast<uint32_t>(HashKey(text) >> 32);
}

// An array of count elements, all zeros, for an index's table: memory fresh from the system is
// zero already, and writing the zeros again would cost a pass over millions of entries.
struct SFreeBlock
{
    void operator()(void* block) const { std::free(block); }
};
template <typename Element>
using CClearedArray = std::unique_ptr<Element[], SFreeBlock>;

template <typename Element>
CClearedArray<Element> AllocateClearedArray(size_t count)
{
    size_t bytes = count * sizeof(Element);
    CClearedArray<Element> array(static_cast<Element*>(
        static_cast<void*>(AllocateClearedBlock(bytes, EPageUse::AT_RANDOM))));
    if (array == nullptr)
    {
        throw std::bad_alloc();
    }
    return array;
}

// Right operands of this many records or more are searched by halving: a hash table of theirs
// could need more than 2^32 slots.
const size_t kLargestHashed = size_t(1) << 31;

// Whether a tag is its key itself, so that equal tags are equal keys.
template <typename Key>
constexpr bool kTagIsKey = std::is_same_v<Key, int>;

// The right records grouped by key, each key's records in right's order, and a hash table of
// where each key's group lies: a slot (and the one before it) to read for a left record
// instead of the twenty steps of a binary search over a large index. The table has half again as
// many slots as right has distinct keys, or records where the keys are not counted, so it is at
// most two thirds full: a slot and the few after it share a cache line, and a sparser table would
// only spread the lookups over more memory, which the join's peak pays for. Groups lie in slot
// order, so a slot holds only where its group ends: it begins where the slot before ends, and a
// slot whose group is empty is free. A right operand of 2^31 records or more is sorted by key and
// searched by halving instead, so that the table never has more than 2^32 slots.
template <typename Key>
class CKeyedIndex : public CJoinIndex
{
public:
    // keys is at least the number of right's distinct keys.
    CKeyedIndex(const CTable& right, const SJoinKey& key, Key (*keyOf)(const SField&, const char*),
                size_t keys)
        : m_Key(key), m_KeyOf(keyOf)
    {
        const std::vector<char*>& rights = right.GetRecords();
        if (rights.size() >= kLargestHashed)
        {
            m_Records.assign(rights.begin(), rights.end());
            std::stable_sort(m_Records.begin(), m_Records.end(),
                             [this](const char* first, const char* second)
                             { return RightKey(first) < RightKey(second); });
            return;
        }
        BuildSlots(rights, keys);
    }

    void Locate(const char* const* lefts, size_t count, ULookup* lookups) const override
    {
        for (size_t i = 0; m_SlotCount != 0 && i < count; ++i)
        {
            lookups[i].slot = SlotOf(m_KeyOf(m_Key.left, lefts[i]));
            Prefetch(&Before(lookups[i].slot));
            Prefetch(&At(lookups[i].slot));
        }
    }

    void Find(const char* const* lefts, size_t count, ULookup* lookups) const override
    {
        for (size_t i = 0; i < count; ++i)
        {
            const Key value = m_KeyOf(m_Key.left, lefts[i]);
            lookups[i].matches =
                m_SlotCount == 0 ? SearchByHalving(value) : Probe(value, lookups[i].slot);
            Prefetch(lookups[i].matches.first);
        }
    }

private:
    // While the table is built, end counts the slot's records, then walks from its group's
    // beginning to its end.
    struct SSlot
    {
        uint32_t tag;
        uint32_t end;
    };

    Key RightKey(const char* record) const { return m_KeyOf(m_Key.right, record); }
    // Slot i, and the slot before it in memory, whose end is slot i's beginning: for slot 0, one
    // before the table that ends at 0.
    const SSlot& At(size_t i) const { return m_pSlots.get()[i + 1]; }
    const SSlot& Before(size_t i) const { return m_pSlots.get()[i]; }
    SSlot& At(size_t i) { return m_pSlots.get()[i + 1]; }
    // The hash's top 32 bits scaled to the table, which need not have a power of two of slots.
    size_t SlotOf(const Key& value) const
    {
        return static_cast<size_t>(((HashKey(value) >> 32) * m_SlotCount) >> 32);
    }
    size_t Next(size_t slot) const { return slot + 1 == m_SlotCount ? 0 : slot + 1; }

    SMatches Probe(const Key& value, size_t slot) const
    {
        const uint32_t tag = TagOf(value);
        for (;; slot = Next(slot))
        {
            const uint32_t begin = Before(slot).end;
            const SSlot& entry = At(slot);
            if (entry.end == begin)
            {
                return SMatches{m_Records.data(), m_Records.data()};
            }
            if (entry.tag == tag && (kTagIsKey<Key> || RightKey(m_Records[begin]) == value))
            {
                return SMatches{m_Records.data() + begin, m_Records.data() + entry.end};
            }
        }
    }

    SMatches SearchByHalving(const Key& value) const
    {
        const char* const* begin = m_Records.data();
        const char* const* end = begin + m_Records.size();
        const char* const* first = std::lower_bound(begin, end, value,
                                                    [this](const char* record, const Key& wanted)
                                                    { return RightKey(record) < wanted; });
        const char* const* last = std::upper_bound(first, end, value,
                                                   [this](const Key& wanted, const char* record)
                                                   { return wanted < RightKey(record); });
        return SMatches{first, last};
    }

    // Room for count slots, all free, and the one before them.
    void AllocateSlots(size_t count)
    {
        m_pSlots = AllocateClearedArray<SSlot>(count + 1);
        m_SlotCount = count;
    }

    // A counting sort through the hash table, with no comparison of records: each key's
    // records counted in its slot, the slots given their groups in m_Records one after the
    // other, and the records put there in right's order.
    void BuildSlots(const std::vector<char*>& rights, size_t keys)
    {
        AllocateSlots(std::max(keys + keys / 2 + 1, size_t(16)));
        // Each record's slot, as counting found it, for a text key; an int key's slot is found
        // again instead, from the int alone, in less time than this list's memory costs.
        std::vector<uint32_t> slotOf;
        if constexpr (!kTagIsKey<Key>)
        {
            ReserveFresh(slotOf, rights.size(), EPageUse::AT_RANDOM);
            slotOf.resize(rights.size());
        }
        CountBySlot(rights, slotOf.data());
        uint32_t next = 0;
        for (size_t slot = 0; slot < m_SlotCount; ++slot)
        {
            SSlot& entry = At(slot);
            const uint32_t count = entry.end;
            entry.end = next;
            next += count;
        }
        ReserveFresh(m_Records, rights.size(), EPageUse::AT_RANDOM);
        m_Records.resize(rights.size());
        for (size_t i = 0; i < rights.size(); ++i)
        {
            if constexpr (kTagIsKey<Key>)
            {
                PrefetchSlotOf(rights, i + kPrefetchDistance);
                m_Records[At(FindSlot(RightKey(rights[i]))).end++] = rights[i];
            }
            else
            {
                m_Records[At(slotOf[i]).end++] = rights[i];
            }
        }
    }

    // The slot that counting gave a key whose tag is the key itself: the first on its probe
    // sequence with its tag. Slots are never freed, so no free slot lies before it.
    size_t FindSlot(const Key& value) const
    {
        const uint32_t tag = TagOf(value);
        size_t slot = SlotOf(value);
        while (At(slot).tag != tag)
        {
            slot = Next(slot);
        }
        return slot;
    }

    void PrefetchSlotOf(const std::vector<char*>& rights, size_t i) const
    {
        if (i < rights.size())
        {
            Prefetch(&At(SlotOf(RightKey(rights[i]))));
        }
    }

    // Counts each key's records in its slot, and for a text key the slot of each record in
    // slotOf. A text is told from another of the same tag by its first record, whose position in
    // right a table of their own holds while counting.
    void CountBySlot(const std::vector<char*>& rights, uint32_t* slotOf)
    {
        std::unique_ptr<uint32_t[]> firsts(kTagIsKey<Key> ? nullptr : new uint32_t[m_SlotCount]);
        for (size_t i = 0; i < rights.size(); ++i)
        {
            PrefetchSlotOf(rights, i + kPrefetchDistance);
            const Key value = RightKey(rights[i]);
            const uint32_t tag = TagOf(value);
            size_t slot = SlotOf(value);
            for (;; slot = Next(slot))
            {
                SSlot& entry = At(slot);
                if (entry.end == 0)
                {
                    entry.tag = tag;
                    if constexpr (!kTagIsKey<Key>)
                    {
                        firsts[slot] = static_cast<uint32_t>(i);
                    }
                    break;
                }
                if (entry.tag == tag && (kTagIsKey<Key> || RightKey(rights[firsts[slot]]) == value))
                {
                    break;
                }
            }
            ++At(slot).end;
            if constexpr (!kTagIsKey<Key>)
            {
                slotOf[i] = static_cast<uint32_t>(slot);
            }
        }
    }

    SJoinKey m_Key;
    Key (*m_KeyOf)(const SField&, const char*);
    std::vector<const char*> m_Records;
    CClearedArray<SSlot> m_pSlots;
    size_t m_SlotCount = 0;
};

// What a pass over right's int keys finds: their range and at least as many as their distinct
// values, which a bitmap of the range counts where it takes at most kBitsPerRecord bits per
// record; a wider range leaves the number of records.
struct SIntKeys
{
    static constexpr size_t kBitsPerRecord = 8;

    int64_t lowest = 0;
    uint64_t range = 0;  // highest - lowest + 1; 0 for no records
    size_t distinct = 0;
    bool counted = false;
};

SIntKeys ScanIntKeys(const std::vector<char*>& rights, const SField& field)
{
    SIntKeys keys;
    keys.distinct = rights.size();
    if (rights.empty())
    {
        return keys;
    }
    int64_t highest = field.ReadInt(rights[0]);
    keys.lowest = highest;
    for (const char* record : rights)
    {
        const int64_t key = field.ReadInt(record);
        keys.lowest = std::min(keys.lowest, key);
        highest = std::max(highest, key);
    }
    keys.range = static_cast<uint64_t>(highest - keys.lowest) + 1;
    if (keys.range / SIntKeys::kBitsPerRecord > rights.size())
    {
        return keys;
    }
    std::vector<uint64_t> seen(static_cast<size_t>(keys.range / 64 + 1));
    for (const char* record : rights)
    {
        const auto bit = static_cast<uint64_t>(field.ReadInt(record) - keys.lowest);
        seen[static_cast<size_t>(bit / 64)] |= uint64_t(1) << (bit % 64);
    }
    keys.distinct = 0;
    for (const uint64_t word : seen)
    {
        keys.distinct += static_cast<size_t>(__builtin_popcountll(word));
    }
    keys.counted = true;
    return keys;
}

// The right records grouped by an int key of a dense range, the groups in key order, and an
// array of where each group ends with an entry for each value of the range, read at the key
// itself: no hash and no probe, in 4 bytes a value, which is less than the hash table's 12 bytes
// a key where the range is at most three times the keys (kDensity).
class CDenseIndex : public CJoinIndex
{
public:
    static constexpr uint64_t kDensity = 3;

    CDenseIndex(const CTable& right, const SJoinKey& key, const SIntKeys& keys)
        : m_Key(key),
          m_Lowest(keys.lowest),
          m_Range(static_cast<size_t>(keys.range)),
          // Entry v + 1 counts value v's records, then becomes where its group ends; entry v,
          // where the group before ends, is where it begins, and entry 0 ends the groups before
          // the first.
          m_pEnds(AllocateClearedArray<uint32_t>(m_Range + 2))
    {
        const std::vector<char*>& rights = right.GetRecords();
        uint32_t* const ends = m_pEnds.get();
        for (const char* record : rights)
        {
            ++ends[ValueOf(m_Key.right, record) + 2];
        }
        for (size_t value = 0; value < m_Range; ++value)
        {
            ends[value + 2] += ends[value + 1];
        }
        ReserveFresh(m_Records, rights.size(), EPageUse::AT_RANDOM);
        m_Records.resize(rights.size());
        for (char* record : rights)
        {
            m_Records[ends[ValueOf(m_Key.right, record) + 1]++] = record;
        }
    }

    void Locate(const char* const* lefts, size_t count, ULookup* lookups) const override
    {
        for (size_t i = 0; i < count; ++i)
        {
            // A key below the range wraps around to a value past it.
            lookups[i].slot = std::min(ValueOf(m_Key.left, lefts[i]), m_Range);
            Prefetch(m_pEnds.get() + lookups[i].slot);
        }
    }

    void Find(const char* const* /*lefts*/, size_t count, ULookup* lookups) const override
    {
        for (size_t i = 0; i < count; ++i)
        {
            const size_t value = lookups[i].slot;
            const char* const* records = m_Records.data();
            lookups[i].matches = value == m_Range ? SMatches{records, records}
                                                  : SMatches{records + m_pEnds.get()[value],
                                                             records + m_pEnds.get()[value + 1]};
            Prefetch(lookups[i].matches.first);
        }
    }

private:
    size_t ValueOf(const SField& field, const char* record) const
    {
        return static_cast<size_t>(int64_t(field.ReadInt(record)) - m_Lowest);
    }

    SJoinKey m_Key;
    int64_t m_Lowest;
    size_t m_Range;
    CClearedArray<uint32_t> m_pEnds;
    std::vector<const char*> m_Records;
};

}  // namespace

std::unique_ptr<CJoinIndex> MakeJoinIndex(const CTable& product, const CTable& left,
                                          const CTable& right, const CExpression& condition)
{
    SJoinKey key;
    if (!FindJoinKey(&condition, product, left, key))
    {
        return nullptr;
    }
    const std::vector<char*>& rights = right.GetRecords();
    if (!key.left.isInt)
    {
        return std::make_unique<CKeyedIndex<std::string_view>>(right, key, TextKey, rights.size());
    }
    if (rights.size() >= kLargestHashed)
    {
        return std::make_unique<CKeyedIndex<int>>(right, key, IntKey, rights.size());
    }
    const SIntKeys keys = ScanIntKeys(rights, key.right);
    if (keys.counted && keys.range <= CDenseIndex::kDensity * keys.distinct)
    {
        return std::make_unique<CDenseIndex>(right, key, keys);
    }
    return std::make_unique<CKeyedIndex<int>>(right, key, IntKey, keys.distinct);
}

}  // namespace QueryEvaluator_A7E3F1C2_4B8D_4E19_9F06_2D5C8B1A3E47
