// The command line, read with getopt_long. One table lists every option, its argument and its
// line of help, so that the parser and --help cannot disagree.

#include "common/stdafx.h"
#include "cli/Options.h"
#include "Version.h"

#include <getopt.h>

#include <charconv>
#include <cmath>

namespace QueryEvaluator_A7E3F1C2_4B8D_4E19_9F06_2D5C8B1A3E47
{

namespace
{

// getopt_long returns these for the long options; above any character, so that no short
// option can be mistaken for one.
enum EOptionCode
{
    OPT_HELP = 256,
    OPT_VERSION,
    OPT_TRACE,
    OPT_EXPLAIN,
    OPT_CHECK,
    OPT_COMPARE,
    OPT_BAG,
    OPT_BUDGET,
    OPT_COUNTEREXAMPLE,
    OPT_SQL,
    OPT_DIALECT,
    OPT_SQL_QUERY_ONLY,
    OPT_RESULT,
    OPT_THREADS
};

struct SOptionInfo
{
    const char* name;
    const char* argument;  // null when the option takes none
    const char* needs;     // what a wrong argument is told to be
    int code;
    const char* help;  // a line end goes on in the column of the first line
};

const SOptionInfo kOptionInfo[] = {
    {"help", nullptr, nullptr, OPT_HELP, "show this help and exit"},
    {"version", nullptr, nullptr, OPT_VERSION, "show the version and exit"},
    {"result", "FORMAT", "csv, tsv, json, markdown or text", OPT_RESULT,
     "write the result alone: csv, tsv, json, markdown, text"},
    {"check", nullptr, nullptr, OPT_CHECK, "check the query and tables of INPUT, write nothing"},
    {"compare", nullptr, nullptr, OPT_COMPARE, "whether the queries of REFERENCE and ANSWER agree"},
    {"budget", "SECONDS", "a positive number of seconds", OPT_BUDGET,
     "--compare's search time in seconds (default 2)"},
    {"counterexample", "FILE", "a file name", OPT_COUNTEREXAMPLE,
     "with --compare, write to FILE an input they differ on"},
    {"sql", nullptr, nullptr, OPT_SQL, "translate the query and tables of INPUT into SQL"},
    {"dialect", "NAME", "sqlite, postgresql or duckdb", OPT_DIALECT,
     "--sql's dialect: sqlite (default), postgresql, duckdb"},
    {"sql-query-only", nullptr, nullptr, OPT_SQL_QUERY_ONLY, "with --sql, write the query alone"},
    {"bag", nullptr, nullptr, OPT_BAG, "with --compare, compare the results as multisets"},
    {"explain", nullptr, nullptr, OPT_EXPLAIN,
     "after an error report, show where it is, with a hint"},
    {"trace", nullptr, nullptr, OPT_TRACE, "write the evaluated plan with its counts to stderr"},
    {"threads", "N", "a positive integer", OPT_THREADS,
     "at most N threads (default: one per core); with N > 1\n"
     "a second one loads, sorts and prints large tables"},
};

std::vector<option> LongOptions()
{
    std::vector<option> options;
    for (const SOptionInfo& info : kOptionInfo)
    {
        options.push_back(
            option{info.name, info.argument ? required_argument : no_argument, nullptr, info.code});
    }
    options.push_back(option{nullptr, 0, nullptr, 0});
    return options;
}

const SOptionInfo& FindInfo(int code)
{
    return *std::find_if(std::begin(kOptionInfo), std::end(kOptionInfo),
                         [code](const SOptionInfo& info) { return info.code == code; });
}

std::string OptionName(int code)
{
    return std::string("--") + FindInfo(code).name;
}

// How many long options start with what was written before any "=".
int CountMatches(const std::string& written)
{
    std::string prefix = written.substr(2, written.find('=') - 2);
    int count = 0;
    for (const SOptionInfo& info : kOptionInfo)
    {
        count += std::strncmp(info.name, prefix.c_str(), prefix.size()) == 0;
    }
    return count;
}

// What getopt_long found wrong with the element it stopped at; opterr is off, so it said
// nothing itself.
std::string GetoptProblem(int code, char* const argv[])
{
    if (code == ':')
    {
        return "option '" + OptionName(optopt) + "' requires an argument";
    }
    if (optopt >= OPT_HELP)
    {
        return "option '" + OptionName(optopt) + "' doesn't allow an argument";
    }
    if (optopt != 0)
    {
        return std::string("unrecognized option '-") + static_cast<char>(optopt) + "'";
    }
    std::string written = argv[optind - 1];
    if (CountMatches(written) > 1)
    {
        return "option '" + written + "' is ambiguous";
    }
    return "unrecognized option '" + written + "'";
}

bool ParsePositiveNumber(const char* text, double& number)
{
    const char* end = text + std::strlen(text);
    std::from_chars_result read = std::from_chars(text, end, number, std::chars_format::fixed);
    return read.ec == std::errc() && read.ptr == end && std::isfinite(number) && number > 0;
}

bool ParsePositiveInteger(const char* text, int& number)
{
    const char* end = text + std::strlen(text);
    std::from_chars_result read = std::from_chars(text, end, number);
    return read.ec == std::errc() && read.ptr == end && number > 0;
}

bool SetMode(ERunMode mode, int code, SOptions& options, std::string& problem)
{
    const int kModeCodes[] = {0, OPT_CHECK, OPT_COMPARE, OPT_SQL};
    if (options.mode != MODE_PLAIN && options.mode != mode)
    {
        problem = OptionName(kModeCodes[options.mode]) + " and " + OptionName(code) +
                  " cannot be used together";
        return false;
    }
    options.mode = mode;
    return true;
}

// An option with a value: the value is read, or problem says what the option needs.
bool ApplyValue(int code, const char* value, SOptions& options, std::string& problem)
{
    EResultFormat format = RESULT_CSV;
    bool good = false;
    switch (code)
    {
        case OPT_BUDGET:
            good = ParsePositiveNumber(value, options.budget);
            break;
        case OPT_THREADS:
            good = ParsePositiveInteger(value, options.threads);
            break;
        case OPT_DIALECT:
            good = FindSqlDialect(value, options.dialect);
            break;
        case OPT_COUNTEREXAMPLE:
            options.counterexample = value;
            good = !options.counterexample.empty();
            break;
        case OPT_RESULT:
            good = FindResultFormat(value, format);
            if (good)
            {
                options.result = format;
            }
            break;
        default:
            break;
    }
    if (!good)
    {
        problem = OptionName(code) + " needs " + FindInfo(code).needs;
    }
    return good;
}

bool ApplyOption(int code, SOptions& options, std::string& problem)
{
    switch (code)
    {
        case OPT_HELP:
            options.help = true;
            return true;
        case OPT_VERSION:
            options.version = true;
            return true;
        case OPT_TRACE:
            options.trace = true;
            return true;
        case OPT_EXPLAIN:
            options.explain = true;
            return true;
        case OPT_BAG:
            options.bag = true;
            return true;
        case OPT_SQL_QUERY_ONLY:
            options.sqlQueryOnly = true;
            return true;
        case OPT_CHECK:
            return SetMode(MODE_CHECK, code, options, problem);
        case OPT_COMPARE:
            return SetMode(MODE_COMPARE, code, options, problem);
        case OPT_SQL:
            return SetMode(MODE_SQL, code, options, problem);
        default:
            return ApplyValue(code, optarg, options, problem);
    }
}

// The file names that the mode takes, as the usage writes them.
bool CheckFileCount(const SOptions& options, bool anyOption, std::string& problem)
{
    const size_t count = options.files.size();
    const char* expected = "INPUT OUTPUT";
    bool good = anyOption ? count == 2 : count >= 2;
    switch (options.mode)
    {
        case MODE_PLAIN:
            break;
        case MODE_CHECK:
            expected = "--check expects INPUT";
            good = count == 1;
            break;
        case MODE_COMPARE:
            expected = "--compare expects REFERENCE ANSWER";
            good = count == 2;
            break;
        case MODE_SQL:
            expected = "--sql expects INPUT [OUTPUT]";
            good = count == 1 || count == 2;
            break;
    }
    if (!good && (anyOption || options.mode != MODE_PLAIN))
    {
        problem = std::string(options.mode == MODE_PLAIN ? "expected " : "") + expected + ", got " +
                  std::to_string(count) + (count == 1 ? " file name" : " file names");
    }
    return good;
}

}  // namespace

bool ParseOptions(int argc, char* const argv[], SOptions& options, std::string& problem)
{
    options = SOptions();
    problem.clear();
    // glibc starts a new scan, forgetting where an earlier one stopped, when optind is 0.
    optind = 0;
    opterr = 0;
    const std::vector<option> longOptions = LongOptions();
    bool anyOption = false;
    int code;
    // "+": the first file name ends the options; ":": a missing argument returns ':'.
    while ((code = getopt_long(argc, argv, "+:", longOptions.data(), nullptr)) != -1)
    {
        anyOption = true;
        if (code == '?' || code == ':')
        {
            problem = GetoptProblem(code, argv);
            return false;
        }
        if (!ApplyOption(code, options, problem))
        {
            return false;
        }
    }
    options.files.assign(argv + optind, argv + argc);
    return options.help || options.version || CheckFileCount(options, anyOption, problem);
}

void WriteHelp(std::ostream& out)
{
    out << "Usage: raeval [OPTION]... INPUT OUTPUT\n"
           "  or:  raeval --check [OPTION]... INPUT\n"
           "  or:  raeval --compare [OPTION]... REFERENCE ANSWER\n"
           "  or:  raeval --sql [OPTION]... INPUT [OUTPUT]\n"
           "Evaluate the relational-algebra query in INPUT over the tables in INPUT, and\n"
           "write the query, every input table and the result table to OUTPUT.\n"
           "A file name - is standard input as INPUT and standard output as OUTPUT.\n"
           "Options come before the file names; -- ends them.\n"
           "\n";
    for (const SOptionInfo& info : kOptionInfo)
    {
        std::string name = std::string("--") + info.name;
        if (info.argument)
        {
            name += std::string(" ") + info.argument;
        }
        name.resize(std::max<size_t>(name.size() + 2, 24), ' ');
        // A help of more lines goes on under its first, in the same column.
        std::string help = info.help;
        for (size_t at = help.find('\n'); at != std::string::npos; at = help.find('\n', at + 1))
        {
            help.insert(at + 1, name.size() + 2, ' ');
        }
        out << "  " << name << help << "\n";
    }
    out << "\nExit status: 0 when the run succeeded, 1 after a wrong command line or an error.\n";
}

void WriteVersion(std::ostream& out)
{
    out << "raeval " << RAEVAL_VERSION << "\n";
}

}  // namespace QueryEvaluator_A7E3F1C2_4B8D_4E19_9F06_2D5C8B1A3E47
