// A selection over a product, computed pair by pair without building the product.
#ifndef RAEVAL_TABLEJOIN_H
#define RAEVAL_TABLEJOIN_H

#include "common/stdafx.h"
#include "table/Expression.h"
#include "table/JoinIndex.h"
#include "table/RecordSource.h"
#include "table/Table.h"

namespace QueryEvaluator_A7E3F1C2_4B8D_4E19_9F06_2D5C8B1A3E47
{

// The records that selecting by a condition from the product of left and right gives, found
// pair by pair and never kept: product is ProductSchema(left, right), whose columns the
// condition reads. Where the condition is an EQ of a left and a right column of one type, alone
// or inside ANDs, only the pairs that agree on them are formed, through an index of right built
// once here; otherwise every pair is tested. The tables and the condition must outlive the join,
// and keep their records while it lives. A step is a left record: its pairs, in the product's
// order (by left record, then by right record).
class CJoin final : public CRecordSource
{
public:
    CJoin(const CTable& product, const CTable& left, const CTable& right,
          const CExpression& condition);
    ~CJoin() override;
    CJoin(const CJoin&) = delete;
    CJoin& operator=(const CJoin&) = delete;

    // The product's table: its layout is the records' that ForEachRecord gives.
    const CTable& GetProduct() const { return m_Product; }
    const CRecordLayout& GetLayout() const override { return m_Product.GetLayout(); }
    size_t GetStepCount() const override { return m_Left.GetRecordCount(); }
    size_t GetPartSteps() const override { return size_t(1) << 12; }

    bool ForEachRecord(size_t begin, size_t end,
                       const std::function<bool(const char*)>& visit) const override;

private:
    // The pairs of count left records with the right records that found lists for each, built
    // in record, visited as ForEachRecord says.
    bool PairBatch(const char* const* lefts, size_t count, const CJoinIndex::ULookup* found,
                   char* record, const std::function<bool(const char*)>& visit) const;

    const CTable& m_Product;
    const CTable& m_Left;
    const CTable& m_Right;
    const CExpression& m_Condition;
    std::unique_ptr<CJoinIndex> m_pIndex;
};

// Appends to result every record of the join of the same arguments, in its order: result has
// their selection's schema (SelectSchema of product) and no records.
void SelectFromProduct(const CTable& product, const CTable& left, const CTable& right,
                       const CExpression& condition, CTable& result);

}  // namespace QueryEvaluator_A7E3F1C2_4B8D_4E19_9F06_2D5C8B1A3E47

#endif
