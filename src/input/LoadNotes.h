// What the table loader saw that a run does not report: where each table and the loading
// ended, and, when asked, every field and record line that it read leniently.
#ifndef RAEVAL_LOADNOTES_H
#define RAEVAL_LOADNOTES_H

#include "common/stdafx.h"
#include "input/Lexer.h"
#include "input/SourceMap.h"

namespace QueryEvaluator_A7E3F1C2_4B8D_4E19_9F06_2D5C8B1A3E47
{

// One lenient read, placed at the lexeme it concerns (lexeme.offset counts from the start of
// the table section).
struct SLoadNote
{
    enum EKind
    {
        LENIENT_NUMBER,  // an int field whose text is more or less than a number: lexeme
        FEWER_FIELDS,    // a record line that ended early: fields given; placed at its end
        MORE_FIELDS,     // a field after the last column: lexeme, the first surplus field
    };
    EKind kind;
    SSourcePosition position;
    SLexeme lexeme{std::string(), LEXEME_NONE};
    size_t table = 0;  // in load order
    int column = 0;    // the field's column; FEWER_FIELDS: the fields given
    std::string field;
};

struct SLoadNotes
{
    // Set by the caller before loading: whether to collect the lenient reads. The rest is
    // always filled; it costs a few entries per table.
    bool lenient = false;

    // The place of each table's name in its header, in load order.
    std::vector<SSourcePosition> tables;
    // Where loading ended at a lexeme that cannot begin a table, before the end of the input;
    // line 0 when it ran to the end.
    SSourcePosition stop;
    SLexeme stopLexeme{std::string(), LEXEME_NONE};
    // With lenient and a stop: the number of the input's last line, so that the lines left
    // unread can be counted.
    int lastLine = 0;

    std::vector<SLoadNote> notes;
};

}  // namespace QueryEvaluator_A7E3F1C2_4B8D_4E19_9F06_2D5C8B1A3E47

#endif
