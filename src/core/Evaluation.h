// The library's one entry: an input file's bytes, with a name for reports, evaluated step by
// step, everything it gives kept as data: the query and the tables, the plan, each node's
// table, the result, the error that ended it and the located diagnostics. Every front end (the
// run, --check, --explain, --trace, --sql, --compare) starts here.
#ifndef RAEVAL_EVALUATION_H
#define RAEVAL_EVALUATION_H

#include "common/stdafx.h"
#include "common/Exception.h"
#include "common/Execution.h"
#include "diagnose/Diagnostic.h"
#include "diagnose/ReadNotes.h"
#include "input/SourceLines.h"
#include "plan/PlanEvaluator.h"
#include "plan/QueryFile.h"

#include <optional>

namespace QueryEvaluator_A7E3F1C2_4B8D_4E19_9F06_2D5C8B1A3E47
{

struct SEvaluationSettings
{
    // Whether work may use a second thread; nothing that the evaluation gives depends on it.
    CExecution execution;
    // Observe the reading, for the warnings of --check and the hints of a diagnostic: what the
    // loader reads leniently and where it stops, the comparisons as written. Off, the reading
    // pays nothing for it.
    bool observe = false;
    // Keep each loaded char(N) column in as many bytes as its longest text needs instead of
    // N + 1 (CTableLoader::FitTexts): records take less memory and time. Only for a run that
    // evaluates and prints, since the tables' fields then hold no text longer than those loaded:
    // modes that write values of their own into records shaped like the loaded ones leave it off.
    bool fitTexts = false;
};

class CEvaluation
{
public:
    // name is the input file as reports and diagnostics name it.
    CEvaluation(std::string name, SEvaluationSettings settings);
    CEvaluation(const CEvaluation&) = delete;
    CEvaluation& operator=(const CEvaluation&) = delete;

    // The steps, in this order, each once. Each returns false when an error ended it, or one
    // before it: the error is kept (GetError), and the steps after it do nothing.
    // Read: the query block and the tables, from input; or, with tables, the query block from
    // input and the tables from tables, a file named tablesName.
    bool Read(std::istream& input);
    bool Read(std::istream& input, std::istream& tables, const std::string& tablesName);
    // Read, for a session that keeps tables and queries apart: a file of tables alone, from the
    // start of tables (CQueryFile::ReadTablesAlone); or a query alone, as its lines
    // (CQueryFile::SetQueryLines), which Plan then builds over other tables.
    bool ReadTables(std::istream& tables);
    bool ReadQuery(const std::vector<std::string>& lines, int firstLine, size_t fileOffset);
    // Plan: the query's plan over the tables, every name and type checked.
    bool Plan();
    // Plan over other tables than the file's, such as a session's: Run then reads them, so they
    // must outlive the evaluation's Run and the tables that it gives.
    bool Plan(const std::vector<const CTable*>& tables);
    // Run: the plan evaluated over the tables: the result, and each node's table.
    bool Run();
    // Run, except that a root that is a join, a union or a difference is not built: its records
    // are visited where they are used (GetRootRecords) and never listed, and the result has the
    // root's name and schema and no records. For a front end that only prints the result.
    bool RunLeavingRoot();
    bool Evaluate(std::istream& input) { return Read(input) && Plan() && Run(); }
    // A step of the caller's (such as opening the file) taken as one of the evaluation's: an
    // error it throws ends the evaluation and is kept; after an error it does nothing.
    template <typename FStep>
    bool Attempt(FStep step);

    const std::string& GetName() const { return m_File.GetName(); }
    // The bytes of the input file name, kept where they cannot be read again by name (standard
    // input), so that diagnostics show its lines; null keeps nothing.
    void KeepSource(const std::string& name, std::shared_ptr<const std::string> bytes);
    // The lines of the input files, for diagnostics: of the kept bytes, or of each file by its
    // name.
    CSourceLines GetSourceLines() const;
    // What has been read and built so far, also after an error.
    const CQueryFile& GetFile() const { return m_File; }
    // After Plan: the tables that the plan's inputs stand for, by input; the file's own unless
    // Plan was given others.
    const std::vector<const CTable*>& GetInputs() const { return m_Inputs; }
    // After Run: the result, and the table and counts of node i of the plan (CPlan::IndexOf).
    // The tables belong to the evaluation.
    const CTable& GetResult() const { return *m_pResult; }
    const CTable* GetNodeTable(size_t node) const;
    // After RunLeavingRoot: the root's records, which the result lacks, or null when the result
    // is whole.
    const CRecordSource* GetRootRecords() const
    {
        return m_pEvaluator != nullptr ? m_pEvaluator->GetRootRecords() : nullptr;
    }
    const std::vector<SNodeTrace>& GetTrace() const { return m_pEvaluator->GetTrace(); }
    void WriteTrace(std::ostream& out) const { m_pEvaluator->WriteTrace(out); }

    // The error that ended the evaluation, or null.
    const Common::Exception* GetError() const { return m_Error ? &*m_Error : nullptr; }
    // What the observed reading noted; null when not observed.
    const CReadNotes* GetNotes() const { return m_pNotes.get(); }
    // The error's located diagnostic, and with observe every warning that the reading up to
    // the error allows, sorted by place. lines shows the file's lines to the diagnostics.
    std::vector<SDiagnostic> GetDiagnostics(CSourceLines& lines) const;
    // The error's located diagnostic alone.
    SDiagnostic GetErrorDiagnostic(CSourceLines& lines) const;

private:
    // Run, or RunLeavingRoot where leaveRoot.
    bool RunPlan(bool leaveRoot);

    SEvaluationSettings m_Settings;
    CQueryFile m_File;
    std::unique_ptr<CReadNotes> m_pNotes;
    bool m_bPlanned = false;
    std::vector<const CTable*> m_Inputs;
    std::unique_ptr<CPlanEvaluator> m_pEvaluator;
    const CTable* m_pResult = nullptr;
    std::optional<Common::Exception> m_Error;
    std::map<std::string, std::shared_ptr<const std::string>> m_Kept;
};

// Memory can run out in any step; it ends the evaluation as any error does.
template <typename FStep>
bool CEvaluation::Attempt(FStep step)
{
    if (m_Error)
    {
        return false;
    }
    try
    {
        step();
        return true;
    }
    catch (const Common::Exception& error)
    {
        m_Error = error;
    }
    catch (const std::bad_alloc&)
    {
        m_Error = Common::Exception(EErrorKind::NO_MEMORY, {});
    }
    catch (const std::length_error&)
    {
        m_Error = Common::Exception(EErrorKind::NO_MEMORY, {});
    }
    return false;
}

}  // namespace QueryEvaluator_A7E3F1C2_4B8D_4E19_9F06_2D5C8B1A3E47

#endif
