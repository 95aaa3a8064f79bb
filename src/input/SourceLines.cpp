#include "common/stdafx.h"
#include "input/SourceLines.h"

#include <filesystem>

namespace QueryEvaluator_A7E3F1C2_4B8D_4E19_9F06_2D5C8B1A3E47
{

bool CSourceLines::Reopen()
{
    m_File.close();
    m_File.clear();
    m_LinesRead = 0;
    std::error_code error;
    if (!std::filesystem::is_regular_file(m_FileName, error))
    {
        return false;
    }
    m_File.open(m_FileName, std::ios::in | std::ios::binary);
    return m_File.is_open();
}

bool CSourceLines::GetLine(int line, std::string& text)
{
    if (line <= 0)
    {
        return false;
    }
    if ((line < m_LinesRead || !m_File.is_open()) && !Reopen())
    {
        return false;
    }
    while (m_LinesRead < line)
    {
        if (!std::getline(m_File, m_Line))
        {
            m_File.close();
            return false;
        }
        ++m_LinesRead;
    }
    text = m_Line;
    if (!text.empty() && text.back() == '\r')
    {
        text.pop_back();
    }
    return true;
}

}  // namespace QueryEvaluator_A7E3F1C2_4B8D_4E19_9F06_2D5C8B1A3E47
