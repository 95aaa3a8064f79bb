// The table algebra: selection, projection, the renamed copy, union, difference and product,
// each a schema builder and an evaluation (TableAlgebra.h).

#include "common/stdafx.h"
#include "table/TableAlgebra.h"
#include "table/Keywords.h"
#include "table/Prefetch.h"
#include "table/RecordOrder.h"

namespace QueryEvaluator_A7E3F1C2_4B8D_4E19_9F06_2D5C8B1A3E47
{

std::unique_ptr<CTable> SelectSchema(const CTable& source, const CExpression& condition)
{
    auto result = std::make_unique<CTable>(
        DerivedName(EForm::SELECT, {source.GetName(), condition.GetName()}));
    result->SetSchema(&source);
    return result;
}

void Select(const CTable& source, const CExpression& condition, CTable& result)
{
    assert(result.HasLayoutOf(source));
    result.ShareRecordsOf(source);
    for (char* record : source.GetRecords())
    {
        if (condition.Evaluate(record))
        {
            result.Insert(record);
        }
    }
}

std::unique_ptr<CTable> ProjectSchema(const CTable& source, const std::vector<CAttribute*>& columns)
{
    std::vector<std::string> parts = {source.GetName()};
    for (const CAttribute* column : columns)
    {
        parts.push_back(column->GetNameRef());
    }
    auto result = std::make_unique<CTable>(DerivedName(EForm::PROJECT, parts));
    result->SetSchema(columns);
    return result;
}

namespace
{

// The projected records of the sorted set of records, by the order of the listed columns.
template <typename Index>
void InsertProjected(const std::vector<char*>& records, const CRecordOrder& order, CTable& result,
                     const CExecution& execution)
{
    CSortedPositions<Index> sorted = SortedSet<Index>(records, order, execution);
    result.ReserveRecords(sorted.GetCount());
    for (size_t i = 0; i < sorted.GetCount(); ++i)
    {
        PrefetchAhead(sorted, records, i);
        result.Insert(result.CreateRecord(records[sorted[i]], order.GetLayout()));
    }
}

}  // namespace

// A projection often keeps few of many records: those are found first, by hashing, so that
// neither the memory nor the time of the sort grows with the records that repeat a key. Below
// a few thousand records the sort is cheap and small, and hashing would only add a pass.
void Project(const CTable& source, const std::vector<CAttribute*>& columns, CTable& result,
             const CExecution& execution)
{
    const CRecordOrder order(columns);
    const std::vector<char*>& all = source.GetRecords();
    std::vector<char*> distinct;
    const bool fewKeys = all.size() >= 4096 && DistinctRecords(all, order, distinct);
    const std::vector<char*>& records = fewKeys ? distinct : all;
    if (HasSmallPositions(records))
    {
        InsertProjected<uint32_t>(records, order, result, execution);
    }
    else
    {
        InsertProjected<uint64_t>(records, order, result, execution);
    }
}

std::unique_ptr<CTable> RenameSchema(const CTable& source, std::string name)
{
    auto result = std::make_unique<CTable>(std::move(name));
    result->SetSchema(&source);
    result->TakeNamesOf(source);
    return result;
}

// A renamed table's records are its source's bytes under other names: its list is its
// source's, not even copied.
void Copy(const CTable& source, CTable& result)
{
    result.ListRecordsOf(source);
}

namespace
{

// Walks both operands as sorted sets (CSortedPositions or CSortedWords) by left's order, as a
// merge of two sorted lists: compare(l, r) orders entry l of leftSet against entry r of
// rightSet. Every record taken into the result is handed to emit; right's records have left's
// layout. The sets hand back the memory of what has been read as the result grows.
template <bool kUnion, typename Set, typename Compare, typename Emit>
void Merge(Set& leftSet, const std::vector<char*>& left, Set& rightSet,
           const std::vector<char*>& right, Compare compare, Emit emit)
{
    const size_t kReleaseEvery = size_t(1) << 16;
    size_t l = 0, r = 0;
    auto release = [&leftSet, &rightSet, &l, &r](size_t step)
    {
        if (step % kReleaseEvery == 0)
        {
            leftSet.ReleaseBefore(l);
            rightSet.ReleaseBefore(r);
        }
    };
    size_t step = 0;
    while (l < leftSet.GetCount() && r < rightSet.GetCount())
    {
        release(++step);
        PrefetchAhead(leftSet, left, l);
        PrefetchAhead(rightSet, right, r);
        char* leftRecord = left[leftSet[l]];
        char* rightRecord = right[rightSet[r]];
        const int comparison = compare(l, r);
        if (comparison < 0)
        {
            emit(leftRecord);
            ++l;
        }
        else if (comparison == 0)
        {
            if (kUnion)
            {
                emit(leftRecord);
            }
            ++l;
            ++r;
        }
        else
        {
            if (kUnion)
            {
                emit(rightRecord);
            }
            ++r;
        }
    }
    for (; l < leftSet.GetCount(); ++l)
    {
        release(++step);
        PrefetchAhead(leftSet, left, l);
        emit(left[leftSet[l]]);
    }
    for (; kUnion && r < rightSet.GetCount(); ++r)
    {
        release(++step);
        PrefetchAhead(rightSet, right, r);
        emit(right[rightSet[r]]);
    }
}

// Room for the most the result can hold: the pages that it does not fill are never touched, so
// they cost address space but no memory, and the merge runs once instead of counting first.
// The result shares the operands' records instead of copying them: it keeps their records
// alive, and nothing writes a record once it is listed.
void PrepareMerged(const CTable& left, const CTable& right, size_t most, CTable& result)
{
    result.ReserveRecords(most);
    result.ShareRecordsOf(left);
    result.ShareRecordsOf(right);
}

// The merge of sets sorted by the words of one whole key, which compares those alone.
template <bool kUnion, typename Set>
void MergeWords(const CTable& left, const CTable& right, Set& leftSet, Set& rightSet,
                CTable& result)
{
    PrepareMerged(left, right, leftSet.GetCount() + (kUnion ? rightSet.GetCount() : 0), result);
    auto compare = [&leftSet, &rightSet](size_t l, size_t r)
    {
        const uint64_t leftWord = leftSet.Word(l);
        const uint64_t rightWord = rightSet.Word(r);
        return leftWord < rightWord ? -1 : leftWord == rightWord ? 0 : 1;
    };
    Merge<kUnion>(leftSet, left.GetRecords(), rightSet, right.GetRecords(), compare,
                  [&result](char* record) { result.Insert(record); });
}

// Where one key fitted to both operands is whole, the sets keep their words and the merge
// compares those alone; packed with the positions where the key leaves room for them. Each operand
// is sorted in turn on every thread: sorting both at once would hold the sort keys of both, more
// than the merge holds. The larger goes first, while nothing else is held.
template <bool kUnion, typename Index>
void MergeSets(const CTable& left, const CTable& right, CTable& result, const CExecution& execution)
{
    const CRecordOrder order(left.GetSchema());
    const std::vector<char*>& leftRecords = left.GetRecords();
    const std::vector<char*>& rightRecords = right.GetRecords();
    const bool leftFirst = leftRecords.size() >= rightRecords.size();
    const std::vector<char*>& firstRecords = leftFirst ? leftRecords : rightRecords;
    const std::vector<char*>& secondRecords = leftFirst ? rightRecords : leftRecords;
    CTable* target = &result;
    auto insert = [target](char* record) { target->Insert(record); };
    const CSortKey key(order.GetLayout(),
                       std::vector<const std::vector<char*>*>{&leftRecords, &rightRecords});
    if (key.LeavesRoomFor(firstRecords.size()))
    {
        CPackedWords first = SortedPackedWords(firstRecords, key, execution);
        CPackedWords second = SortedPackedWords(secondRecords, key, execution);
        MergeWords<kUnion>(left, right, leftFirst ? first : second, leftFirst ? second : first,
                           result);
        return;
    }
    if (key.IsWhole())
    {
        CSortedWords<Index> first = SortedWords<Index>(firstRecords, key, execution);
        CSortedWords<Index> second = SortedWords<Index>(secondRecords, key, execution);
        MergeWords<kUnion>(left, right, leftFirst ? first : second, leftFirst ? second : first,
                           result);
        return;
    }
    CSortedPositions<Index> first = SortedSet<Index>(firstRecords, order, key, execution);
    CSortedPositions<Index> second = SortedSet<Index>(secondRecords, order, key, execution);
    CSortedPositions<Index>& leftSet = leftFirst ? first : second;
    CSortedPositions<Index>& rightSet = leftFirst ? second : first;
    PrepareMerged(left, right, leftSet.GetCount() + (kUnion ? rightSet.GetCount() : 0), result);
    auto compare = [&](size_t l, size_t r)
    { return order.Compare(leftRecords[leftSet[l]], rightRecords[rightSet[r]]); };
    Merge<kUnion>(leftSet, leftRecords, rightSet, rightRecords, compare, insert);
}

template <bool kUnion>
void MergeRecords(const CTable& left, const CTable& right, CTable& result,
                  const CExecution& execution)
{
    if (HasSmallPositions(left.GetRecords()) && HasSmallPositions(right.GetRecords()))
    {
        MergeSets<kUnion, uint32_t>(left, right, result, execution);
    }
    else
    {
        MergeSets<kUnion, uint64_t>(left, right, result, execution);
    }
}

std::unique_ptr<CTable> MergeSchema(EForm form, const CTable& left, const CTable& right)
{
    if (!left.HasTypesOf(right))
    {
        throw Common::Exception(EErrorKind::INCOMPATIBLE_TABLES, {left.GetName(), right.GetName()});
    }
    auto result = std::make_unique<CTable>(DerivedName(form, {left.GetName(), right.GetName()}));
    result->SetSchema(&left);
    for (int i = 0; i < right.GetAttributeCount(); ++i)
    {
        const size_t size = static_cast<size_t>(right.GetAttribute(i)->GetSize());
        if (size > static_cast<size_t>(result->GetAttribute(i)->GetSize()))
        {
            result->SetFieldSize(i, size);
        }
    }
    return result;
}

// The operand's records in a table of the result's layout, copied where the layouts differ.
const CTable& InLayoutOf(const CTable& operand, const CTable& result, std::unique_ptr<CTable>& copy)
{
    if (operand.HasLayoutOf(result))
    {
        return operand;
    }
    copy = std::make_unique<CTable>(operand.GetName());
    copy->SetSchema(&result);
    copy->ReserveRecords(operand.GetRecordCount());
    for (const char* record : operand.GetRecords())
    {
        copy->Insert(copy->CreateRecord(record, operand.GetLayout()));
    }
    return *copy;
}

// The merge reads both operands' records through one layout, the result's, which holds the
// wider of each two fields: an operand whose texts were fitted to narrower fields than the
// other's (CTableLoader::FitTexts) is copied into it first. The result keeps the copy's records
// alive, as it keeps an operand's.
template <bool kUnion>
void MergeInLayout(const CTable& left, const CTable& right, CTable& result,
                   const CExecution& execution)
{
    std::unique_ptr<CTable> leftCopy;
    std::unique_ptr<CTable> rightCopy;
    MergeRecords<kUnion>(InLayoutOf(left, result, leftCopy), InLayoutOf(right, result, rightCopy),
                         result, execution);
}

}  // namespace

std::unique_ptr<CTable> UnionSchema(const CTable& left, const CTable& right)
{
    return MergeSchema(EForm::UNION, left, right);
}

std::unique_ptr<CTable> MinusSchema(const CTable& left, const CTable& right)
{
    return MergeSchema(EForm::MINUS, left, right);
}

void Union(const CTable& left, const CTable& right, CTable& result, const CExecution& execution)
{
    MergeInLayout<true>(left, right, result, execution);
}

void Minus(const CTable& left, const CTable& right, CTable& result, const CExecution& execution)
{
    MergeInLayout<false>(left, right, result, execution);
}

std::unique_ptr<CTable> ProductSchema(const CTable& left, const CTable& right)
{
    auto result =
        std::make_unique<CTable>(DerivedName(EForm::PRODUCT, {left.GetName(), right.GetName()}));
    result->SetSchema(&left);
    result->AddSchema(&right);
    return result;
}

void Product(const CTable& left, const CTable& right, CTable& result)
{
    result.ReserveRecords(left.GetRecordCount() * right.GetRecordCount());
    for (const char* first : left.GetRecords())
    {
        for (const char* second : right.GetRecords())
        {
            result.Insert(
                result.CreateRecord(first, left.GetRecordSize(), second, right.GetRecordSize()));
        }
    }
}

}  // namespace QueryEvaluator_A7E3F1C2_4B8D_4E19_9F06_2D5C8B1A3E47
