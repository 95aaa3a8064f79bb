// --html REPORT: the run of INPUT as one HTML page that needs no other file (HtmlReport.h).

#include "common/stdafx.h"
#include "core/Files.h"
#include "cli/Run.h"
#include "web/HtmlReport.h"

#include <iterator>

namespace QueryEvaluator_A7E3F1C2_4B8D_4E19_9F06_2D5C8B1A3E47
{

// The page shows the input, so its bytes are kept. A run that fails is written to the page too,
// and then reported as a plain run's; an input that cannot be read, or a page that cannot be
// written, gets its report and no page.
int RunHtml(CRun& run)
{
    const std::string& name = run.Options().files[0];
    CInputFile input(name, run.In());
    const auto bytes = std::make_shared<const std::string>(
        std::istreambuf_iterator<char>(input.Stream()), std::istreambuf_iterator<char>());
    CheckNotAnInput(run.Options().html, {name});
    CEvaluation& evaluation = run.NewEvaluation(name, true);
    evaluation.KeepSource(name, bytes);
    std::istringstream stream(*bytes);
    if (evaluation.Read(stream))
    {
        evaluation.Plan() && evaluation.Run();
    }
    CSourceLines lines = evaluation.GetSourceLines();
    const SEvaluation shown = ShowEvaluation(evaluation, lines, kReportRows);
    COutputFile report(run.Options().html, {name}, run.Out());
    WriteHtmlReport(report.Stream(), name, *bytes, shown);
    report.Close();
    if (evaluation.GetError() != nullptr)
    {
        run.Fail(evaluation);
    }
    return 0;
}

}  // namespace QueryEvaluator_A7E3F1C2_4B8D_4E19_9F06_2D5C8B1A3E47
