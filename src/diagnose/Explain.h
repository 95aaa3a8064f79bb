// raeval --explain: a run as without the option, whose report, if any, is followed by the
// located diagnostic of its error (ReportHints.h).
#ifndef RAEVAL_EXPLAIN_H
#define RAEVAL_EXPLAIN_H

#include "common/stdafx.h"
#include "cli/QueryEvaluator.h"

namespace QueryEvaluator_A7E3F1C2_4B8D_4E19_9F06_2D5C8B1A3E47
{

// The same run, output file, report and exit code as CQueryEvaluator::Run with these
// arguments; after a report, err also gets the diagnostic, named after inputName as given.
// The located diagnostic of error, raised while file (null when the error came before it was
// read) was read from inputName, as --explain writes it after the report; empty when it cannot
// be composed.
std::string ExplainError(const std::string& inputName, const Common::Exception& error,
                         const CQueryFile* file);

int RunExplained(const char* inputName, const char* outputName, std::ostream& err,
                 const SRunSettings& settings);

}  // namespace QueryEvaluator_A7E3F1C2_4B8D_4E19_9F06_2D5C8B1A3E47

#endif
