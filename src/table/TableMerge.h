// Union and difference as a merge of their operands' sorted sets.
#ifndef RAEVAL_TABLEMERGE_H
#define RAEVAL_TABLEMERGE_H

#include "common/stdafx.h"
#include "common/Execution.h"
#include "table/RecordSource.h"
#include "table/Table.h"

namespace QueryEvaluator_A7E3F1C2_4B8D_4E19_9F06_2D5C8B1A3E47
{

// The union or the difference of two tables, as the merge of their sorted sets: both operands
// are sorted when it is made, and merged as its records are visited or inserted. The records
// are the operands' own, read through one layout, the result's (UnionSchema, MinusSchema): an
// operand whose texts were fitted to narrower fields than the other's is copied into it first,
// and the merge keeps the copy. A step is an entry of either set: the steps of one part hold
// the entries that the merge of the whole sets meets one after the other, never one of two
// equal entries without the other, so that two threads can merge two parts at once.
class CMerge : public CRecordSource
{
public:
    enum class EKind
    {
        UNION,  // the records of either operand, ascending by left's order, each once
        MINUS,  // left's records that are not in right, ascending
    };

    // left and right, and result, whose schema the merge's schema builder gave, must outlive the
    // merge. Where execution allows, large operands are sorted on two threads.
    static std::unique_ptr<CMerge> Create(EKind kind, const CTable& left, const CTable& right,
                                          const CTable& result, const CExecution& execution);

    // Every record of the merge inserted into result, which lists none yet, as ForEachRecord of
    // every step would visit them; result keeps the operands' records alive
    // (CTable::ShareRecordsOf). The sets hand back their memory as the merge goes, since the
    // result list grows meanwhile, so the merge cannot be visited again.
    virtual void InsertInto(CTable& result) = 0;
};

}  // namespace QueryEvaluator_A7E3F1C2_4B8D_4E19_9F06_2D5C8B1A3E47

#endif
