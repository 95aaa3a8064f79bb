// The records' layout is described in RecordLayout.h. A table's own records are in its own
// arena; the results of selection, union and difference list their operands' records instead,
// and keep the operands' arenas alive, and a renamed table shares its source's list itself.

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
    : m_Name(std::move(name)),
      m_RecordSize(0),
      m_DeclaredRecordSize(0),
      m_pRecords(std::make_shared<std::vector<char*>>()),
      m_pArena(std::make_shared<CRecordArena>())
{
}

// The records go with the arenas.
CTable::~CTable()
{
    DestroyAttributes();
}

// An arena or a list that another table shares stays with that table; this one starts anew.
void CTable::DestroyRecords()
{
    if (m_pRecords.use_count() > 1)
    {
        m_pRecords = std::make_shared<std::vector<char*>>();
    }
    else
    {
        m_pRecords->clear();
    }
    if (m_pArena.use_count() > 1)
    {
        m_pArena = std::make_shared<CRecordArena>();
    }
    else
    {
        m_pArena->Clear();
    }
}

// A large list grows fourfold: its array comes fresh from the system, where the part not yet
// filled costs address space but no memory, while each growth copies the whole list into pages
// that the system must clear first. Doubling would copy it about twice as often, a few percent
// of loading ten million records. A small list doubles, in memory that the heap may have had in
// use before. A shared list grows the same way from its size as it is copied (ReserveRecords).
void CTable::GrowRecords(size_t count)
{
    size_t capacity = m_pRecords.use_count() > 1 ? m_pRecords->size() : m_pRecords->capacity();
    do
    {
        const bool large = capacity * sizeof(char*) >= kHugePageSize;
        capacity = std::max<size_t>(16, capacity * (large ? 4 : 2));
    } while (capacity < count);
    ReserveRecords(capacity);
}

// The list moves to fresh memory, so that a large one may get huge pages (ReserveFresh). A
// list that grows record by record leaves its former arrays behind, half of its size in all:
// they go back to the system instead of staying with the process. A shared list is copied, and
// stays with the tables that share it.
void CTable::ReserveRecords(size_t count)
{
    const bool shared = m_pRecords.use_count() > 1;
    if (count <= m_pRecords->capacity() && !shared)
    {
        return;
    }
    auto grown = std::make_shared<std::vector<char*>>();
    ReserveFresh(*grown, std::max(count, m_pRecords->size()), EPageUse::IN_ORDER);
    grown->assign(m_pRecords->begin(), m_pRecords->end());
    m_pRecords.swap(grown);
    const bool large = !shared && grown->capacity() * sizeof(char*) >= kHugePageSize;
    grown.reset();
    if (large)
    {
        ReleaseFreedMemory();
    }
}

// Grows the list as records one by one would, once for the run: a large table reads its
// records in runs of thousands.
void CTable::InsertRun(char* first, size_t count)
{
    const size_t size = m_pRecords->size();
    if (m_pRecords->capacity() < size + count || m_pRecords.use_count() > 1)
    {
        GrowRecords(size + count);
    }
    const auto recordSize = static_cast<size_t>(m_RecordSize);
    m_pRecords->resize(size + count);
    char** listed = m_pRecords->data() + size;
    for (size_t i = 0; i < count; ++i)
    {
        listed[i] = first + i * recordSize;
    }
}

void CTable::ShareRecordsOf(const CTable& source)
{
    m_pArena->Keep(source.m_pArena);
}

void CTable::ListRecordsOf(const CTable& source)
{
    assert(m_pRecords->empty() && HasLayoutOf(source));
    ShareRecordsOf(source);
    m_pRecords = source.m_pRecords;
}

void CTable::DestroyAttributes()
{
    for (CAttribute* attribute : m_Schema)
    {
        delete attribute;
    }
    m_Schema.clear();
    m_AttributeMap.clear();
    m_Layout.Clear();
    m_RecordSize = 0;
    m_DeclaredRecordSize = 0;
}

CAttribute* CTable::GetAttribute(const std::string& name) const
{
    auto found = m_AttributeMap.find(name);
    return found == m_AttributeMap.end() ? nullptr : found->second;
}

// Lays the column out behind the present ones. Whether records are too large depends on the
// columns' types alone, not on how narrow their fields have been fitted.
void CTable::AddAttribute(std::unique_ptr<CAttribute> attribute)
{
    if (attribute->GetDeclaredSize() > std::numeric_limits<int>::max() - m_DeclaredRecordSize)
    {
        ThrowRecordTooLarge(m_Name);
    }
    m_DeclaredRecordSize += attribute->GetDeclaredSize();
    attribute->SetOffset(m_RecordSize);
    m_Layout.Add(attribute->GetField());
    m_Schema.push_back(attribute.release());
    m_AttributeMap[m_Schema.back()->GetNameRef()] = m_Schema.back();
    m_RecordSize += m_Schema.back()->GetSize();
}

void CTable::LayOut()
{
    m_Layout.Clear();
    m_RecordSize = 0;
    for (CAttribute* column : m_Schema)
    {
        column->SetOffset(m_RecordSize);
        m_Layout.Add(column->GetField());
        m_RecordSize += column->GetSize();
    }
}

// The records are created anew through the former layout, as a projection creates them, in an
// arena of their own; the former arena goes once they are copied.
void CTable::SetFieldSize(int index, size_t size)
{
    assert(m_pRecords.use_count() == 1);
    const CRecordLayout former = m_Layout;
    m_Schema[static_cast<size_t>(index)]->SetFieldSize(size);
    LayOut();
    if (m_pRecords->empty())
    {
        return;
    }
    const std::shared_ptr<CRecordArena> formerArena = std::move(m_pArena);
    m_pArena = std::make_shared<CRecordArena>();
    for (char*& record : *m_pRecords)
    {
        record = CreateRecord(record, former);
    }
}

bool CTable::HasTypesOf(const CTable& other) const
{
    return std::equal(m_Schema.begin(), m_Schema.end(), other.m_Schema.begin(),
                      other.m_Schema.end(),
                      [](const CAttribute* first, const CAttribute* second)
                      { return first->HasTypeOf(*second); });
}

void CTable::AddIntegerAttribute(std::string name)
{
    AddAttribute(std::make_unique<CAttributeInt>(std::move(name)));
}

void CTable::AddStringAttribute(std::string name, int n)
{
    if (n >= std::numeric_limits<int>::max())
    {
        ThrowRecordTooLarge(m_Name);
    }
    AddAttribute(std::make_unique<CAttributeString>(std::move(name), n + 1));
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

void CTable::TakeNamesOf(const CTable& source)
{
    for (const auto& entry : source.m_AttributeMap)
    {
        auto position = std::find(source.m_Schema.begin(), source.m_Schema.end(), entry.second);
        m_AttributeMap[entry.first] =
            m_Schema[static_cast<size_t>(position - source.m_Schema.begin())];
    }
}

std::string CTable::GetColumnList() const
{
    std::string list;
    for (const CAttribute* column : m_Schema)
    {
        list += (list.empty() ? "" : ", ") + column->GetNameRef() + " " + column->GetTypeName();
    }
    return list;
}

std::string CTable::GetHeader() const
{
    return m_Name + "(" + GetColumnList() + ")";
}

char* CTable::CreateRecord()
{
    return m_pArena->AllocateCleared(static_cast<size_t>(m_RecordSize));
}

char* CTable::CreateRecordRun(size_t& count)
{
    return m_pArena->AllocateRun(static_cast<size_t>(m_RecordSize), count);
}

void CTable::DestroyRecordRun(char* first, size_t count)
{
    m_pArena->Release(first, count * static_cast<size_t>(m_RecordSize));
}

void CTable::ReleaseUnusedRecordMemory()
{
    m_pArena->ReleaseUnused();
}

char* CTable::CreateRecord(const char* record)
{
    char* copy = m_pArena->Allocate(static_cast<size_t>(m_RecordSize));
    std::memcpy(copy, record, static_cast<size_t>(m_RecordSize));
    return copy;
}

char* CTable::CreateRecord(const char* record, const CRecordLayout& fields)
{
    char* copy = m_pArena->Allocate(static_cast<size_t>(m_RecordSize));
    for (size_t i = 0; i < fields.GetCount(); ++i)
    {
        m_Layout[i].CopyFrom(copy, fields[i], record);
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

SSchemaNote SchemaNoteOf(const CTable& table)
{
    SSchemaNote note{table.GetName(), {}, table.GetColumnList()};
    for (const CAttribute* column : table.GetSchema())
    {
        note.columns.push_back(column->GetName());
    }
    return note;
}

}  // namespace QueryEvaluator_A7E3F1C2_4B8D_4E19_9F06_2D5C8B1A3E47
