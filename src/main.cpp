#include "stdafx.h"
#include "Options.h"
#include "QueryEvaluator.h"

namespace
{

using QueryEvaluator::SOptions;

// The first option given whose behaviour this program does not have; null when there is none.
const char* UnsupportedOption(const SOptions& options)
{
    const std::pair<bool, const char*> kUnsupported[] = {
        {options.mode == QueryEvaluator::MODE_CHECK, "--check"},
        {options.mode == QueryEvaluator::MODE_COMPARE, "--compare"},
        {options.mode == QueryEvaluator::MODE_SQL, "--sql"},
        {options.explain, "--explain"},
        {options.bag, "--bag"},
        {options.budget != SOptions().budget, "--budget"},
        {!options.counterexample.empty(), "--counterexample"},
        {options.dialect != SOptions().dialect, "--dialect"},
        {options.sqlQueryOnly, "--sql-query-only"},
        {options.threads != SOptions().threads, "--threads"},
    };
    for (const auto& option : kUnsupported)
    {
        if (option.first)
        {
            return option.second;
        }
    }
    return nullptr;
}

}  // namespace

int main(int argc, char* argv[])
{
    SOptions options;
    std::string problem;
    if (!QueryEvaluator::ParseOptions(argc, argv, options, problem))
    {
        if (!problem.empty())
        {
            std::cerr << "raeval: " << problem << std::endl;
        }
        std::cout << "Usage: " << (argc > 0 && argv[0] ? argv[0] : "")
                  << " <input-filename> <output-filename>" << std::endl;
        return 1;
    }
    if (options.help)
    {
        QueryEvaluator::WriteHelp(std::cout);
        return 0;
    }
    if (options.version)
    {
        QueryEvaluator::WriteVersion(std::cout);
        return 0;
    }
    if (const char* option = UnsupportedOption(options))
    {
        std::cerr << "raeval: " << option << " is not supported yet" << std::endl;
        return 1;
    }
    return QueryEvaluator::CQueryEvaluator::Run(options.files[0].c_str(), options.files[1].c_str(),
                                                std::cerr, options.trace, options.result);
}
