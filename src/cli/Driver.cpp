#include "common/stdafx.h"
#include "cli/Driver.h"
#include "cli/Modes.h"
#include "cli/Run.h"
#include "diagnose/Diagnostic.h"
#include "diagnose/ReportHints.h"

#include <cstdlib>
#include <thread>

namespace QueryEvaluator_A7E3F1C2_4B8D_4E19_9F06_2D5C8B1A3E47
{

namespace
{

// A wrong command line: what is wrong, the usage line, and where to learn more. Without a
// problem (too few file names and no option), the usage line alone, as it always was.
int RefuseCommandLine(const std::string& problem, const char* program, const SOptions& options,
                      std::ostream& out, std::ostream& err)
{
    if (!problem.empty())
    {
        err << "raeval: " << problem << std::endl;
    }
    out << "Usage: " << program << " <input-filename> <output-filename>" << std::endl;
    if (!problem.empty())
    {
        err << "Try 'raeval --help' for more information." << std::endl;
    }
    return ModeOf(options.mode).usageFailure;
}

// The located diagnostic of the error: where in its file it was seen, with hints. The file is
// the one the error names, or else the evaluation's.
void Explain(const Common::Exception& error, const CEvaluation* evaluation, std::ostream& err)
{
    const std::string& named = error.GetSpan().file;
    const std::string name =
        !named.empty() || evaluation == nullptr ? named : evaluation->GetName();
    const bool ofEvaluation = evaluation != nullptr && evaluation->GetError() != nullptr;
    CSourceLines lines = ofEvaluation ? evaluation->GetSourceLines() : CSourceLines(name);
    const SDiagnostic diagnostic = ofEvaluation ? evaluation->GetErrorDiagnostic(lines)
                                                : ExplainError(error, nullptr, nullptr, lines);
    WriteDiagnostic(err, name, diagnostic, lines);
}

// The report of the error that ended the run: the failure note, the five lines and an empty
// line, then, when asked, the diagnostic. A diagnostic that cannot be composed, for want of
// memory, is left out: the report and the exit code stand as they are.
void Report(CRun& run, const Common::Exception& error)
{
    if (!run.GetFailureNote().empty())
    {
        run.Out() << run.GetFailureNote() << "\n" << std::flush;
    }
    std::string explained;
    if (run.Explains() && error.HasKind() && error.GetKind() != EErrorKind::NO_MEMORY)
    {
        try
        {
            std::ostringstream text;
            Explain(error, run.GetFailed(), text);
            explained = text.str();
        }
        catch (const std::exception&)
        {
            explained.clear();
        }
    }
    run.Err() << error.GetDescription() << "\n" << explained << std::flush;
}

// The one place where an error that ends a front end is reported.
int Drive(const SMode& mode, CRun& run)
{
    try
    {
        return mode.run(run);
    }
    catch (const Common::Exception& error)
    {
        Report(run, error);
    }
    catch (const std::bad_alloc&)
    {
        Report(run, Common::Exception(EErrorKind::NO_MEMORY, {}));
    }
    catch (const std::length_error&)
    {
        Report(run, Common::Exception(EErrorKind::NO_MEMORY, {}));
    }
    return mode.failure;
}

}  // namespace

int RunProgram(int argc, char* argv[], std::istream& in, std::ostream& out, std::ostream& err,
               bool errorIsTerminal)
{
    SOptions options;
    std::string problem;
    if (!ParseOptions(argc, argv, options, problem))
    {
        return RefuseCommandLine(problem, argc > 0 && argv[0] ? argv[0] : "", options, out, err);
    }
    if (options.help)
    {
        WriteHelp(out);
        return 0;
    }
    if (options.version)
    {
        WriteVersion(out);
        return 0;
    }
    CRun run(options, in, out, err, errorIsTerminal);
    return Drive(ModeOf(options.mode), run);
}

// CRun

// RAEVAL_THREADS when it holds a positive number, so that a test suite or a shared machine can
// set it once; otherwise one thread per core, and one where the count is unknown.
int CRun::Threads() const
{
    if (m_Options.threads > 0)
    {
        return m_Options.threads;
    }
    const char* setting = std::getenv("RAEVAL_THREADS");
    int threads = 0;
    if (setting != nullptr && ScanInteger(setting, threads) == SCAN_OK && threads > 0)
    {
        return std::min(threads, 64);
    }
    const unsigned cores = std::thread::hardware_concurrency();
    return cores == 0 ? 1 : static_cast<int>(std::min(cores, 64u));
}

bool CRun::Explains() const
{
    return m_Options.explain == EXPLAIN_ALWAYS ||
           (m_Options.explain == EXPLAIN_AUTO && m_bTerminal);
}

CEvaluation& CRun::NewEvaluation(const std::string& name, bool observe, bool fitTexts)
{
    SEvaluationSettings settings;
    settings.execution = CExecution(Threads());
    settings.observe = observe;
    settings.fitTexts = fitTexts;
    m_Evaluations.push_back(std::make_unique<CEvaluation>(name, settings));
    return *m_Evaluations.back();
}

void CRun::Fail(const CEvaluation& evaluation)
{
    m_pFailed = &evaluation;
    throw *evaluation.GetError();
}

}  // namespace QueryEvaluator_A7E3F1C2_4B8D_4E19_9F06_2D5C8B1A3E47
