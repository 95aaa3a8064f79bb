#include "common/stdafx.h"
#include "input/SourceLines.h"

#include <filesystem>

namespace QueryEvaluator_A7E3F1C2_4B8D_4E19_9F06_2D5C8B1A3E47
{

bool CSourceLines::Reopen()
{
    m_pStream.reset();
    m_LinesRead = 0;
    if (m_InMemory)
    {
        m_pStream = std::make_unique<std::istringstream>(m_Text);
        return true;
    }
    std::error_code error;
    if (!std::filesystem::is_regular_file(m_FileName, error))
    {
        return false;
    }
    auto file = std::make_unique<std::ifstream>(m_FileName, std::ios::in | std::ios::binary);
    if (!file->is_open())
    {
        return false;
    }
    m_pStream = std::move(file);
    return true;
}

bool CSourceLines::GetLine(int line, std::string& text)
{
    if (line <= 0)
    {
        return false;
    }
    if ((line < m_LinesRead || m_pStream == nullptr) && !Reopen())
    {
        return false;
    }
    while (m_LinesRead < line)
    {
        if (!std::getline(*m_pStream, m_Line))
        {
            m_pStream.reset();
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
