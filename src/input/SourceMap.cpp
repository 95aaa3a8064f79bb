#include "common/stdafx.h"
#include "input/SourceMap.h"

namespace QueryEvaluator_A7E3F1C2_4B8D_4E19_9F06_2D5C8B1A3E47
{

// An empty line joins nothing, so several lines may start at one offset: the offset belongs to
// the last of them, the one whose text holds it.
SSourcePosition CSourceMap::Locate(size_t offset) const
{
    SSourcePosition position;
    auto after = std::upper_bound(m_LineStarts.begin(), m_LineStarts.end(), offset);
    if (after == m_LineStarts.begin())
    {
        return position;
    }
    position.line = m_FirstLine + static_cast<int>(after - m_LineStarts.begin()) - 1;
    position.column = static_cast<int>(offset - *(after - 1)) + 1;
    return position;
}

size_t CSourceMap::FileOffset(size_t offset) const
{
    auto after = std::upper_bound(m_LineStarts.begin(), m_LineStarts.end(), offset);
    if (after == m_LineStarts.begin())
    {
        return offset;
    }
    const size_t line = static_cast<size_t>(after - m_LineStarts.begin()) - 1;
    return m_FileOffsets[line] + (offset - m_LineStarts[line]);
}

}  // namespace QueryEvaluator_A7E3F1C2_4B8D_4E19_9F06_2D5C8B1A3E47
