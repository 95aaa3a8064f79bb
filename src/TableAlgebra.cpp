// The table algebra: selection, projection, the renamed copy, union, difference and product,
// each building a new table from its operands.

#include "stdafx.h"
#include "TableAlgebra.h"
#include "Expression.h"
#include "Prefetch.h"
#include "RecordOrder.h"
#include "ReportLines.h"

#include <future>

namespace QueryEvaluator_A7E3F1C2_4B8D_4E19_9F06_2D5C8B1A3E47
{

// The caller owns the returned table. Until release() a unique_ptr holds it, so an exception from
// the evaluation or an allocation frees the half-filled result.
CTable* CTable::Select(const CExpression* condition) const
{
    std::unique_ptr<CTable> result(
        new CTable("select(" + m_Name + "," + condition->GetName() + ")"));
    result->SetSchema(this);
    SelectInto(condition, *result);
    return result.release();
}

// Copies whole records byte for byte, so result must already have this table's layout. Source
// order is kept, and duplicates are not looked for.
void CTable::SelectInto(const CExpression* condition, CTable& result) const
{
    for (const char* record : m_Records)
    {
        if (condition->Evaluate(record))
        {
            result.Insert(result.CreateRecord(record));
        }
    }
}

CTable* CTable::Project(const std::vector<CAttribute*>& attributes, int threads) const
{
    std::string name = "project(" + m_Name;
    for (const CAttribute* attribute : attributes)
    {
        name += ",";
        name += attribute->GetNameRef();
    }
    std::unique_ptr<CTable> result(new CTable(name + ")"));
    result->SetSchema(attributes);
    ProjectInto(attributes, *result, threads);
    return result.release();
}

// The attributes must belong to this table, since their offsets are read in its records; result's
// own schema gives the target offsets. Projecting T(id int, name char(5), age int) on age, id
// moves age from offset 10 to 0 and id from 0 to 4.
void CTable::ProjectInto(const std::vector<CAttribute*>& attributes, CTable& result,
                         int threads) const
{
    // Duplicates under the chosen columns are dropped before anything is copied: (1,'a') and
    // (2,'a') projected on the second column cost one new record.
    std::vector<const char*> sorted = SortedSet(m_Records, CRecordOrder(attributes), threads);
    result.ReserveRecords(sorted.size());
    for (const char* record : sorted)
    {
        result.Insert(result.CreateRecord(record, attributes));
    }
}

CTable* CTable::Copy(std::string name) const
{
    std::unique_ptr<CTable> copy(new CTable(std::move(name)));
    copy->SetSchema(this);
    // SetSchema registers just the current column names, while RenameAttribute leaves the earlier
    // ones in the map. Each entry is carried over by its column's position, so that old names find
    // the copy's own columns and not this table's.
    for (const auto& entry : m_AttributeMap)
    {
        auto position = std::find(m_Schema.begin(), m_Schema.end(), entry.second);
        copy->m_AttributeMap[entry.first] =
            copy->m_Schema[static_cast<size_t>(position - m_Schema.begin())];
    }
    CopyInto(*copy);
    return copy.release();
}

void CTable::CopyInto(CTable& result) const
{
    result.ReserveRecords(m_Records.size());
    for (const char* record : m_Records)
    {
        result.Insert(result.CreateRecord(record));
    }
}

namespace
{

// Walks both operands as sorted sets by left's order, as a merge of two sorted lists. Every
// record taken into the result is handed to emit; right's records have left's layout.
template <bool kUnion, typename Emit>
void Merge(const std::vector<const char*>& left, const std::vector<const char*>& right,
           const CRecordOrder& order, Emit emit)
{
    // Both lists must be strictly ascending. With left 1, 3, 5 and right 3, 4, union emits 1, 3,
    // 4, 5 and difference emits 1, 5.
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
                // Left's record stands for both, so a record found in both operands is listed
                // once.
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
            // Only right advances: the present left record may still equal a later one of right.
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
void MergeInto(const CTable& left, const CTable& right, CTable& result, int threads)
{
    // Left's columns also read right's records here, so the caller must have made sure that the
    // layouts match.
    CRecordOrder order(left.GetSchema());
    std::vector<const char*> leftSet;
    std::vector<const char*> rightSet;
    // Two large operands sort on a thread each; otherwise the larger gets every thread.
    if (threads > 1 && std::min(left.GetRecordCount(), right.GetRecordCount()) >= kParallelRecords)
    {
        // The task uses left and order by reference. Should the sort below throw, the future's
        // destructor waits for the task before order goes away; an exception inside the task comes
        // out of get().
        auto sortLeft = std::async(std::launch::async,
                                   [&left, &order] { return SortedSet(left.GetRecords(), order); });
        rightSet = SortedSet(right.GetRecords(), order);
        leftSet = sortLeft.get();
    }
    else
    {
        leftSet = SortedSet(left.GetRecords(), order, threads);
        rightSet = SortedSet(right.GetRecords(), order, threads);
    }
    // A first pass only counts, so the list is reserved exactly: 3 and 2 records with one in
    // common need 4 places in a union, not 5.
    size_t count = 0;
    Merge<kUnion>(leftSet, rightSet, order, [&count](const char*) { ++count; });
    result.ReserveRecords(count);
    // An operand that is itself a union holds its own operands' arenas through its arena, so
    // keeping that one arena is enough.
    result.ShareRecordsOf(left);
    result.ShareRecordsOf(right);
    CTable* target = &result;
    Merge<kUnion>(leftSet, rightSet, order,
                  [target](const char* record) { target->Insert(const_cast<char*>(record)); });
}

template <bool kUnion>
CTable* MergeTables(const char* word, const CTable& left, const CTable& right, int threads)
{
    if (!left.HasLayoutOf(right))
    {
        throw CTable::Exception_IncompatibleTables("Table", "", ReportLine::kIncompatible,
                                                   left.GetName().c_str(), right.GetName().c_str());
    }
    std::unique_ptr<CTable> result(
        new CTable(std::string(word) + left.GetName() + "," + right.GetName() + ")"));
    // The result's columns take their names from left.
    result->SetSchema(&left);
    MergeInto<kUnion>(left, right, *result, threads);
    return result.release();
}

}  // namespace

CTable* Union(const CTable& left, const CTable& right, int threads)
{
    return MergeTables<true>("union(", left, right, threads);
}

CTable* Minus(const CTable& left, const CTable& right, int threads)
{
    return MergeTables<false>("minus(", left, right, threads);
}

// With one thread, both operands are sorted one after the other.
CTable* operator+(const CTable& left, const CTable& right)
{
    return Union(left, right, 1);
}

CTable* operator-(const CTable& left, const CTable& right)
{
    return Minus(left, right, 1);
}

void UnionInto(const CTable& left, const CTable& right, CTable& result, int threads)
{
    MergeInto<true>(left, right, result, threads);
}

void MinusInto(const CTable& left, const CTable& right, CTable& result, int threads)
{
    MergeInto<false>(left, right, result, threads);
}

CTable* ProductSchema(const CTable& left, const CTable& right)
{
    std::unique_ptr<CTable> result(
        new CTable("product(" + left.GetName() + "," + right.GetName() + ")"));
    result->SetSchema(&left);
    // Right's columns are cloned and laid out behind left's: after a left record of 14 bytes the
    // first is at offset 14. Where both sides have a column name, a lookup by that name finds
    // right's column.
    result->AddSchema(&right);
    return result.release();
}

CTable* operator*(const CTable& left, const CTable& right)
{
    std::unique_ptr<CTable> result(ProductSchema(left, right));
    ProductInto(left, right, *result);
    return result.release();
}

void ProductInto(const CTable& left, const CTable& right, CTable& result)
{
    // An empty operand gives 0 and an empty product.
    result.ReserveRecords(left.GetRecordCount() * right.GetRecordCount());
    for (const char* first : left.GetRecords())
    {
        for (const char* second : right.GetRecords())
        {
            // The new record is left's bytes followed by right's, which fits the layout that
            // ProductSchema builds.
            result.Insert(
                result.CreateRecord(first, left.GetRecordSize(), second, right.GetRecordSize()));
        }
    }
}

}  // namespace QueryEvaluator_A7E3F1C2_4B8D_4E19_9F06_2D5C8B1A3E47
