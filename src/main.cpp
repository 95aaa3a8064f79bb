#include "stdafx.h"
#include "QueryEvaluator.h"

int main(int argc, char* argv[])
{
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
