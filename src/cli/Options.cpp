// The command line, read with getopt_long. One table lists every option, its argument, the
// modes it works in and its line of help, so that the parser, the checks and --help cannot
// disagree.

#include "common/stdafx.h"
#include "cli/Options.h"
#include "cli/Modes.h"
#include "Version.h"

#include <getopt.h>

#include <charconv>
#include <cmath>
#include <cstdlib>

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
    OPT_STRICT_COLUMNS,
    OPT_BUDGET,
    OPT_COUNTEREXAMPLE,
    OPT_SQL,
    OPT_DIALECT,
    OPT_SQL_QUERY_ONLY,
    OPT_RESULT,
    OPT_THREADS,
    OPT_TABLES,
    OPT_HTML,
    OPT_WHY,
    OPT_WHY_NOT,
    OPT_SHELL
};

// The modes an option works in, as bits of ERunMode.
const unsigned kAnyMode = ~0u;
constexpr unsigned Only(ERunMode mode)
{
    return 1u << mode;
}

struct SOptionInfo
{
    const char* name;
    int hasArgument;       // no_argument, required_argument or optional_argument
    const char* argument;  // how the help names it
    const char* needs;     // what a wrong argument is told to be
    int code;
    unsigned modes;
    const char* help;  // a line end goes on in the column of the first line
};

const SOptionInfo kOptionInfo[] = {
    {"help", no_argument, nullptr, nullptr, OPT_HELP, kAnyMode, "show this help and exit"},
    {"version", no_argument, nullptr, nullptr, OPT_VERSION, kAnyMode, "show the version and exit"},
    {"result", required_argument, "FORMAT", "csv, tsv, json, markdown or text", OPT_RESULT,
     Only(MODE_PLAIN) | Only(MODE_SHELL) | Only(MODE_COMPARE),
     "write a table alone: csv, tsv, json, markdown, text\n"
     "(the result, --shell's results or --compare's verdicts)"},
    {"tables", required_argument, "FILE", "a file name", OPT_TABLES, kAnyMode & ~Only(MODE_HTML),
     "read the tables from FILE; the input files hold only their query"},
    {"check", no_argument, nullptr, nullptr, OPT_CHECK, kAnyMode,
     "check the query and tables of INPUT, write nothing"},
    {"compare", no_argument, nullptr, nullptr, OPT_COMPARE, kAnyMode,
     "whether the queries of REFERENCE and each ANSWER agree"},
    {"budget", required_argument, "SECONDS", "a positive number of seconds", OPT_BUDGET,
     Only(MODE_COMPARE), "--compare's search time in seconds (default 2)"},
    {"counterexample", required_argument, "FILE", "a file name", OPT_COUNTEREXAMPLE,
     Only(MODE_COMPARE),
     "with --compare, write to FILE an input they differ on;\n"
     "with several answers or --result, a folder: a file per answer"},
    {"sql", no_argument, nullptr, nullptr, OPT_SQL, kAnyMode,
     "translate the query and tables of INPUT into SQL"},
    {"html", required_argument, "REPORT", "a file name", OPT_HTML, kAnyMode,
     "write the run of INPUT as a one-file HTML page to REPORT"},
    {"shell", no_argument, nullptr, nullptr, OPT_SHELL, kAnyMode,
     "query the tables of INPUT interactively, or as standard input says"},
    {"dialect", required_argument, "NAME", "sqlite, postgresql or duckdb", OPT_DIALECT,
     Only(MODE_SQL), "--sql's dialect: sqlite (default), postgresql, duckdb"},
    {"sql-query-only", no_argument, nullptr, nullptr, OPT_SQL_QUERY_ONLY, Only(MODE_SQL),
     "with --sql, write the query alone"},
    {"why", required_argument, "RECORD", nullptr, OPT_WHY, kAnyMode,
     "list the input records that give RECORD ('Ann',52000) of the result"},
    {"why-not", required_argument, "PATTERN", nullptr, OPT_WHY_NOT, kAnyMode,
     "tell where the records that could give PATTERN ('Bob',_) were dropped"},
    {"bag", no_argument, nullptr, nullptr, OPT_BAG, Only(MODE_COMPARE),
     "with --compare, compare the results as multisets"},
    {"strict-columns", no_argument, nullptr, nullptr, OPT_STRICT_COLUMNS, Only(MODE_COMPARE),
     "with --compare, match the columns by position, not by name"},
    {"explain", optional_argument, "[=WHEN]", "auto, always or never", OPT_EXPLAIN,
     kAnyMode & ~Only(MODE_CHECK) & ~Only(MODE_SHELL),
     "after an error report, show where it is, with a hint:\n"
     "auto (on a terminal; the default), always (--explain), never"},
    {"trace", no_argument, nullptr, nullptr, OPT_TRACE, Only(MODE_PLAIN) | Only(MODE_SHELL),
     "write the evaluated plan with its counts to stderr"},
    {"threads", required_argument, "N", "a positive integer", OPT_THREADS,
     kAnyMode & ~Only(MODE_HTML),
     "at most N threads (default: one per core); with N > 1\n"
     "a second one loads, sorts and prints large tables"},
};

std::vector<option> LongOptions()
{
    std::vector<option> options;
    for (const SOptionInfo& info : kOptionInfo)
    {
        options.push_back(option{info.name, info.hasArgument, nullptr, info.code});
    }
    options.push_back(option{nullptr, 0, nullptr, 0});
    return options;
}

const SOptionInfo& FindInfo(int code)
{
    return *std::find_if(std::begin(kOptionInfo), std::end(kOptionInfo),
                         [code](const SOptionInfo& info) { return info.code == code; });
}

// The code of the option written "--name".
int FindCode(const std::string& written)
{
    return std::find_if(std::begin(kOptionInfo), std::end(kOptionInfo),
                        [&written](const SOptionInfo& info)
                        { return written == std::string("--") + info.name; })
        ->code;
}

// " REPORT" for a mode whose option takes a value, as the usage writes it; empty otherwise.
std::string ValueOf(const SMode& mode)
{
    if (mode.option == nullptr)
    {
        return std::string();
    }
    const SOptionInfo& info = FindInfo(FindCode(mode.option));
    return info.hasArgument == required_argument ? std::string(" ") + info.argument : "";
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

bool ParsePositiveInteger(const char* text, int& number)
{
    const char* end = text + std::strlen(text);
    std::from_chars_result read = std::from_chars(text, end, number);
    return read.ec == std::errc() && read.ptr == end && number > 0;
}

// The parse of one command line: what was given, and the first problem met.
class COptionReader
{
public:
    COptionReader(SOptions& options, std::string& problem) : m_Options(options), m_Problem(problem)
    {
    }

    void Apply(int code, const char* value);
    void Fail(std::string problem)
    {
        if (m_Problem.empty())
        {
            m_Problem = std::move(problem);
        }
    }
    void CheckModes();
    bool CheckFileCount(bool anyOption);
    void CheckShellInputs();

private:
    void SetMode(ERunMode mode, int code);
    void ApplyValue(int code, const char* value);

    SOptions& m_Options;
    std::string& m_Problem;
    std::vector<int> m_Given;
};

void COptionReader::SetMode(ERunMode mode, int code)
{
    if (m_Options.mode != MODE_PLAIN && m_Options.mode != mode)
    {
        Fail(std::string(ModeOf(m_Options.mode).option) + " and " + OptionName(code) +
             " cannot be used together");
        return;
    }
    m_Options.mode = mode;
}

// An option with a value: the value is read, or the problem says what the option needs.
void COptionReader::ApplyValue(int code, const char* value)
{
    EResultFormat format = RESULT_CSV;
    bool good = false;
    switch (code)
    {
        case OPT_BUDGET:
            good = ParseSeconds(value, m_Options.budget);
            break;
        case OPT_THREADS:
            good = ParsePositiveInteger(value, m_Options.threads);
            break;
        case OPT_DIALECT:
            good = FindSqlDialect(value, m_Options.dialect);
            break;
        case OPT_COUNTEREXAMPLE:
            m_Options.counterexample = value;
            good = !m_Options.counterexample.empty();
            break;
        case OPT_TABLES:
            m_Options.tables = value;
            good = !m_Options.tables.empty();
            break;
        case OPT_HTML:
            m_Options.html = value;
            good = !m_Options.html.empty();
            if (good)
            {
                SetMode(MODE_HTML, code);
            }
            break;
        case OPT_RESULT:
            good = FindResultFormat(value, format);
            m_Options.result = good ? std::optional<EResultFormat>(format) : m_Options.result;
            break;
        case OPT_EXPLAIN:
        {
            const std::string when = value == nullptr ? "always" : value;
            good = when == "auto" || when == "always" || when == "never";
            m_Options.explain = when == "auto"     ? EXPLAIN_AUTO
                                : when == "always" ? EXPLAIN_ALWAYS
                                                   : EXPLAIN_NEVER;
            break;
        }
        default:
            break;
    }
    if (!good)
    {
        Fail(OptionName(code) + " needs " + FindInfo(code).needs);
    }
}

void COptionReader::Apply(int code, const char* value)
{
    m_Given.push_back(code);
    switch (code)
    {
        case OPT_HELP:
            m_Options.help = true;
            return;
        case OPT_VERSION:
            m_Options.version = true;
            return;
        case OPT_TRACE:
            m_Options.trace = true;
            return;
        case OPT_BAG:
            m_Options.bag = true;
            return;
        case OPT_STRICT_COLUMNS:
            m_Options.strictColumns = true;
            return;
        case OPT_SQL_QUERY_ONLY:
            m_Options.sqlQueryOnly = true;
            return;
        case OPT_CHECK:
            SetMode(MODE_CHECK, code);
            return;
        case OPT_COMPARE:
            SetMode(MODE_COMPARE, code);
            return;
        case OPT_SQL:
            SetMode(MODE_SQL, code);
            return;
        case OPT_WHY:
        case OPT_WHY_NOT:
            SetMode(code == OPT_WHY ? MODE_WHY : MODE_WHY_NOT, code);
            m_Options.asked = value;
            return;
        case OPT_SHELL:
            SetMode(MODE_SHELL, code);
            return;
        default:
            ApplyValue(code, value);
            return;
    }
}

// An option that the mode given does not use is refused, so that none is ignored.
void COptionReader::CheckModes()
{
    const ERunMode mode = m_Options.mode;
    for (int code : m_Given)
    {
        const SOptionInfo& info = FindInfo(code);
        if ((info.modes & Only(mode)) != 0)
        {
            continue;
        }
        const SMode* only = nullptr;
        for (const SMode& row : AllModes())
        {
            only = info.modes == Only(row.mode) ? &row : only;
        }
        if (only != nullptr && only->option != nullptr)
        {
            Fail(OptionName(code) + " works only with " + only->option);
        }
        else
        {
            Fail(OptionName(code) + " does not work with " + ModeOf(mode).option);
        }
        return;
    }
}

// The file names that the mode takes, as the usage writes them. A plain command line without
// any option keeps the rule of old: file names after the second are ignored.
bool COptionReader::CheckFileCount(bool anyOption)
{
    const SMode& mode = ModeOf(m_Options.mode);
    const size_t count = m_Options.files.size();
    const bool plain = m_Options.mode == MODE_PLAIN;
    const bool good =
        count >= mode.leastFiles && (count <= mode.mostFiles || (plain && !anyOption));
    if (!good && (anyOption || !plain))
    {
        const std::string value = ValueOf(mode);
        Fail(std::string(plain ? "expected " : std::string(mode.option) + value + " expects ") +
             mode.operands + ", got " + std::to_string(count) +
             (count == 1 ? " file name" : " file names"));
    }
    return good;
}

// A session reads its lines from standard input, which cannot hold a file as well.
void COptionReader::CheckShellInputs()
{
    const std::vector<std::string>& files = m_Options.files;
    if (m_Options.mode == MODE_SHELL &&
        (std::find(files.begin(), files.end(), "-") != files.end() || m_Options.tables == "-"))
    {
        Fail("--shell reads its queries from standard input, so no file can be -");
    }
}

}  // namespace

// The text of a decimal number with an optional fraction and sign, as the "C" locale's strtod
// reads it; nothing else (no exponent, no hexadecimal, no blanks) is taken.
bool ParseSeconds(const char* text, double& seconds)
{
    const char* c = text + (*text == '-' ? 1 : 0);
    const char* digits = c;
    while (*c >= '0' && *c <= '9')
    {
        ++c;
    }
    bool any = c != digits;
    if (*c == '.')
    {
        const char* fraction = ++c;
        while (*c >= '0' && *c <= '9')
        {
            ++c;
        }
        any = any || c != fraction;
    }
    if (!any || *c != '\0')
    {
        return false;
    }
    const double value = std::strtod(text, nullptr);
    if (!std::isfinite(value) || value <= 0)
    {
        return false;
    }
    seconds = value;
    return true;
}

bool ParseOptions(int argc, char* const argv[], SOptions& options, std::string& problem)
{
    options = SOptions();
    problem.clear();
    // glibc starts a new scan, forgetting where an earlier one stopped, when optind is 0.
    optind = 0;
    opterr = 0;
    const std::vector<option> longOptions = LongOptions();
    COptionReader reader(options, problem);
    bool anyOption = false;
    int code;
    // "-": file names come back in place, code 1, so that options may stand anywhere and "--"
    // still ends them; ":": a missing argument returns ':'. "h" is --help's short form.
    while ((code = getopt_long(argc, argv, "-:h", longOptions.data(), nullptr)) != -1)
    {
        if (code == 1)
        {
            options.files.emplace_back(optarg);
            continue;
        }
        anyOption = true;
        if (code == 'h')
        {
            reader.Apply(OPT_HELP, nullptr);
        }
        else if (code == '?' || code == ':')
        {
            reader.Fail(GetoptProblem(code, argv));
        }
        else
        {
            reader.Apply(code, optarg);
        }
    }
    options.files.insert(options.files.end(), argv + optind, argv + argc);
    if (!problem.empty())
    {
        return false;
    }
    if (options.help || options.version)
    {
        return true;
    }
    reader.CheckModes();
    const bool counted = reader.CheckFileCount(anyOption);
    reader.CheckShellInputs();
    return counted && problem.empty();
}

void WriteHelp(std::ostream& out)
{
    out << "Usage: raeval [OPTION]... INPUT OUTPUT\n";
    for (const SMode& mode : AllModes())
    {
        if (mode.option != nullptr)
        {
            out << "  or:  raeval " << mode.option << ValueOf(mode) << " [OPTION]... "
                << mode.operands << "\n";
        }
    }
    out << "Evaluate the relational-algebra query in INPUT over the tables in INPUT, and\n"
           "write the query, every input table and the result table to OUTPUT.\n"
           "A file name - is standard input as INPUT and standard output as OUTPUT.\n"
           "Options may stand anywhere among the file names; -- ends them.\n"
           "\n";
    for (const SOptionInfo& info : kOptionInfo)
    {
        std::string name = std::string("--") + info.name;
        if (info.argument != nullptr)
        {
            name += (info.hasArgument == optional_argument ? "" : " ") + std::string(info.argument);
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
    out << "  -h                      the same as --help\n\nExit status:\n";
    for (const SMode& mode : AllModes())
    {
        out << "  " << (mode.option != nullptr ? std::string("with ") + mode.option : "a run")
            << ": " << mode.exitCodes << "\n";
    }
}

void WriteVersion(std::ostream& out)
{
    out << "raeval " << RAEVAL_VERSION << "\n";
}

}  // namespace QueryEvaluator_A7E3F1C2_4B8D_4E19_9F06_2D5C8B1A3E47
