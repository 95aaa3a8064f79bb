#include "common/stdafx.h"
#include "cli/Driver.h"

#include <unistd.h>

int main(int argc, char* argv[])
{
    return QueryEvaluator::RunProgram(argc, argv, std::cin, std::cout, std::cerr,
                                      isatty(STDERR_FILENO) == 1);
}
