#include "stdafx.h"
#include "CompareMode.h"
#include "Operand.h"
#include "Options.h"
#include "QueryEvaluator.h"

#include <cstdlib>
#include <thread>

namespace
{

using QueryEvaluator::SOptions;

// An option that belongs to another mode than the one given; null when there is none.
const char* MisplacedOption(const SOptions& options)
{
    const bool compare = options.mode == QueryEvaluator::MODE_COMPARE;
    const std::pair<bool, const char*> kCompareOnly[] = {
        {options.bag, "--bag"},
        {options.budget != SOptions().budget, "--budget"},
        {!options.counterexample.empty(), "--counterexample"},
    };
    for (const auto& option : kCompareOnly)
    {
        if (option.first && !compare)
        {
            return option.second;
        }
    }
    return nullptr;
}

// The first option given whose behaviour this program does not have; null when there is none.
const char* UnsupportedOption(const SOptions& options)
{
    const std::pair<bool, const char*> kUnsupported[] = {
        {options.mode == QueryEvaluator::MODE_CHECK, "--check"},
        {options.mode == QueryEvaluator::MODE_SQL, "--sql"},
        {options.explain, "--explain"},
        {options.dialect != SOptions().dialect, "--dialect"},
        {options.sqlQueryOnly, "--sql-query-only"},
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

// RAEVAL_THREADS when it holds a positive number, so that a test suite or a shared machine can
// set it once; otherwise one thread per core, and one where the count is unknown.
int DefaultThreads()
{
    const char* setting = std::getenv("RAEVAL_THREADS");
    int threads = 0;
    if (setting != nullptr &&
        QueryEvaluator::ScanInteger(setting, threads) == QueryEvaluator::SCAN_OK && threads > 0)
    {
        return std::min(threads, 64);
    }
    const unsigned cores = std::thread::hardware_concurrency();
    return cores == 0 ? 1 : static_cast<int>(std::min(cores, 64u));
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
    if (const char* option = MisplacedOption(options))
    {
        std::cerr << "raeval: " << option << " works only with --compare" << std::endl;
        std::cout << "Usage: " << argv[0] << " <input-filename> <output-filename>" << std::endl;
        return 1;
    }
    if (options.mode == QueryEvaluator::MODE_COMPARE)
    {
        QueryEvaluator::SCompareSettings settings;
        settings.bag = options.bag;
        settings.budgetSeconds = options.budget;
        settings.counterexampleFile = options.counterexample;
        return QueryEvaluator::RunCompare(options.files[0], options.files[1], settings, std::cout,
                                          std::cerr);
    }
    if (const char* option = UnsupportedOption(options))
    {
        std::cerr << "raeval: " << option << " is not supported yet" << std::endl;
        return 1;
    }
    QueryEvaluator::SRunSettings settings;
    settings.trace = options.trace;
    settings.result = options.result;
    settings.threads = options.threads > 0 ? options.threads : DefaultThreads();
    return QueryEvaluator::CQueryEvaluator::Run(options.files[0].c_str(), options.files[1].c_str(),
                                                std::cerr, settings);
}
