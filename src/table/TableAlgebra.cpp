// The table algebra: selection, projection, the renamed copy, union, difference and product,
// each a schema builder and an evaluation (TableAlgebra.h).

#include "common/stdafx.h"
#include "table/TableAlgebra.h"
#include "table/CompiledCondition.h"
#include "table/DistinctRecords.h"
#include "table/Keywords.h"
#include "table/Prefetch.h"
#include "table/RecordOrder.h"
#include "table/TableMerge.h"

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
    const CCompiledCondition compiled(condition);
    auto keep = [&result, &source](auto holds)
    {
        for (char* record : source.GetRecords())
        {
            if (holds(record))
            {
                result.Insert(record);
            }
        }
    };
    if (compiled.IsEmpty())
    {
        keep([&condition](const char* record) { return condition.Evaluate(record); });
    }
    else
    {
        keep([&compiled](const char* record) { return compiled.Holds(record); });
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
    const bool fewKeys = all.size() >= 4096 && DistinctRecords(all, order, distinct, execution);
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
    CMerge::Create(CMerge::EKind::UNION, left, right, result, execution)->InsertInto(result);
}

void Minus(const CTable& left, const CTable& right, CTable& result, const CExecution& execution)
{
    CMerge::Create(CMerge::EKind::MINUS, left, right, result, execution)->InsertInto(result);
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
