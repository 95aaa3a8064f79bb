#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "cli/Options.h"

namespace
{

using QueryEvaluator::SOptions;

struct SParsed
{
    bool good;
    SOptions options;
    std::string problem;
};

// Parses the words as the arguments after the program name.
SParsed Parse(const std::vector<std::string>& words)
{
    std::vector<std::string> storage = {"raeval"};
    storage.insert(storage.end(), words.begin(), words.end());
    std::vector<char*> argv;
    for (std::string& word : storage)
    {
        argv.push_back(word.data());
    }
    argv.push_back(nullptr);
    SParsed parsed;
    parsed.good = QueryEvaluator::ParseOptions(static_cast<int>(storage.size()), argv.data(),
                                               parsed.options, parsed.problem);
    return parsed;
}

// The options that were set, in one line, so that a table row can say what it expects.
std::string Show(const SOptions& options)
{
    const char* const kModes[] = {"plain", "check", "compare", "sql", "html", "why", "why-not"};
    const char* const kDialects[] = {"sqlite", "postgresql", "duckdb"};
    const char* const kFormats[] = {"csv", "tsv", "json", "markdown", "text"};
    std::ostringstream shown;
    shown << kModes[options.mode];
    const char* const kExplain[] = {"", " explain", " explain=never"};
    shown << (options.help ? " help" : "") << (options.version ? " version" : "")
          << (options.trace ? " trace" : "") << kExplain[options.explain]
          << (options.bag ? " bag" : "") << (options.sqlQueryOnly ? " sql-query-only" : "");
    shown << " budget=" << options.budget << " dialect=" << kDialects[options.dialect]
          << " threads=" << options.threads;
    shown << " result=" << (options.result ? kFormats[*options.result] : "none");
    if (!options.counterexample.empty())
    {
        shown << " counterexample=" << options.counterexample;
    }
    if (options.mode == QueryEvaluator::MODE_WHY || options.mode == QueryEvaluator::MODE_WHY_NOT)
    {
        shown << " asked=[" << options.asked << "]";
    }
    shown << " files:";
    for (const std::string& file : options.files)
    {
        shown << " [" << file << "]";
    }
    return shown.str();
}

const char kDefaults[] = " budget=2 dialect=sqlite threads=0 result=none";

struct SGoodCase
{
    std::vector<std::string> words;
    std::string expected;  // Show() of the options
};

const SGoodCase kGoodCases[] = {
    // The command line of old: two file names, and any more ignored by the run.
    {{"in", "out"}, std::string("plain") + kDefaults + " files: [in] [out]"},
    {{"in", "out", "extra", "more"},
     std::string("plain") + kDefaults + " files: [in] [out] [extra] [more]"},
    // "-" is a file name; "--" ends the options, so a file may look like one.
    {{"-", "-"}, std::string("plain") + kDefaults + " files: [-] [-]"},
    {{"--", "--trace", "out"}, std::string("plain") + kDefaults + " files: [--trace] [out]"},
    {{"--result", "csv", "--", "-x", "out"},
     "plain budget=2 dialect=sqlite threads=0 result=csv files: [-x] [out]"},
    // Options may stand anywhere among the file names, until "--".
    {{"in", "--trace", "out"}, std::string("plain trace") + kDefaults + " files: [in] [out]"},
    {{"in", "out", "--result=csv"},
     "plain budget=2 dialect=sqlite threads=0 result=csv files: [in] [out]"},
    {{"in", "--", "--trace"}, std::string("plain") + kDefaults + " files: [in] [--trace]"},
    {{"in", "-", "--explain=never"},
     std::string("plain explain=never") + kDefaults + " files: [in] [-]"},
    // Every value, in both spellings, and a repeated option's last value.
    {{"--result", "tsv", "in", "out"},
     "plain budget=2 dialect=sqlite threads=0 result=tsv files: [in] [out]"},
    {{"--result=json", "--result", "markdown", "in", "out"},
     "plain budget=2 dialect=sqlite threads=0 result=markdown files: [in] [out]"},
    {{"--result=text", "in", "out"},
     "plain budget=2 dialect=sqlite threads=0 result=text files: [in] [out]"},
    {{"--threads", "8", "--trace", "--explain", "in", "out"},
     "plain trace explain budget=2 dialect=sqlite threads=8 result=none files: [in] [out]"},
    {{"--compare", "--budget=0.25", "--bag", "--explain=auto", "a", "b"},
     "compare bag budget=0.25 dialect=sqlite threads=0 result=none files: [a] [b]"},
    {{"--budget", "30", "--threads=2147483647", "--compare", "in", "out"},
     "compare budget=30 dialect=sqlite threads=2147483647 result=none files: [in] [out]"},
    // The modes and their file names.
    {{"--check", "in"}, std::string("check") + kDefaults + " files: [in]"},
    {{"--check", "--check", "in"}, std::string("check") + kDefaults + " files: [in]"},
    {{"--compare", "--budget", "5", "--counterexample", "ce.txt", "ref", "ans"},
     "compare budget=5 dialect=sqlite threads=0 result=none counterexample=ce.txt files: [ref] "
     "[ans]"},
    {{"--sql", "in"}, std::string("sql") + kDefaults + " files: [in]"},
    {{"--sql", "--dialect", "postgresql", "--sql-query-only", "in", "-"},
     "sql sql-query-only budget=2 dialect=postgresql threads=0 result=none files: [in] [-]"},
    {{"--dialect=duckdb", "--sql", "in"},
     "sql budget=2 dialect=duckdb threads=0 result=none files: [in]"},
    // --why and --why-not carry the record or pattern they ask about, as written; the front
    // end reads it. An empty one is the record of a result without columns.
    {{"--why", "'Ann',52000", "in"},
     std::string("why") + kDefaults + " asked=['Ann',52000] files: [in]"},
    {{"in", "--why-not=_, 'x'"},
     std::string("why-not") + kDefaults + " asked=[_, 'x'] files: [in]"},
    {{"--why", "", "--threads", "2", "--explain", "-"},
     "why explain budget=2 dialect=sqlite threads=2 result=none asked=[] files: [-]"},
    {{"--why", "1", "--why", "2", "in"}, std::string("why") + kDefaults + " asked=[2] files: [in]"},
    {{"--why-", "_", "in"}, std::string("why-not") + kDefaults + " asked=[_] files: [in]"},
    // --help and --version need no file name; unambiguous prefixes are the options.
    {{"--help"}, std::string("plain help") + kDefaults + " files:"},
    {{"--version", "a", "b", "c"},
     std::string("plain version") + kDefaults + " files: [a] [b] [c]"},
    {{"--check", "--help"}, std::string("check help") + kDefaults + " files:"},
    {{"-h"}, std::string("plain help") + kDefaults + " files:"},
    {{"--sql", "--explain", "in"}, std::string("sql explain") + kDefaults + " files: [in]"},
    {{"--vers"}, std::string("plain version") + kDefaults + " files:"},
    {{"--sql-q", "--sql", "in"}, std::string("sql sql-query-only") + kDefaults + " files: [in]"},
};

TEST(OptionsTest, AcceptsEveryOptionAndFileName)
{
    for (const SGoodCase& testCase : kGoodCases)
    {
        SParsed parsed = Parse(testCase.words);
        EXPECT_TRUE(parsed.good) << testCase.expected << ": " << parsed.problem;
        EXPECT_EQ(parsed.problem, "");
        EXPECT_EQ(Show(parsed.options), testCase.expected);
    }
}

struct SBadCase
{
    std::vector<std::string> words;
    const char* problem;
};

const SBadCase kBadCases[] = {
    // The command line of old with too few file names: the usage line alone.
    {{}, ""},
    {{"in"}, ""},
    {{"--"}, ""},
    {{"--", "in"}, ""},
    // Options that do not exist, are ambiguous or get an argument they do not take.
    {{"--foo", "in", "out"}, "unrecognized option '--foo'"},
    {{"--foo=1", "in", "out"}, "unrecognized option '--foo=1'"},
    {{"-x", "in", "out"}, "unrecognized option '-x'"},
    {{"-hx"}, "unrecognized option '-x'"},
    {{"--b", "in", "out"}, "option '--b' is ambiguous"},
    {{"--help=yes"}, "option '--help' doesn't allow an argument"},
    {{"--bag=1", "in", "out"}, "option '--bag' doesn't allow an argument"},
    // A missing argument.
    {{"--result"}, "option '--result' requires an argument"},
    {{"--why"}, "option '--why' requires an argument"},
    {{"--wh", "x", "in"}, "option '--wh' is ambiguous"},
    {{"--threads"}, "option '--threads' requires an argument"},
    // Wrong values.
    {{"--threads", "0", "in", "out"}, "--threads needs a positive integer"},
    {{"--threads", "-2", "in", "out"}, "--threads needs a positive integer"},
    {{"--threads", "2x", "in", "out"}, "--threads needs a positive integer"},
    {{"--threads", "", "in", "out"}, "--threads needs a positive integer"},
    {{"--threads", "2147483648", "in", "out"}, "--threads needs a positive integer"},
    {{"--budget", "0", "in", "out"}, "--budget needs a positive number of seconds"},
    {{"--budget", "-1", "in", "out"}, "--budget needs a positive number of seconds"},
    {{"--budget", "abc", "in", "out"}, "--budget needs a positive number of seconds"},
    {{"--budget", "inf", "in", "out"}, "--budget needs a positive number of seconds"},
    {{"--budget", "nan", "in", "out"}, "--budget needs a positive number of seconds"},
    {{"--budget", "1e3", "in", "out"}, "--budget needs a positive number of seconds"},
    {{"--dialect", "mysql", "--sql", "in"}, "--dialect needs sqlite, postgresql or duckdb"},
    {{"--dialect", "SQLite", "--sql", "in"}, "--dialect needs sqlite, postgresql or duckdb"},
    {{"--result", "xml", "in", "out"}, "--result needs csv, tsv, json, markdown or text"},
    {{"--result", "", "in", "out"}, "--result needs csv, tsv, json, markdown or text"},
    {{"--counterexample=", "--compare", "a", "b"}, "--counterexample needs a file name"},
    // Two modes.
    {{"--check", "--sql", "in"}, "--check and --sql cannot be used together"},
    {{"--sql", "--compare", "a", "b"}, "--sql and --compare cannot be used together"},
    {{"--why", "x", "--why-not", "x", "in"}, "--why and --why-not cannot be used together"},
    {{"--check", "--why", "x", "in"}, "--check and --why cannot be used together"},
    // The file names that the mode takes.
    {{"--trace", "in"}, "expected INPUT OUTPUT, got 1 file name"},
    {{"--result", "csv", "in", "out", "extra"}, "expected INPUT OUTPUT, got 3 file names"},
    {{"--check"}, "--check expects INPUT, got 0 file names"},
    {{"--check", "in", "out"}, "--check expects INPUT, got 2 file names"},
    {{"--compare", "ref"}, "--compare expects REFERENCE ANSWER, got 1 file name"},
    {{"--compare", "a", "b", "c"}, "--compare expects REFERENCE ANSWER, got 3 file names"},
    {{"--sql"}, "--sql expects INPUT [OUTPUT], got 0 file names"},
    {{"--sql", "a", "b", "c"}, "--sql expects INPUT [OUTPUT], got 3 file names"},
    {{"--why", "x", "in", "out"}, "--why RECORD expects INPUT, got 2 file names"},
    {{"--why-not", "_"}, "--why-not PATTERN expects INPUT, got 0 file names"},
    // An option that the mode does not use is refused, never ignored.
    {{"--bag", "in", "out"}, "--bag works only with --compare"},
    {{"in", "out", "--budget", "3"}, "--budget works only with --compare"},
    {{"--sql-query-only", "in", "out"}, "--sql-query-only works only with --sql"},
    {{"--check", "--trace", "in"}, "--trace does not work with --check"},
    {{"--check", "in", "--explain"}, "--explain does not work with --check"},
    {{"--sql", "--result=csv", "in"}, "--result does not work with --sql"},
    {{"--compare", "--dialect=duckdb", "a", "b"}, "--dialect works only with --sql"},
    {{"--why", "x", "--trace", "in"}, "--trace does not work with --why"},
    {{"--why-not", "x", "--result", "csv", "in"}, "--result does not work with --why-not"},
    {{"--explain=sometimes", "in", "out"}, "--explain needs auto, always or never"},
    // The first problem is named, though a later word holds another.
    {{"--foo", "--bar", "in", "out"}, "unrecognized option '--foo'"},
};

TEST(OptionsTest, NamesWhatIsWrong)
{
    for (const SBadCase& testCase : kBadCases)
    {
        SParsed parsed = Parse(testCase.words);
        EXPECT_FALSE(parsed.good) << testCase.problem;
        EXPECT_EQ(parsed.problem, testCase.problem);
    }
}

// getopt_long keeps its place between calls; a scan that stopped early, in the middle of a
// word or after an error, must not change the next one.
TEST(OptionsTest, EachParseStartsAfresh)
{
    for (int round = 0; round < 3; ++round)
    {
        EXPECT_FALSE(Parse({"--threads", "1", "--foo", "in", "out"}).good);
        EXPECT_FALSE(Parse({"--result"}).good);
        EXPECT_EQ(Parse({"-xyz", "in", "out"}).problem, "unrecognized option '-x'");
        SParsed parsed = Parse({"--trace", "in", "out"});
        EXPECT_TRUE(parsed.good);
        EXPECT_EQ(Show(parsed.options),
                  "plain trace" + std::string(kDefaults) + " files: [in] [out]");
        parsed = Parse({"in", "out"});
        EXPECT_EQ(Show(parsed.options), "plain" + std::string(kDefaults) + " files: [in] [out]");
    }
}

TEST(OptionsTest, HelpListsEveryOption)
{
    std::ostringstream help;
    QueryEvaluator::WriteHelp(help);
    for (const char* option : {"--help", "--version", "--trace", "--explain[=WHEN]", "--check",
                               "--compare", "--bag", "--budget SECONDS", "--counterexample FILE",
                               "--sql", "--dialect NAME", "--sql-query-only", "--result FORMAT",
                               "--threads N", "--why RECORD", "--why-not PATTERN"})
    {
        EXPECT_NE(help.str().find(std::string("\n  ") + option + " "), std::string::npos) << option;
    }
    for (const char* codes : {"  a run: 0 ", "  with --check: 0 ", "  with --compare: 0 ",
                              "  with --sql: 0 ", "  with --why: 0 ", "  with --why-not: 0 "})
    {
        EXPECT_NE(help.str().find(codes), std::string::npos) << codes;
    }
    for (const char* usage : {"  or:  raeval --check [OPTION]... INPUT\n",
                              "  or:  raeval --why RECORD [OPTION]... INPUT\n",
                              "  or:  raeval --why-not PATTERN [OPTION]... INPUT\n"})
    {
        EXPECT_NE(help.str().find(usage), std::string::npos) << usage;
    }
}

// --budget takes a decimal number above zero: no exponent, no sign but a minus, no infinity.
TEST(OptionsTest, SecondsAreDecimalNumbersAboveZero)
{
    struct SCase
    {
        const char* text;
        bool good;
        double seconds;
    };
    const SCase cases[] = {{"2", true, 2},    {"0.25", true, 0.25}, {".5", true, 0.5},
                           {"5.", true, 5},   {"0", false, 0},      {"-1", false, 0},
                           {"1e3", false, 0}, {"inf", false, 0},    {"nan", false, 0},
                           {" 1", false, 0},  {"+1", false, 0},     {"0x10", false, 0},
                           {".", false, 0},   {"", false, 0},       {"1.5.2", false, 0}};
    for (const SCase& test : cases)
    {
        double seconds = -7;
        EXPECT_EQ(QueryEvaluator::ParseSeconds(test.text, seconds), test.good) << test.text;
        if (test.good)
        {
            EXPECT_EQ(seconds, test.seconds) << test.text;
        }
    }
}

}  // namespace
