// --why and --why-not: INPUT evaluated as a plain run evaluates it, without writing an output
// file, then the question about the result answered on standard output: which input records
// give RECORD, or where the records that could have given a record of PATTERN were dropped.

#include "common/stdafx.h"
#include "core/Files.h"
#include "cli/Modes.h"
#include "cli/Run.h"
#include "output/TablePrint.h"
#include "provenance/Provenance.h"

namespace QueryEvaluator_A7E3F1C2_4B8D_4E19_9F06_2D5C8B1A3E47
{

namespace
{

// What the mode asks about, read from its option's value; false, after saying why on standard
// error, when it cannot be read.
bool ReadAsked(CRun& run, bool wildcards, SRecordPattern& asked)
{
    const SMode& mode = ModeOf(run.Options().mode);
    std::string problem;
    if (ParseRecordPattern(run.Options().asked, wildcards, asked, problem))
    {
        return true;
    }
    run.Err() << "raeval: " << mode.option << ": cannot read \"" << run.Options().asked
              << "\": " << problem << "\nTry 'raeval --help' for more information.\n"
              << std::flush;
    return false;
}

// The input evaluated, its reading observed for the records' lines; an error ends the run.
const CEvaluation& Evaluate(CRun& run)
{
    CInputFiles inputs(run.Options().files[0], run.Options().tables, run.In(), true);
    CEvaluation& evaluation = run.NewEvaluation(inputs.GetName(), true);
    if (!inputs.Read(evaluation) || !evaluation.Plan() || !evaluation.Run())
    {
        run.Fail(evaluation);
    }
    return evaluation;
}

// Whether what was asked about can be a record of the result; when not, says why.
bool Fits(CRun& run, const CEvaluation& evaluation, const SRecordPattern& asked)
{
    const std::string problem = FitProblem(asked, evaluation.GetResult());
    if (problem.empty())
    {
        return true;
    }
    run.Err() << "raeval: " << ModeOf(run.Options().mode).option << ": \"" << run.Options().asked
              << "\" does not fit the result " << evaluation.GetResult().GetName() << ": "
              << problem << "\n"
              << std::flush;
    return false;
}

void TellNotInResult(CRun& run, const CEvaluation& evaluation, const SRecordPattern& record,
                     const SWhyAnswer& answer)
{
    const CTable& result = evaluation.GetResult();
    run.Err() << "raeval: " << record.Print() << " is not in the result " << result.GetName()
              << "\n";
    for (const std::string& hint : NotInResultHints(result, answer))
    {
        run.Err() << "hint: " << hint << "\n";
    }
    run.Err() << "hint: --why-not tells where the records that could have given it were "
                 "dropped\n";
    run.Err() << std::flush;
}

void TellInResult(CRun& run, const CEvaluation& evaluation, const SRecordPattern& pattern,
                  const SWhyNotAnswer& answer)
{
    run.Err() << "raeval: " << InResultMessage(evaluation.GetResult(), pattern, answer) << "\n"
              << "hint: --why tells where a record of the result comes from\n"
              << std::flush;
}

}  // namespace

int RunWhy(CRun& run)
{
    SRecordPattern record;
    if (!ReadAsked(run, false, record))
    {
        return ModeOf(MODE_WHY).usageFailure;
    }
    const CEvaluation& evaluation = Evaluate(run);
    if (!Fits(run, evaluation, record))
    {
        return ModeOf(MODE_WHY).failure;
    }
    const SWhyAnswer answer = ExplainWhy(evaluation, record);
    if (!answer.inResult)
    {
        TellNotInResult(run, evaluation, record, answer);
        return 1;
    }
    WriteWhy(run.Out(), evaluation, answer);
    run.Out() << std::flush;
    return 0;
}

int RunWhyNot(CRun& run)
{
    SRecordPattern pattern;
    if (!ReadAsked(run, true, pattern))
    {
        return ModeOf(MODE_WHY_NOT).usageFailure;
    }
    const CEvaluation& evaluation = Evaluate(run);
    if (!Fits(run, evaluation, pattern))
    {
        return ModeOf(MODE_WHY_NOT).failure;
    }
    const SWhyNotAnswer answer = ExplainWhyNot(evaluation, pattern);
    if (!answer.matching.empty())
    {
        TellInResult(run, evaluation, pattern, answer);
        return 1;
    }
    WriteWhyNot(run.Out(), evaluation, answer);
    run.Out() << std::flush;
    return 0;
}

}  // namespace QueryEvaluator_A7E3F1C2_4B8D_4E19_9F06_2D5C8B1A3E47
