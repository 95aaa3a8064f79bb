// The --sql mode: the input file's query and tables written as SQL instead of evaluated.
#ifndef RAEVAL_SQLMODE_H
#define RAEVAL_SQLMODE_H

#include "common/stdafx.h"
#include "sql/SqlWriter.h"

namespace QueryEvaluator_A7E3F1C2_4B8D_4E19_9F06_2D5C8B1A3E47
{

// Reads the input file, builds the query's plan and writes its SQL (CSqlWriter) in the
// dialect: the whole script, or with queryOnly the SELECT alone. The SQL goes to the file
// outputName, created or emptied, or to out when outputName is null. Any error of the input
// is reported on err as a run reports it, before the output file is touched: a missing input,
// an output that names the input, and every report of the tables and the query; an output
// that cannot be written is reported too. Returns the exit code: 0, or 1 after a report.
int WriteSql(const char* inputName, const char* outputName, ESqlDialect dialect, bool queryOnly,
             std::ostream& out, std::ostream& err);

}  // namespace QueryEvaluator_A7E3F1C2_4B8D_4E19_9F06_2D5C8B1A3E47

#endif
