// Where a byte of a text that was put together from lines of the input file stood in that file.
#ifndef RAEVAL_SOURCEMAP_H
#define RAEVAL_SOURCEMAP_H

#include "common/stdafx.h"

namespace QueryEvaluator_A7E3F1C2_4B8D_4E19_9F06_2D5C8B1A3E47
{

// A line and a column of the input file, both from 1; columns count bytes, as compilers do.
// Line 0 means that the place is not known.
struct SSourcePosition
{
    int line = 0;
    int column = 0;
};

// The query block is read as its lines joined without their line ends; the map turns an offset
// into that joined text back into the line and column of the file.
class CSourceMap
{
public:
    // The next line of the file, which starts at offset start of the joined text.
    void AddLine(size_t start) { m_LineStarts.push_back(start); }
    // The place of the joined text's byte at offset: past the last line's end, the place just
    // after it. Unknown when no line was added.
    SSourcePosition Locate(size_t offset) const;
    // The lines added, and where line i (from 1) starts in the joined text.
    int GetLineCount() const { return static_cast<int>(m_LineStarts.size()); }
    size_t GetLineStart(int line) const { return m_LineStarts[static_cast<size_t>(line - 1)]; }

private:
    std::vector<size_t> m_LineStarts;
};

}  // namespace QueryEvaluator_A7E3F1C2_4B8D_4E19_9F06_2D5C8B1A3E47

#endif
