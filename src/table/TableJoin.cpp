// A selection over a product, computed without building the product.

#include "common/stdafx.h"
#include "table/TableJoin.h"
#include "table/Prefetch.h"

#include <string_view>

namespace QueryEvaluator_A7E3F1C2_4B8D_4E19_9F06_2D5C8B1A3E47
{

namespace
{

// A column of the left operand and one of the right operand that a pair must have equal for
// the condition to hold: their fields within each operand's records.
struct SJoinKey
{
    SField left;
    SField right;
};

int PositionIn(const std::vector<CAttribute*>& schema, const COperand* operand)
{
    for (size_t i = 0; i < schema.size(); ++i)
    {
        if (static_cast<const COperand*>(schema[i]) == operand)
        {
            return static_cast<int>(i);
        }
    }
    return -1;
}

// An EQ of a left and a right column of the product, the condition itself or reached through
// ANDs only, so that the condition implies it. The comparison must compare the columns by
// their own type, as it does when both are of one type.
bool FindJoinKey(const CExpression* condition, const CTable& product, const CTable& left,
                 SJoinKey& key)
{
    if (const auto* both = dynamic_cast<const CAndExpression*>(condition))
    {
        return FindJoinKey(both->GetOperand(0), product, left, key) ||
               FindJoinKey(both->GetOperand(1), product, left, key);
    }
    const auto* comparison = dynamic_cast<const CRelationalExpression*>(condition);
    if (comparison == nullptr || comparison->GetType() != CRelationalExpression::EQ)
    {
        return false;
    }
    int first = PositionIn(product.GetSchema(), comparison->GetOperand(0));
    int second = PositionIn(product.GetSchema(), comparison->GetOperand(1));
    const int leftColumns = left.GetAttributeCount();
    if (first < 0 || second < 0 || (first < leftColumns) == (second < leftColumns))
    {
        return false;
    }
    SField leftField = product.GetLayout()[static_cast<size_t>(std::min(first, second))];
    SField rightField = product.GetLayout()[static_cast<size_t>(std::max(first, second))];
    if (leftField.isInt != rightField.isInt ||
        comparison->GetOperandType() != (leftField.isInt ? TYPE_INT : TYPE_STRING))
    {
        return false;
    }
    rightField.offset -= static_cast<size_t>(left.GetRecordSize());
    key = SJoinKey{leftField, rightField};
    return true;
}

int IntKey(const SField& field, const char* record)
{
    return field.ReadInt(record);
}

// The text as the comparison sees it: up to the terminator.
std::string_view TextKey(const SField& field, const char* record)
{
    return std::string_view(field.Text(record), field.TextLength(record));
}

// For each left record in order, the right records whose key equals its key, in right's order:
// the pairs of the product that can pass, in the product's order.
template <typename Key, typename Pair>
void ForEachMatchingPair(const CTable& left, const CTable& right, const SJoinKey& key,
                         Key (*keyOf)(const SField&, const char*), Pair pair)
{
    const std::vector<char*>& rights = right.GetRecords();
    std::vector<std::pair<Key, size_t>> index;
    index.reserve(rights.size());
    for (size_t i = 0; i < rights.size(); ++i)
    {
        index.emplace_back(keyOf(key.right, rights[i]), i);
    }
    std::sort(index.begin(), index.end());
    for (const char* first : left.GetRecords())
    {
        const Key value = keyOf(key.left, first);
        auto match = std::lower_bound(index.begin(), index.end(), value,
                                      [](const std::pair<Key, size_t>& entry, const Key& wanted)
                                      { return entry.first < wanted; });
        for (; match != index.end() && match->first == value; ++match)
        {
            pair(first, rights[match->second]);
        }
    }
}

}  // namespace

void SelectFromProduct(const CTable& product, const CTable& left, const CTable& right,
                       const CExpression& condition, CTable& result)
{
    const size_t leftSize = static_cast<size_t>(left.GetRecordSize());
    const size_t rightSize = static_cast<size_t>(right.GetRecordSize());
    // One product record, rebuilt for each pair: the condition reads the product's columns.
    // Every byte is written before it is read, so the buffer is not cleared.
    const std::unique_ptr<char[]> scratch(new char[std::max<size_t>(leftSize + rightSize, 1)]);
    char* const record = scratch.get();
    const char* lastLeft = nullptr;
    auto testPair = [&](const char* first, const char* second)
    {
        if (first != lastLeft)
        {
            std::memcpy(record, first, leftSize);
            lastLeft = first;
        }
        std::memcpy(record + leftSize, second, rightSize);
        if (condition.Evaluate(record))
        {
            result.Insert(result.CreateRecord(record));
        }
    };
    SJoinKey key;
    if (!FindJoinKey(&condition, product, left, key))
    {
        for (const char* first : left.GetRecords())
        {
            for (const char* second : right.GetRecords())
            {
                testPair(first, second);
            }
        }
    }
    else if (key.left.isInt)
    {
        ForEachMatchingPair(left, right, key, IntKey, testPair);
    }
    else
    {
        ForEachMatchingPair(left, right, key, TextKey, testPair);
    }
}

}  // namespace QueryEvaluator_A7E3F1C2_4B8D_4E19_9F06_2D5C8B1A3E47
