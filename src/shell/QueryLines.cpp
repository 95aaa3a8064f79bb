#include "common/stdafx.h"
#include "shell/QueryLines.h"

namespace QueryEvaluator_A7E3F1C2_4B8D_4E19_9F06_2D5C8B1A3E47
{

void CQueryLines::Add(const std::string& line)
{
    m_Lines.push_back(line);
    for (char c : line)
    {
        if (c == '\'')
        {
            m_bInText = !m_bInText;
        }
        else if (!m_bInText && (c == '(' || c == ')'))
        {
            m_Depth += c == '(' ? 1 : -1;
            m_bOverClosed = m_bOverClosed || m_Depth < 0;
        }
        m_bBegun = m_bBegun || m_bInText || (c != ' ' && c != '\t' && c != '\r');
    }
}

}  // namespace QueryEvaluator_A7E3F1C2_4B8D_4E19_9F06_2D5C8B1A3E47
