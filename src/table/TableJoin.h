// A selection over a product, computed without building the product.
#ifndef RAEVAL_TABLEJOIN_H
#define RAEVAL_TABLEJOIN_H

#include "common/stdafx.h"
#include "table/Expression.h"
#include "table/Table.h"

namespace QueryEvaluator_A7E3F1C2_4B8D_4E19_9F06_2D5C8B1A3E47
{

// Appends to result the records that selecting by the condition from the product of left and
// right gives, without building the product: product is ProductSchema(left, right), whose
// columns the condition reads, and result has its schema (SelectSchema of it) and no records.
// Each pair is tested as it is formed. Where the condition is an EQ of a left and a right column
// of one type, alone or inside ANDs, only the pairs that agree on them are formed, found through
// an index of right.
void SelectFromProduct(const CTable& product, const CTable& left, const CTable& right,
                       const CExpression& condition, CTable& result);

}  // namespace QueryEvaluator_A7E3F1C2_4B8D_4E19_9F06_2D5C8B1A3E47

#endif
