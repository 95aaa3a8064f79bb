#include "common/stdafx.h"
#include "diagnose/Explain.h"
#include "diagnose/Diagnostic.h"
#include "cli/QueryEvaluator.h"
#include "diagnose/ReportHints.h"

namespace QueryEvaluator_A7E3F1C2_4B8D_4E19_9F06_2D5C8B1A3E47
{

// A diagnostic that cannot be composed, for want of memory, is left out: the report and the exit
// code stand as they are.
std::string ExplainError(const std::string& inputName, const Common::Exception& error,
                         const CQueryFile* file)
{
    try
    {
        CSourceLines lines(inputName);
        std::ostringstream out;
        WriteDiagnostic(out, inputName, ExplainReport(error.GetMessage(), file, lines), lines);
        return out.str();
    }
    catch (const std::exception&)
    {
        return std::string();
    }
}

int RunExplained(const char* inputName, const char* outputName, std::ostream& err,
                 const SRunSettings& settings)
{
    const std::string name = inputName;
    auto explain = [&name](const Common::Exception& error, const CQueryFile* file)
    { return ExplainError(name, error, file); };
    return CQueryEvaluator::Run(inputName, outputName, err, settings, explain);
}

}  // namespace QueryEvaluator_A7E3F1C2_4B8D_4E19_9F06_2D5C8B1A3E47
