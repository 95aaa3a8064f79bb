// Ordering and sorting records: the order of records by a list of columns, and the sorted set
// of a record list, which projection, union and difference are made of.
#ifndef RAEVAL_RECORDORDER_H
#define RAEVAL_RECORDORDER_H

#include "common/stdafx.h"
#include "common/Execution.h"
#include "table/Attribute.h"
#include "table/HugePages.h"
#include "table/RecordLayout.h"
#include "table/SortKey.h"

namespace QueryEvaluator_A7E3F1C2_4B8D_4E19_9F06_2D5C8B1A3E47
{

// The order of records by a list of columns, field by field, each field by its column's own
// order, read straight from the record instead of through a virtual call per field. Sorting
// compares records through their sort keys (SortKey.h) and looks at the records only where
// those tie.
class CRecordOrder
{
public:
    // Records compared must be records of the columns' table.
    explicit CRecordOrder(const std::vector<CAttribute*>& attributes);

    int Compare(const char* first, const char* second) const
    {
        return m_Layout.Compare(first, second);
    }
    // The columns' fields, where they lie in the records ordered.
    const CRecordLayout& GetLayout() const { return m_Layout; }

    // Whether Compare finds the records equal, without ordering them.
    bool Equal(const char* first, const char* second) const;
    // Equal for records that Compare finds equal.
    uint32_t Hash(const char* record) const;

private:
    CRecordLayout m_Layout;
};

// The sorted set of a record list: the positions in the list of the records that inserting them
// one by one into a sorted list would keep, ascending by the order. Which of several equal
// records stays is not told apart, since equal records print the same and compare equal
// everywhere. A position takes an Index, 4 bytes where the list allows it, half of what a
// pointer takes: the sets of large operands are the largest memory an operation holds beside
// the tables. A list that is already ascending needs no positions at all: they are its indexes.
template <typename Index>
class CSortedPositions
{
public:
    // The indexes of a list of count records.
    explicit CSortedPositions(size_t count) : m_Count(count) {}
    // Takes the malloc'd array of count positions.
    CSortedPositions(Index* positions, size_t count) : m_pPositions(positions), m_Count(count) {}

    size_t GetCount() const { return m_Count; }
    size_t operator[](size_t i) const { return m_pPositions == nullptr ? i : m_pPositions[i]; }
    // Hands back the memory of the positions before index, which are not read again: a merge
    // that walks two large sets then holds them only as far as it has not yet read them, while
    // its result grows.
    void ReleaseBefore(size_t index)
    {
        if (m_pPositions != nullptr)
        {
            ReleasePages(m_pPositions.get(), index * sizeof(Index));
        }
    }

private:
    struct SFree
    {
        void operator()(Index* positions) const { std::free(positions); }
    };
    std::unique_ptr<Index[], SFree> m_pPositions;
    size_t m_Count;
};

// A record's sort word beside its position in its list: 12 bytes with a 4-byte position instead
// of 16 with a pointer, since the words of a large list are the largest array that sorting it
// holds.
#pragma pack(push, 4)
template <typename Index>
struct SKeyed
{
    uint64_t prefix;
    Index position;
};
#pragma pack(pop)

// The sorted set of a record list by the words of a key that is whole (CSortKey::IsWhole), each
// position kept with its word: sets sorted by one key fitted to both of them (a merge's
// operands) compare by their words alone, without reading a record.
template <typename Index>
class CSortedWords
{
public:
    // Takes the malloc'd array of count entries.
    CSortedWords(SKeyed<Index>* entries, size_t count) : m_pEntries(entries), m_Count(count) {}

    size_t GetCount() const { return m_Count; }
    size_t operator[](size_t i) const { return m_pEntries[i].position; }
    uint64_t Word(size_t i) const { return m_pEntries[i].prefix; }
    // As CSortedPositions::ReleaseBefore.
    void ReleaseBefore(size_t index)
    {
        ReleasePages(m_pEntries.get(), index * sizeof(SKeyed<Index>));
    }

private:
    struct SFree
    {
        void operator()(SKeyed<Index>* entries) const { std::free(entries); }
    };
    std::unique_ptr<SKeyed<Index>[], SFree> m_pEntries;
    size_t m_Count;
};

// The same set, each entry one 64-bit word: the key's word, which leaves its lowest bits free
// (CSortKey::LeavesRoomFor), with the position in them. 8 bytes an entry instead of 12, and
// sorted as plain integers.
class CPackedWords
{
public:
    // Takes the malloc'd array of count entries; positionMask covers the positions' bits.
    CPackedWords(uint64_t* entries, size_t count, uint64_t positionMask)
        : m_pEntries(entries), m_Count(count), m_PositionMask(positionMask)
    {
    }

    size_t GetCount() const { return m_Count; }
    size_t operator[](size_t i) const { return m_pEntries[i] & m_PositionMask; }
    uint64_t Word(size_t i) const { return m_pEntries[i] & ~m_PositionMask; }
    // As CSortedPositions::ReleaseBefore.
    void ReleaseBefore(size_t index) { ReleasePages(m_pEntries.get(), index * sizeof(uint64_t)); }

private:
    struct SFree
    {
        void operator()(uint64_t* entries) const { std::free(entries); }
    };
    std::unique_ptr<uint64_t[], SFree> m_pEntries;
    size_t m_Count;
    uint64_t m_PositionMask;
};

// Whether positions of the list fit in 4 bytes.
inline bool HasSmallPositions(const std::vector<char*>& records)
{
    return records.size() < std::numeric_limits<uint32_t>::max();
}

// Where execution allows, a large list is sorted on two threads; the result is the same. Index
// is uint32_t where HasSmallPositions, else uint64_t.
template <typename Index>
CSortedPositions<Index> SortedSet(const std::vector<char*>& records, const CRecordOrder& order,
                                  const CExecution& execution = CExecution());
// The same, sorted through key, which must be fitted to records (and may be fitted to other
// lists too) and encode order.
template <typename Index>
CSortedPositions<Index> SortedSet(const std::vector<char*>& records, const CRecordOrder& order,
                                  const CSortKey& key, const CExecution& execution = CExecution());

// The same set as SortedSet by the order that key encodes, as words; key must be whole and
// fitted to records (and may be fitted to other lists too).
template <typename Index>
CSortedWords<Index> SortedWords(const std::vector<char*>& records, const CSortKey& key,
                                const CExecution& execution = CExecution());

// The same as packed words; key must leave room for positions of records
// (CSortKey::LeavesRoomFor).
CPackedWords SortedPackedWords(const std::vector<char*>& records, const CSortKey& key,
                               const CExecution& execution = CExecution());

}  // namespace QueryEvaluator_A7E3F1C2_4B8D_4E19_9F06_2D5C8B1A3E47

#endif
