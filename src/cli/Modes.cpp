#include "common/stdafx.h"
#include "cli/Modes.h"
#include "cli/Run.h"

namespace QueryEvaluator_A7E3F1C2_4B8D_4E19_9F06_2D5C8B1A3E47
{

namespace
{

// In the order of ERunMode.
const std::vector<SMode> kModes = {
    {MODE_PLAIN, nullptr, "INPUT OUTPUT", 2, 2, RunPlain, 1, 1,
     "0 when the result was written, 1 after a wrong command line or an error"},
    {MODE_CHECK, "--check", "INPUT", 1, 1, RunCheck, 2, 1,
     "0 when there is nothing to say, 1 with warnings only, 2 with an error"},
    {MODE_COMPARE, "--compare", "REFERENCE ANSWER...", 2, std::numeric_limits<size_t>::max(),
     RunCompare, 2, 2,
     "0 when the results are equal and no counterexample was found, 1 when they differ, "
     "2 after a wrong command line or when a file cannot be evaluated; with several answers, "
     "0 when all are equivalent, 1 when some differ, 2 when some cannot be evaluated"},
    {MODE_SQL, "--sql", "INPUT [OUTPUT]", 1, 2, RunSql, 1, 1,
     "0 when the SQL was written, 1 after a wrong command line or an error"},
    {MODE_HTML, "--html", "INPUT", 1, 1, RunHtml, 1, 1,
     "0 when the query was evaluated and the page written, 1 when the run failed (the page "
     "shows it) or no page could be written"},
    {MODE_WHY, "--why", "INPUT", 1, 1, RunWhy, 2, 2,
     "0 when the answer was written, 1 when RECORD is not in the result, 2 after a wrong "
     "command line, a RECORD that does not fit the result's columns, or an error"},
    {MODE_WHY_NOT, "--why-not", "INPUT", 1, 1, RunWhyNot, 2, 2,
     "0 when the answer was written, 1 when the result holds a record that PATTERN matches, "
     "2 after a wrong command line, a PATTERN that does not fit the result's columns, or an "
     "error"},
    {MODE_SHELL, "--shell", "[INPUT]", 0, 1, RunShell, 1, 1,
     "0 when every query and command of the session succeeded, 1 when any failed, INPUT could "
     "not be loaded, or after a wrong command line"},
};

}  // namespace

const SMode& ModeOf(ERunMode mode)
{
    return kModes[static_cast<size_t>(mode)];
}

const SMode* FindMode(const std::string& option)
{
    for (const SMode& mode : kModes)
    {
        if (mode.option != nullptr && option == mode.option)
        {
            return &mode;
        }
    }
    return nullptr;
}

const std::vector<SMode>& AllModes()
{
    return kModes;
}

}  // namespace QueryEvaluator_A7E3F1C2_4B8D_4E19_9F06_2D5C8B1A3E47
