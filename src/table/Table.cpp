// Record layout. A record is a buffer of exactly the table's record size, with no header. Its
// fields follow one another in schema order without alignment or gaps, the first at offset 0:
//   int      4 bytes, a 32-bit signed integer in the host's byte order, at any offset;
//   char(N)  N + 1 bytes, the text and a terminating NUL; the bytes after the NUL are 0.
// So T(id int, name char(5), age int) has its fields at 0, 4 and 10 and records of 14 bytes.
// Records live in arenas; the record list holds pointers into them. A table's own records are
// in its own arena; the results of union and difference list their operands' records instead,
// and keep the operands' arenas alive.

#include "common/stdafx.h"
#include "table/Table.h"
#include "table/AttributeInt.h"
#include "table/AttributeString.h"
#include "table/HugePages.h"

namespace QueryEvaluator_A7E3F1C2_4B8D_4E19_9F06_2D5C8B1A3E47
{

namespace
{

[[noreturn]] void ThrowRecordTooLarge(const std::string& table)
{
    throw Common::Exception(EErrorKind::RECORD_TOO_LARGE,
                            {table, std::to_string(std::numeric_limits<int>::max())});
}

}  // namespace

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

// The list moves to fresh memory, so that a large one may get huge pages (ReserveFresh). A
// list that grows record by record leaves its former arrays behind, half of its size in all:
// they go back to the system instead of staying with the process.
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
    const bool large = grown.capacity() * sizeof(char*) >= kHugePageSize;
    std::vector<char*>().swap(grown);
    if (large)
    {
        ReleaseFreedMemory();
    }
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
        ThrowRecordTooLarge(m_Name);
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
        ThrowRecordTooLarge(m_Name);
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

char* CTable::CreateRecordRun(size_t& count)
{
    return m_pArena->AllocateRun(static_cast<size_t>(m_RecordSize), count);
}

void CTable::DestroyRecordRun(char* first, size_t count)
{
    m_pArena->Release(first, count * static_cast<size_t>(m_RecordSize));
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

int CTable::Compare(const char* first, const char* second) const
{
    for (const CAttribute* attribute : m_Schema)
    {
        int order = attribute->Compare(first, second);
        if (order != 0)
        {
            return order;
        }
    }
    return 0;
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

SSchemaNote SchemaNoteOf(const CTable& table)
{
    SSchemaNote note{table.GetName(), {}, {}};
    for (const CAttribute* column : table.GetSchema())
    {
        note.columns.push_back(column->GetName());
        note.types.push_back(column->GetTypeName());
    }
    return note;
}

}  // namespace QueryEvaluator_A7E3F1C2_4B8D_4E19_9F06_2D5C8B1A3E47
