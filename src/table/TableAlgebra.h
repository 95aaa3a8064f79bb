// The operations of the algebra: selection, projection, the renamed copy, union, difference and
// product (the selection over a product is in TableJoin.h). Each comes in two parts:
//   - a schema builder, which makes the operation's checks on its operands' schemas and returns
//     the result's table without records: its derived name, its columns and the names that find
//     them. The query parser builds every plan node's schema this way, so that a query's errors
//     are reported as the query is read, before anything is evaluated.
//   - an evaluation, which appends the operation's records to result: a table with the schema
//     that the builder gives (under any name) and no records. It checks nothing the builder
//     checked. An evaluator that computes one plan again and again keeps its result tables
//     from one evaluation to the next and refills them.
#ifndef RAEVAL_TABLEALGEBRA_H
#define RAEVAL_TABLEALGEBRA_H

#include "common/stdafx.h"
#include "common/Execution.h"
#include "table/Expression.h"
#include "table/Table.h"

namespace QueryEvaluator_A7E3F1C2_4B8D_4E19_9F06_2D5C8B1A3E47
{

// "select(T,cond)" with source's columns. The records of source that satisfy the condition, a
// condition over source's columns, in source's order: the same records, not copies, which result
// keeps alive (CTable::ShareRecordsOf).
std::unique_ptr<CTable> SelectSchema(const CTable& source, const CExpression& condition);
void Select(const CTable& source, const CExpression& condition, CTable& result);

// "project(T,a,b)" with copies of the columns, which are columns of source, in their order (a
// column may come twice). Throws CTable::Exception_RecordTooLarge when the record size
// overflows. The listed columns of every record, ascending, without equal records; where
// execution allows, a large table is sorted on two threads.
std::unique_ptr<CTable> ProjectSchema(const CTable& source,
                                      const std::vector<CAttribute*>& columns);
void Project(const CTable& source, const std::vector<CAttribute*>& columns, CTable& result,
             const CExecution& execution);

// A table named name with source's columns, every name that finds one of them in source
// finding its copy. Copy gives result, which lists no records yet, source's records in source's
// order: the same records in the same list (CTable::ListRecordsOf), which result keeps alive as
// long as it lists them.
std::unique_ptr<CTable> RenameSchema(const CTable& source, std::string name);
void Copy(const CTable& source, CTable& result);

// "union(L,R)" and "minus(L,R)" with left's columns, each field as wide as the wider of the
// two operands'. Throw CTable::Exception_IncompatibleTables when the operands' column types
// differ (CTable::HasTypesOf). The set union of the records, and left's records that are
// not in right, each ascending by left's order without equal records; where execution allows,
// large operands are sorted on two threads. The result lists the operands' records instead of
// copies of them, and keeps them alive (CTable::ShareRecordsOf); only an operand whose layout
// is narrower than the result's is copied into it first. Both are a merge (TableMerge.h).
std::unique_ptr<CTable> UnionSchema(const CTable& left, const CTable& right);
std::unique_ptr<CTable> MinusSchema(const CTable& left, const CTable& right);
void Union(const CTable& left, const CTable& right, CTable& result, const CExecution& execution);
void Minus(const CTable& left, const CTable& right, CTable& result, const CExecution& execution);

// "product(L,R)" with left's columns followed by right's. Throws
// CTable::Exception_RecordTooLarge when the record size overflows. Every left record followed by
// every right record, in left-major order.
std::unique_ptr<CTable> ProductSchema(const CTable& left, const CTable& right);
void Product(const CTable& left, const CTable& right, CTable& result);

}  // namespace QueryEvaluator_A7E3F1C2_4B8D_4E19_9F06_2D5C8B1A3E47

#endif
