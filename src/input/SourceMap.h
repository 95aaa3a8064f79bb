// Where a byte of a text that was put together from lines of the input file stood in that file.
#ifndef RAEVAL_SOURCEMAP_H
#define RAEVAL_SOURCEMAP_H

#include "common/stdafx.h"
#include "common/SourceSpan.h"

namespace QueryEvaluator_A7E3F1C2_4B8D_4E19_9F06_2D5C8B1A3E47
{

// The query block is read as its lines joined without their line ends; the map turns an offset
// into that joined text back into the line, the column and the byte offset of the file.
class CSourceMap
{
public:
    // The next line of the file, which starts at offset start of the joined text and at
    // fileOffset of the file.
    void AddLine(size_t start, size_t fileOffset)
    {
        m_LineStarts.push_back(start);
        m_FileOffsets.push_back(fileOffset);
    }
    // The place of the joined text's byte at offset: past the last line's end, the place just
    // after it. Unknown when no line was added.
    SSourcePosition Locate(size_t offset) const;
    // The file's byte offset of the joined text's byte at offset; offset itself when no line
    // was added.
    size_t FileOffset(size_t offset) const;
    // The lines added, and where line i (from 1) starts in the joined text.
    int GetLineCount() const { return static_cast<int>(m_LineStarts.size()); }
    size_t GetLineStart(int line) const { return m_LineStarts[static_cast<size_t>(line - 1)]; }

private:
    std::vector<size_t> m_LineStarts;
    std::vector<size_t> m_FileOffsets;
};

}  // namespace QueryEvaluator_A7E3F1C2_4B8D_4E19_9F06_2D5C8B1A3E47

#endif
