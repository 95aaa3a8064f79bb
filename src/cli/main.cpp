#include "common/stdafx.h"
#include "diagnose/Check.h"
#include "compare/CompareMode.h"
#include "diagnose/Explain.h"
#include "table/Operand.h"
#include "cli/Options.h"
#include "cli/QueryEvaluator.h"
#include "sql/SqlMode.h"
#include "output/HtmlReport.h"

#include <cstdlib>
#include <thread>

namespace
{

using QueryEvaluator::SOptions;

// An option that belongs to another mode than the one given, and that mode; null when there is
// none.
const char* MisplacedOption(const SOptions& options, const char*& mode)
{
    const bool compare = options.mode == QueryEvaluator::MODE_COMPARE;
    const bool sql = options.mode == QueryEvaluator::MODE_SQL;
    const struct
    {
        bool given;
        bool allowed;
        const char* option;
        const char* mode;
    } kModeOptions[] = {
        {options.bag, compare, "--bag", "--compare"},
        {options.budget != SOptions().budget, compare, "--budget", "--compare"},
        {!options.counterexample.empty(), compare, "--counterexample", "--compare"},
        {options.dialect != SOptions().dialect, sql, "--dialect", "--sql"},
        {options.sqlQueryOnly, sql, "--sql-query-only", "--sql"},
    };
    for (const auto& entry : kModeOptions)
    {
        if (entry.given && !entry.allowed)
        {
            mode = entry.mode;
            return entry.option;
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
    const char* mode = nullptr;
    if (const char* option = MisplacedOption(options, mode))
    {
        std::cerr << "raeval: " << option << " works only with " << mode << std::endl;
        std::cout << "Usage: " << argv[0] << " <input-filename> <output-filename>" << std::endl;
        return 1;
    }
    if (options.mode == QueryEvaluator::MODE_COMPARE)
    {
        QueryEvaluator::SCompareSettings settings;
        settings.bag = options.bag;
        settings.budgetSeconds = options.budget;
        settings.counterexampleFile = options.counterexample;
        settings.explain = options.explain;
        return QueryEvaluator::RunCompare(options.files[0], options.files[1], settings, std::cout,
                                          std::cerr);
    }
    if (options.mode == QueryEvaluator::MODE_CHECK)
    {
        return QueryEvaluator::RunCheck(options.files[0].c_str(), std::cout);
    }
    if (options.mode == QueryEvaluator::MODE_SQL)
    {
        return QueryEvaluator::WriteSql(
            options.files[0].c_str(), options.files.size() > 1 ? options.files[1].c_str() : nullptr,
            options.dialect, options.sqlQueryOnly, std::cout, std::cerr);
    }
    if (options.mode == QueryEvaluator::MODE_HTML)
    {
        return QueryEvaluator::RunHtmlReport(options.files[0], options.html, std::cerr);
    }
    QueryEvaluator::SRunSettings settings;
    settings.trace = options.trace;
    settings.result = options.result;
    settings.threads = options.threads > 0 ? options.threads : DefaultThreads();
    if (options.explain)
    {
        return QueryEvaluator::RunExplained(options.files[0].c_str(), options.files[1].c_str(),
                                            std::cerr, settings);
    }
    return QueryEvaluator::CQueryEvaluator::Run(options.files[0].c_str(), options.files[1].c_str(),
                                                std::cerr, settings);
}
