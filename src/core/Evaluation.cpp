#include "common/stdafx.h"
#include "core/Evaluation.h"
#include "diagnose/LoadWarnings.h"
#include "diagnose/PlanWarnings.h"
#include "diagnose/ReportHints.h"

namespace QueryEvaluator_A7E3F1C2_4B8D_4E19_9F06_2D5C8B1A3E47
{

CEvaluation::CEvaluation(std::string name, SEvaluationSettings settings)
    : m_Settings(settings),
      m_File(std::move(name)),
      m_pNotes(settings.observe ? std::make_unique<CReadNotes>() : nullptr)
{
    m_File.FitTexts(settings.fitTexts);
}

bool CEvaluation::Read(std::istream& input)
{
    return Attempt([&] { m_File.Read(input, m_Settings.execution, m_pNotes.get()); });
}

bool CEvaluation::Read(std::istream& input, std::istream& tables, const std::string& tablesName)
{
    return Attempt(
        [&] { m_File.ReadApart(input, tables, tablesName, m_Settings.execution, m_pNotes.get()); });
}

void CEvaluation::KeepSource(const std::string& name, std::shared_ptr<const std::string> bytes)
{
    if (bytes != nullptr)
    {
        m_Kept[name] = std::move(bytes);
    }
}

CSourceLines CEvaluation::GetSourceLines() const
{
    CSourceLines lines(GetName());
    for (const auto& kept : m_Kept)
    {
        lines.Keep(kept.first, kept.second.get());
    }
    return lines;
}

bool CEvaluation::ReadTables(std::istream& tables)
{
    return Attempt([&] { m_File.ReadTablesAlone(tables, m_Settings.execution, m_pNotes.get()); });
}

bool CEvaluation::ReadQuery(const std::vector<std::string>& lines, int firstLine, size_t fileOffset)
{
    return Attempt([&] { m_File.SetQueryLines(lines, firstLine, fileOffset); });
}

bool CEvaluation::Plan()
{
    return Plan(m_File.GetInputs());
}

bool CEvaluation::Plan(const std::vector<const CTable*>& tables)
{
    return Attempt(
        [&]
        {
            m_Inputs = tables;
            m_File.BuildPlan(m_pNotes.get(), tables);
            m_bPlanned = true;
        });
}

bool CEvaluation::Run()
{
    return RunPlan(false);
}

bool CEvaluation::RunLeavingRoot()
{
    return RunPlan(true);
}

bool CEvaluation::RunPlan(bool leaveRoot)
{
    return Attempt(
        [&]
        {
            m_pEvaluator =
                std::make_unique<CPlanEvaluator>(m_File.GetPlan(), m_Inputs, m_Settings.execution);
            m_pResult =
                leaveRoot ? &m_pEvaluator->EvaluateLeavingRoot() : &m_pEvaluator->Evaluate();
        });
}

const CTable* CEvaluation::GetNodeTable(size_t node) const
{
    return m_pEvaluator != nullptr ? m_pEvaluator->GetNodeResult(node) : nullptr;
}

SDiagnostic CEvaluation::GetErrorDiagnostic(CSourceLines& lines) const
{
    // A file that could not be opened was never read: its diagnostic has no place.
    return ExplainError(*m_Error, &m_File, m_pNotes.get(), lines);
}

std::vector<SDiagnostic> CEvaluation::GetDiagnostics(CSourceLines& lines) const
{
    std::vector<SDiagnostic> diagnostics;
    if (m_pNotes != nullptr)
    {
        AddLoadWarnings(m_File, *m_pNotes, diagnostics);
        if (m_bPlanned)
        {
            AddPlanWarnings(m_File, *m_pNotes, diagnostics);
        }
    }
    if (m_Error)
    {
        diagnostics.push_back(GetErrorDiagnostic(lines));
    }
    SortDiagnostics(diagnostics);
    return diagnostics;
}

}  // namespace QueryEvaluator_A7E3F1C2_4B8D_4E19_9F06_2D5C8B1A3E47
