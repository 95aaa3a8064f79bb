// --sql: the input's query and tables written as SQL instead of evaluated: the whole script,
// or with --sql-query-only the SELECT alone, to OUTPUT or standard output.

#include "common/stdafx.h"
#include "core/Files.h"
#include "cli/Run.h"
#include "sql/SqlWriter.h"

namespace QueryEvaluator_A7E3F1C2_4B8D_4E19_9F06_2D5C8B1A3E47
{

// Any error of the input is reported before the output file is touched.
int RunSql(CRun& run)
{
    const SOptions& options = run.Options();
    const std::string outputName = options.files.size() > 1 ? options.files[1] : "-";
    CInputFiles inputs(options.files[0], options.tables, run.In(), run.Explains());
    CheckNotAnInput(outputName, inputs.GetNames());
    CEvaluation& evaluation = run.NewEvaluation(inputs.GetName(), run.Explains(), true);
    if (!inputs.Read(evaluation) || !evaluation.Plan())
    {
        run.Fail(evaluation);
    }
    const CQueryFile& file = evaluation.GetFile();
    CSqlWriter writer(file.GetPlan(), file.GetInputs(), options.dialect);
    COutputFile output(outputName, inputs.GetNames(), run.Out());
    if (options.sqlQueryOnly)
    {
        writer.WriteQuery(output.Stream());
    }
    else
    {
        writer.WriteScript(output.Stream());
    }
    output.Close();
    return 0;
}

}  // namespace QueryEvaluator_A7E3F1C2_4B8D_4E19_9F06_2D5C8B1A3E47
