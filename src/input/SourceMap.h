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
    // The number of the file's line that the first line added stands on; 1 unless set. A query
    // typed in a session, or read from the middle of a file, starts further down.
    void SetFirstLine(int line) { m_FirstLine = line; }
    int GetFirstLine() const { return m_FirstLine; }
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
    // The lines added, and where the file's line number line starts in the joined text: line
    // runs from GetFirstLine() to GetLastLine().
    int GetLineCount() const { return static_cast<int>(m_LineStarts.size()); }
    int GetLastLine() const { return m_FirstLine + GetLineCount() - 1; }
    size_t GetLineStart(int line) const
    {
        return m_LineStarts[static_cast<size_t>(line - m_FirstLine)];
    }

private:
    std::vector<size_t> m_LineStarts;
    std::vector<size_t> m_FileOffsets;
    int m_FirstLine = 1;
};

}  // namespace QueryEvaluator_A7E3F1C2_4B8D_4E19_9F06_2D5C8B1A3E47

#endif
