// The kinds of error that end a run, and the one table that says how each is reported: the
// unit and the line that its five-line report names, and the template of its message.
//
// The unit and the line are fixed parts of the report format that scripts match on. They are
// neither lines of the input file nor of any source file: a row keeps them as they are when
// code moves.
#ifndef RAEVAL_ERRORKINDS_H
#define RAEVAL_ERRORKINDS_H

#include "common/stdafx.h"

namespace Common_5D0C2B4E_93A1_4F6B_8E27_1C9A4D3B7E60
{

enum class EErrorKind
{
    // Files and memory.
    FILE_NOT_FOUND,     // the file name
    SAME_FILE,          // the output's name
    FILE_NOT_WRITABLE,  // the file name; it could not be opened for writing
    WRITE_FAILED,       // the file name; writing it failed later
    NO_MEMORY,
    // The table section.
    NEGATIVE_LENGTH,       // the column
    LENGTH_OUT_OF_RANGE,   // the N of char(N)
    ILLEGAL_TYPE,          // the type word, the column
    FIELD_OUT_OF_RANGE,    // the int field
    VALUE_TOO_LONG,        // the text, the column
    UNCLOSED_TEXT,         // the text up to the line end
                           // The query.
    NESTED_TOO_DEEP,       // the deepest nesting allowed
    ILLEGAL_TABLE,         // the name
    TOO_MANY_NAMES,        // the table renamed
    ILLEGAL_ATTRIBUTE,     // the name
    ILLEGAL_OPERATOR,      // the keyword
    OPERAND_OUT_OF_RANGE,  // the number
                           // A lexeme out of place, in either.
    NOT_AS_EXPECTED,       // the lexeme expected, the one found
                           // The algebra, on schemas.
    INCOMPATIBLE_TABLES,   // the two operands' names
    RECORD_TOO_LARGE       // the table, the largest record size
};

// How a kind is reported. The template's "%s" stand for the error's arguments, in order.
struct SErrorKindInfo
{
    EErrorKind kind;
    const char* unit;
    int line;
    const char* format;
};

const SErrorKindInfo& InfoOf(EErrorKind kind);

}  // namespace Common_5D0C2B4E_93A1_4F6B_8E27_1C9A4D3B7E60

#endif
