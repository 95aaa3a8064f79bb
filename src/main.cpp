#include "stdafx.h"
#include "Explain.h"
#include "QueryEvaluator.h"

int main(int argc, char* argv[])
{
    // Options come before the file names: --trace and --explain, alone or together.
    bool trace = false;
    bool explain = false;
    int first = 1;
    for (; first < argc; ++first)
    {
        if (std::strcmp(argv[first], "--trace") == 0)
            trace = true;
        else if (std::strcmp(argv[first], "--explain") == 0)
            explain = true;
        else
            break;
    }
    if (argc <= first + 1)
    {
        const char* program = argc > 0 && argv[0] ? argv[0] : "";
        if (first == 1)
        {
            std::cout << "Usage: " << program << " <input-filename> <output-filename>" << std::endl;
            return 1;
        }
        std::cout << "Usage: " << program
                  << " [--trace] [--explain] <input-filename> <output-filename>" << std::endl;
        return 1;
    }
    if (explain)
    {
        return QueryEvaluator::RunExplained(argv[first], argv[first + 1], std::cerr, trace);
    }
    return QueryEvaluator::CQueryEvaluator::Run(argv[first], argv[first + 1], std::cerr, trace);
}
