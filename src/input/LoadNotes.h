// What the table loader reads leniently, and where it stops: a run reports neither, so the
// diagnostics that tell them observe the loader. A plain run attaches no observer.
#ifndef RAEVAL_LOADNOTES_H
#define RAEVAL_LOADNOTES_H

#include "common/stdafx.h"
#include "common/SourceSpan.h"
#include "input/Lexer.h"

namespace QueryEvaluator_A7E3F1C2_4B8D_4E19_9F06_2D5C8B1A3E47
{

// Told by the loader as it reads; tables are numbered in load order, from 0. Lines read
// straight from their bytes (RecordLines.h) are plain: they hold nothing to tell.
class CLoadObserver
{
public:
    virtual ~CLoadObserver() = default;
    // A table's header begins; name is its name's span.
    virtual void OnTable(const SSourceSpan& name) = 0;
    // The table's records begin on line, in the file's numbering. Each record takes one whole
    // line and the lines of a table's records follow each other, so its record i stands on
    // line + i, whichever way the line was read.
    virtual void OnRecords(int line) = 0;
    // An int field of the column whose text is more or less than a number, read as far as it
    // makes one, or as 0.
    virtual void OnLenientNumber(int column, const SLexeme& field, const SSourceSpan& span) = 0;
    // A record line that ended after given fields, fewer than the columns; span: its end.
    virtual void OnFewerFields(int given, const SSourceSpan& span) = 0;
    // A field after the last column, the first surplus one; column: the last column.
    virtual void OnMoreFields(int column, const SLexeme& field, const SSourceSpan& span) = 0;
    // A field whose text holds a NUL byte, which ends it: the field keeps what stands before.
    virtual void OnTextCut(const SLexeme& field, const SSourceSpan& span) = 0;
    // Loading ended at a lexeme that cannot begin a table, before the end of the input.
    // lastLine is the number of the input's last line, so that the lines left unread can be
    // counted; to count it, the rest of the input is read.
    virtual void OnStop(const SLexeme& lexeme, const SSourceSpan& span, int lastLine) = 0;
};

// One lenient read, at the lexeme it concerns.
struct SLoadNote
{
    enum EKind
    {
        LENIENT_NUMBER,  // an int field whose text is more or less than a number: lexeme
        FEWER_FIELDS,    // a record line that ended early: fields given; placed at its end
        MORE_FIELDS,     // a field after the last column: lexeme, the first surplus field
        TEXT_CUT,        // a text that a NUL byte ends early: lexeme
    };
    EKind kind;
    SSourceSpan span;
    SLexeme lexeme;
    size_t table = 0;  // in load order
    int column = 0;    // the field's column; FEWER_FIELDS: the fields given
};

// Everything the loader told, kept for the diagnostics.
class CLoadNotes : public CLoadObserver
{
public:
    void OnTable(const SSourceSpan& name) override { tables.push_back(name); }
    void OnRecords(int line) override { recordLines.push_back(line); }
    void OnLenientNumber(int column, const SLexeme& field, const SSourceSpan& span) override
    {
        Add(SLoadNote::LENIENT_NUMBER, column, field, span);
    }
    void OnFewerFields(int given, const SSourceSpan& span) override
    {
        Add(SLoadNote::FEWER_FIELDS, given, SLexeme(), span);
    }
    void OnMoreFields(int column, const SLexeme& field, const SSourceSpan& span) override
    {
        Add(SLoadNote::MORE_FIELDS, column, field, span);
    }
    void OnTextCut(const SLexeme& field, const SSourceSpan& span) override
    {
        Add(SLoadNote::TEXT_CUT, 0, field, span);
    }
    void OnStop(const SLexeme& lexeme, const SSourceSpan& span, int last) override
    {
        stopLexeme = lexeme;
        stop = span;
        lastLine = last;
    }

    // The span of each table's name in its header, in load order.
    std::vector<SSourceSpan> tables;
    // The line of each table's first record, in load order (OnRecords).
    std::vector<int> recordLines;
    // Where loading ended at a lexeme that cannot begin a table; unplaced when it ran to the
    // end of the input.
    SSourceSpan stop;
    SLexeme stopLexeme;
    int lastLine = 0;
    std::vector<SLoadNote> notes;

private:
    void Add(SLoadNote::EKind kind, int column, const SLexeme& lexeme, const SSourceSpan& span)
    {
        const size_t table = tables.empty() ? 0 : tables.size() - 1;
        notes.push_back(SLoadNote{kind, span, lexeme, table, column});
    }
};

}  // namespace QueryEvaluator_A7E3F1C2_4B8D_4E19_9F06_2D5C8B1A3E47

#endif
