// Lineage: which records of each operation's table take part in deriving chosen records of
// one operation, down to the records of the input tables. The explanations of --why and
// --why-not (Provenance.h) are built from it.
#ifndef RAEVAL_LINEAGE_H
#define RAEVAL_LINEAGE_H

#include "common/stdafx.h"
#include "core/Evaluation.h"
#include "provenance/RecordPattern.h"

namespace QueryEvaluator_A7E3F1C2_4B8D_4E19_9F06_2D5C8B1A3E47
{

// A record of an input table, and where the input file holds it.
struct SInputRecord
{
    size_t table = 0;   // in load order, as CQueryFile::GetTables lists the tables
    size_t record = 0;  // its index in the table's GetRecords()
    int line = 0;       // its line in the input file; 0 when the reading was not observed

    bool operator<(const SInputRecord& other) const
    {
        return table != other.table ? table < other.table : record < other.record;
    }
    bool operator==(const SInputRecord& other) const
    {
        return table == other.table && record == other.record;
    }
};

// Writes into column's field of probe, a record of column's table, the value that from reads
// from source (a record of from's table), or value. False, leaving the field as it was, when
// the value does not fit the field: a text longer than its char(N).
bool StoreValue(CAttribute* column, char* probe, const CAttribute* from, const char* source);
bool StoreValue(CAttribute* column, char* probe, const SWrittenValue& value);

// Records of one table's layout made of chosen values, which the table's records are compared
// with on some of its columns, by the columns' own comparisons: the records wanted of a node,
// or what a pattern asks for. Add them all, then Seal, then ask Contains.
class CValueSet
{
public:
    // Compares on the columns at these positions of layout's schema; layout must outlive the
    // set.
    CValueSet(const CTable& layout, const std::vector<int>& columns);
    // Compares on every column.
    explicit CValueSet(const CTable& layout);

    // A record whose column columns[j] holds the value that from[j] reads from source. False,
    // adding nothing, when a value does not fit its column.
    bool Add(const char* source, const std::vector<CAttribute*>& from);
    // A record whose column columns[j] holds values[j].
    bool Add(const std::vector<const SWrittenValue*>& values);
    // Sorts the records and drops repeats.
    void Seal();
    // After Seal: whether record, of layout's layout, equals one of the set on the columns.
    bool Contains(const char* record) const;
    bool IsEmpty() const { return m_Records.empty(); }

private:
    int Compare(const char* first, const char* second) const;

    const CTable& m_Layout;
    std::vector<CAttribute*> m_Columns;
    std::vector<std::string> m_Records;
};

// The records of each node of an evaluated plan that take part in deriving chosen records of
// one node: those that the node's operation combines into them, their own such records, and
// so on down to the input tables. A record of a difference's left operand takes part; the right
// operand's records do not, since none of them equals it. A node read in several places of the
// query (a renamed table) gathers what each place wants of it.
class CLineage
{
public:
    // The evaluation must have run; it must outlive the lineage.
    explicit CLineage(const CEvaluation& evaluation);

    // Traces the records of node start's table at the given indices. Call once.
    void Trace(size_t start, const std::vector<size_t>& records);

    // After Trace: by node (CPlan::IndexOf), the indices of the records of its table
    // (CEvaluation::GetNodeTable) that take part, ascending; empty for a node that none does.
    const std::vector<std::vector<size_t>>& GetNodeRecords() const { return m_Records; }
    // After Trace: the input records that take part, by table in load order, then by line.
    std::vector<SInputRecord> GetInputRecords() const;

private:
    void Find(size_t node);
    void Pass(size_t node);
    void Want(size_t node, size_t child, int first, int count);
    void WantProjected(size_t node, size_t child);
    CValueSet& Wanted(size_t node);

    const CEvaluation& m_Evaluation;
    const CPlan& m_Plan;
    std::vector<std::unique_ptr<CValueSet>> m_Wanted;
    std::vector<std::vector<size_t>> m_Records;
};

}  // namespace QueryEvaluator_A7E3F1C2_4B8D_4E19_9F06_2D5C8B1A3E47

#endif
