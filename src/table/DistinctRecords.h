// The distinct records of a record list, found by hashing: what a projection of many repeats
// sorts instead of the whole list.
#ifndef RAEVAL_DISTINCTRECORDS_H
#define RAEVAL_DISTINCTRECORDS_H

#include "common/stdafx.h"
#include "common/Execution.h"
#include "table/RecordOrder.h"

namespace QueryEvaluator_A7E3F1C2_4B8D_4E19_9F06_2D5C8B1A3E47
{

// The first record of each key of the list, in list order, into distinct; or false, with distinct
// empty, when fewer than three of four of its records repeat a key and the keys found, or those
// that its first records promise, pass an eighth of the list. Sorting the distinct records of a
// list of many repeats then costs little, where sorting all of them would hold the whole list's
// sort keys for a handful of results. Where execution allows, a large list is hashed on two
// threads; the result is the same.
bool DistinctRecords(const std::vector<char*>& records, const CRecordOrder& order,
                     std::vector<char*>& distinct, const CExecution& execution = CExecution());

}  // namespace QueryEvaluator_A7E3F1C2_4B8D_4E19_9F06_2D5C8B1A3E47

#endif
