// Record lines read straight from their bytes: the loader's fast path for the plain lines that
// make up nearly every table, on up to two threads.
#ifndef RAEVAL_RECORDLINES_H
#define RAEVAL_RECORDLINES_H

#include "common/stdafx.h"
#include "common/Execution.h"
#include "input/Lexer.h"
#include "table/Table.h"

#include <atomic>

namespace QueryEvaluator_A7E3F1C2_4B8D_4E19_9F06_2D5C8B1A3E47
{

// The line ends in [begin, end). The fast path counts every byte it reads before it reads
// it, to size the records of its lines, on one thread.
size_t CountLineEnds(const char* begin, const char* end);

// Reads the lines that the lexer hands out (CLexer::ReadLines) into records of one table, as
// long as they are plain: one field per column, separated by commas, with blanks, tabs and
// carriage returns around them; an int as an optional minus and digits within range; a
// char(N) as a quoted text without a NUL that fits the column's field (at most N bytes, fewer
// where the loader fits fields to their texts), or a name. Any other line (an
// empty one, a missing, surplus or empty field, a value out of range, anything else) is left,
// with the lines after it, to the loader's lexemes, which give it the records, errors and
// notes they always gave: a plain line reads as its lexemes would read it, so the table is the
// same either way. Records of a megabyte or more are all left to the lexemes.
class CRecordLineReader
{
public:
    // The table must outlive the reader; where execution allows, long runs of lines are split
    // over two threads.
    CRecordLineReader(CTable& table, const CExecution& execution);

    // Appends the records of the plain lines at the start of [begin, end), whole lines, to the
    // table, and says how many lines and bytes they took.
    CLexer::SLinesRead operator()(const char* begin, const char* end);

private:
    CLexer::SLinesRead ReadRun(const char* begin, const char* end);
    CLexer::SLinesRead ReadLines(const char* begin, const char* end, char* records, size_t count,
                                 const std::atomic<bool>* stop) const;
    CLexer::SLinesRead ReadOnTwoThreads(const char* begin, const char* split, const char* end,
                                        char* records, size_t firstLines, size_t count) const;
    const char* ReadLine(const char* line, char* record) const;
    static const char* ReadInt(const char* text, const SField& field, char* record);
    static const char* ReadText(const char* text, const SField& field, char* record);

    CTable& m_Table;
    CExecution m_Execution;
    size_t m_RecordSize;
    const CRecordLayout& m_Layout;
    // The window that the next call starts with: the last of a call whose lines were all plain.
    size_t m_Window;
};

}  // namespace QueryEvaluator_A7E3F1C2_4B8D_4E19_9F06_2D5C8B1A3E47

#endif
