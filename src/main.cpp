#include "stdafx.h"
#include "QueryEvaluator.h"
#include "SqlMode.h"

namespace
{

// raeval --sql [--dialect D] [--sql-query-only] INPUT [OUTPUT]
int RunSql(int argc, char* argv[])
{
    QueryEvaluator::ESqlDialect dialect = QueryEvaluator::SQL_DIALECT_SQLITE;
    bool queryOnly = false;
    int next = 2;
    for (; next < argc && std::strncmp(argv[next], "--", 2) == 0; ++next)
    {
        if (std::strcmp(argv[next], "--sql-query-only") == 0)
        {
            queryOnly = true;
        }
        else if (std::strcmp(argv[next], "--dialect") != 0 || next + 1 >= argc ||
                 !QueryEvaluator::FindSqlDialect(argv[++next], dialect))
        {
            next = argc;
        }
    }
    if (next >= argc || argc - next > 2)
    {
        std::cerr << "Usage: " << (argv[0] ? argv[0] : "")
                  << " --sql [--dialect sqlite|postgresql|duckdb] [--sql-query-only]"
                     " <input-filename> [<output-filename>]"
                  << std::endl;
        return 1;
    }
    return QueryEvaluator::WriteSql(argv[next], next + 1 < argc ? argv[next + 1] : nullptr, dialect,
                                    queryOnly, std::cout, std::cerr);
}

}  // namespace

int main(int argc, char* argv[])
{
    if (argc > 1 && std::strcmp(argv[1], "--sql") == 0)
    {
        return RunSql(argc, argv);
    }
    const bool trace = argc > 1 && std::strcmp(argv[1], "--trace") == 0;
    const int first = trace ? 2 : 1;
    if (argc <= first + 1)
    {
        std::cout << "Usage: " << (argc > 0 && argv[0] ? argv[0] : "")
                  << " <input-filename> <output-filename>" << std::endl;
        return 1;
    }
    return QueryEvaluator::CQueryEvaluator::Run(argv[first], argv[first + 1], std::cerr, trace);
}
