#include "common/stdafx.h"
#include "input/TableLoader.h"
#include "cli/QueryEvaluator.h"
#include "input/RecordLines.h"
#include "common/ReportLines.h"

namespace QueryEvaluator_A7E3F1C2_4B8D_4E19_9F06_2D5C8B1A3E47
{

namespace
{
const char kFile[] = "QueryEvaluator";

// A text left open would take the line end and the records below it into one field.
void ReportUnclosedText(const std::string& text)
{
    throw CQueryEvaluator::Exception_UnclosedText(kFile, "", ReportLine::kUnclosedText,
                                                  text.c_str());
}
}  // namespace

void CTableLoader::Load(std::vector<CTable*>& tables)
{
    m_Lexer.SetUnclosedTextReport(&ReportUnclosedText);
    ++m_Lexer;
    while (!m_Lexer.AtEnd() && *m_Lexer == LEXEME_NAME)
    {
        // The slot comes first, so that nothing can fail once the list owns the table.
        tables.push_back(nullptr);
        CTable* table = tables.back() = new CTable(m_Lexer->text);
        if (m_pNotes != nullptr)
        {
            m_pNotes->tables.push_back(m_Lexer.GetPosition());
        }
        ++m_Lexer;
        ReadHeader(table);
        ReadRecords(table);
        while (!m_Lexer.PastEnd() && AtPunctuation("\n"))
        {
            ++m_Lexer;
        }
    }
    if (m_pNotes != nullptr && !m_Lexer.PastEnd())
    {
        NoteStop();
    }
}

// "(" column definitions ")" and whatever stands before the line end.
void CTableLoader::ReadHeader(CTable* table)
{
    ExpectInHeader("(");
    while (*m_Lexer != ")" && !m_Lexer.PastEnd())
    {
        ReadColumn(table);
        if (*m_Lexer == ",")
        {
            NextInHeader();
        }
    }
    m_Lexer.Expect(")");
    SkipToNextLine();
}

// name "int" | name "char" "(" N ")". A column left out for want of a known type word would
// shift every field of its records into the wrong column, so any other type word, or none, is
// reported. The input ending after the name is left to the header's missing ")".
void CTableLoader::ReadColumn(CTable* table)
{
    std::string name = m_Lexer->text;
    NextInHeader();
    if (m_Lexer.PastEnd())
    {
        return;
    }
    if (*m_Lexer == "int")
    {
        table->AddIntegerAttribute(name);
        NextInHeader();
    }
    else if (*m_Lexer == "char")
    {
        NextInHeader();
        ExpectInHeader("(");
        int length;
        if (ScanInteger(m_Lexer->text.c_str(), length) == SCAN_OUT_OF_RANGE)
        {
            throw CQueryEvaluator::Exception_IllegalNumber(kFile, "", ReportLine::kLengthOutOfRange,
                                                           m_Lexer->text.c_str());
        }
        if (length < 0)
        {
            throw CQueryEvaluator::Exception_IllegalLength(kFile, "", ReportLine::kIllegalLength,
                                                           name.c_str());
        }
        NextInHeader();
        ExpectInHeader(")");
        table->AddStringAttribute(name, length);
    }
    else
    {
        throw CQueryEvaluator::Exception_IllegalType(kFile, "", ReportLine::kIllegalType,
                                                     m_Lexer->text.c_str(), name.c_str());
    }
}

void CTableLoader::NextInHeader()
{
    ++m_Lexer;
    SkipLineEnds();
}

void CTableLoader::ExpectInHeader(const char* text)
{
    m_Lexer.Expect(text);
    SkipLineEnds();
}

// Line ends inside a header's parentheses are blanks.
void CTableLoader::SkipLineEnds()
{
    while (!m_Lexer.PastEnd() && AtPunctuation("\n"))
    {
        ++m_Lexer;
    }
}

// One record per line, fields separated by ",", up to an empty line or the end of the input.
// Missing and empty fields stay 0 or empty; surplus fields are ignored up to the line end
// without being looked at.
void CTableLoader::ReadRecords(CTable* table)
{
    CRecordLineReader plainLines(*table, m_Execution);
    const CLexer::LineReader lines = std::ref(plainLines);
    const bool fast = m_Execution.IsParallel() && !m_bLenient;
    while (!m_Lexer.PastEnd() && !AtPunctuation("\n"))
    {
        char* record = table->CreateRecord();
        table->Insert(record);
        const int count = table->GetAttributeCount();
        int given = count + 1;  // the fields the line gave; past the last column, more follow
        for (int i = 0; i < count; ++i)
        {
            if (!AtPunctuation(","))
            {
                ReadField(table->GetAttribute(i), record);
                if (m_bLenient)
                {
                    NoteNumber(table->GetAttribute(i), i);
                }
                ++m_Lexer;
            }
            if (m_Lexer.PastEnd() || AtPunctuation("\n"))
            {
                given = i + 1;
                break;
            }
            if (!AtPunctuation(","))
            {
                ReportNotSeparator();
                break;
            }
            ++m_Lexer;
            if (m_Lexer.PastEnd() || AtPunctuation("\n"))
            {
                given = std::min(i + 2, count);
                break;
            }
        }
        if (m_bLenient)
        {
            NoteRecordEnd(table, given);
        }
        SkipToNextLine(fast ? &lines : nullptr);
    }
}

// After a field's text stands neither a "," nor the line end: the rest of an unquoted text with
// a blank, the fraction of a number, the "(" of a header with no empty line above it. It would
// be dropped with the rest of the line, so it is reported as Expect reports a lexeme out of
// place. Expect compares texts only, and would take a quoted "," for the separator.
void CTableLoader::ReportNotSeparator()
{
    if (*m_Lexer == LEXEME_STRING)
    {
        throw CLexer::Exception_NotAsExpected("Lexer", "", ReportLine::kNotAsExpected, ",",
                                              m_Lexer->text.c_str());
    }
    m_Lexer.Expect(",");
}

// Past the next line end, or to the end of the input; with a reader of lines, also past the
// lines after it that the reader reads.
void CTableLoader::SkipToNextLine(const CLexer::LineReader* lines)
{
    while (!m_Lexer.PastEnd() && !AtPunctuation("\n"))
    {
        ++m_Lexer;
    }
    if (!m_Lexer.PastEnd())
    {
        while (lines != nullptr && m_Lexer.ReadLines(*lines) > 0)
        {
        }
        ++m_Lexer;
    }
}

// Punctuation only: a quoted "," or line end is a field's text, not a separator.
bool CTableLoader::AtPunctuation(const char* text)
{
    return *m_Lexer == LEXEME_PUNCTUATION && *m_Lexer == text;
}

void CTableLoader::ReadField(CAttribute* attribute, char* record)
{
    const std::string& text = m_Lexer->text;
    if (attribute->ParseTo(record, text.c_str()))
    {
        return;
    }
    if (attribute->GetType() == TYPE_INT)
    {
        throw CQueryEvaluator::Exception_IllegalNumber(kFile, "", ReportLine::kFieldOutOfRange,
                                                       text.c_str());
    }
    throw CQueryEvaluator::Exception_ValueTooLong(kFile, "", ReportLine::kValueTooLong,
                                                  text.c_str(), attribute->GetNameRef().c_str());
}

// Notes

// The lexeme where loading stopped cannot begin a table; with lenient notes, the lines after it
// are counted, which reads the rest of the input.
void CTableLoader::NoteStop()
{
    m_pNotes->stop = m_Lexer.GetPosition();
    m_pNotes->stopLexeme = *m_Lexer;
    if (m_bLenient)
    {
        m_pNotes->lastLine = m_Lexer.SkipToEnd();
    }
}

void CTableLoader::AddNote(SLoadNote::EKind kind, int column)
{
    SLoadNote note;
    note.kind = kind;
    note.position = m_Lexer.GetPosition();
    note.lexeme = *m_Lexer;
    note.table = m_pNotes->tables.size() - 1;
    note.column = column;
    note.field = m_Field;
    m_pNotes->notes.push_back(std::move(note));
}

// An int field that is not exactly an optional sign and digits was read as far as it makes a
// number, or as 0.
void CTableLoader::NoteNumber(const CAttribute* attribute, int column)
{
    const std::string& text = m_Lexer->text;
    m_Field = text;
    if (attribute->GetType() != TYPE_INT)
    {
        return;
    }
    const size_t digits = !text.empty() && (text[0] == '-' || text[0] == '+') ? 1 : 0;
    const bool exact =
        digits < text.size() && text.find_first_not_of("0123456789", digits) == std::string::npos;
    if (!exact)
    {
        AddNote(SLoadNote::LENIENT_NUMBER, column);
    }
}

// The lexeme after a record's fields: the line end, or what the loader skips up to it.
void CTableLoader::NoteRecordEnd(const CTable* table, int given)
{
    const int count = table->GetAttributeCount();
    if (m_Lexer.PastEnd() || AtPunctuation("\n"))
    {
        if (given < count)
        {
            SLoadNote note;
            note.kind = SLoadNote::FEWER_FIELDS;
            note.position = m_Lexer.PastEnd() ? m_Lexer.GetEndPosition() : m_Lexer.GetPosition();
            note.table = m_pNotes->tables.size() - 1;
            note.column = given;
            m_pNotes->notes.push_back(std::move(note));
        }
        return;
    }
    // Anything but a comma after a field is reported before this; what stands here is the first
    // surplus field.
    AddNote(SLoadNote::MORE_FIELDS, given - 1);
}

}  // namespace QueryEvaluator_A7E3F1C2_4B8D_4E19_9F06_2D5C8B1A3E47
