#include "stdafx.h"
#include "Explain.h"
#include "Diagnostic.h"
#include "QueryEvaluator.h"
#include "ReportHints.h"

namespace QueryEvaluator_A7E3F1C2_4B8D_4E19_9F06_2D5C8B1A3E47
{

int RunExplained(const char* inputName, const char* outputName, std::ostream& err,
                 const SRunSettings& settings)
{
    const std::string name = inputName;
    // A diagnostic that cannot be composed, for want of memory, is left out: the report and
    // the exit code stand as they are.
    auto explain = [&name](const Common::Exception& error, const CQueryFile* file)
    {
        try
        {
            CSourceLines lines(name);
            std::ostringstream out;
            WriteDiagnostic(out, name, ExplainReport(error.GetMessage(), file, lines), lines);
            return out.str();
        }
        catch (const std::exception&)
        {
            return std::string();
        }
    };
    return CQueryEvaluator::Run(inputName, outputName, err, settings, explain);
}

}  // namespace QueryEvaluator_A7E3F1C2_4B8D_4E19_9F06_2D5C8B1A3E47
