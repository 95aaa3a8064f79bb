// The table loader: reads the table section of the input into tables.
#ifndef RAEVAL_TABLELOADER_H
#define RAEVAL_TABLELOADER_H

#include "stdafx.h"
#include "Lexer.h"
#include "LoadNotes.h"
#include "Table.h"

namespace QueryEvaluator_A7E3F1C2_4B8D_4E19_9F06_2D5C8B1A3E47
{

// Tables separated by empty lines, each a header line "name(column type, ...)" and one record
// per line, fields separated by ",". Loading ends at the end of the input or at a line that
// does not begin with a name.
class CTableLoader
{
public:
    // Reads from lexer, which must stand before the table section's first lexeme. With notes,
    // the loader also fills them (LoadNotes.h); they must outlive the loader.
    explicit CTableLoader(CLexer& lexer, SLoadNotes* notes = nullptr)
        : m_Lexer(lexer), m_pNotes(notes), m_bLenient(notes != nullptr && notes->lenient)
    {
    }
    CTableLoader(const CTableLoader&) = delete;
    CTableLoader& operator=(const CTableLoader&) = delete;

    // Appends each table to tables as soon as it is created, so that the caller owns it even
    // when a later line raises an error (the report kinds of CQueryEvaluator and CLexer).
    void Load(std::vector<CTable*>& tables);

private:
    void ReadHeader(CTable* table);
    void ReadColumn(CTable* table);
    void ReadRecords(CTable* table);
    void ReadField(CAttribute* attribute, char* record);
    void SkipToNextLine();
    bool AtPunctuation(const char* text);
    void NoteStop();
    void NoteNumber(const CAttribute* attribute, int column);
    void NoteRecordEnd(const CTable* table, int given);
    void AddNote(SLoadNote::EKind kind, int column);

    CLexer& m_Lexer;
    SLoadNotes* m_pNotes;
    // Whether lenient reads are noted: a test per field, nothing more, when they are not.
    bool m_bLenient;
    std::string m_Field;
};

}  // namespace QueryEvaluator_A7E3F1C2_4B8D_4E19_9F06_2D5C8B1A3E47

#endif
