// Record layout. A record is a buffer of exactly the table's record size, with no header. Its
// fields follow one another in schema order without alignment or gaps, the first at offset 0:
//   int      4 bytes, a 32-bit signed integer in the host's byte order, at any offset;
//   char(N)  N + 1 bytes, the text and a terminating NUL; the bytes after the NUL are 0.
// So T(id int, name char(5), age int) has its fields at 0, 4 and 10 and records of 14 bytes.
// Records live in their table's arena; the record list holds pointers into it.

#include "stdafx.h"
#include "Table.h"
#include "AttributeInt.h"
#include "AttributeString.h"
#include "Expression.h"

namespace QueryEvaluator_A7E3F1C2_4B8D_4E19_9F06_2D5C8B1A3E47
{

namespace
{
const int kLineIncompatible = 112;
const int kLineRecordTooLarge = 121;
const size_t kMaxBlockSize = size_t(1) << 20;
}  // namespace

char* CRecordArena::Allocate(size_t size)
{
    if (size > m_Available || m_pFree == nullptr)
    {
        size_t blockSize = std::max(size, m_NextBlockSize);
        // Blocks are the largest allocations: their failure must reach the caller as bad_alloc
        // even under an allocator whose plain new ends the process instead. The block is owned
        // before the list grows, so that a failing growth does not leak it.
        std::unique_ptr<char[]> block(new (std::nothrow) char[blockSize]);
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

void CRecordArena::Clear()
{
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

CTable::CTable(std::string name) : m_Name(std::move(name)), m_RecordSize(0) {}

CTable::~CTable()
{
    DestroyRecords();
    DestroyAttributes();
}

void CTable::DestroyRecords()
{
    m_Records.clear();
    m_Arena.Clear();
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
    char* record = m_Arena.Allocate(static_cast<size_t>(m_RecordSize));
    std::memset(record, 0, static_cast<size_t>(m_RecordSize));
    return record;
}

char* CTable::CreateRecord(const char* record)
{
    char* copy = m_Arena.Allocate(static_cast<size_t>(m_RecordSize));
    std::memcpy(copy, record, static_cast<size_t>(m_RecordSize));
    return copy;
}

char* CTable::CreateRecord(const char* record, const std::vector<CAttribute*>& attributes)
{
    char* copy = m_Arena.Allocate(static_cast<size_t>(m_RecordSize));
    for (size_t i = 0; i < attributes.size(); ++i)
    {
        std::memcpy(copy + m_Schema[i]->GetOffset(), record + attributes[i]->GetOffset(),
                    static_cast<size_t>(attributes[i]->GetSize()));
    }
    return copy;
}

char* CTable::CreateRecord(const char* first, int firstSize, const char* second, int secondSize)
{
    char* record = m_Arena.Allocate(static_cast<size_t>(m_RecordSize));
    std::memcpy(record, first, static_cast<size_t>(firstSize));
    std::memcpy(record + firstSize, second, static_cast<size_t>(secondSize));
    return record;
}

void CTable::DestroyRecord(char* record)
{
    m_Arena.Release(record, static_cast<size_t>(m_RecordSize));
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

// The records ascending by the columns, each kept once: the first of every run of equal
// records, as inserting them one by one in their order into a sorted list would keep.
std::vector<const char*> SortedSet(const std::vector<char*>& records,
                                   const std::vector<CAttribute*>& attributes)
{
    std::vector<const char*> sorted(records.begin(), records.end());
    auto less = [&attributes](const char* first, const char* second)
    { return CompareBy(attributes, first, second) < 0; };
    auto strictlyAscending = [&less](const std::vector<const char*>& list)
    {
        for (size_t i = 1; i < list.size(); ++i)
        {
            if (!less(list[i - 1], list[i]))
            {
                return false;
            }
        }
        return true;
    };
    if (strictlyAscending(sorted))
    {
        return sorted;
    }
    std::stable_sort(sorted.begin(), sorted.end(), less);
    auto equal = [&attributes](const char* first, const char* second)
    { return CompareBy(attributes, first, second) == 0; };
    sorted.erase(std::unique(sorted.begin(), sorted.end(), equal), sorted.end());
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
    for (const char* record : SortedSet(m_Records, attributes))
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

// Both operands viewed as sorted sets by left's order, and a result with left's schema.
struct SMergeInput
{
    std::vector<const char*> left;
    std::vector<const char*> right;
};

SMergeInput PrepareMerge(const CTable& left, const CTable& right)
{
    if (!left.HasLayoutOf(right))
    {
        throw CTable::Exception_IncompatibleTables("Table", "", kLineIncompatible,
                                                   left.GetName().c_str(), right.GetName().c_str());
    }
    return SMergeInput{SortedSet(left.GetRecords(), left.GetSchema()),
                       SortedSet(right.GetRecords(), left.GetSchema())};
}

std::unique_ptr<CTable> NewDerived(const char* word, const CTable& left, const CTable& right)
{
    std::unique_ptr<CTable> result(
        new CTable(std::string(word) + left.GetName() + "," + right.GetName() + ")"));
    result->SetSchema(&left);
    return result;
}

}  // namespace

CTable* operator+(const CTable& left, const CTable& right)
{
    SMergeInput input = PrepareMerge(left, right);
    std::unique_ptr<CTable> result = NewDerived("union(", left, right);
    size_t l = 0, r = 0;
    while (l < input.left.size() && r < input.right.size())
    {
        int order = left.Compare(input.left[l], input.right[r]);
        if (order <= 0)
        {
            result->Insert(result->CreateRecord(input.left[l++]));
            r += order == 0;
        }
        else
        {
            result->Insert(result->CreateRecord(input.right[r++]));
        }
    }
    for (; l < input.left.size(); ++l)
    {
        result->Insert(result->CreateRecord(input.left[l]));
    }
    for (; r < input.right.size(); ++r)
    {
        result->Insert(result->CreateRecord(input.right[r]));
    }
    return result.release();
}

CTable* operator-(const CTable& left, const CTable& right)
{
    SMergeInput input = PrepareMerge(left, right);
    std::unique_ptr<CTable> result = NewDerived("minus(", left, right);
    size_t l = 0, r = 0;
    while (l < input.left.size() && r < input.right.size())
    {
        int order = left.Compare(input.left[l], input.right[r]);
        if (order < 0)
        {
            result->Insert(result->CreateRecord(input.left[l++]));
        }
        else
        {
            l += order == 0;
            ++r;
        }
    }
    for (; l < input.left.size(); ++l)
    {
        result->Insert(result->CreateRecord(input.left[l]));
    }
    return result.release();
}

CTable* operator*(const CTable& left, const CTable& right)
{
    std::unique_ptr<CTable> result = NewDerived("product(", left, right);
    result->AddSchema(&right);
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

std::ostream& operator<<(std::ostream& out, const CTable& table)
{
    const size_t kChunk = 1 << 16;
    std::string text = table.GetName() + "(";
    const std::vector<CAttribute*>& schema = table.GetSchema();
    for (size_t i = 0; i < schema.size(); ++i)
    {
        text += i == 0 ? "" : ", ";
        text += schema[i]->GetNameRef();
        text += ' ';
        text += schema[i]->GetTypeName();
    }
    text += ")\n";
    for (const char* record : table.GetRecords())
    {
        for (size_t i = 0; i < schema.size(); ++i)
        {
            if (i != 0)
            {
                text += ',';
            }
            schema[i]->AppendValue(text, record);
        }
        text += '\n';
        if (text.size() >= kChunk)
        {
            out.write(text.data(), static_cast<std::streamsize>(text.size()));
            text.clear();
        }
    }
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
    return out.flush();
}

}  // namespace QueryEvaluator_A7E3F1C2_4B8D_4E19_9F06_2D5C8B1A3E47
