// One run of the program, as a front end sees it: the options, the standard streams, the
// evaluations it made, and what the driver needs to report an error that ends it.
#ifndef RAEVAL_RUN_H
#define RAEVAL_RUN_H

#include "common/stdafx.h"
#include "cli/Options.h"
#include "core/Evaluation.h"

namespace QueryEvaluator_A7E3F1C2_4B8D_4E19_9F06_2D5C8B1A3E47
{

class CRun
{
public:
    // The streams must outlive the run. errorIsTerminal: whether standard error is a terminal
    // (for --explain=auto).
    CRun(const SOptions& options, std::istream& in, std::ostream& out, std::ostream& err,
         bool errorIsTerminal)
        : m_Options(options), m_In(in), m_Out(out), m_Err(err), m_bTerminal(errorIsTerminal)
    {
    }
    CRun(const CRun&) = delete;
    CRun& operator=(const CRun&) = delete;

    const SOptions& Options() const { return m_Options; }
    std::istream& In() { return m_In; }
    std::ostream& Out() { return m_Out; }
    std::ostream& Err() { return m_Err; }
    bool ErrorIsTerminal() const { return m_bTerminal; }
    // How many threads the work may take.
    int Threads() const;
    // Whether an error report is followed by its located diagnostic.
    bool Explains() const;

    // A new evaluation of the file name, which the run owns and keeps alive until it ends, so
    // that an error of it can still be explained after its front end has let go. It may use
    // the run's threads; fitTexts as SEvaluationSettings has it, for the modes that only read,
    // evaluate and print.
    CEvaluation& NewEvaluation(const std::string& name, bool observe, bool fitTexts = false);

    // Ends the front end with the error of evaluation, which must have failed: the driver
    // reports it, and explains it with what the evaluation read.
    [[noreturn]] void Fail(const CEvaluation& evaluation);
    // The evaluation that the error being reported concerns; null when it concerns none.
    const CEvaluation* GetFailed() const { return m_pFailed; }

    // A line written to standard output before a report, saying what could not be done; the
    // front end sets it before each step that may fail, or clears it.
    void SetFailureNote(std::string note) { m_FailureNote = std::move(note); }
    const std::string& GetFailureNote() const { return m_FailureNote; }

private:
    const SOptions& m_Options;
    std::istream& m_In;
    std::ostream& m_Out;
    std::ostream& m_Err;
    bool m_bTerminal;
    std::vector<std::unique_ptr<CEvaluation>> m_Evaluations;
    const CEvaluation* m_pFailed = nullptr;
    std::string m_FailureNote;
};

// The front ends, one per mode (Modes.h): each runs its mode and returns its exit code.
int RunPlain(CRun& run);
int RunCheck(CRun& run);
int RunCompare(CRun& run);
// --compare with several answers, or with --result: one verdict per answer (GradeRun.cpp).
int RunGrade(CRun& run);
int RunSql(CRun& run);
int RunHtml(CRun& run);
int RunWhy(CRun& run);
int RunWhyNot(CRun& run);
int RunShell(CRun& run);

}  // namespace QueryEvaluator_A7E3F1C2_4B8D_4E19_9F06_2D5C8B1A3E47

#endif
