// A selection over a product, computed pair by pair without building the product.

#include "common/stdafx.h"
#include "table/TableJoin.h"
#include "table/Prefetch.h"

namespace QueryEvaluator_A7E3F1C2_4B8D_4E19_9F06_2D5C8B1A3E47
{

CJoin::CJoin(const CTable& product, const CTable& left, const CTable& right,
             const CExpression& condition)
    : m_Product(product),
      m_Left(left),
      m_Right(right),
      m_Condition(condition),
      m_pIndex(MakeJoinIndex(product, left, right, condition))
{
}

CJoin::~CJoin() = default;

bool CJoin::PairBatch(const char* const* lefts, size_t count, const CJoinIndex::ULookup* found,
                      char* record, const std::function<bool(const char*)>& visit) const
{
    const size_t leftSize = static_cast<size_t>(m_Left.GetRecordSize());
    const size_t rightSize = static_cast<size_t>(m_Right.GetRecordSize());
    for (size_t i = 0; i < count; ++i)
    {
        const CJoinIndex::SMatches& matches = found[i].matches;
        if (matches.first == matches.last)
        {
            continue;
        }
        std::memcpy(record, lefts[i], leftSize);
        for (const char* const* second = matches.first; second != matches.last; ++second)
        {
            std::memcpy(record + leftSize, *second, rightSize);
            if (m_Condition.Evaluate(record) && !visit(record))
            {
                return false;
            }
        }
    }
    return true;
}

namespace
{
// The right records of a left record that are asked for ahead: most keys have a few.
const size_t kPrefetchedMatches = 4;
}  // namespace

bool CJoin::ForEachRecord(size_t begin, size_t end,
                          const std::function<bool(const char*)>& visit) const
{
    // One product record, rebuilt for each pair: the condition reads the product's columns.
    // Every byte is written before it is read, so the buffer is not cleared.
    const std::unique_ptr<char[]> scratch(
        new char[std::max(static_cast<size_t>(m_Product.GetRecordSize()), size_t(1))]);
    char* const record = scratch.get();
    const std::vector<char*>& rights = m_Right.GetRecords();
    CJoinIndex::ULookup every;
    every.matches = CJoinIndex::SMatches{rights.data(), rights.data() + rights.size()};
    // Five batches at once: the slots of the newest are asked for, the next one's are read,
    // the next one's first right records asked for, and the oldest's pairs formed, a batch
    // after its records were asked for. Without an index, every left record pairs with every
    // right record.
    const size_t kBatch = CJoinIndex::kBatch;
    const size_t kStages = 5;
    CJoinIndex::ULookup lookups[kStages][CJoinIndex::kBatch];
    const size_t batches = end > begin ? (end - begin + kBatch - 1) / kBatch : 0;
    auto lefts = [&](size_t batch) { return m_Left.GetRecords().data() + begin + batch * kBatch; };
    auto sizeOf = [&](size_t batch) { return std::min(kBatch, end - begin - batch * kBatch); };
    for (size_t step = 0; step < batches + kStages - 1; ++step)
    {
        if (step < batches && m_pIndex != nullptr)
        {
            m_pIndex->Locate(lefts(step), sizeOf(step), lookups[step % kStages]);
        }
        if (step >= 1 && step - 1 < batches)
        {
            const size_t batch = step - 1;
            CJoinIndex::ULookup* found = lookups[batch % kStages];
            if (m_pIndex != nullptr)
            {
                m_pIndex->Find(lefts(batch), sizeOf(batch), found);
            }
            else
            {
                std::fill(found, found + sizeOf(batch), every);
            }
        }
        if (step >= 2 && step - 2 < batches)
        {
            const CJoinIndex::ULookup* found = lookups[(step - 2) % kStages];
            for (size_t i = 0; i < sizeOf(step - 2); ++i)
            {
                const CJoinIndex::SMatches& matches = found[i].matches;
                for (const char* const* second = matches.first;
                     second != matches.last && second != matches.first + kPrefetchedMatches;
                     ++second)
                {
                    Prefetch(*second);
                }
            }
        }
        if (step >= kStages - 1)
        {
            const size_t batch = step - (kStages - 1);
            if (!PairBatch(lefts(batch), sizeOf(batch), lookups[batch % kStages], record, visit))
            {
                return false;
            }
        }
    }
    return true;
}

void SelectFromProduct(const CTable& product, const CTable& left, const CTable& right,
                       const CExpression& condition, CTable& result)
{
    const CJoin join(product, left, right, condition);
    join.ForEachRecord(0, join.GetStepCount(),
                       [&result](const char* record)
                       {
                           result.Insert(result.CreateRecord(record));
                           return true;
                       });
}

}  // namespace QueryEvaluator_A7E3F1C2_4B8D_4E19_9F06_2D5C8B1A3E47
