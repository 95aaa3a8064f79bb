#include "common/stdafx.h"
#include "plan/QueryFile.h"
#include "input/Lexer.h"
#include "input/TableLoader.h"
#include "plan/PlanRewrite.h"

namespace QueryEvaluator_A7E3F1C2_4B8D_4E19_9F06_2D5C8B1A3E47
{

CQueryFile::~CQueryFile()
{
    for (CTable* table : m_Tables)
    {
        delete table;
    }
}

void CQueryFile::Read(std::istream& input, const CExecution& execution, CLoadObserver* observer)
{
    ReadQueryText(input);
    m_bEmpty = m_TableSectionOffset == 0 && input.peek() == std::char_traits<char>::eof();
    input.clear(input.rdstate() & ~std::ios::failbit);
    CLexer lexer(&input);
    lexer.SetSource(m_Name, m_TableSectionOffset, m_TableSectionLine);
    ReadTables(lexer, execution, observer);
}

void CQueryFile::ReadApart(std::istream& input, std::istream& tables, const std::string& tablesName,
                           const CExecution& execution, CLoadObserver* observer)
{
    ReadQueryText(input);
    m_bEmpty = m_TableSectionOffset == 0 && input.peek() == std::char_traits<char>::eof();
    input.clear(input.rdstate() & ~std::ios::failbit);
    FindTextAfterQueryBlock(input);
    m_TablesName = tablesName;
    CLexer lexer(&tables);
    lexer.SetSource(tablesName, 0, 1);
    ReadTables(lexer, execution, observer);
}

void CQueryFile::ReadTablesAlone(std::istream& tables, const CExecution& execution,
                                 CLoadObserver* observer)
{
    m_bTablesAlone = true;
    CLexer lexer(&tables);
    lexer.SetSource(m_Name, 0, 1);
    ReadTables(lexer, execution, observer);
}

void CQueryFile::SetQueryLines(const std::vector<std::string>& lines, int firstLine,
                               size_t fileOffset)
{
    m_bQueryAlone = true;
    m_QueryMap.SetFirstLine(firstLine);
    for (const std::string& line : lines)
    {
        m_QueryMap.AddLine(m_Query.size(), fileOffset);
        m_Query += line;
        fileOffset += line.size() + 1;
    }
    m_TableSectionLine = firstLine + static_cast<int>(lines.size());
    m_TableSectionOffset = fileOffset;
    m_bRead = true;
}

void CQueryFile::ReadTables(CLexer& lexer, const CExecution& execution, CLoadObserver* observer)
{
    CTableLoader loader(lexer, observer, execution);
    loader.FitTexts(m_bFitTexts);
    loader.Load(m_Tables);
    m_bRead = true;
}

// Only the first such line is kept: it is reported, not read.
void CQueryFile::FindTextAfterQueryBlock(std::istream& input)
{
    std::string line;
    size_t offset = m_TableSectionOffset;
    for (int number = m_TableSectionLine; std::getline(input, line); ++number)
    {
        const size_t first = line.find_first_not_of(" \t\r");
        if (first != std::string::npos)
        {
            const size_t last = line.find_last_not_of(" \t\r");
            m_TextAfterQueryBlock.text = line.substr(first, last - first + 1);
            m_TextAfterQueryBlock.span =
                SSourceSpan{m_Name, offset + first,
                            SSourcePosition{number, static_cast<int>(first) + 1}, last - first + 1};
            return;
        }
        offset += line.size() + 1;
    }
}

// Every line up to the first empty one, joined without separators. A carriage return ending a
// line is dropped, so files with CRLF line ends read the same.
void CQueryFile::ReadQueryText(std::istream& input)
{
    std::string line;
    while (std::getline(input, line))
    {
        const size_t start = m_TableSectionOffset;
        m_TableSectionOffset += line.size() + (input.eof() ? 0 : 1);
        ++m_TableSectionLine;
        if (!line.empty() && line.back() == '\r')
        {
            line.pop_back();
        }
        if (line.empty())
        {
            break;
        }
        m_QueryMap.AddLine(m_Query.size(), start);
        m_Query += line;
    }
}

void CQueryFile::BuildPlan(CParseObserver* observer)
{
    BuildPlan(observer, GetInputs());
}

void CQueryFile::BuildPlan(CParseObserver* observer, const std::vector<const CTable*>& tables)
{
    for (const CTable* table : tables)
    {
        m_Plan.AddInput(*table);
    }
    ParseInto(m_Plan, observer, &m_TextAfterQuery);
}

std::unique_ptr<CPlan> CQueryFile::BuildPlanOver(const std::vector<const CTable*>& tables) const
{
    auto plan = std::make_unique<CPlan>();
    for (const CTable* table : tables)
    {
        plan->AddInput(*table);
    }
    ParseInto(*plan, nullptr, nullptr);
    return plan;
}

// The plan holds its inputs. Text after the query is noted where asked for.
void CQueryFile::ParseInto(CPlan& plan, CParseObserver* observer, SWritten* after) const
{
    std::istringstream text(m_Query);
    CLexer lexer(&text);
    lexer.SetSource(m_Name, &m_QueryMap);
    ++lexer;
    CQueryParser(lexer, plan, observer).Parse();
    if (after != nullptr && !lexer.AtEnd())
    {
        *after = SWritten{lexer->text, lexer.GetSpan()};
    }
    Rewrite(plan);
}

std::vector<const CTable*> CQueryFile::GetInputs() const
{
    return std::vector<const CTable*>(m_Tables.begin(), m_Tables.end());
}

}  // namespace QueryEvaluator_A7E3F1C2_4B8D_4E19_9F06_2D5C8B1A3E47
