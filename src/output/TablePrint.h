// The printed form of a table, as the output file holds it.
#ifndef RAEVAL_TABLEPRINT_H
#define RAEVAL_TABLEPRINT_H

#include "common/stdafx.h"
#include "common/Execution.h"
#include "table/Table.h"
#include "table/RecordSource.h"

#include <atomic>

namespace QueryEvaluator_A7E3F1C2_4B8D_4E19_9F06_2D5C8B1A3E47
{

// The header line "name(col type, ...)" and one line per record, values separated by ",".
std::ostream& operator<<(std::ostream& out, const CTable& table);
// The same bytes; where execution allows, a large table is formatted on two threads.
std::ostream& PrintTable(std::ostream& out, const CTable& table, const CExecution& execution);
// The same bytes, from a thread that runs beside other work of the run: on this thread alone
// until secondFree is set (the other work has ended and its core idles), on two from then on,
// where execution allows.
std::ostream& PrintTableAlongside(std::ostream& out, const CTable& table,
                                  const CExecution& execution, const std::atomic<bool>& secondFree);

// The same bytes as PrintTable of the table of source's records, whose name and schema result
// has (and no records): the records go out as source finds them and are never listed, so that
// they take no memory beyond their own. Where execution allows, on two threads, each finding
// the records of its part of the steps.
std::ostream& PrintRecords(std::ostream& out, const CTable& result, const CRecordSource& source,
                           const CExecution& execution);

// One record of the table as its line of the printed table, without the line end: '1,'Ann''.
std::string RecordLine(const CTable& table, const char* record);

}  // namespace QueryEvaluator_A7E3F1C2_4B8D_4E19_9F06_2D5C8B1A3E47

#endif
