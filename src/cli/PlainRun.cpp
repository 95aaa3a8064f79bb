// The plain run: INPUT evaluated, and OUTPUT written with the query, every input table and the
// result table, or with the result alone (--result); the evaluated plan on standard error with
// --trace.

#include "common/stdafx.h"
#include "core/Files.h"
#include "cli/Run.h"
#include "output/ResultFormat.h"
#include "output/TablePrint.h"

namespace QueryEvaluator_A7E3F1C2_4B8D_4E19_9F06_2D5C8B1A3E47
{

namespace
{

// Beside the evaluation, which holds the other core until evaluationEnded is set.
void WriteQueryAndTables(const CQueryFile& file, std::ostream& out, const CExecution& execution,
                         const std::atomic<bool>& evaluationEnded)
{
    out << file.GetQuery() << "\n\n";
    for (const CTable* table : file.GetTables())
    {
        PrintTableAlongside(out, *table, execution, evaluationEnded);
        out << "\n";
    }
}

// On a terminal, a person reads the run: what --check would warn about is worth one line.
bool TellsWarnings(const CRun& run)
{
    return run.ErrorIsTerminal() && run.Options().explain != EXPLAIN_NEVER;
}

// One line on standard error counting what --check would warn about, when there is any.
void SummarizeOnTerminal(CRun& run, const CEvaluation& evaluation)
{
    CSourceLines lines = evaluation.GetSourceLines();
    const std::string summary = SummarizeWarnings(evaluation.GetDiagnostics(lines));
    if (!summary.empty())
    {
        run.Err() << "raeval: " << summary << "; raeval --check " << evaluation.GetName()
                  << " lists them\n"
                  << std::flush;
    }
}

}  // namespace

// With a second thread, the query and the tables are written while the plan is built and
// evaluated; the output file gets the same bytes, and a report the same order, as one after
// the other. The evaluation keeps every thread, since writing the tables mostly ends well
// before it; where the evaluation ends first, the writing takes its core.
int RunPlain(CRun& run)
{
    const SOptions& options = run.Options();
    const bool diagnose = run.Explains() || TellsWarnings(run);
    CInputFiles inputs(options.files[0], options.tables, run.In(), diagnose);
    COutputFile output(options.files[1], inputs.GetNames(), run.Out());
    CEvaluation& evaluation = run.NewEvaluation(inputs.GetName(), diagnose, true);
    const CExecution execution(run.Threads());
    // A result printed in full needs no list of its own where it is a join, a union or a
    // difference.
    const bool leaveRoot = !options.result && !options.trace;
    bool evaluated = false;
    const auto evaluate = [&evaluation, &evaluated, leaveRoot] {
        evaluated =
            evaluation.Plan() && (leaveRoot ? evaluation.RunLeavingRoot() : evaluation.Run());
    };
    if (inputs.Read(evaluation) && !options.result)
    {
        const CQueryFile& file = evaluation.GetFile();
        std::ostream& out = output.Stream();
        std::atomic<bool> evaluationEnded(false);
        const auto echo = [&file, &out, &execution, &evaluationEnded]
        { WriteQueryAndTables(file, out, execution, evaluationEnded); };
        if (execution.IsParallel())
        {
            execution.RunAlongside(echo,
                                   [&evaluate, &evaluationEnded]
                                   {
                                       evaluate();
                                       evaluationEnded = true;
                                   });
        }
        else
        {
            echo();
            evaluate();
        }
    }
    else
    {
        evaluate();
    }
    if (!evaluated)
    {
        run.Fail(evaluation);
    }
    if (options.result)
    {
        WriteResult(output.Stream(), evaluation.GetResult(), *options.result);
    }
    else if (const CRecordSource* records = evaluation.GetRootRecords())
    {
        PrintRecords(output.Stream(), evaluation.GetResult(), *records, execution);
    }
    else
    {
        PrintTable(output.Stream(), evaluation.GetResult(), execution);
    }
    if (options.trace)
    {
        evaluation.WriteTrace(run.Err());
    }
    output.Close();
    if (TellsWarnings(run))
    {
        SummarizeOnTerminal(run, evaluation);
    }
    return 0;
}

}  // namespace QueryEvaluator_A7E3F1C2_4B8D_4E19_9F06_2D5C8B1A3E47
