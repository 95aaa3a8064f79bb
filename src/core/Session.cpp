#include "common/stdafx.h"
#include "core/Session.h"

namespace QueryEvaluator_A7E3F1C2_4B8D_4E19_9F06_2D5C8B1A3E47
{

std::unique_ptr<CEvaluation> CSession::NewLoad(const std::string& name) const
{
    // Observed, so that the diagnostic of a file that loads no table can tell where it stopped.
    SEvaluationSettings settings = m_Settings;
    settings.observe = true;
    return std::make_unique<CEvaluation>(name, settings);
}

void CSession::Adopt(std::unique_ptr<CEvaluation> load)
{
    for (const CTable* table : load->GetFile().GetTables())
    {
        auto same = std::find_if(m_Tables.begin(), m_Tables.end(),
                                 [table](const CTable* held)
                                 { return held->GetName() == table->GetName(); });
        if (same != m_Tables.end())
        {
            *same = table;
        }
        else
        {
            m_Tables.push_back(table);
        }
    }
    m_Loads.push_back(std::move(load));
    // A load none of whose tables is held any more is let go, so that loading a file again
    // and again does not keep every copy.
    const auto unused = [this](const std::unique_ptr<CEvaluation>& held)
    {
        const std::vector<CTable*>& tables = held->GetFile().GetTables();
        return std::none_of(
            tables.begin(), tables.end(),
            [this](const CTable* table)
            { return std::find(m_Tables.begin(), m_Tables.end(), table) != m_Tables.end(); });
    };
    m_Loads.erase(std::remove_if(m_Loads.begin(), m_Loads.end(), unused), m_Loads.end());
}

const CTable* CSession::FindTable(const std::string& name) const
{
    auto found = std::find_if(m_Tables.begin(), m_Tables.end(),
                              [&name](const CTable* table) { return table->GetName() == name; });
    return found != m_Tables.end() ? *found : nullptr;
}

std::unique_ptr<CEvaluation> CSession::Evaluate(const std::string& name,
                                                const std::vector<std::string>& lines,
                                                int firstLine, size_t fileOffset, bool run) const
{
    // Observed, for the warnings that --check would give about the query.
    SEvaluationSettings settings = m_Settings;
    settings.observe = true;
    auto evaluation = std::make_unique<CEvaluation>(name, settings);
    if (evaluation->ReadQuery(lines, firstLine, fileOffset) && evaluation->Plan(m_Tables) && run)
    {
        evaluation->Run();
    }
    return evaluation;
}

}  // namespace QueryEvaluator_A7E3F1C2_4B8D_4E19_9F06_2D5C8B1A3E47
