// Record layout. A record is a buffer of exactly the table's record size, with no header. Its
// fields follow one another in schema order without alignment or gaps, the first at offset 0:
//   int      4 bytes, a 32-bit signed integer in the host's byte order, at any offset;
//   char(N)  N + 1 bytes, the text and a terminating NUL; the bytes after the NUL are 0.
// So T(id int, name char(5), age int) has its fields at 0, 4 and 10 and records of 14 bytes.
// Records live in arenas; the record list holds pointers into them. A table's own records are
// in its own arena; the results of union and difference list their operands' records instead,
// and keep the operands' arenas alive.

#include "stdafx.h"
#include "Table.h"
#include "AttributeInt.h"
#include "AttributeString.h"
#include "Expression.h"
#include "Prefetch.h"

#include <typeinfo>

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace QueryEvaluator_A7E3F1C2_4B8D_4E19_9F06_2D5C8B1A3E47
{

namespace
{
const int kLineIncompatible = 112;
const int kLineRecordTooLarge = 121;
// Large tables get blocks of whole huge pages: far fewer page faults while they are filled.
const size_t kMaxBlockSize = size_t(1) << 22;
const size_t kHugePageSize = size_t(1) << 21;

// Only advice: without huge pages the memory works the same.
void AdviseHugePages(void* memory, size_t size)
{
#if defined(__linux__) && defined(MADV_HUGEPAGE)
    const size_t kPage = 4096;
    const size_t skip = (kPage - reinterpret_cast<uintptr_t>(memory) % kPage) % kPage;
    if (size > skip + kPage)
    {
        madvise(static_cast<char*>(memory) + skip, (size - skip) / kPage * kPage, MADV_HUGEPAGE);
    }
#else
    (void)memory;
    (void)size;
#endif
}

// Room for count elements in an empty vector. Large vectors get memory that may be backed by
// huge pages before they are filled: millions of elements otherwise cost thousands of page
// faults.
template <typename Element>
void ReserveFresh(std::vector<Element>& empty, size_t count)
{
    empty.reserve(count);
    if (count * sizeof(Element) >= kHugePageSize)
    {
        AdviseHugePages(empty.data(), count * sizeof(Element));
    }
}

// At least size bytes; size becomes the block's usable size. Null when memory is short.
char* AllocateBlock(size_t& size)
{
    if (size < kMaxBlockSize)
    {
        return static_cast<char*>(std::malloc(size));
    }
    if (size > std::numeric_limits<size_t>::max() - kHugePageSize)
    {
        return nullptr;
    }
    size = (size + kHugePageSize - 1) / kHugePageSize * kHugePageSize;
    char* block = static_cast<char*>(std::aligned_alloc(kHugePageSize, size));
    if (block != nullptr)
    {
        AdviseHugePages(block, size);
    }
    return block;
}
}  // namespace

char* CRecordArena::Allocate(size_t size)
{
    if (size > m_Available || m_pFree == nullptr)
    {
        size_t blockSize = std::max(size, m_NextBlockSize);
        // Blocks are the largest allocations: their failure must reach the caller as bad_alloc
        // even under an allocator whose plain new ends the process instead. The block is owned
        // before the list grows, so that a failing growth does not leak it.
        std::unique_ptr<char[], SFreeBlock> block(AllocateBlock(blockSize));
        if (block == nullptr)
        {
            throw std::bad_alloc();
        }
        m_Blocks.push_back(std::move(block));
        m_pFree = m_Blocks.back().get();
        m_Available = blockSize;
        m_NextBlockSize = std::min(m_NextBlockSize * 2, kMaxBlockSize);
    }
    char* record = m_pFree;
    m_pFree += size;
    m_Available -= size;
    return record;
}

void CRecordArena::Release(char* record, size_t size)
{
    if (record + size == m_pFree)
    {
        m_pFree = record;
        m_Available += size;
    }
}

void CRecordArena::Keep(std::shared_ptr<const CRecordArena> arena)
{
    if (arena.get() != this && std::find(m_Kept.begin(), m_Kept.end(), arena) == m_Kept.end())
    {
        m_Kept.push_back(std::move(arena));
    }
}

void CRecordArena::Clear()
{
    m_Kept.clear();
    m_Blocks.clear();
    m_pFree = nullptr;
    m_Available = 0;
}

CTable::Exception_IncompatibleTables::Exception_IncompatibleTables(const char* file,
                                                                   const char* function, int line,
                                                                   const char* left,
                                                                   const char* right)
    : Exception(ComposeString("Tables '%s' and '%s' are not compatible.", left, right), file,
                function, line)
{
}

CTable::Exception_RecordTooLarge::Exception_RecordTooLarge(const char* file, const char* function,
                                                           int line, const char* table)
    : Exception(ComposeString("Records of table '%s' would be larger than %d bytes.", table,
                              std::numeric_limits<int>::max()),
                file, function, line)
{
}

CTable::CTable(std::string name)
    : m_Name(std::move(name)), m_RecordSize(0), m_pArena(std::make_shared<CRecordArena>())
{
}

// The records go with the arenas.
CTable::~CTable()
{
    DestroyAttributes();
}

// An arena that another table shares stays with that table; this one starts a new one.
void CTable::DestroyRecords()
{
    m_Records.clear();
    if (m_pArena.use_count() > 1)
    {
        m_pArena = std::make_shared<CRecordArena>();
    }
    else
    {
        m_pArena->Clear();
    }
}

// The list moves to fresh memory, so that a large one may get huge pages (ReserveFresh).
void CTable::ReserveRecords(size_t count)
{
    if (count <= m_Records.capacity())
    {
        return;
    }
    std::vector<char*> grown;
    ReserveFresh(grown, count);
    grown.assign(m_Records.begin(), m_Records.end());
    m_Records.swap(grown);
}

void CTable::ShareRecordsOf(const CTable& source)
{
    m_pArena->Keep(source.m_pArena);
}

void CTable::DestroyAttributes()
{
    for (CAttribute* attribute : m_Schema)
    {
        delete attribute;
    }
    m_Schema.clear();
    m_AttributeMap.clear();
    m_RecordSize = 0;
}

CAttribute* CTable::GetAttribute(const std::string& name) const
{
    auto found = m_AttributeMap.find(name);
    return found == m_AttributeMap.end() ? nullptr : found->second;
}

// Takes ownership of attribute and lays it out behind the present columns.
void CTable::AddAttribute(CAttribute* attribute)
{
    std::unique_ptr<CAttribute> owned(attribute);
    if (attribute->GetSize() > std::numeric_limits<int>::max() - m_RecordSize)
    {
        throw Exception_RecordTooLarge("Table", "", kLineRecordTooLarge, m_Name.c_str());
    }
    attribute->SetOffset(m_RecordSize);
    m_Schema.push_back(owned.release());
    m_AttributeMap[attribute->GetNameRef()] = attribute;
    m_RecordSize += attribute->GetSize();
}

void CTable::AddIntegerAttribute(std::string name)
{
    AddAttribute(new CAttributeInt(std::move(name)));
}

void CTable::AddStringAttribute(std::string name, int n)
{
    if (n >= std::numeric_limits<int>::max())
    {
        throw Exception_RecordTooLarge("Table", "", kLineRecordTooLarge, m_Name.c_str());
    }
    AddAttribute(new CAttributeString(std::move(name), n + 1));
}

void CTable::AddSchema(const std::vector<CAttribute*>& attributes)
{
    for (const CAttribute* attribute : attributes)
    {
        AddAttribute(attribute->Clone());
    }
}

void CTable::AddSchema(const CTable* table)
{
    AddSchema(table->m_Schema);
}

void CTable::SetSchema(const std::vector<CAttribute*>& attributes)
{
    DestroyRecords();
    DestroyAttributes();
    AddSchema(attributes);
}

void CTable::SetSchema(const CTable* table)
{
    SetSchema(table->m_Schema);
}

void CTable::RenameAttribute(int index, std::string name)
{
    CAttribute* attribute = GetAttribute(index);
    attribute->SetName(std::move(name));
    m_AttributeMap[attribute->GetNameRef()] = attribute;
}

char* CTable::CreateRecord()
{
    char* record = m_pArena->Allocate(static_cast<size_t>(m_RecordSize));
    std::memset(record, 0, static_cast<size_t>(m_RecordSize));
    return record;
}

char* CTable::CreateRecord(const char* record)
{
    char* copy = m_pArena->Allocate(static_cast<size_t>(m_RecordSize));
    std::memcpy(copy, record, static_cast<size_t>(m_RecordSize));
    return copy;
}

char* CTable::CreateRecord(const char* record, const std::vector<CAttribute*>& attributes)
{
    char* copy = m_pArena->Allocate(static_cast<size_t>(m_RecordSize));
    for (size_t i = 0; i < attributes.size(); ++i)
    {
        std::memcpy(copy + m_Schema[i]->GetOffset(), record + attributes[i]->GetOffset(),
                    static_cast<size_t>(attributes[i]->GetSize()));
    }
    return copy;
}

char* CTable::CreateRecord(const char* first, int firstSize, const char* second, int secondSize)
{
    char* record = m_pArena->Allocate(static_cast<size_t>(m_RecordSize));
    std::memcpy(record, first, static_cast<size_t>(firstSize));
    std::memcpy(record + firstSize, second, static_cast<size_t>(secondSize));
    return record;
}

void CTable::DestroyRecord(char* record)
{
    m_pArena->Release(record, static_cast<size_t>(m_RecordSize));
}

void CTable::SortedInsert(char* record)
{
    for (auto position = m_Records.begin(); position != m_Records.end(); ++position)
    {
        int order = Compare(*position, record);
        if (order == 0)
        {
            DestroyRecord(record);
            return;
        }
        if (order > 0)
        {
            m_Records.insert(position, record);
            return;
        }
    }
    m_Records.push_back(record);
}

namespace
{

int CompareBy(const std::vector<CAttribute*>& attributes, const char* first, const char* second)
{
    for (const CAttribute* attribute : attributes)
    {
        int order = attribute->Compare(first, second);
        if (order != 0)
        {
            return order;
        }
    }
    return 0;
}

// The order of records by a list of columns, as CompareBy gives it, without a virtual call per
// field for the built-in column kinds. It also gives each record an 8-byte prefix of its sort
// key, so that sorting compares numbers in a contiguous array and looks at the records only
// where the prefixes are equal.
class CRecordOrder
{
public:
    explicit CRecordOrder(const std::vector<CAttribute*>& attributes)
        : m_Attributes(attributes), m_bBuiltIn(true), m_KeySize(0)
    {
        for (const CAttribute* attribute : attributes)
        {
            bool isInt = typeid(*attribute) == typeid(CAttributeInt);
            m_bBuiltIn = m_bBuiltIn && (isInt || typeid(*attribute) == typeid(CAttributeString));
            m_Columns.push_back(SColumn{static_cast<size_t>(attribute->GetOffset()),
                                        static_cast<size_t>(attribute->GetSize()), isInt});
            m_KeySize += m_Columns.back().size;
        }
    }

    int Compare(const char* first, const char* second) const
    {
        if (!m_bBuiltIn)
        {
            return CompareBy(m_Attributes, first, second);
        }
        for (const SColumn& column : m_Columns)
        {
            int order;
            if (column.isInt)
            {
                int left, right;
                std::memcpy(&left, first + column.offset, sizeof left);
                std::memcpy(&right, second + column.offset, sizeof right);
                order = (left > right) - (left < right);
            }
            else
            {
                order = std::strcmp(first + column.offset, second + column.offset);
            }
            if (order != 0)
            {
                return order;
            }
        }
        return 0;
    }

    // The first 8 bytes of the key in which the columns follow one another with fixed widths:
    // an int as 4 bytes big-endian with its sign bit flipped, a char(N) field as its text
    // padded with zeros to N + 1 bytes. Comparing two keys byte by byte orders as Compare does,
    // so different prefixes order two records by themselves.
    uint64_t Prefix(const char* record) const
    {
        uint64_t prefix = 0;
        size_t filled = 0;
        for (size_t c = 0; c < m_Columns.size() && filled < 8 && m_bBuiltIn; ++c)
        {
            const SColumn& column = m_Columns[c];
            const char* field = record + column.offset;
            if (column.isInt)
            {
                uint32_t value;
                std::memcpy(&value, field, sizeof value);
                value ^= 0x80000000u;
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
            filled += std::min(column.size - i, 8 - filled);
        }
        return prefix;
    }

    // Whether equal prefixes mean equal records.
    bool PrefixIsWholeKey() const { return m_bBuiltIn && m_KeySize <= 8; }

private:
    struct SColumn
    {
        size_t offset;
        size_t size;
        bool isInt;
    };

    const std::vector<CAttribute*>& m_Attributes;
    std::vector<SColumn> m_Columns;
    bool m_bBuiltIn;
    size_t m_KeySize;
};

struct SKeyed
{
    uint64_t prefix;
    const char* record;
};

// Ascending by prefix. A large array is first spread in place into 256 buckets by the 8 bits
// below the highest bit in which its prefixes differ, so that each bucket is sorted within the
// cache.
void SortByPrefix(std::vector<SKeyed>& keyed)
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
    if (low == high)
    {
        return;
    }
    int top = 63;
    while (((low ^ high) >> top) == 0)
    {
        --top;
    }
    const int shift = std::max(0, top - 7);
    auto bucketOf = [shift](const SKeyed& entry)
    { return static_cast<size_t>((entry.prefix >> shift) & 0xFF); };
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
                std::swap(keyed[next[bucket]], keyed[next[target]++]);
            }
        }
    }
    for (size_t bucket = 0, begin = 0; bucket < 256; begin = end[bucket++])
    {
        std::sort(keyed.begin() + static_cast<std::ptrdiff_t>(begin),
                  keyed.begin() + static_cast<std::ptrdiff_t>(end[bucket]), byPrefix);
    }
}

// The records ascending by the columns, each kept once: what inserting them one by one into a
// sorted list would keep. Which of several equal records stays is not told apart, since equal
// records print the same and compare equal everywhere.
std::vector<const char*> SortedSet(const std::vector<char*>& records, const CRecordOrder& order)
{
    bool ascending = true;
    for (size_t i = 1; i < records.size() && ascending; ++i)
    {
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
    SortByPrefix(keyed);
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

}  // namespace

int CTable::Compare(const char* first, const char* second) const
{
    return CompareBy(m_Schema, first, second);
}

CTable* CTable::Select(const CExpression* condition) const
{
    std::unique_ptr<CTable> result(
        new CTable("select(" + m_Name + "," + condition->GetName() + ")"));
    result->SetSchema(this);
    for (const char* record : m_Records)
    {
        if (condition->Evaluate(record))
        {
            result->Insert(result->CreateRecord(record));
        }
    }
    return result.release();
}

CTable* CTable::Project(const std::vector<CAttribute*>& attributes) const
{
    std::string name = "project(" + m_Name;
    for (const CAttribute* attribute : attributes)
    {
        name += ",";
        name += attribute->GetNameRef();
    }
    std::unique_ptr<CTable> result(new CTable(name + ")"));
    result->SetSchema(attributes);
    std::vector<const char*> sorted = SortedSet(m_Records, CRecordOrder(attributes));
    result->ReserveRecords(sorted.size());
    for (const char* record : sorted)
    {
        result->Insert(result->CreateRecord(record, attributes));
    }
    return result.release();
}

CTable* CTable::Copy(std::string name) const
{
    std::unique_ptr<CTable> copy(new CTable(std::move(name)));
    copy->SetSchema(this);
    for (const auto& entry : m_AttributeMap)
    {
        auto position = std::find(m_Schema.begin(), m_Schema.end(), entry.second);
        copy->m_AttributeMap[entry.first] =
            copy->m_Schema[static_cast<size_t>(position - m_Schema.begin())];
    }
    copy->ReserveRecords(m_Records.size());
    for (const char* record : m_Records)
    {
        copy->Insert(copy->CreateRecord(record));
    }
    return copy.release();
}

bool CTable::HasLayoutOf(const CTable& other) const
{
    if (m_Schema.size() != other.m_Schema.size())
    {
        return false;
    }
    for (size_t i = 0; i < m_Schema.size(); ++i)
    {
        if (!m_Schema[i]->HasLayoutOf(*other.m_Schema[i]))
        {
            return false;
        }
    }
    return true;
}

namespace
{

// Walks both operands as sorted sets by left's order, as a merge of two sorted lists. Every
// record taken into the result is handed to emit; right's records have left's layout.
template <bool kUnion, typename Emit>
void Merge(const std::vector<const char*>& left, const std::vector<const char*>& right,
           const CRecordOrder& order, Emit emit)
{
    size_t l = 0, r = 0;
    while (l < left.size() && r < right.size())
    {
        PrefetchAhead(left, l);
        PrefetchAhead(right, r);
        int comparison = order.Compare(left[l], right[r]);
        if (comparison < 0)
        {
            emit(left[l++]);
        }
        else if (comparison == 0)
        {
            if (kUnion)
            {
                emit(left[l]);
            }
            ++l;
            ++r;
        }
        else if (kUnion)
        {
            emit(right[r++]);
        }
        else
        {
            ++r;
        }
    }
    for (; l < left.size(); ++l)
    {
        emit(left[l]);
    }
    for (; kUnion && r < right.size(); ++r)
    {
        emit(right[r]);
    }
}

// The result shares the operands' records instead of copying them: it keeps their records
// alive, and nothing writes a record once it is listed.
template <bool kUnion>
CTable* MergeTables(const char* word, const CTable& left, const CTable& right)
{
    if (!left.HasLayoutOf(right))
    {
        throw CTable::Exception_IncompatibleTables("Table", "", kLineIncompatible,
                                                   left.GetName().c_str(), right.GetName().c_str());
    }
    std::unique_ptr<CTable> result(
        new CTable(std::string(word) + left.GetName() + "," + right.GetName() + ")"));
    result->SetSchema(&left);
    CRecordOrder order(left.GetSchema());
    std::vector<const char*> leftSet = SortedSet(left.GetRecords(), order);
    std::vector<const char*> rightSet = SortedSet(right.GetRecords(), order);
    size_t count = 0;
    Merge<kUnion>(leftSet, rightSet, order, [&count](const char*) { ++count; });
    result->ReserveRecords(count);
    result->ShareRecordsOf(left);
    result->ShareRecordsOf(right);
    CTable* target = result.get();
    Merge<kUnion>(leftSet, rightSet, order,
                  [target](const char* record) { target->Insert(const_cast<char*>(record)); });
    return result.release();
}

}  // namespace

CTable* operator+(const CTable& left, const CTable& right)
{
    return MergeTables<true>("union(", left, right);
}

CTable* operator-(const CTable& left, const CTable& right)
{
    return MergeTables<false>("minus(", left, right);
}

CTable* ProductSchema(const CTable& left, const CTable& right)
{
    std::unique_ptr<CTable> result(
        new CTable("product(" + left.GetName() + "," + right.GetName() + ")"));
    result->SetSchema(&left);
    result->AddSchema(&right);
    return result.release();
}

CTable* operator*(const CTable& left, const CTable& right)
{
    std::unique_ptr<CTable> result(ProductSchema(left, right));
    result->ReserveRecords(left.GetRecordCount() * right.GetRecordCount());
    for (const char* first : left.GetRecords())
    {
        for (const char* second : right.GetRecords())
        {
            result->Insert(
                result->CreateRecord(first, left.GetRecordSize(), second, right.GetRecordSize()));
        }
    }
    return result.release();
}

}  // namespace QueryEvaluator_A7E3F1C2_4B8D_4E19_9F06_2D5C8B1A3E47
