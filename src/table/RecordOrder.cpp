#include "common/stdafx.h"
#include "table/RecordOrder.h"
#include "table/HugePages.h"
#include "table/SortKey.h"
#include "table/Table.h"

namespace QueryEvaluator_A7E3F1C2_4B8D_4E19_9F06_2D5C8B1A3E47
{

CRecordOrder::CRecordOrder(const std::vector<CAttribute*>& attributes) : m_Layout(attributes) {}

namespace
{

const uint64_t kMultiplier = 0x9E3779B97F4A7C15u;

#ifdef RAEVAL_WORDS_LOWEST_BYTE_FIRST
// The bytes of word below its first NUL, or all of it with none; and whether it has one.
bool CutAtNul(uint64_t& word)
{
    const uint64_t nuls = BytesEqualTo(word, 0);
    if (nuls == 0)
    {
        return false;
    }
    const unsigned bits = static_cast<unsigned>(__builtin_ctzll(nuls)) & ~7u;
    word &= bits == 0 ? 0 : (~uint64_t(0) >> (64 - bits));
    return true;
}
#endif

// Mixes the text of a field of size bytes into hash, up to its NUL: Compare looks no further.
// Eight bytes a step where words are read lowest byte first. A text's words always start at
// its field's start, so equal texts of one layout mix alike.
uint64_t MixText(uint64_t hash, const char* field, size_t size)
{
    size_t i = 0;
#ifdef RAEVAL_WORDS_LOWEST_BYTE_FIRST
    for (; i + 8 <= size; i += 8)
    {
        uint64_t word;
        std::memcpy(&word, field + i, sizeof word);
        const bool ends = CutAtNul(word);
        hash = (hash ^ word) * kMultiplier;
        if (ends)
        {
            return hash;
        }
    }
#endif
    for (; i < size && field[i] != 0; ++i)
    {
        hash = (hash ^ static_cast<unsigned char>(field[i])) * kMultiplier;
    }
    return hash;
}

}  // namespace

uint32_t CRecordOrder::Hash(const char* record) const
{
    uint64_t hash = 0;
    for (const SField& column : m_Layout.GetFields())
    {
        if (column.isInt)
        {
            hash = (hash ^ static_cast<uint32_t>(column.ReadInt(record))) * kMultiplier;
            continue;
        }
        hash = MixText(hash, column.Text(record), column.size);
        // Ends the field, so that "ab","c" and "a","bc" differ.
        hash = (hash ^ 0x100) * kMultiplier;
    }
    hash ^= hash >> 29;
    hash *= 0xBF58476D1CE4E5B9u;
    hash ^= hash >> 32;
    return static_cast<uint32_t>(hash);
}

bool CRecordOrder::Equal(const char* first, const char* second) const
{
    const std::vector<SField>& fields = m_Layout.GetFields();
    return std::all_of(fields.begin(), fields.end(),
                       [first, second](const SField& column)
                       { return column.SameAs(first, column, second); });
}

namespace
{

struct SFreeMemory
{
    void operator()(void* memory) const { std::free(memory); }
};

// What the sort orders an entry by: its word, and in a packed entry the position below it.
template <typename Entry>
uint64_t SortValue(const Entry& entry)
{
    return entry.prefix;
}
uint64_t SortValue(uint64_t packed)
{
    return packed;
}

// The entry of a record's word and position.
template <typename Entry>
Entry MakeEntry(uint64_t word, size_t position);
template <>
SKeyed<uint32_t> MakeEntry(uint64_t word, size_t position)
{
    return SKeyed<uint32_t>{word, static_cast<uint32_t>(position)};
}
template <>
SKeyed<uint64_t> MakeEntry(uint64_t word, size_t position)
{
    return SKeyed<uint64_t>{word, position};
}
template <>
uint64_t MakeEntry(uint64_t word, size_t position)
{
    return word | position;
}

// The entries of records [begin, end) of the list, and the lowest and highest value that they
// sort by.
template <typename Entry>
std::pair<uint64_t, uint64_t> FillKeys(const std::vector<char*>& records, const CSortKey& key,
                                       Entry* keyed, size_t begin, size_t end)
{
    uint64_t low = std::numeric_limits<uint64_t>::max();
    uint64_t high = 0;
    for (size_t i = begin; i < end; ++i)
    {
        keyed[i] = MakeEntry<Entry>(key.Word(records[i]), i);
        low = std::min(low, SortValue(keyed[i]));
        high = std::max(high, SortValue(keyed[i]));
    }
    return {low, high};
}

// The lowest and highest prefix of count entries.
template <typename Entry>
std::pair<uint64_t, uint64_t> PrefixRange(const Entry* keyed, size_t count)
{
    uint64_t low = std::numeric_limits<uint64_t>::max();
    uint64_t high = 0;
    for (size_t i = 0; i < count; ++i)
    {
        low = std::min(low, SortValue(keyed[i]));
        high = std::max(high, SortValue(keyed[i]));
    }
    return {low, high};
}

// The shift that puts the 8 bits below the highest bit in which low and high differ (they
// differ) lowest.
int BucketShift(uint64_t low, uint64_t high)
{
    int top = 63;
    while (((low ^ high) >> top) == 0)
    {
        --top;
    }
    return std::max(0, top - 7);
}

template <typename Entry>
size_t BucketOf(const Entry& entry, int shift)
{
    return static_cast<size_t>((SortValue(entry) >> shift) & 0xFF);
}

// Spreads the entries in place into 256 buckets by the 8 bits below the highest bit in which
// their prefixes differ (low and high are their extremes, which differ), and says where each
// bucket ends.
template <typename Entry>
void SpreadIntoBuckets(Entry* keyed, size_t count, uint64_t low, uint64_t high, size_t (&end)[256])
{
    const int shift = BucketShift(low, high);
    size_t next[256] = {};
    for (size_t i = 0; i < count; ++i)
    {
        ++next[BucketOf(keyed[i], shift)];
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
            size_t target = BucketOf(keyed[next[bucket]], shift);
            if (target == bucket)
            {
                ++next[bucket];
            }
            else
            {
                std::swap(keyed[next[bucket]], keyed[next[target]++]);
            }
        }
    }
}

// Below this many entries a comparison sort is faster than spreading them into buckets. Keys
// drawn from a dense range (0 to n) leave buckets of 256 entries two levels down at ten million
// records: sorting those by comparisons, about eight mispredicted branches an entry, cost more
// than one more spread.
const size_t kFewToSpread = 128;

// Ascending by prefix: spread into buckets by the highest bits in which the prefixes differ,
// each bucket in turn, until a bucket is small enough to sort by comparisons. Each level costs
// two passes over its entries, where comparisons would cost about ten for every 256-fold. Entries
// that differ in the bits of loose alone may stay in any order: a bucket of such entries is left
// as it is (the positions of packed entries, which would otherwise be sorted too).
template <typename Entry>
void SortSpread(Entry* keyed, size_t count, uint64_t loose)
{
    if (count < kFewToSpread)
    {
        // A lambda, not a function pointer, so that the comparison is inlined.
        std::sort(keyed, keyed + count,
                  [loose](const Entry& first, const Entry& second)
                  { return (SortValue(first) & ~loose) < (SortValue(second) & ~loose); });
        return;
    }
    const std::pair<uint64_t, uint64_t> range = PrefixRange(keyed, count);
    if (((range.first ^ range.second) & ~loose) == 0)
    {
        return;
    }
    size_t end[256];
    SpreadIntoBuckets(keyed, count, range.first, range.second, end);
    for (size_t bucket = 0, begin = 0; bucket < 256; begin = end[bucket++])
    {
        SortSpread(keyed + begin, end[bucket] - begin, loose);
    }
}

// Lists of at least this many entries are spread into a second array rather than in place: the
// spread in place swaps each entry to a bucket anywhere in the list, a wait for memory each, on
// one thread, where copying them out reads the list in order and writes 256 runs, half of the
// entries on each thread. The list's pages go back to the system as they are read, so that memory
// holds the entries about once throughout; below this, the spread in place takes too little time
// to be worth a second array.
const size_t kFewToScatter = size_t(1) << 20;
// Entries read between two hand-backs of the pages read.
const size_t kScatterRun = size_t(1) << 16;

// Runs work(0) and then, or beside it where execution allows, work(1): the two halves of work on
// count entries.
template <typename Work>
void OnHalves(size_t count, const CExecution& execution, Work work)
{
    if (execution.IsParallel() && count >= kParallelRecords)
    {
        execution.RunAlongside([&work] { work(1); }, [&work] { work(0); });
    }
    else
    {
        work(0);
        work(1);
    }
}

// The count entries of keyed copied into spread, by the same buckets as SpreadIntoBuckets and in
// the same order within each bucket as they come in keyed; says where each bucket ends. The whole
// pages of keyed are handed back as they are read: keyed reads as zeros afterwards.
template <typename Entry>
void ScatterIntoBuckets(Entry* keyed, size_t count, uint64_t low, uint64_t high, Entry* spread,
                        size_t (&end)[256], const CExecution& execution)
{
    const int shift = BucketShift(low, high);
    const size_t bounds[3] = {0, count / 2, count};
    size_t next[2][256] = {};
    OnHalves(count, execution,
             [&](size_t half)
             {
                 for (size_t i = bounds[half]; i < bounds[half + 1]; ++i)
                 {
                     ++next[half][BucketOf(keyed[i], shift)];
                 }
             });
    // Each bucket holds the lower half's entries, then the upper half's.
    for (size_t bucket = 0, begin = 0; bucket < 256; ++bucket)
    {
        const size_t lower = next[0][bucket];
        next[0][bucket] = begin;
        begin += lower;
        const size_t upper = next[1][bucket];
        next[1][bucket] = begin;
        begin += upper;
        end[bucket] = begin;
    }
    OnHalves(count, execution,
             [&](size_t half)
             {
                 size_t(&at)[256] = next[half];
                 for (size_t run = bounds[half]; run < bounds[half + 1]; run += kScatterRun)
                 {
                     const size_t runEnd = std::min(bounds[half + 1], run + kScatterRun);
                     for (size_t i = run; i < runEnd; ++i)
                     {
                         spread[at[BucketOf(keyed[i], shift)]++] = keyed[i];
                     }
                     ReleasePages(keyed + run, (runEnd - run) * sizeof(Entry));
                 }
             });
}

// The count entries of memory ascending by prefix, given the lowest and highest, on two threads
// where execution allows: the buckets of the first spread are independent, and each thread takes
// those that hold about half of the entries. A large list is spread into new memory, which then
// replaces memory.
template <typename Entry>
void SortByPrefix(std::unique_ptr<void, SFreeMemory>& memory, size_t count, uint64_t low,
                  uint64_t high, uint64_t loose, const CExecution& execution)
{
    Entry* keyed = static_cast<Entry*>(memory.get());
    if (count < kFewToSpread || ((low ^ high) & ~loose) == 0)
    {
        SortSpread(keyed, count, loose);
        return;
    }
    size_t end[256];
    if (count >= kFewToScatter)
    {
        size_t bytes = count * sizeof(Entry);
        std::unique_ptr<void, SFreeMemory> spread(AllocateBlock(bytes, EPageUse::IN_ORDER));
        if (spread == nullptr)
        {
            throw std::bad_alloc();
        }
        ScatterIntoBuckets(keyed, count, low, high, static_cast<Entry*>(spread.get()), end,
                           execution);
        memory.swap(spread);
        keyed = static_cast<Entry*>(memory.get());
    }
    else
    {
        SpreadIntoBuckets(keyed, count, low, high, end);
    }
    auto sortBuckets = [keyed, &end, loose](size_t first, size_t last)
    {
        for (size_t bucket = first; bucket < last; ++bucket)
        {
            const size_t begin = bucket == 0 ? 0 : end[bucket - 1];
            SortSpread(keyed + begin, end[bucket] - begin, loose);
        }
    };
    size_t middle = 0;
    while (middle < 256 && end[middle] < count / 2)
    {
        ++middle;
    }
    if (execution.IsParallel() && count >= kParallelRecords)
    {
        execution.RunAlongside([&sortBuckets, middle] { sortBuckets(middle, 256); },
                               [&sortBuckets, middle] { sortBuckets(0, middle); });
    }
    else
    {
        sortBuckets(0, 256);
    }
}

// The records' entries, ascending by word, in a malloc'd array of as many entries as records;
// entries of equal words in any order where loose holds their positions' bits.
template <typename Entry>
std::unique_ptr<void, SFreeMemory> SortedKeys(const std::vector<char*>& records,
                                              const CSortKey& key, const CExecution& execution,
                                              uint64_t loose = 0)
{
    const size_t count = records.size();
    size_t bytes = std::max<size_t>(count, 1) * sizeof(Entry);
    std::unique_ptr<void, SFreeMemory> memory(AllocateBlock(bytes, EPageUse::IN_ORDER));
    if (memory == nullptr)
    {
        throw std::bad_alloc();
    }
    Entry* keyed = static_cast<Entry*>(memory.get());
    const size_t bounds[3] = {0, count / 2, count};
    std::pair<uint64_t, uint64_t> ranges[2];
    OnHalves(count, execution,
             [&](size_t half)
             { ranges[half] = FillKeys(records, key, keyed, bounds[half], bounds[half + 1]); });
    SortByPrefix<Entry>(memory, count, std::min(ranges[0].first, ranges[1].first),
                        std::max(ranges[0].second, ranges[1].second), loose, execution);
    return memory;
}

// Gives memory back down to the first count elements of size bytes; it stays owned either way.
void Shrink(std::unique_ptr<void, SFreeMemory>& memory, size_t count, size_t size)
{
    void* shrunk = std::realloc(memory.get(), std::max<size_t>(count, 1) * size);
    if (shrunk != nullptr)
    {
        // realloc has freed or kept the old block; only the new one is owned now.
        static_cast<void>(memory.release());
        memory.reset(shrunk);
    }
}

// Whether the list is ascending by the order, every record greater than the one before it: its
// sorted set is then the list itself.
bool IsAscending(const std::vector<char*>& records, const CRecordOrder& order)
{
    for (size_t i = 1; i < records.size(); ++i)
    {
        if (order.Compare(records[i - 1], records[i]) >= 0)
        {
            return false;
        }
    }
    return true;
}

// The bits of packed entries of count records that hold the position.
uint64_t PositionMask(size_t count)
{
    const size_t bits = BitsFor(count == 0 ? 0 : count - 1);
    return bits == 0 ? 0 : ~uint64_t{0} >> (64 - bits);
}

// The records' packed entries, ascending, with the first of each run of equal words handed to
// keep(front, i, entry) in order, i counting from 0 and front the entries' memory, which keep
// may write up to the entry being read. Returns that memory, of as many entries as records, and
// the count kept.
template <typename Keep>
std::pair<std::unique_ptr<void, SFreeMemory>, size_t> EachPackedWord(
    const std::vector<char*>& records, const CSortKey& key, uint64_t mask,
    const CExecution& execution, Keep keep)
{
    std::unique_ptr<void, SFreeMemory> memory = SortedKeys<uint64_t>(records, key, execution, mask);
    const uint64_t* packed = static_cast<const uint64_t*>(memory.get());
    size_t kept = 0;
    uint64_t last = 0;
    for (size_t i = 0; i < records.size(); ++i)
    {
        const uint64_t entry = packed[i];
        if (kept == 0 || (entry & ~mask) != last)
        {
            last = entry & ~mask;
            keep(memory.get(), kept++, entry);
        }
    }
    return {std::move(memory), kept};
}

}  // namespace

// An ascending list is told before a key is fitted to it.
template <typename Index>
CSortedPositions<Index> SortedSet(const std::vector<char*>& records, const CRecordOrder& order,
                                  const CExecution& execution)
{
    if (IsAscending(records, order))
    {
        return CSortedPositions<Index>(records.size());
    }
    return SortedSet<Index>(records, order, CSortKey(order.GetLayout(), records), execution);
}

template <typename Index>
CSortedPositions<Index> SortedSet(const std::vector<char*>& records, const CRecordOrder& order,
                                  const CSortKey& key, const CExecution& execution)
{
    const size_t count = records.size();
    if (IsAscending(records, order))
    {
        return CSortedPositions<Index>(count);
    }
    if (key.LeavesRoomFor(count))
    {
        // Each position kept is written over the front, where the entries have been read.
        const uint64_t mask = PositionMask(count);
        auto [memory, kept] =
            EachPackedWord(records, key, mask, execution,
                           [mask](void* front, size_t i, uint64_t entry)
                           {
                               const Index position = static_cast<Index>(entry & mask);
                               std::memcpy(static_cast<char*>(front) + i * sizeof(Index), &position,
                                           sizeof(Index));
                           });
        Shrink(memory, kept, sizeof(Index));
        return CSortedPositions<Index>(static_cast<Index*>(memory.release()), kept);
    }
    std::unique_ptr<void, SFreeMemory> memory = SortedKeys<SKeyed<Index>>(records, key, execution);
    SKeyed<Index>* keyed = static_cast<SKeyed<Index>*>(memory.get());

    // Runs of equal prefixes are ordered by the whole records, and equal records dropped. The
    // positions kept are written over the front of the keys, never past those still to be read
    // (a position is smaller than a key), and the keys' memory then shrinks to them: the set
    // never needs a second array beside the keys.
    char* positions = static_cast<char*>(memory.get());
    size_t kept = 0;
    auto keep = [positions, &kept](Index position)
    { std::memcpy(positions + kept++ * sizeof(Index), &position, sizeof(Index)); };
    const char* last = nullptr;
    for (size_t begin = 0; begin < count;)
    {
        size_t end = begin + 1;
        while (end < count && keyed[end].prefix == keyed[begin].prefix)
        {
            ++end;
        }
        if (key.IsWhole() || end == begin + 1)
        {
            keep(keyed[begin].position);
            begin = end;
            continue;
        }
        std::sort(keyed + begin, keyed + end,
                  [&records, &order](const SKeyed<Index>& first, const SKeyed<Index>& second)
                  { return order.Compare(records[first.position], records[second.position]) < 0; });
        for (size_t i = begin; i < end; ++i)
        {
            const Index position = keyed[i].position;
            if (i == begin || order.Compare(last, records[position]) != 0)
            {
                keep(position);
                last = records[position];
            }
        }
        begin = end;
    }
    Shrink(memory, kept, sizeof(Index));
    return CSortedPositions<Index>(static_cast<Index*>(memory.release()), kept);
}

// Equal words are equal records under a whole key: the first of each run of equal words stays.
template <typename Index>
CSortedWords<Index> SortedWords(const std::vector<char*>& records, const CSortKey& key,
                                const CExecution& execution)
{
    assert(key.IsWhole());
    std::unique_ptr<void, SFreeMemory> memory = SortedKeys<SKeyed<Index>>(records, key, execution);
    SKeyed<Index>* keyed = static_cast<SKeyed<Index>*>(memory.get());
    size_t kept = 0;
    for (size_t i = 0; i < records.size(); ++i)
    {
        if (kept == 0 || keyed[kept - 1].prefix != keyed[i].prefix)
        {
            keyed[kept++] = keyed[i];
        }
    }
    Shrink(memory, kept, sizeof(SKeyed<Index>));
    return CSortedWords<Index>(static_cast<SKeyed<Index>*>(memory.release()), kept);
}

CPackedWords SortedPackedWords(const std::vector<char*>& records, const CSortKey& key,
                               const CExecution& execution)
{
    assert(key.LeavesRoomFor(records.size()));
    const uint64_t mask = PositionMask(records.size());
    auto [memory, kept] = EachPackedWord(records, key, mask, execution,
                                         [](void* front, size_t i, uint64_t entry)
                                         { static_cast<uint64_t*>(front)[i] = entry; });
    Shrink(memory, kept, sizeof(uint64_t));
    return CPackedWords(static_cast<uint64_t*>(memory.release()), kept, mask);
}

template CSortedPositions<uint32_t> SortedSet(const std::vector<char*>&, const CRecordOrder&,
                                              const CExecution&);
template CSortedPositions<uint64_t> SortedSet(const std::vector<char*>&, const CRecordOrder&,
                                              const CExecution&);
template CSortedPositions<uint32_t> SortedSet(const std::vector<char*>&, const CRecordOrder&,
                                              const CSortKey&, const CExecution&);
template CSortedPositions<uint64_t> SortedSet(const std::vector<char*>&, const CRecordOrder&,
                                              const CSortKey&, const CExecution&);
template CSortedWords<uint32_t> SortedWords(const std::vector<char*>&, const CSortKey&,
                                            const CExecution&);
template CSortedWords<uint64_t> SortedWords(const std::vector<char*>&, const CSortKey&,
                                            const CExecution&);

}  // namespace QueryEvaluator_A7E3F1C2_4B8D_4E19_9F06_2D5C8B1A3E47
