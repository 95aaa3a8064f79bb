// The whole program run in the test's process, as main runs it, on streams the test gives.
#ifndef RAEVAL_TESTS_RUNRAEVAL_H
#define RAEVAL_TESTS_RUNRAEVAL_H

#include <istream>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "cli/Driver.h"

// The exit code of raeval on the arguments after the program's name; standard error is no
// terminal.
inline int RunRaeval(const std::vector<std::string>& arguments, std::ostream& out,
                     std::ostream& err, const std::string& input = std::string())
{
    std::vector<std::string> storage = {"raeval"};
    storage.insert(storage.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& word : storage)
    {
        argv.push_back(word.data());
    }
    argv.push_back(nullptr);
    std::istringstream in(input);
    return QueryEvaluator::RunProgram(static_cast<int>(storage.size()), argv.data(), in, out, err,
                                      false);
}

#endif
