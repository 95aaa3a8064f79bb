#include "common/stdafx.h"
#include "input/TableLoader.h"
#include "input/RecordLines.h"

namespace QueryEvaluator_A7E3F1C2_4B8D_4E19_9F06_2D5C8B1A3E47
{

// A text left open would take the line end and the records below it into one field.
void CTableLoader::Load(std::vector<CTable*>& tables)
{
    m_Lexer.SetTextsEndWithTheirLine(true);
    ++m_Lexer;
    while (m_Lexer.IsKind(ELexemeKind::NAME))
    {
        // The slot comes first, so that nothing can fail once the list owns the table.
        tables.push_back(nullptr);
        CTable* table = tables.back() = new CTable(m_Lexer->text);
        const SSourceSpan name = m_Lexer.GetSpan();
        if (m_pObserver != nullptr)
        {
            m_pObserver->OnTable(name);
        }
        ++m_Lexer;
        ReadHeader(table, name);
        NarrowTexts(table);
        ReadRecords(table);
        table->ReleaseUnusedRecordMemory();
        m_Lexer.SetHighBytesAreWords(false);
        while (m_Lexer.IsPunctuation("\n"))
        {
            ++m_Lexer;
        }
    }
    if (m_pObserver != nullptr && !m_Lexer.AtEnd())
    {
        ObserveStop();
    }
}

// "(" column definitions ")" and whatever stands before the line end. Inside the parentheses a
// line end is a blank, so that an input ending there names the last lexeme of the header.
void CTableLoader::ReadHeader(CTable* table, const SSourceSpan& name)
{
    m_TableName = name;
    m_Lexer.SetLineEndsAreBlanks(true);
    if (!m_Lexer.Is("("))
    {
        m_Lexer.ThrowNotAsExpected("(");
    }
    NextInHeader();
    while (!m_Lexer.Is(")") && !m_Lexer.AtEnd())
    {
        ReadColumn(table);
        if (m_Lexer.Is(","))
        {
            NextInHeader();
        }
    }
    m_Lexer.SetLineEndsAreBlanks(false);
    m_Lexer.Expect(")");
    // In a record line, an unquoted word of bytes above 0x7F is read, not skipped: skipped,
    // it would cut a text such as Zoë silently.
    m_Lexer.SetHighBytesAreWords(true);
    SkipToNextLine();
}

// name "int" | name "char" "(" N ")". A column left out for want of a known type word would
// shift every field of its records into the wrong column, so any other type word, or none, is
// reported. The input ending after the name is left to the header's missing ")".
void CTableLoader::ReadColumn(CTable* table)
{
    const std::string name = m_Lexer->text;
    m_NameContext = m_Lexer.GetContext();
    const SSourceSpan before = m_LastEnd;
    const bool onNewLine =
        m_Lexer.GetSpan().position.line > before.position.line && !m_bLastWasComma;
    NextInHeader();
    if (m_Lexer.AtEnd())
    {
        return;
    }
    if (m_Lexer.Is("int"))
    {
        AddColumn(table, name, -1);
        NextInHeader();
        return;
    }
    if (!m_Lexer.Is("char"))
    {
        ReportIllegalType(name, before, onNewLine);
    }
    NextInHeader();
    if (!m_Lexer.Is("("))
    {
        m_Lexer.ThrowNotAsExpected("(");
    }
    NextInHeader();
    int length;
    if (ScanInteger(m_Lexer->text.c_str(), length) == SCAN_OUT_OF_RANGE)
    {
        throw Common::Exception(EErrorKind::LENGTH_OUT_OF_RANGE, {m_Lexer->text}, m_Lexer.GetSpan(),
                                m_Lexer.GetContext());
    }
    if (length < 0)
    {
        throw Common::Exception(EErrorKind::NEGATIVE_LENGTH, {name}, m_Lexer.GetSpan(),
                                m_Lexer.GetContext());
    }
    NextInHeader();
    if (!m_Lexer.Is(")"))
    {
        m_Lexer.ThrowNotAsExpected(")");
    }
    NextInHeader();
    AddColumn(table, name, length);
}

// A type word that is none. Where the column's name began a new line and no comma ended the line
// before, the header rather lacks its ')' there: the record below was read as its columns.
void CTableLoader::ReportIllegalType(const std::string& name, const SSourceSpan& before,
                                     bool onNewLine)
{
    if (onNewLine)
    {
        throw Common::Exception(EErrorKind::NOT_AS_EXPECTED, {")", name}, before, m_NameContext);
    }
    throw Common::Exception(EErrorKind::ILLEGAL_TYPE, {m_Lexer->text, name}, m_Lexer.GetSpan(),
                            m_Lexer.GetContext());
}

// Past the current lexeme of a header, noting where it ends.
void CTableLoader::NextInHeader()
{
    m_bLastWasComma = m_Lexer.IsPunctuation(",");
    m_LastEnd = m_Lexer.GetSpan();
    m_LastEnd.offset += m_LastEnd.length;
    m_LastEnd.position.column += static_cast<int>(m_LastEnd.length);
    m_LastEnd.length = 0;
    ++m_Lexer;
}

// An int column for a length below 0. Records too large are the fault of the header, not of
// the lexeme where the last column was added.
void CTableLoader::AddColumn(CTable* table, const std::string& name, int length)
{
    try
    {
        if (length < 0)
        {
            table->AddIntegerAttribute(name);
        }
        else
        {
            table->AddStringAttribute(name, length);
        }
    }
    catch (Common::Exception& error)
    {
        error.SetSpan(m_TableName);
        throw;
    }
}

// One record per line, fields separated by ",", up to an empty line or the end of the input.
// Missing and empty fields stay 0 or empty; surplus fields are ignored up to the line end
// without being looked at.
void CTableLoader::ReadRecords(CTable* table)
{
    // Plain lines read as their lexemes would, notes included (they give none), so the reader
    // serves one thread as well as two.
    CRecordLineReader plainLines(*table, m_Execution);
    const CLexer::LineReader lines = std::ref(plainLines);
    if (m_pObserver != nullptr)
    {
        m_pObserver->OnRecords(m_Lexer.GetSpan().position.line);
    }
    while (!AtLineEnd())
    {
        char* record = table->CreateRecord();
        table->Insert(record);
        const int count = table->GetAttributeCount();
        int given = count + 1;  // the fields the line gave; past the last column, more follow
        for (int i = 0; i < count; ++i)
        {
            if (!m_Lexer.IsPunctuation(","))
            {
                ReadField(table, i, record);
                ObserveNumber(table->GetAttribute(i), i);
                ++m_Lexer;
            }
            if (AtLineEnd())
            {
                given = i + 1;
                break;
            }
            if (!m_Lexer.IsPunctuation(","))
            {
                ReportNotSeparator(*table, i);
            }
            ++m_Lexer;
            if (AtLineEnd())
            {
                given = std::min(i + 2, count);
                break;
            }
        }
        ObserveRecordEnd(table, given);
        SkipToNextLine(&lines);
    }
}

// After a field's text stands neither a "," nor the line end: the rest of an unquoted text with
// a blank, the fraction of a number, the "(" of a header with no empty line above it. It would
// be dropped with the rest of the line, so it is reported as Expect reports a lexeme out of
// place; a quoted "," is a text, not the separator. The hints need the field's column.
void CTableLoader::ReportNotSeparator(const CTable& table, int column)
{
    SErrorContext context = m_Lexer.GetContext();
    context.schemas = {SchemaNoteOf(table)};
    context.columnType = table.GetAttribute(column)->GetTypeName();
    throw Common::Exception(EErrorKind::NOT_AS_EXPECTED, {",", m_Lexer->text},
                            m_Lexer.GetMissingSpan(), std::move(context));
}

// Past the next line end, or to the end of the input; with a reader of lines, also past the
// lines after it that the reader reads.
void CTableLoader::SkipToNextLine(const CLexer::LineReader* lines)
{
    while (!AtLineEnd())
    {
        ++m_Lexer;
    }
    if (!m_Lexer.AtEnd())
    {
        while (lines != nullptr && m_Lexer.ReadLines(*lines) > 0)
        {
        }
        ++m_Lexer;
    }
}

// Before the first record: a field of 1 byte holds the empty text, which a field left out
// reads as.
void CTableLoader::NarrowTexts(CTable* table) const
{
    for (int i = 0; m_bFitTexts && i < table->GetAttributeCount(); ++i)
    {
        if (table->GetAttribute(i)->GetType() == TYPE_STRING)
        {
            table->SetFieldSize(i, 1);
        }
    }
}

// Each widening copies the records read so far. Widened to the text's own length while they
// are few, a field fits the longest text closely, which in most tables comes within the first
// lines; after that it doubles at least, so that texts that grow line by line copy the records
// a few times, not once a line.
void CTableLoader::WidenFor(CTable* table, int column, size_t length) const
{
    const size_t kFewRecords = 4096;
    const CAttribute* attribute = table->GetAttribute(column);
    const size_t declared = static_cast<size_t>(attribute->GetDeclaredSize());
    size_t size = length + 1;
    if (table->GetRecordCount() > kFewRecords)
    {
        size = std::max(size, std::min(declared, 2 * static_cast<size_t>(attribute->GetSize())));
    }
    table->SetFieldSize(column, size);
}

// The record is the table's last; widening a field moves it, and record follows.
void CTableLoader::ReadField(CTable* table, int column, char*& record)
{
    const CAttribute* attribute = table->GetAttribute(column);
    const std::string& text = m_Lexer->text;
    const size_t length = std::strlen(text.c_str());
    if (attribute->GetType() == TYPE_STRING &&
        length >= static_cast<size_t>(attribute->GetSize()) &&
        length < static_cast<size_t>(attribute->GetDeclaredSize()))
    {
        WidenFor(table, column, length);
        record = table->GetRecords().back();
    }
    if (attribute->ParseTo(record, text.c_str()))
    {
        if (m_pObserver != nullptr && text.find('\0') != std::string::npos)
        {
            m_pObserver->OnTextCut(*m_Lexer, m_Lexer.GetSpan());
        }
        return;
    }
    if (attribute->GetType() == TYPE_INT)
    {
        throw Common::Exception(EErrorKind::FIELD_OUT_OF_RANGE, {text}, m_Lexer.GetSpan(),
                                m_Lexer.GetContext());
    }
    throw Common::Exception(EErrorKind::VALUE_TOO_LONG, {text, attribute->GetNameRef()},
                            m_Lexer.GetSpan(), m_Lexer.GetContext());
}

// Observations

// The lexeme where loading stopped cannot begin a table; the lines after it are counted,
// which reads the rest of the input.
void CTableLoader::ObserveStop()
{
    const SLexeme lexeme = *m_Lexer;
    const SSourceSpan span = m_Lexer.GetSpan();
    m_pObserver->OnStop(lexeme, span, m_Lexer.SkipToEnd());
}

// An int field that is not exactly an optional sign and digits was read as far as it makes a
// number, or as 0.
void CTableLoader::ObserveNumber(const CAttribute* attribute, int column)
{
    if (m_pObserver == nullptr || attribute->GetType() != TYPE_INT)
    {
        return;
    }
    const std::string& text = m_Lexer->text;
    const size_t digits = !text.empty() && (text[0] == '-' || text[0] == '+') ? 1 : 0;
    const bool exact =
        digits < text.size() && text.find_first_not_of("0123456789", digits) == std::string::npos;
    if (!exact)
    {
        m_pObserver->OnLenientNumber(column, *m_Lexer, m_Lexer.GetSpan());
    }
}

// The lexeme after a record's fields: the line end, or what the loader skips up to it.
void CTableLoader::ObserveRecordEnd(const CTable* table, int given)
{
    if (m_pObserver == nullptr)
    {
        return;
    }
    if (AtLineEnd())
    {
        if (given < table->GetAttributeCount())
        {
            m_pObserver->OnFewerFields(given, m_Lexer.GetSpan());
        }
        return;
    }
    // Anything but a comma after a field is reported before this; what stands here is the first
    // surplus field.
    m_pObserver->OnMoreFields(given - 1, *m_Lexer, m_Lexer.GetSpan());
}

}  // namespace QueryEvaluator_A7E3F1C2_4B8D_4E19_9F06_2D5C8B1A3E47
