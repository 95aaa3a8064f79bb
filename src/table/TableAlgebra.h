// The operations of the algebra that combine two tables. Selection, projection and the renamed
// copy are members of CTable (Table.h) and are defined beside these in TableAlgebra.cpp.
#ifndef RAEVAL_TABLEALGEBRA_H
#define RAEVAL_TABLEALGEBRA_H

#include "common/stdafx.h"
#include "common/Execution.h"
#include "table/Table.h"

namespace QueryEvaluator_A7E3F1C2_4B8D_4E19_9F06_2D5C8B1A3E47
{

// The set union of the two tables' records, ascending by left's order, without equal records.
// Throws Exception_IncompatibleTables when the layouts differ. The caller owns the result.
CTable* operator+(const CTable& left, const CTable& right);
// The records of left that are not in right, ascending, without equal records. Throws
// Exception_IncompatibleTables when the layouts differ. The caller owns the result.
CTable* operator-(const CTable& left, const CTable& right);
// The same, with large operands sorted on two threads where execution allows; the result is the
// same.
CTable* Union(const CTable& left, const CTable& right, const CExecution& execution);
CTable* Minus(const CTable& left, const CTable& right, const CExecution& execution);
// Every left record followed by every right record, in left-major order. Throws
// Exception_RecordTooLarge when the record size overflows. The caller owns the result.
CTable* operator*(const CTable& left, const CTable& right);
// The product's name and schema, without records. The caller owns the result.
CTable* ProductSchema(const CTable& left, const CTable& right);

// The same three operations, appending the records to result instead of to a new table: result
// must have the schema that the operation gives and no records, and the operands' layouts must
// agree where the operation needs it (which is not checked here). As CTable::SelectInto.
void UnionInto(const CTable& left, const CTable& right, CTable& result,
               const CExecution& execution = CExecution());
void MinusInto(const CTable& left, const CTable& right, CTable& result,
               const CExecution& execution = CExecution());
void ProductInto(const CTable& left, const CTable& right, CTable& result);

}  // namespace QueryEvaluator_A7E3F1C2_4B8D_4E19_9F06_2D5C8B1A3E47

#endif
