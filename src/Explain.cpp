#include "stdafx.h"
#include "Explain.h"
#include "Diagnostic.h"
#include "QueryEvaluator.h"
#include "ReportHints.h"

namespace QueryEvaluator_A7E3F1C2_4B8D_4E19_9F06_2D5C8B1A3E47
{

int RunExplained(const char* inputName, const char* outputName, std::ostream& err, bool trace)
{
    const std::string name = inputName;
    auto explain = [&name](const Common::Exception& error, const CQueryFile* file)
    {
        CSourceLines lines(name);
        std::ostringstream out;
        WriteDiagnostic(out, name, ExplainReport(error.GetMessage(), file, lines), lines);
        return out.str();
    };
    return CQueryEvaluator::Run(inputName, outputName, err, trace, explain);
}

}  // namespace QueryEvaluator_A7E3F1C2_4B8D_4E19_9F06_2D5C8B1A3E47
