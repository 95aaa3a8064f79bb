// The SQL engines that --sql writes for, apart from the writer so that the command line can
// name them.
#ifndef RAEVAL_SQLDIALECT_H
#define RAEVAL_SQLDIALECT_H

#include "common/stdafx.h"

namespace QueryEvaluator_A7E3F1C2_4B8D_4E19_9F06_2D5C8B1A3E47
{

// The engines whose spellings differ: how texts are made to compare byte by byte.
enum ESqlDialect
{
    SQL_DIALECT_SQLITE,      // BINARY, the default collation, already does
    SQL_DIALECT_POSTGRESQL,  // COLLATE "C" on every text comparison and text order key
    SQL_DIALECT_DUCKDB       // COLLATE "C" as well, whatever default_collation says
};

// The dialect of the name "sqlite", "postgresql" or "duckdb"; false for any other name.
bool FindSqlDialect(const std::string& name, ESqlDialect& dialect);

}  // namespace QueryEvaluator_A7E3F1C2_4B8D_4E19_9F06_2D5C8B1A3E47

#endif
