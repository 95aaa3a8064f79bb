// The command line: options anywhere among the file names, read with getopt_long; "--" ends
// the options, and "-" is a file name (standard input or output).
#ifndef RAEVAL_OPTIONS_H
#define RAEVAL_OPTIONS_H

#include "common/stdafx.h"
#include <optional>
#include "output/ResultFormat.h"
#include "sql/SqlDialect.h"

namespace QueryEvaluator_A7E3F1C2_4B8D_4E19_9F06_2D5C8B1A3E47
{

// What the run does with its file names; at most one mode option may be given. Modes.h says
// what each takes and runs.
enum ERunMode
{
    MODE_PLAIN,    // INPUT OUTPUT
    MODE_CHECK,    // --check INPUT
    MODE_COMPARE,  // --compare REFERENCE ANSWER...
    MODE_SQL,      // --sql INPUT [OUTPUT]
    MODE_HTML,     // --html REPORT INPUT
    MODE_WHY,      // --why RECORD INPUT
    MODE_WHY_NOT,  // --why-not PATTERN INPUT
    MODE_SHELL     // --shell [INPUT]
};

// When the located diagnostic follows an error report.
enum EExplain
{
    EXPLAIN_AUTO,    // when standard error is a terminal
    EXPLAIN_ALWAYS,  // --explain, --explain=always
    EXPLAIN_NEVER
};

// Every option of the command line, with its default when not given.
struct SOptions
{
    bool help = false;
    bool version = false;
    ERunMode mode = MODE_PLAIN;
    bool trace = false;
    EExplain explain = EXPLAIN_AUTO;
    bool bag = false;
    bool strictColumns = false;  // --compare: columns by position, not by name
    double budget = 2.0;         // seconds, above 0
    std::string counterexample;  // empty: none asked for
    std::string tables;          // empty: the tables follow the query in its file
    std::string html;            // --html's report file
    ESqlDialect dialect = SQL_DIALECT_SQLITE;
    bool sqlQueryOnly = false;
    std::optional<EResultFormat> result;  // none: the whole record, not the result alone
    int threads = 0;                      // 0: as many as there are cores
    // --why's RECORD or --why-not's PATTERN, as written; the front end reads it.
    std::string asked;
    // In the order given. A plain command line without any option may carry more than two;
    // the run uses the first two.
    std::vector<std::string> files;
};

// Reads argv[1] to argv[argc - 1] into options; argv is not changed. Returns false when the
// command line cannot run: then problem is the one line that names what is wrong (the first
// problem met), without the program name and the line end, or empty when a command line
// without any option has fewer than two file names (that gets the usage line alone, as it
// always has), and options hold what was read. An option given with a mode that it does not
// work in is such a problem. With --help or --version the file names are not checked. Uses the
// C library's getopt_long and resets its global state first, so it may be called any number
// of times in one process, but not from two threads at once.
bool ParseOptions(int argc, char* const argv[], SOptions& options, std::string& problem);

// A number of seconds above 0, written in decimal with an optional fraction ("0.25", "30").
bool ParseSeconds(const char* text, double& seconds);

// The usage, each option on one line, and every mode's exit codes, for --help.
void WriteHelp(std::ostream& out);

// "raeval X.Y.Z\n", for --version.
void WriteVersion(std::ostream& out);

}  // namespace QueryEvaluator_A7E3F1C2_4B8D_4E19_9F06_2D5C8B1A3E47

#endif
