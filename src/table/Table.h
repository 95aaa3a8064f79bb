// A relation: a name, a schema of typed columns and a list of fixed-size records.
#ifndef RAEVAL_TABLE_H
#define RAEVAL_TABLE_H

#include "common/stdafx.h"
#include "table/Attribute.h"
#include "common/Exception.h"
#include "table/RecordArena.h"
#include "table/RecordLayout.h"

namespace QueryEvaluator_A7E3F1C2_4B8D_4E19_9F06_2D5C8B1A3E47
{

// Below this many records, a second thread costs an operation more than it saves.
const size_t kParallelRecords = size_t(1) << 16;

// Owns its columns and the layout of its records, which follows them. Its records are those it
// created, which live in its own arena, and those it lists from other tables (ShareRecordsOf),
// which it keeps alive without owning them. Its record list may be another table's list itself
// (ListRecordsOf): the first of the two to change it takes a copy of its own. A table is never
// copied: the operations of the algebra (TableAlgebra.h, TableJoin.h) build a derived table's
// schema anew and fill it.
class CTable
{
public:
    explicit CTable(std::string name);
    ~CTable();
    CTable(const CTable&) = delete;
    CTable& operator=(const CTable&) = delete;

    void DestroyRecords();
    void DestroyAttributes();

    int GetAttributeCount() const { return static_cast<int>(m_Schema.size()); }
    // index must be below GetAttributeCount().
    CAttribute* GetAttribute(int index) const { return m_Schema[static_cast<size_t>(index)]; }
    // The column that the name found last, through being added or renamed; null if none.
    CAttribute* GetAttribute(const std::string& name) const;
    const std::string& GetName() const { return m_Name; }
    void SetName(std::string name) { m_Name = std::move(name); }
    int GetRecordSize() const { return m_RecordSize; }
    // The fields of the columns, in schema order.
    const CRecordLayout& GetLayout() const { return m_Layout; }
    // "name char(12), salary int": each column's name and type.
    std::string GetColumnList() const;
    // "T(name char(12), salary int)": the header line that the output prints, without its end.
    std::string GetHeader() const;
    const std::vector<CAttribute*>& GetSchema() const { return m_Schema; }
    const std::vector<char*>& GetRecords() const { return *m_pRecords; }
    size_t GetRecordCount() const { return m_pRecords->size(); }

    // Append a column behind those present. Throw RECORD_TOO_LARGE when the record
    // size would no longer fit in an int. n is the declared length of char(n), at least 0.
    void AddIntegerAttribute(std::string name);
    void AddStringAttribute(std::string name, int n);
    // Append copies of the columns, laid out behind those present.
    void AddSchema(const std::vector<CAttribute*>& attributes);
    void AddSchema(const CTable* table);
    // Give a table without columns and records copies of the columns, from offset 0.
    void SetSchema(const std::vector<CAttribute*>& attributes);
    void SetSchema(const CTable* table);
    // The former name keeps finding the column.
    void RenameAttribute(int index, std::string name);
    // Keeps column index's field in size bytes, from its declared size down to 1 for a
    // char(N), moving the fields after it; the records the table holds are copied into the new
    // layout, so each must hold a text shorter than size there. The table must list only
    // records of its own, in a list it does not share.
    void SetFieldSize(int index, size_t size);
    // Whether the two tables' columns have the same types, one by one, whatever their fields'
    // sizes: the condition for union and difference.
    bool HasTypesOf(const CTable& other) const;
    // After SetSchema(&source): every name that finds a column of source finds the column at
    // the same position here, former names included.
    void TakeNamesOf(const CTable& source);

    // New records of this table's size. The caller owns one until Insert.
    // All zeros; memory fresh from the system, which is zero already, is not written.
    char* CreateRecord();
    // A copy of the first GetRecordSize() bytes of record.
    char* CreateRecord(const char* record);
    // Field i from record, read through field i of fields (a layout of record's table whose
    // fields have this table's types, in schema order; a char(N) field of another size is
    // copied as SField::CopyFrom copies it).
    char* CreateRecord(const char* record, const CRecordLayout& fields);
    // first's firstSize bytes followed by second's secondSize bytes.
    char* CreateRecord(const char* first, int firstSize, const char* second, int secondSize);
    // Between 1 and count new records, one after the other, for a caller that writes every
    // byte of them; count becomes their number. The caller owns them until Insert; those it
    // does not insert, the last of the run, go back through DestroyRecordRun.
    char* CreateRecordRun(size_t& count);
    void DestroyRecordRun(char* first, size_t count);
    // For a table that is done growing: the memory that its arena holds for records to come
    // goes back to the system (CRecordArena::ReleaseUnused).
    void ReleaseUnusedRecordMemory();

    // Append at the end.
    void Insert(char* record)
    {
        if (m_pRecords->size() == m_pRecords->capacity() || m_pRecords.use_count() > 1)
        {
            GrowRecords(m_pRecords->size() + 1);
        }
        m_pRecords->push_back(record);
    }
    // Appends count records of a run (CreateRecordRun), from first on, one after the other.
    void InsertRun(char* first, size_t count);
    // Lets this table list records of source (and those source shares) by Insert, without
    // copies: it keeps them alive as long as it lives or until DestroyRecords. Such records must
    // have this table's layout and are never written again. source must not itself share this
    // table's records.
    void ShareRecordsOf(const CTable& source);
    // Lists all of source's records, in its order, as source lists them now: the two tables
    // hold one list until either changes it. This table must list no records yet, and have
    // source's layout.
    void ListRecordsOf(const CTable& source);
    void ReserveRecords(size_t count);

    // Whether the records of the two tables have the same layout, column by column.
    bool HasLayoutOf(const CTable& other) const { return m_Layout.Matches(other.m_Layout); }

private:
    void AddAttribute(std::unique_ptr<CAttribute> attribute);
    // Places the fields one after the other from offset 0 at the columns' sizes.
    void LayOut();
    // Room for at least count records in a list of this table's own, grown from a full or shared
    // one as many steps as that takes.
    void GrowRecords(size_t count);

    std::string m_Name;
    int m_RecordSize;
    // The record size at the columns' declared sizes, which bounds it.
    int m_DeclaredRecordSize;
    // Never null; shared with the tables that list the same records (ListRecordsOf).
    std::shared_ptr<std::vector<char*>> m_pRecords;
    std::vector<CAttribute*> m_Schema;
    CRecordLayout m_Layout;
    std::map<std::string, CAttribute*> m_AttributeMap;
    std::shared_ptr<CRecordArena> m_pArena;
};

// The table's name and its columns with their types, as an error's context holds them.
SSchemaNote SchemaNoteOf(const CTable& table);

}  // namespace QueryEvaluator_A7E3F1C2_4B8D_4E19_9F06_2D5C8B1A3E47

#endif
