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
    if (m_pText != nullptr)
    {
        m_Kept.clear();
        m_Kept.str(*m_pText);
        return true;
    }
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
    const bool open = m_pText != nullptr ? m_LinesRead > 0 : m_File.is_open();
    if ((line < m_LinesRead || !open) && !Reopen())
    {
        return false;
    }
    std::istream& source = m_pText != nullptr ? static_cast<std::istream&>(m_Kept) : m_File;
    while (m_LinesRead < line)
    {
        if (!std::getline(source, m_Line))
        {
            m_File.close();
            m_LinesRead = 0;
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
