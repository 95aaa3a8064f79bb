#include "stdafx.h"
#include "CompareMode.h"
#include "QueryEvaluator.h"

#include <cmath>

namespace
{

using QueryEvaluator::SCompareSettings;

const char* const kCompareOptions[] = {"--compare", "--bag", "--budget", "--counterexample"};

bool IsCompareOption(const char* argument)
{
    return std::any_of(std::begin(kCompareOptions), std::end(kCompareOptions),
                       [argument](const char* option)
                       { return std::strcmp(argument, option) == 0; });
}

// --compare REFERENCE ANSWER [--bag] [--budget SECONDS] [--counterexample FILE], in any order.
// The mode reads its few options by hand until the program has an option parser. Returns
// false on anything else.
bool ReadCompareArguments(int argc, char* argv[], std::string files[2], SCompareSettings& settings)
{
    bool compare = false;
    for (int i = 1; i < argc; ++i)
    {
        const std::string option = argv[i];
        const int values = option == "--compare" ? 2 : option == "--bag" ? 0 : 1;
        if (!IsCompareOption(argv[i]) || i + values >= argc)
        {
            return false;
        }
        if (option == "--compare")
        {
            compare = true;
            files[0] = argv[i + 1];
            files[1] = argv[i + 2];
        }
        else if (option == "--bag")
        {
            settings.bag = true;
        }
        else if (option == "--budget")
        {
            char* end = nullptr;
            settings.budgetSeconds = std::strtod(argv[i + 1], &end);
            if (*argv[i + 1] == '\0' || *end != '\0' || !std::isfinite(settings.budgetSeconds) ||
                settings.budgetSeconds < 0)
            {
                return false;
            }
        }
        else
        {
            settings.counterexampleFile = argv[i + 1];
        }
        i += values;
    }
    return compare;
}

int RunCompareMode(int argc, char* argv[])
{
    std::string files[2];
    SCompareSettings settings;
    if (!ReadCompareArguments(argc, argv, files, settings))
    {
        std::cerr << "Usage: " << argv[0]
                  << " --compare <reference-file> <answer-file> [--bag] [--budget SECONDS]"
                     " [--counterexample FILE]"
                  << std::endl;
        return QueryEvaluator::COMPARE_FAILED;
    }
    return QueryEvaluator::RunCompare(files[0], files[1], settings, std::cout, std::cerr);
}

}  // namespace

int main(int argc, char* argv[])
{
    if (argc > 1 && IsCompareOption(argv[1]))
    {
        return RunCompareMode(argc, argv);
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
