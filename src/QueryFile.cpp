#include "stdafx.h"
#include "QueryFile.h"
#include "Lexer.h"
#include "PlanRewrite.h"
#include "QueryParser.h"
#include "TableLoader.h"

namespace QueryEvaluator_A7E3F1C2_4B8D_4E19_9F06_2D5C8B1A3E47
{

CQueryFile::~CQueryFile()
{
    for (CTable* table : m_Tables)
    {
        delete table;
    }
}

void CQueryFile::Read(std::istream& input)
{
    ReadQueryText(input);
    CLexer lexer(&input);
    CTableLoader(lexer).Load(m_Tables);
}

// Every line up to the first empty one, joined without separators. A carriage return ending a
// line is dropped, so files with CRLF line ends read the same.
void CQueryFile::ReadQueryText(std::istream& input)
{
    std::string line;
    while (std::getline(input, line))
    {
        if (!line.empty() && line.back() == '\r')
        {
            line.pop_back();
        }
        if (line.empty())
        {
            break;
        }
        m_QueryMap.AddLine(m_Query.size());
        m_Query += line;
    }
}

void CQueryFile::BuildPlan()
{
    for (const CTable* table : m_Tables)
    {
        m_Plan.AddInput(*table);
    }
    ParseInto(m_Plan);
}

std::unique_ptr<CPlan> CQueryFile::BuildPlanOver(const std::vector<const CTable*>& tables) const
{
    auto plan = std::make_unique<CPlan>();
    for (const CTable* table : tables)
    {
        plan->AddInput(*table);
    }
    ParseInto(*plan);
    return plan;
}

// The plan holds its inputs.
void CQueryFile::ParseInto(CPlan& plan) const
{
    std::istringstream text(m_Query);
    CLexer lexer(&text);
    ++lexer;
    CQueryParser(lexer, m_QueryMap, plan).Parse();
    Rewrite(plan);
}

std::vector<const CTable*> CQueryFile::GetInputs() const
{
    return std::vector<const CTable*>(m_Tables.begin(), m_Tables.end());
}

}  // namespace QueryEvaluator_A7E3F1C2_4B8D_4E19_9F06_2D5C8B1A3E47
