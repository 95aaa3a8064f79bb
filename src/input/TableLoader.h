// The table loader: reads the table section of the input into tables.
#ifndef RAEVAL_TABLELOADER_H
#define RAEVAL_TABLELOADER_H

#include "common/stdafx.h"
#include "common/Execution.h"
#include "input/Lexer.h"
#include "input/LoadNotes.h"
#include "table/Table.h"

namespace QueryEvaluator_A7E3F1C2_4B8D_4E19_9F06_2D5C8B1A3E47
{

// Tables separated by empty lines, each a header line "name(column type, ...)" and one record
// per line, fields separated by ",". Inside a header's parentheses a line end is a blank, so a
// long header may span lines. Loading ends at the end of the input or at a line that does not
// begin with a name.
//
// Nothing is loaded other than the file says: a column type other than "int" and "char(N)", a
// quoted text that does not close on its line, and a field's text followed by anything but a
// ",", the line end or the end of the input are reported. What stays lenient: missing fields
// (0 or empty), surplus fields (ignored up to the line end), a text in an int column (0).
class CTableLoader
{
public:
    // Reads from lexer, which must stand before the table section's first lexeme. An observer,
    // when given, is told every lenient read and where loading stopped; it must outlive the
    // loader. Where execution allows parallel work, plain record lines are read straight from
    // their bytes (RecordLines.h), on up to two threads; the tables are the same.
    explicit CTableLoader(CLexer& lexer, CLoadObserver* observer = nullptr,
                          const CExecution& execution = CExecution())
        : m_Lexer(lexer), m_pObserver(observer), m_Execution(execution)
    {
    }
    CTableLoader(const CTableLoader&) = delete;
    CTableLoader& operator=(const CTableLoader&) = delete;

    // With true, each char(N) column starts in a field of 1 byte, the empty text's, and widens as
    // longer texts come: its field holds the longest text loaded, not N bytes. Columns' types
    // stay as declared; a text longer than N is an error either way. With false, as a new
    // loader reads, every field has its declared size.
    void FitTexts(bool fit) { m_bFitTexts = fit; }
    // Appends each table to tables as soon as it is created, so that the caller owns it even
    // when a later line raises an error. Leaves the lexer ending quoted texts with their line.
    void Load(std::vector<CTable*>& tables);

private:
    void ReadHeader(CTable* table, const SSourceSpan& name);
    void ReadColumn(CTable* table);
    void NextInHeader();
    [[noreturn]] void ReportIllegalType(const std::string& name, const SSourceSpan& before,
                                        bool onNewLine);
    void AddColumn(CTable* table, const std::string& name, int length);
    void ReadRecords(CTable* table);
    void ReadField(CTable* table, int column, char*& record);
    void NarrowTexts(CTable* table) const;
    void WidenFor(CTable* table, int column, size_t length) const;
    [[noreturn]] void ReportNotSeparator(const CTable& table, int column);
    void SkipToNextLine(const CLexer::LineReader* lines = nullptr);
    bool AtLineEnd() const { return m_Lexer.AtEnd() || m_Lexer.IsPunctuation("\n"); }
    void ObserveStop();
    void ObserveNumber(const CAttribute* attribute, int column);
    void ObserveRecordEnd(const CTable* table, int given);

    CLexer& m_Lexer;
    CLoadObserver* m_pObserver;
    CExecution m_Execution;
    bool m_bFitTexts = false;
    // The span of the name of the table whose header is read: a header whose columns add up to
    // records too large is reported there.
    SSourceSpan m_TableName;
    // Where the header's lexeme before the current one ends, and whether it was a comma.
    SSourceSpan m_LastEnd;
    bool m_bLastWasComma = false;
    // What an error knows of the name of the column being read.
    SErrorContext m_NameContext;
};

}  // namespace QueryEvaluator_A7E3F1C2_4B8D_4E19_9F06_2D5C8B1A3E47

#endif
