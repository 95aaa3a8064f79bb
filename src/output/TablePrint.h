// The printed form of a table, as the output file holds it.
#ifndef RAEVAL_TABLEPRINT_H
#define RAEVAL_TABLEPRINT_H

#include "common/stdafx.h"
#include "common/Execution.h"
#include "table/Table.h"

namespace QueryEvaluator_A7E3F1C2_4B8D_4E19_9F06_2D5C8B1A3E47
{

// The header line "name(col type, ...)" and one line per record, values separated by ",".
std::ostream& operator<<(std::ostream& out, const CTable& table);
// The same bytes; where execution allows, a large table is formatted on two threads.
std::ostream& PrintTable(std::ostream& out, const CTable& table, const CExecution& execution);

// One record of the table as its line of the printed table, without the line end: '1,'Ann''.
std::string RecordLine(const CTable& table, const char* record);

}  // namespace QueryEvaluator_A7E3F1C2_4B8D_4E19_9F06_2D5C8B1A3E47

#endif
