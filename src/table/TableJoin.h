// A selection over a product, computed without building the product.
#ifndef RAEVAL_TABLEJOIN_H
#define RAEVAL_TABLEJOIN_H

#include "common/stdafx.h"
#include "table/Table.h"

namespace QueryEvaluator_A7E3F1C2_4B8D_4E19_9F06_2D5C8B1A3E47
{

// What product->Select(condition) gives for the product of left and right, without building
// the product: product is ProductSchema(left, right), and the condition reads its columns. Each
// pair is tested as it is formed. Where the condition is an EQ of a left and a right column of
// one type, alone or inside ANDs, only the pairs that agree on them are formed, found through
// an index of right. The caller owns the result.
CTable* SelectFromProduct(const CTable& product, const CTable& left, const CTable& right,
                          const CExpression* condition);
// The same, appending the records to result, a table with the product's schema and no records.
void SelectFromProductInto(const CTable& product, const CTable& left, const CTable& right,
                           const CExpression* condition, CTable& result);

}  // namespace QueryEvaluator_A7E3F1C2_4B8D_4E19_9F06_2D5C8B1A3E47

#endif
