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
    // Reads from lexer, which must stand before the table section's first lexeme. With notes,
    // the loader also fills them (LoadNotes.h); they must outlive the loader. Where execution
    // allows parallel work, and no lenient reads are to be noted, plain record lines are read
    // straight from their bytes (RecordLines.h), on up to two threads; the tables are the same.
    explicit CTableLoader(CLexer& lexer, SLoadNotes* notes = nullptr,
                          const CExecution& execution = CExecution())
        : m_Lexer(lexer),
          m_pNotes(notes),
          m_bLenient(notes != nullptr && notes->lenient),
          m_Execution(execution)
    {
    }
    CTableLoader(const CTableLoader&) = delete;
    CTableLoader& operator=(const CTableLoader&) = delete;

    // Appends each table to tables as soon as it is created, so that the caller owns it even
    // when a later line raises an error (the report kinds of CQueryEvaluator and CLexer). Leaves
    // the lexer reporting quoted texts that do not close on their line.
    void Load(std::vector<CTable*>& tables);

private:
    void ReadHeader(CTable* table);
    void ReadColumn(CTable* table);
    void NextInHeader();
    void ExpectInHeader(const char* text);
    void SkipLineEnds();
    void ReadRecords(CTable* table);
    void ReadField(CAttribute* attribute, char* record);
    void ReportNotSeparator();
    void SkipToNextLine(const CLexer::LineReader* lines = nullptr);
    bool AtPunctuation(const char* text);
    void NoteStop();
    void NoteNumber(const CAttribute* attribute, int column);
    void NoteRecordEnd(const CTable* table, int given);
    void AddNote(SLoadNote::EKind kind, int column);

    CLexer& m_Lexer;
    SLoadNotes* m_pNotes;
    // Whether lenient reads are noted: a test per field, nothing more, when they are not.
    bool m_bLenient;
    CExecution m_Execution;
    std::string m_Field;
};

}  // namespace QueryEvaluator_A7E3F1C2_4B8D_4E19_9F06_2D5C8B1A3E47

#endif
