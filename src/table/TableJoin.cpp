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

uint64_t HashKey(int value)
{
    return (static_cast<uint64_t>(static_cast<uint32_t>(value)) + 1) * 0x9E3779B97F4A7C15u;
}

uint64_t HashKey(std::string_view text)
{
    return std::hash<std::string_view>()(text) * 0x9E3779B97F4A7C15u;
}

// Where each distinct key of a sorted index begins, found by hashing: a cache miss or two for
// a left record instead of the twenty of a binary search over a large index. A slot holds 1 +
// the index entry, 0 when free; the table is at most half full.
template <typename Key>
class CKeyStarts
{
public:
    explicit CKeyStarts(const std::vector<std::pair<Key, size_t>>& index) : m_Index(index)
    {
        size_t slots = 16;
        while (slots < 2 * index.size())
        {
            slots *= 2;
        }
        m_Slots.assign(slots, 0);
        m_Shift = 64;
        for (size_t count = slots; count > 1; count /= 2)
        {
            --m_Shift;
        }
        for (size_t i = 0; i < index.size(); ++i)
        {
            if (i == 0 || !(index[i - 1].first == index[i].first))
            {
                size_t slot = SlotOf(index[i].first);
                while (m_Slots[slot] != 0)
                {
                    slot = (slot + 1) & (m_Slots.size() - 1);
                }
                m_Slots[slot] = static_cast<uint32_t>(i + 1);
            }
        }
    }

    // The first entry of the index with this key, or the index's size when none has it.
    size_t Find(const Key& value) const
    {
        for (size_t slot = SlotOf(value);; slot = (slot + 1) & (m_Slots.size() - 1))
        {
            const uint32_t entry = m_Slots[slot];
            if (entry == 0)
            {
                return m_Index.size();
            }
            if (m_Index[entry - 1].first == value)
            {
                return entry - 1;
            }
        }
    }

private:
    size_t SlotOf(const Key& value) const { return static_cast<size_t>(HashKey(value) >> m_Shift); }

    const std::vector<std::pair<Key, size_t>>& m_Index;
    std::vector<uint32_t> m_Slots;
    int m_Shift;
};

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
    auto pairsFrom = [&index, &rights, &pair](const char* first, const Key& value, size_t match)
    {
        for (; match < index.size() && index[match].first == value; ++match)
        {
            pair(first, rights[index[match].second]);
        }
    };
    if (index.size() < std::numeric_limits<uint32_t>::max())
    {
        const CKeyStarts<Key> starts(index);
        for (const char* first : left.GetRecords())
        {
            const Key value = keyOf(key.left, first);
            pairsFrom(first, value, starts.Find(value));
        }
        return;
    }
    for (const char* first : left.GetRecords())
    {
        const Key value = keyOf(key.left, first);
        auto match = std::lower_bound(index.begin(), index.end(), value,
                                      [](const std::pair<Key, size_t>& entry, const Key& wanted)
                                      { return entry.first < wanted; });
        pairsFrom(first, value, static_cast<size_t>(match - index.begin()));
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
