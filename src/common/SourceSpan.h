// Places in an input file: where an error or a warning was seen.
#ifndef RAEVAL_SOURCESPAN_H
#define RAEVAL_SOURCESPAN_H

#include "common/stdafx.h"

namespace Common_5D0C2B4E_93A1_4F6B_8E27_1C9A4D3B7E60
{

// A line and a column of an input file, both from 1; columns count bytes, as compilers do.
// Line 0 means that the place is not known.
struct SSourcePosition
{
    int line = 0;
    int column = 0;
};

// The bytes of a file that something concerns: the file as reports name it, where the bytes
// start (their byte offset from the file's start, and the same place as a line and a column)
// and how many there are. A span of length 0 is a place between two bytes, such as just after
// the last lexeme of an input that ended too early. A span without a position concerns the
// file as a whole, or nothing of it.
struct SSourceSpan
{
    std::string file;
    size_t offset = 0;
    SSourcePosition position;
    size_t length = 0;

    bool IsPlaced() const { return position.line > 0; }
};

}  // namespace Common_5D0C2B4E_93A1_4F6B_8E27_1C9A4D3B7E60

namespace QueryEvaluator_A7E3F1C2_4B8D_4E19_9F06_2D5C8B1A3E47
{
using Common::SSourcePosition;
using Common::SSourceSpan;
}  // namespace QueryEvaluator_A7E3F1C2_4B8D_4E19_9F06_2D5C8B1A3E47

#endif
