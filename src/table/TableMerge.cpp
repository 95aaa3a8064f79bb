// Union and difference as a merge of sorted sets (TableMerge.h).

#include "common/stdafx.h"
#include "table/TableMerge.h"
#include "table/Prefetch.h"
#include "table/RecordOrder.h"

namespace QueryEvaluator_A7E3F1C2_4B8D_4E19_9F06_2D5C8B1A3E47
{

namespace
{

// The operands in the result's layout: the tables given, or copies of them.
struct SOperands
{
    std::unique_ptr<CTable> leftCopy;
    std::unique_ptr<CTable> rightCopy;
    const CTable* left = nullptr;
    const CTable* right = nullptr;
};

// The operand's records in a table of the result's layout, copied where the layouts differ.
const CTable* InLayoutOf(const CTable& operand, const CTable& result, std::unique_ptr<CTable>& copy)
{
    if (operand.HasLayoutOf(result))
    {
        return &operand;
    }
    copy = std::make_unique<CTable>(operand.GetName());
    copy->SetSchema(&result);
    copy->ReserveRecords(operand.GetRecordCount());
    for (const char* record : operand.GetRecords())
    {
        copy->Insert(copy->CreateRecord(record, operand.GetLayout()));
    }
    return copy.get();
}

// Orders entry l of left's set against entry r of right's where both are sorted by one whole
// key: by their words alone, without reading a record.
struct SWordOrder
{
    template <typename Set>
    int operator()(const Set& leftSet, size_t l, const Set& rightSet, size_t r) const
    {
        const uint64_t leftWord = leftSet.Word(l);
        const uint64_t rightWord = rightSet.Word(r);
        return leftWord < rightWord ? -1 : leftWord == rightWord ? 0 : 1;
    }
};

// The same by the records themselves.
struct SRecordOrder
{
    CRecordOrder order;
    const std::vector<char*>* left;
    const std::vector<char*>* right;

    template <typename Set>
    int operator()(const Set& leftSet, size_t l, const Set& rightSet, size_t r) const
    {
        return order.Compare((*left)[leftSet[l]], (*right)[rightSet[r]]);
    }
};

// Where a merge stands: the entries of left's set and of right's that it has passed.
struct SPlace
{
    size_t left;
    size_t right;
};

// The merge of two sets of one kind (CSortedPositions, CSortedWords or CPackedWords), sorted by
// left's order, which Order compares.
template <CMerge::EKind kKind, typename Set, typename Order>
class CSetMerge final : public CMerge
{
public:
    static constexpr bool kUnion = kKind == EKind::UNION;

    CSetMerge(SOperands operands, Set leftSet, Set rightSet, Order order)
        : m_Operands(std::move(operands)),
          m_LeftSet(std::move(leftSet)),
          m_RightSet(std::move(rightSet)),
          m_Order(std::move(order))
    {
    }

    const CRecordLayout& GetLayout() const override { return m_Operands.left->GetLayout(); }
    size_t GetStepCount() const override { return m_LeftSet.GetCount() + m_RightSet.GetCount(); }
    size_t GetPartSteps() const override { return size_t(1) << 14; }

    bool ForEachRecord(size_t begin, size_t end,
                       const std::function<bool(const char*)>& visit) const override
    {
        return Walk(
            Split(begin), Split(end), [&visit](char* record) { return visit(record); },
            [](SPlace) {});
    }

    // Room for the most the result can hold: the pages that it does not fill are never touched,
    // so they cost address space but no memory, and the merge runs once instead of counting
    // first. Nothing writes a record once it is listed, so the result lists the operands'.
    void InsertInto(CTable& result) override
    {
        result.ReserveRecords(m_LeftSet.GetCount() + (kUnion ? m_RightSet.GetCount() : 0));
        result.ShareRecordsOf(*m_Operands.left);
        result.ShareRecordsOf(*m_Operands.right);
        Walk(
            SPlace{0, 0}, SPlace{m_LeftSet.GetCount(), m_RightSet.GetCount()},
            [&result](char* record)
            {
                result.Insert(record);
                return true;
            },
            [this](SPlace place)
            {
                m_LeftSet.ReleaseBefore(place.left);
                m_RightSet.ReleaseBefore(place.right);
            });
    }

private:
    // Where the merge of the whole sets stands after step entries, by a binary search for the
    // merge path: ties take left's entry first, and a right entry equal to the last left entry
    // passed is passed with it, so that no part holds one of two equal entries alone.
    SPlace Split(size_t step) const
    {
        const size_t rightCount = m_RightSet.GetCount();
        size_t low = step > rightCount ? step - rightCount : 0;
        size_t high = std::min(m_LeftSet.GetCount(), step);
        while (low < high)
        {
            // Taking left entry l is wanted where it comes before right's last entry taken.
            const size_t l = low + (high - low) / 2;
            if (m_Order(m_LeftSet, l, m_RightSet, step - l - 1) <= 0)
            {
                low = l + 1;
            }
            else
            {
                high = l;
            }
        }
        SPlace place{low, step - low};
        if (place.left > 0 && place.right < rightCount &&
            m_Order(m_LeftSet, place.left - 1, m_RightSet, place.right) == 0)
        {
            ++place.right;
        }
        return place;
    }

    // Merges the entries from from to to, as a merge of two sorted lists: every record taken into
    // the result is handed to emit, which returns false to stop; release(place) is told every
    // so many entries where the merge stands. right's records have left's layout.
    template <typename Emit, typename Release>
    bool Walk(SPlace from, SPlace to, Emit emit, Release release) const
    {
        const size_t kReleaseEvery = size_t(1) << 16;
        const std::vector<char*>& left = m_Operands.left->GetRecords();
        const std::vector<char*>& right = m_Operands.right->GetRecords();
        size_t l = from.left;
        size_t r = from.right;
        size_t step = 0;
        const auto next = [&]
        {
            if (++step % kReleaseEvery == 0)
            {
                release(SPlace{l, r});
            }
        };
        while (l < to.left && r < to.right)
        {
            next();
            PrefetchAhead(m_LeftSet, left, l);
            PrefetchAhead(m_RightSet, right, r);
            char* leftRecord = left[m_LeftSet[l]];
            char* rightRecord = right[m_RightSet[r]];
            const int comparison = m_Order(m_LeftSet, l, m_RightSet, r);
            if (comparison < 0)
            {
                if (!emit(leftRecord))
                {
                    return false;
                }
                ++l;
            }
            else if (comparison == 0)
            {
                if (kUnion && !emit(leftRecord))
                {
                    return false;
                }
                ++l;
                ++r;
            }
            else
            {
                if (kUnion && !emit(rightRecord))
                {
                    return false;
                }
                ++r;
            }
        }
        for (; l < to.left; ++l)
        {
            next();
            PrefetchAhead(m_LeftSet, left, l);
            if (!emit(left[m_LeftSet[l]]))
            {
                return false;
            }
        }
        for (; kUnion && r < to.right; ++r)
        {
            next();
            PrefetchAhead(m_RightSet, right, r);
            if (!emit(right[m_RightSet[r]]))
            {
                return false;
            }
        }
        return true;
    }

    SOperands m_Operands;
    Set m_LeftSet;
    Set m_RightSet;
    Order m_Order;
};

template <CMerge::EKind kKind, typename Set, typename Order>
std::unique_ptr<CMerge> MakeMerge(SOperands operands, Set& first, Set& second, bool leftFirst,
                                  Order order)
{
    return std::make_unique<CSetMerge<kKind, Set, Order>>(
        std::move(operands), std::move(leftFirst ? first : second),
        std::move(leftFirst ? second : first), std::move(order));
}

// Where one key fitted to both operands is whole, the sets keep their words and the merge
// compares those alone; packed with the positions where the key leaves room for them. Each
// operand is sorted in turn on every thread: sorting both at once would hold the sort keys of
// both, more than the merge holds. The larger goes first, while nothing else is held.
template <CMerge::EKind kKind, typename Index>
std::unique_ptr<CMerge> SortAndMerge(SOperands operands, const CExecution& execution)
{
    const CTable& left = *operands.left;
    const CTable& right = *operands.right;
    const CRecordOrder order(left.GetSchema());
    const std::vector<char*>& leftRecords = left.GetRecords();
    const std::vector<char*>& rightRecords = right.GetRecords();
    const bool leftFirst = leftRecords.size() >= rightRecords.size();
    const std::vector<char*>& firstRecords = leftFirst ? leftRecords : rightRecords;
    const std::vector<char*>& secondRecords = leftFirst ? rightRecords : leftRecords;
    const CSortKey key(order.GetLayout(),
                       std::vector<const std::vector<char*>*>{&leftRecords, &rightRecords});
    if (key.LeavesRoomFor(firstRecords.size()))
    {
        CPackedWords first = SortedPackedWords(firstRecords, key, execution);
        CPackedWords second = SortedPackedWords(secondRecords, key, execution);
        return MakeMerge<kKind>(std::move(operands), first, second, leftFirst, SWordOrder());
    }
    if (key.IsWhole())
    {
        CSortedWords<Index> first = SortedWords<Index>(firstRecords, key, execution);
        CSortedWords<Index> second = SortedWords<Index>(secondRecords, key, execution);
        return MakeMerge<kKind>(std::move(operands), first, second, leftFirst, SWordOrder());
    }
    CSortedPositions<Index> first = SortedSet<Index>(firstRecords, order, key, execution);
    CSortedPositions<Index> second = SortedSet<Index>(secondRecords, order, key, execution);
    return MakeMerge<kKind>(std::move(operands), first, second, leftFirst,
                            SRecordOrder{order, &leftRecords, &rightRecords});
}

template <CMerge::EKind kKind>
std::unique_ptr<CMerge> CreateOfKind(SOperands operands, const CExecution& execution)
{
    if (HasSmallPositions(operands.left->GetRecords()) &&
        HasSmallPositions(operands.right->GetRecords()))
    {
        return SortAndMerge<kKind, uint32_t>(std::move(operands), execution);
    }
    return SortAndMerge<kKind, uint64_t>(std::move(operands), execution);
}

}  // namespace

std::unique_ptr<CMerge> CMerge::Create(EKind kind, const CTable& left, const CTable& right,
                                       const CTable& result, const CExecution& execution)
{
    SOperands operands;
    operands.left = InLayoutOf(left, result, operands.leftCopy);
    operands.right = InLayoutOf(right, result, operands.rightCopy);
    if (kind == EKind::UNION)
    {
        return CreateOfKind<EKind::UNION>(std::move(operands), execution);
    }
    return CreateOfKind<EKind::MINUS>(std::move(operands), execution);
}

}  // namespace QueryEvaluator_A7E3F1C2_4B8D_4E19_9F06_2D5C8B1A3E47
