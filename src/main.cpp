#include "stdafx.h"
#include "QueryEvaluator.h"

int main(int argc, char* argv[])
{
    if (argc <= 2)
    {
        std::cout << "Usage: " << (argc > 0 && argv[0] ? argv[0] : "")
                  << " <input-filename> <output-filename>" << std::endl;
        return 1;
    }
    return QueryEvaluator::CQueryEvaluator::Run(argv[1], argv[2], std::cerr);
}
