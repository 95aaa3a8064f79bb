// The modes of the program, one row each: the option that asks for it, the file names it
// takes, the front end that runs it and its exit codes. The command line and the driver both
// read this table, and nothing else says what a mode is.
#ifndef RAEVAL_MODES_H
#define RAEVAL_MODES_H

#include "common/stdafx.h"
#include "cli/Options.h"

namespace QueryEvaluator_A7E3F1C2_4B8D_4E19_9F06_2D5C8B1A3E47
{

class CRun;

struct SMode
{
    ERunMode mode;
    // The option that asks for the mode; null for the plain run. Its value, as the usage
    // names it; null when it takes none.
    const char* option;
    const char* value;
    // The file names as the usage writes them, and how many it takes.
    const char* operands;
    size_t leastFiles;
    size_t mostFiles;
    // The front end: runs the mode and returns its exit code; an error it throws is reported
    // by the driver.
    int (*run)(CRun& run);
    // The exit code after an error report, and after a wrong command line.
    int failure;
    int usageFailure;
    // How --help tells the exit codes.
    const char* exitCodes;
};

const SMode& ModeOf(ERunMode mode);
// The row whose option is option ("--check"); null if none.
const SMode* FindMode(const std::string& option);
// Every row, the plain run first.
const std::vector<SMode>& AllModes();

}  // namespace QueryEvaluator_A7E3F1C2_4B8D_4E19_9F06_2D5C8B1A3E47

#endif
