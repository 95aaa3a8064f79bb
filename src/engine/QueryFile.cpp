#include "common/stdafx.h"
#include "engine/QueryFile.h"
#include "input/Lexer.h"
#include "plan/PlanRewrite.h"
#include "plan/QueryParser.h"
#include "input/TableLoader.h"

namespace QueryEvaluator_A7E3F1C2_4B8D_4E19_9F06_2D5C8B1A3E47
{

CQueryFile::~CQueryFile()
{
    for (CTable* table : m_Tables)
    {
        delete table;
    }
}

void CQueryFile::Read(std::istream& input, const CExecution& execution)
{
    ReadQueryText(input);
    CLexer lexer(&input);
    lexer.SetFirstLine(m_TableSectionLine);
    try
    {
        CTableLoader(lexer, &m_LoadNotes, execution).Load(m_Tables);
    }
    catch (const CTable::Exception_RecordTooLarge&)
    {
        NoteLoadFault(lexer, true);
        throw;
    }
    catch (const Common::Exception&)
    {
        NoteLoadFault(lexer, false);
        throw;
    }
}

// Every line up to the first empty one, joined without separators. A carriage return ending a
// line is dropped, so files with CRLF line ends read the same.
void CQueryFile::ReadQueryText(std::istream& input)
{
    std::string line;
    while (std::getline(input, line))
    {
        ++m_TableSectionLine;
        if (!line.empty() && line.back() == '\r')
        {
            line.pop_back();
        }
        if (line.empty())
        {
            break;
        }
        m_QueryMap.AddLine(m_Query.size());
        m_Query += line;
    }
}

// Where a report comes from is noted for the diagnostics, and so is text after the query.
void CQueryFile::BuildPlan()
{
    for (const CTable* table : m_Tables)
    {
        m_Plan.AddInput(*table);
    }
    std::istringstream text(m_Query);
    CLexer lexer(&text);
    ++lexer;
    CQueryParser parser(lexer, m_QueryMap, m_Plan);
    try
    {
        parser.Parse();
    }
    catch (const CLexer::Exception_NotAsExpected&)
    {
        NoteQueryFault(lexer, parser, true);
        throw;
    }
    catch (const Common::Exception&)
    {
        NoteQueryFault(lexer, parser, false);
        throw;
    }
    if (!lexer.PastEnd())
    {
        m_TextAfterQuery = WrittenInQuery(*lexer, false);
    }
    Rewrite(m_Plan);
}

std::unique_ptr<CPlan> CQueryFile::BuildPlanOver(const std::vector<const CTable*>& tables) const
{
    auto plan = std::make_unique<CPlan>();
    for (const CTable* table : tables)
    {
        plan->AddInput(*table);
    }
    ParseInto(*plan);
    return plan;
}

// The plan holds its inputs.
void CQueryFile::ParseInto(CPlan& plan) const
{
    std::istringstream text(m_Query);
    CLexer lexer(&text);
    ++lexer;
    CQueryParser(lexer, m_QueryMap, plan).Parse();
    Rewrite(plan);
}

// Faults

// A table whose records grow too large is the fault of its header, not of the lexeme where the
// last column was added.
void CQueryFile::NoteLoadFault(const CLexer& lexer, bool ofTable)
{
    m_Fault.phase = SReadFault::LOAD;
    m_Fault.lexeme = lexer.GetLexeme();
    m_Fault.atEnd = lexer.PastEnd();
    m_Fault.last = lexer.AtEnd() && !lexer.PastEnd();
    if (ofTable && !m_Tables.empty() && !m_LoadNotes.tables.empty())
    {
        const std::string& name = m_Tables.back()->GetName();
        m_Fault.place = SWritten{name, m_LoadNotes.tables.back(), static_cast<int>(name.size())};
    }
    else if (m_Fault.atEnd)
    {
        m_Fault.place = SWritten{m_Fault.lexeme.text, lexer.GetEndPosition(), 0};
    }
    else
    {
        m_Fault.place = SWritten{m_Fault.lexeme.text, lexer.GetPosition(),
                                 static_cast<int>(RawLength(m_Fault.lexeme))};
    }
}

// A list of columns or names stops before the query's last lexeme, so a ')' that is missing
// there is reported on that lexeme, while it is missing just after it.
void CQueryFile::NoteQueryFault(const CLexer& lexer, const CQueryParser& parser, bool expected)
{
    m_Fault.phase = SReadFault::QUERY;
    m_Fault.lexeme = lexer.GetLexeme();
    m_Fault.atEnd = lexer.PastEnd();
    m_Fault.last = lexer.AtEnd() && !lexer.PastEnd();
    m_Fault.parse = parser.GetFault();
    m_Fault.tableNames = parser.GetTableNames();
    m_Fault.place =
        m_Fault.parse.form.position.line != 0
            ? m_Fault.parse.form
            : WrittenInQuery(m_Fault.lexeme, m_Fault.atEnd || (expected && m_Fault.last));
}

// A query without a lexeme is placed at the start of the file; past the end, the place is just
// after the last lexeme, on the line of its last byte.
SWritten CQueryFile::WrittenInQuery(const SLexeme& lexeme, bool atEnd) const
{
    SWritten written{lexeme.text, SSourcePosition{1, 1}, 0};
    if (lexeme.kind == LEXEME_NONE || m_Query.empty())
    {
        return written;
    }
    if (!atEnd)
    {
        written.position = m_QueryMap.Locate(lexeme.offset);
        written.length = static_cast<int>(RawLength(lexeme));
        return written;
    }
    const size_t end = std::min(lexeme.offset + RawLength(lexeme), m_Query.size());
    written.position = m_QueryMap.Locate(end - 1);
    ++written.position.column;
    return written;
}

std::vector<const CTable*> CQueryFile::GetInputs() const
{
    return std::vector<const CTable*>(m_Tables.begin(), m_Tables.end());
}

}  // namespace QueryEvaluator_A7E3F1C2_4B8D_4E19_9F06_2D5C8B1A3E47
