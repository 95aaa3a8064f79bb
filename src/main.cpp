#include "stdafx.h"
#include "Check.h"
#include "Explain.h"
#include "QueryEvaluator.h"

int main(int argc, char* argv[])
{
    // Options come before the file names: --trace and --explain, alone or together, or --check
    // with a single file name.
    bool trace = false;
    bool explain = false;
    bool check = false;
    int first = 1;
    for (; first < argc; ++first)
    {
        if (std::strcmp(argv[first], "--trace") == 0)
            trace = true;
        else if (std::strcmp(argv[first], "--explain") == 0)
            explain = true;
        else if (std::strcmp(argv[first], "--check") == 0)
            check = true;
        else
            break;
    }
    if (check && first < argc)
    {
        return QueryEvaluator::RunCheck(argv[first], std::cout);
    }
    if (check || argc <= first + 1)
    {
        const char* program = argc > 0 && argv[0] ? argv[0] : "";
        if (first == 1)
        {
            std::cout << "Usage: " << program << " <input-filename> <output-filename>" << std::endl;
            return 1;
        }
        std::cout << "Usage: " << program
                  << " [--trace] [--explain] <input-filename> <output-filename>\n"
                  << "       " << program << " --check <input-filename>" << std::endl;
        return 1;
    }
    if (explain)
    {
        return QueryEvaluator::RunExplained(argv[first], argv[first + 1], std::cerr, trace);
    }
    return QueryEvaluator::CQueryEvaluator::Run(argv[first], argv[first + 1], std::cerr, trace);
}
