#include "common/stdafx.h"
#include "diagnose/ReportHints.h"
#include "diagnose/FileHints.h"
#include "diagnose/Suggest.h"
#include "input/CharacterClasses.h"
#include "table/Keywords.h"

#include <cctype>

namespace QueryEvaluator_A7E3F1C2_4B8D_4E19_9F06_2D5C8B1A3E47
{

namespace
{

const std::vector<std::string> kForms = FormWords();
const std::vector<std::string> kConditions = ConditionWords();

// Comparison keywords by what other languages write, looked up before any spelling distance:
// GE is as near to GT as to GTE.
const std::map<std::string, std::string> kOperatorSpellings = {
    {"=", "EQ"},      {"==", "EQ"},  {"!=", "NEQ"}, {"<>", "NEQ"}, {"<", "LT"},   {"<=", "LTE"},
    {">", "GT"},      {">=", "GTE"}, {"GE", "GTE"}, {"LE", "LTE"}, {"NE", "NEQ"}, {"EQUAL", "EQ"},
    {"EQUALS", "EQ"}, {"&&", "AND"}, {"||", "OR"},  {"!", "NOT"}};

std::string Quoted(const std::string& text)
{
    return "'" + text + "'";
}

// The comparison symbol at the start of text, such as "<=" or "=".
std::string LeadingSymbol(const std::string& text)
{
    const size_t start = text.find_first_not_of(" \t");
    if (start == std::string::npos)
    {
        return std::string();
    }
    const size_t end = text.find_first_not_of("=<>!", start);
    return text.substr(start, (end == std::string::npos ? text.size() : end) - start);
}

// What the hints read of an error: where it was raised and the lexeme it names, read from its
// spans and the file.
struct SFault
{
    bool inQuery = false;
    // The lexeme named: its kind, read from its first byte (NONE when no lexeme was read);
    // in the query, its offset in the joined text; its bytes.
    ELexemeKind kind = ELexemeKind::NONE;
    size_t offset = 0;
    size_t length = 0;
    bool atEnd = false;
    bool last = false;
    // Where the error is placed.
    SSourceSpan place;
};

// The kind of the lexeme whose text starts with c.
ELexemeKind KindOf(char c)
{
    if (c == '\'')
    {
        return ELexemeKind::STRING;
    }
    if (IsAlphabetic(c) || IsOfClass(c, CLASS_HIGH))
    {
        return ELexemeKind::NAME;
    }
    return IsNumeric(c) ? ELexemeKind::NUMBER : ELexemeKind::PUNCTUATION;
}

class CReportExplainer
{
public:
    CReportExplainer(const Common::Exception& error, const CQueryFile& file,
                     const CLoadNotes* notes, CSourceLines& lines)
        : m_Error(error), m_File(file), m_pNotes(notes), m_Lines(lines)
    {
        ReadFault();
    }

    std::vector<std::string> Hints();

private:
    void HintTable(const std::string& name);
    void HintForm(const std::string& name);
    void HintNoTables();
    void HintAttribute(const std::string& name);
    void HintColumn(const std::string& name);
    bool HintHighBytes(const std::string& name);
    void HintOperator(const std::string& name);
    void HintExpected(const std::string& expected, const std::string& found);
    void HintExpectedInQuery(const std::string& expected, const std::string& found);
    void HintExpectedInTables(const std::string& expected, const std::string& found);
    std::string FieldFollowedHint(const std::string& found) const;
    bool IsIntColumn() const;
    void HintTooManyNames(const std::string& table);
    void HintValue(const std::string& value, const std::string& column);
    void HintIncompatible();
    void HintType(const std::string& type);
    bool HintSpelling(const std::string& found);
    void HintRunOn();

    void ReadFault();
    std::string Before() const;
    std::string After() const;
    const std::string& Line() const;
    void Add(std::string hint)
    {
        if (!hint.empty())
        {
            m_Hints.push_back(std::move(hint));
        }
    }

    const Common::Exception& m_Error;
    const CQueryFile& m_File;
    const CLoadNotes* m_pNotes;
    SFault m_Fault;
    CSourceLines& m_Lines;
    mutable std::string m_Line;
    mutable bool m_bLineRead = false;
    std::vector<std::string> m_Hints;
};

// Dispatch

void CReportExplainer::ReadFault()
{
    const SErrorContext& context = m_Error.GetContext();
    m_Fault.inQuery = m_File.IsRead();
    m_Fault.place = m_Error.GetSpan();
    m_Fault.atEnd = context.atEnd;
    m_Fault.last = context.last;
    m_Fault.length = context.lexeme.length;
    if (!context.lexeme.IsPlaced())
    {
        return;
    }
    const SSourcePosition& position = context.lexeme.position;
    const size_t column = static_cast<size_t>(position.column - 1);
    if (m_Fault.inQuery)
    {
        const std::string& query = m_File.GetQuery();
        m_Fault.offset = m_File.GetQueryMap().GetLineStart(position.line) + column;
        m_Fault.kind = m_Fault.offset < query.size() ? KindOf(query[m_Fault.offset])
                                                     : ELexemeKind::PUNCTUATION;
        return;
    }
    std::string line;
    const bool read = m_Lines.GetLine(context.lexeme.file, position.line, line);
    // A line end is no byte of its line.
    m_Fault.kind = read && column < line.size() ? KindOf(line[column]) : ELexemeKind::PUNCTUATION;
}

std::vector<std::string> CReportExplainer::Hints()
{
    const std::vector<std::string>& texts = m_Error.GetArguments();
    switch (m_Error.GetKind())
    {
        case EErrorKind::ILLEGAL_TABLE:
            HintTable(texts[0]);
            break;
        case EErrorKind::ILLEGAL_ATTRIBUTE:
            HintAttribute(texts[0]);
            break;
        case EErrorKind::ILLEGAL_OPERATOR:
            HintOperator(texts[0]);
            break;
        case EErrorKind::NOT_AS_EXPECTED:
            HintExpected(texts[0], texts[1]);
            break;
        case EErrorKind::LENGTH_OUT_OF_RANGE:
            Add("the length of a char(N) column is an int: N is at most 2147483646");
            break;
        case EErrorKind::FIELD_OUT_OF_RANGE:
            Add("an int holds -2147483648 to 2147483647; a longer number, such as a phone "
                "number, is kept as a text in a char(N) column");
            break;
        case EErrorKind::OPERAND_OUT_OF_RANGE:
            Add("an int holds -2147483648 to 2147483647");
            break;
        case EErrorKind::VALUE_TOO_LONG:
            HintValue(texts[0], texts[1]);
            break;
        case EErrorKind::NEGATIVE_LENGTH:
            Add("a char(N) column holds at most N bytes, and N is 0 or more");
            break;
        case EErrorKind::RECORD_TOO_LARGE:
            Add(std::string("an int field takes 4 bytes and a char(N) field N + 1") +
                (!m_Fault.inQuery ? ", and a record holds them all"
                                  : "; a record of a product holds the fields of both operands"));
            break;
        case EErrorKind::INCOMPATIBLE_TABLES:
            HintIncompatible();
            break;
        case EErrorKind::TOO_MANY_NAMES:
            HintTooManyNames(texts[0]);
            break;
        case EErrorKind::ILLEGAL_TYPE:
            HintType(texts[0]);
            break;
        case EErrorKind::UNCLOSED_TEXT:
            Add("a text ends with a single quote on its own line; a quote inside a text is "
                "written twice: 'O''Brien'");
            break;
        default:
            break;
    }
    if (m_Fault.inQuery && !m_File.HoldsQueryAlone())
    {
        HintRunOn();
    }
    else if (!m_Fault.inQuery && m_File.GetQueryMap().GetLineCount() == 0 &&
             !m_File.HoldsTablesAlone())
    {
        // The query then stands where the tables were expected, and is read as a table.
        Add("the file begins with an empty line, so the query block is empty and the lines "
            "below are read as tables: the query comes first, then an empty line, then the "
            "tables");
    }
    return m_Hints;
}

// The query block running on explains most errors in the lines it took in, and a missing table.
void CReportExplainer::HintRunOn()
{
    if (StartsWithHeader(m_File))
    {
        Add("line 1 is a table's header, but a file begins with its query: the query, an empty "
            "line, then the tables");
        return;
    }
    const int line = FindRunOnLine(m_File);
    const bool tableMissing = m_Error.GetKind() == EErrorKind::ILLEGAL_TABLE;
    if (line != 0 && (tableMissing || m_Fault.place.position.line >= line))
    {
        Add(RunOnHint(m_File));
    }
}

// Tables

void CReportExplainer::HintTable(const std::string& name)
{
    if (m_Fault.kind == ELexemeKind::NONE)
    {
        Add(m_File.IsEmpty() ? "the file is empty: it holds the query, an empty line, then the "
                               "tables"
            : m_File.GetQueryMap().GetLineCount() == 0
                ? "the file begins with an empty line, so the query block is empty: the query "
                  "comes first, then an empty line, then the tables"
                : "the query block holds only blanks");
        return;
    }
    if (m_Fault.atEnd)
    {
        Add("the query ends where a query was expected");
        return;
    }
    if (m_Fault.kind != ELexemeKind::NAME)
    {
        Add("a query is a table name or a form such as select(q, condition)");
        return;
    }
    if (StartsWithHeader(m_File))
    {
        return;
    }
    const std::string after = After();
    const size_t next = after.find_first_not_of(" \t");
    if (next != std::string::npos && after[next] == '(')
    {
        HintForm(name);
        return;
    }
    const std::string closest = ClosestName(name, m_Error.GetContext().names);
    Add(closest.empty() ? std::string() : "did you mean " + Quoted(closest) + "?");
    HintNoTables();
}

// A name followed by "(" was meant to be a form.
void CReportExplainer::HintForm(const std::string& name)
{
    const std::string form = ClosestName(name, kForms);
    if (!form.empty())
    {
        Add("did you mean " + Quoted(form) +
            "? the forms are written in lower case: " + QuoteNames(kForms));
    }
    else if (std::find(kConditions.begin(), kConditions.end(), name) != kConditions.end())
    {
        Add(Quoted(name) + " is a condition: it stands in select(q, condition)");
    }
    else
    {
        Add("a query is a table name or one of the forms " + QuoteNames(kForms));
    }
}

void CReportExplainer::HintNoTables()
{
    // A query alone is planned over tables that the file does not hold: the names are theirs.
    const std::vector<std::string>& names = m_Error.GetContext().names;
    if (m_File.HoldsQueryAlone())
    {
        Add(names.empty() ? "no table is loaded" : "the tables are " + QuoteNames(names));
        return;
    }
    if (!m_File.GetTables().empty())
    {
        Add("the tables are " + QuoteNames(m_Error.GetContext().names));
        return;
    }
    const std::string stop = m_pNotes != nullptr ? StopHint(*m_pNotes) : std::string();
    if (!stop.empty())
    {
        Add("no table was loaded: " + stop);
    }
    else if (FindRunOnLine(m_File) == 0)
    {
        Add("no table was loaded: the tables follow the query block and an empty line");
    }
}

// Columns

void CReportExplainer::HintAttribute(const std::string& name)
{
    if (name == "\"")
    {
        Add(DoubleQuoteHint(m_File.GetQuery().substr(m_Fault.offset)));
    }
    else if (name == "_" || After().compare(0, 1, "_") == 0)
    {
        Add(UnderscoreHint(name == "_" ? Before() : name, After()));
    }
    else if (m_Fault.kind != ELexemeKind::NAME || m_Fault.atEnd)
    {
        Add(m_Error.GetContext().operand ? "an operand is missing here: a number, a text in single "
                                           "quotes or a column"
                                         : "a column name is missing here");
    }
    else if (HintHighBytes(name))
    {
        return;
    }
    else if (name.find('.') != std::string::npos)
    {
        const std::string last = name.substr(name.rfind('.') + 1);
        Add("a column is not named after its table: write " + Quoted(last) +
            "; to tell two columns of one name apart, give one of them another name with "
            "rename(q, New(column, ...))");
    }
    else
    {
        HintColumn(name);
    }
}

// A word of the query with bytes above 0x7F around the name, which were skipped like blanks:
// the whole word is named.
bool CReportExplainer::HintHighBytes(const std::string& name)
{
    const std::string before = Before();
    const std::string after = After();
    size_t start = before.size();
    while (start > 0 &&
           (IsNameCharacter(before[start - 1]) || IsOfClass(before[start - 1], CLASS_HIGH)))
    {
        --start;
    }
    size_t end = 0;
    while (end < after.size() && (IsNameCharacter(after[end]) || IsOfClass(after[end], CLASS_HIGH)))
    {
        ++end;
    }
    const std::string word = before.substr(start) + name + after.substr(0, end);
    if (word == name)
    {
        return false;
    }
    Add("bytes above 0x7F are skipped outside quotes, so " + Quoted(word) + " reads as " +
        Quoted(name) + "; " +
        (m_Error.GetContext().operand ? "a text is written in single quotes: " + Quoted(word)
                                      : std::string("a name is written with ASCII letters, "
                                                    "digits, '.' and '-'")));
    return true;
}

void CReportExplainer::HintColumn(const std::string& name)
{
    const std::vector<SSchemaNote>& schemas = m_Error.GetContext().schemas;
    if (schemas.empty())
    {
        return;
    }
    const SSchemaNote& table = schemas[0];
    const std::string closest = ClosestName(name, table.columns);
    if (!closest.empty())
    {
        Add("did you mean " + Quoted(closest) + "?");
    }
    Add(Quoted(table.name) + " has the columns " + QuoteNames(table.columns));
    if (closest.empty() && m_Error.GetContext().operand)
    {
        Add("a text is written in single quotes: " + Quoted(name));
    }
}

// Conditions

void CReportExplainer::HintOperator(const std::string& name)
{
    if (m_Fault.kind == ELexemeKind::NAME && !LeadingSymbol(After()).empty())
    {
        const std::string symbol = LeadingSymbol(After());
        auto keyword = kOperatorSpellings.find(symbol);
        Add("a condition is written with its keyword first: " +
            (keyword != kOperatorSpellings.end() ? keyword->second : std::string("EQ")) + "(" +
            name + ", ...), not " + name + " " + symbol + " ...");
        return;
    }
    std::string written = name;
    if (m_Fault.kind == ELexemeKind::PUNCTUATION)
    {
        written = LeadingSymbol(m_File.GetQuery().substr(m_Fault.offset));
    }
    auto spelling = kOperatorSpellings.find(written);
    std::string keyword =
        spelling != kOperatorSpellings.end() ? spelling->second : ClosestName(name, kConditions);
    if (!keyword.empty())
    {
        Add("did you mean " + Quoted(keyword) + "?" +
            (EqualIgnoringCase(keyword, name) ? " condition keywords are written in upper case"
                                              : ""));
    }
    Add("a condition is EQ, NEQ, LT, LTE, GT or GTE of two operands, AND or OR of two "
        "conditions, or NOT of one");
}

// Expected lexemes

void CReportExplainer::HintExpected(const std::string& expected, const std::string& found)
{
    if (HintSpelling(found))
    {
        return;
    }
    if (m_Fault.inQuery)
    {
        HintExpectedInQuery(expected, found);
    }
    else
    {
        HintExpectedInTables(expected, found);
    }
}

// A double quote or an underscore explains itself, wherever it stands.
bool CReportExplainer::HintSpelling(const std::string& found)
{
    if (m_Fault.atEnd)
    {
        return false;
    }
    if (found == "\"")
    {
        Add(DoubleQuoteHint(
            m_Fault.inQuery
                ? m_File.GetQuery().substr(m_Fault.offset)
                : Line().substr(std::min(Line().size(),
                                         static_cast<size_t>(m_Fault.place.position.column - 1)))));
        return true;
    }
    if (found == "_")
    {
        Add(UnderscoreHint(Before(), After()));
        return true;
    }
    return false;
}

// Parentheses are counted outside quoted texts.
void CReportExplainer::HintExpectedInQuery(const std::string& expected, const std::string& found)
{
    const std::string& query = m_File.GetQuery();
    if (m_Fault.atEnd && std::find(kForms.begin(), kForms.end(), found) != kForms.end() &&
        expected == "(")
    {
        Add(Quoted(found) +
            " is a form and needs its arguments: a table of that name cannot "
            "be named in a query");
    }
    else if ((m_Fault.atEnd || m_Fault.last) && expected == ")")
    {
        int open = 0;
        bool quoted = false;
        for (char c : query)
        {
            quoted = c == '\'' ? !quoted : quoted;
            open += quoted ? 0 : (c == '(') - (c == ')');
        }
        Add(open <= 1
                ? std::string("the query ends before its last ')': every '(' needs a ')'")
                : "the query ends " + std::to_string(open) + " ')' short: every '(' needs a ')'");
    }
    else if (m_Fault.atEnd)
    {
        Add("the query ends before it is complete");
    }
    else if (expected == ")" && found == ",")
    {
        Add("this form has all its arguments: AND and OR take two conditions, NOT one; union, "
            "minus and product two queries; nest them for more");
    }
    else if (expected == "," && found == ")")
    {
        Add("an argument is missing before this ')'");
    }
    else if (expected == ",")
    {
        Add("a ',' separates the arguments of a form");
    }
}

// A record's field followed by something other than a comma or the line end: what the line
// shows about what was meant.
std::string CReportExplainer::FieldFollowedHint(const std::string& found) const
{
    const std::string& line = Line();
    const int column = m_Fault.place.position.column;
    const size_t at = std::min(line.size(), static_cast<size_t>(std::max(column - 1, 0)));
    const size_t comma = at == 0 ? std::string::npos : line.rfind(',', at - 1);
    const size_t start = comma == std::string::npos ? 0 : comma + 1;
    const size_t first = line.find_first_not_of(" \t", start);
    const std::string field =
        first == std::string::npos || first >= at ? std::string() : line.substr(first, at - first);
    if (m_Fault.kind == ELexemeKind::PUNCTUATION && found == "_")
    {
        return UnderscoreHint(line.substr(0, at), line.substr(at));
    }
    if (field == "\"")
    {
        return DoubleQuoteHint(line.substr(first));
    }
    const bool number =
        !field.empty() && field.find_first_not_of("-0123456789") == std::string::npos;
    if (number && line[at - 1] != ' ' && line[at - 1] != '\t')
    {
        return "a number ends where its digits end: " + Quoted(field + found) + " is the number " +
               field + " followed by " + Quoted(found);
    }
    if (line.find('\t') != std::string::npos && line.find(',') == std::string::npos)
    {
        return "the fields of a record are separated by ',': this line separates them with tabs";
    }
    if (m_Fault.kind == ELexemeKind::PUNCTUATION)
    {
        return "the fields of a record are separated by ','";
    }
    if (IsIntColumn())
    {
        return IntFieldHint(line, column);
    }
    if (!found.empty() && IsOfClass(found[0], CLASS_HIGH) && !field.empty() &&
        line[at - 1] != ' ' && line[at - 1] != '\t')
    {
        return "a text with bytes above 0x7F, such as a letter with an accent, is written in "
               "single quotes: " +
               Quoted(FieldAt(line, column));
    }
    return line.empty() ? "a text with blanks is written in single quotes"
                        : BlankTextHint(line, column);
}

// Whether the field that the error follows is of an int column.
bool CReportExplainer::IsIntColumn() const
{
    return m_Error.GetContext().columnType == "int";
}

void CReportExplainer::HintExpectedInTables(const std::string& expected, const std::string& found)
{
    const std::string before = Before();
    const size_t end = before.find_last_not_of(" \t");
    if (expected == "(" && end != std::string::npos && end >= 3 &&
        before.compare(end - 3, 4, "char") == 0)
    {
        Add("a text column's type is char(N), N the most bytes that its texts take");
    }
    else if (expected == "(")
    {
        Add("a header is the table's name and its columns: Name(column type, ...)");
    }
    else if (expected == ")" &&
             m_Error.GetContext().lexeme.position.line > m_Fault.place.position.line)
    {
        Add("the header has no ')' at the end of its line, so the line below was read as more of "
            "its columns");
    }
    else if (expected == ")")
    {
        Add("a header ends with ')' on its own line; a column's type is int or char(N)");
    }
    else if (expected == "," && found == "." && m_Fault.kind == ELexemeKind::PUNCTUATION)
    {
        Add("an int is a whole number: '.' cannot stand in it; a number with a fraction is "
            "kept as a text in a char(N) column");
    }
    else if (expected == "," && found == "(" && m_Fault.kind == ELexemeKind::PUNCTUATION)
    {
        Add("a table's header needs an empty line before it, or it is read as a record of the "
            "table above");
    }
    else if (expected == ",")
    {
        Add(FieldFollowedHint(found));
    }
}

// Numbers and values

void CReportExplainer::HintValue(const std::string& value, const std::string& column)
{
    if (m_File.GetTables().empty())
    {
        return;
    }
    const CAttribute* attribute = m_File.GetTables().back()->GetAttribute(column);
    if (attribute == nullptr)
    {
        return;
    }
    const int length = attribute->GetDeclaredSize() - 1;
    Add(Quoted(column) + " is " + attribute->GetTypeName() + ", at most " + std::to_string(length) +
        " bytes; this text has " + std::to_string(value.size()) + ": declare the column char(" +
        std::to_string(value.size()) + ") or more");
}

void CReportExplainer::HintIncompatible()
{
    const std::vector<SSchemaNote>& schemas = m_Error.GetContext().schemas;
    if (schemas.size() < 2)
    {
        return;
    }
    Add("union and minus need operands whose columns agree in number, type and length: " +
        Quoted(schemas[0].name) + " has (" + schemas[0].columnList + "), " +
        Quoted(schemas[1].name) + " has (" + schemas[1].columnList + ")");
}

void CReportExplainer::HintTooManyNames(const std::string& table)
{
    const std::vector<SSchemaNote>& schemas = m_Error.GetContext().schemas;
    if (schemas.empty())
    {
        return;
    }
    Add(Quoted(table) + " has " + std::to_string(schemas[0].columns.size()) + " columns (" +
        schemas[0].columnList + "); rename gives a new name to each of the first");
}

void CReportExplainer::HintType(const std::string& type)
{
    static const std::vector<std::string> kInts = {"int",      "integer", "long", "number",
                                                   "smallint", "bigint",  "num"};
    static const std::vector<std::string> kTexts = {"char", "varchar",  "text",     "string",
                                                    "str",  "nvarchar", "character"};
    std::string lower = type;
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](char c)
                   { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); });
    if (type == "_")
    {
        Add(UnderscoreHint(Before(), After()));
    }
    else if (std::find(kInts.begin(), kInts.end(), lower) != kInts.end())
    {
        Add("did you mean 'int'?");
    }
    else if (std::find(kTexts.begin(), kTexts.end(), lower) != kTexts.end())
    {
        Add("did you mean 'char(N)'? N is the most bytes that a text of the column holds");
    }
    Add("a column's type is int or char(N), in lower case");
}

// Neighbours of the fault

// What stands before the fault lexeme on its line; in the query, in the joined text.
std::string CReportExplainer::Before() const
{
    if (m_Fault.inQuery)
    {
        return m_File.GetQuery().substr(0, m_Fault.offset);
    }
    return Line().substr(
        0, std::min(Line().size(), static_cast<size_t>(m_Fault.place.position.column - 1)));
}

// What follows the fault lexeme on its line; in the query, up to the query's end.
std::string CReportExplainer::After() const
{
    const size_t length = m_Fault.length;
    if (m_Fault.inQuery)
    {
        const std::string& query = m_File.GetQuery();
        return query.substr(std::min(query.size(), m_Fault.offset + length));
    }
    const size_t at = static_cast<size_t>(m_Fault.place.position.column - 1) + length;
    return Line().substr(std::min(Line().size(), at));
}

// The fault's line of the file, or empty when it cannot be read again.
const std::string& CReportExplainer::Line() const
{
    if (!m_bLineRead)
    {
        m_bLineRead = true;
        if (!m_Lines.GetLine(m_Fault.place.file, m_Fault.place.position.line, m_Line))
        {
            m_Line.clear();
        }
    }
    return m_Line;
}

}  // namespace

std::string DoubleQuoteHint(const std::string& rest)
{
    if (rest.size() < 2 || rest[0] != '"')
    {
        return "a text is written in single quotes";
    }
    const size_t end = rest.find('"', 1);
    const std::string text = rest.substr(1, end == std::string::npos ? std::string::npos : end - 1);
    return "a text is written in single quotes: " + Quoted(text);
}

std::string FieldAt(const std::string& line, int column)
{
    const size_t at = std::min(line.size(), static_cast<size_t>(std::max(column - 1, 0)));
    const size_t comma = at == 0 ? std::string::npos : line.rfind(',', at - 1);
    const size_t start = comma == std::string::npos ? 0 : comma + 1;
    const size_t end = std::min(line.find(',', at), line.size());
    const size_t first = line.find_first_not_of(" \t", start);
    if (first == std::string::npos || first >= end)
    {
        return std::string();
    }
    const size_t last = line.find_last_not_of(" \t", end - 1);
    return line.substr(first, last - first + 1);
}

// Never quotes: a quoted number in an int column reads as far as its digits go, which is how
// '48 000' read as 48.
std::string IntFieldHint(const std::string& line, int column)
{
    const std::string field = FieldAt(line, column);
    std::string digits;
    for (char c : field)
    {
        if (c != ' ' && c != '\t')
        {
            digits += c;
        }
    }
    const size_t sign = !digits.empty() && digits[0] == '-' ? 1 : 0;
    if (digits.size() > sign && digits.find_first_not_of("0123456789", sign) == std::string::npos)
    {
        return "an int is written as digits only: " + digits;
    }
    return "an int is written as digits only; " + Quoted(field) +
           " is a text, which belongs in a char(N) column";
}

std::string BlankTextHint(const std::string& line, int column)
{
    const size_t at = std::min(line.size(), static_cast<size_t>(std::max(column - 1, 0)));
    const size_t comma = at == 0 ? std::string::npos : line.rfind(',', at - 1);
    const size_t start = comma == std::string::npos ? 0 : comma + 1;
    const size_t end = std::min(line.find(',', at), line.size());
    const size_t first = line.find_first_not_of(" \t", start);
    if (first == std::string::npos || first >= end)
    {
        return "a text with blanks is written in single quotes";
    }
    const size_t last = line.find_last_not_of(" \t", end - 1);
    return "a text with blanks is written in single quotes: " +
           Quoted(line.substr(first, last - first + 1));
}

std::string UnderscoreHint(const std::string& before, const std::string& after)
{
    size_t start = before.size();
    while (start > 0 && IsNameCharacter(before[start - 1]))
    {
        --start;
    }
    const std::string head = before.substr(start);
    const size_t from = after.compare(0, 1, "_") == 0 ? 1 : 0;
    size_t end = from;
    while (end < after.size() && IsNameCharacter(after[end]))
    {
        ++end;
    }
    const std::string tail = after.substr(from, end - from);
    return "'_' is not a name character, so " + Quoted(head + "_" + tail) + " reads as " +
           Quoted(head) + " followed by '_'; write names with letters, digits, '.' and '-'";
}

// What the system said of a file that could not be read or written.
std::vector<std::string> FileHints(const Common::Exception& error)
{
    const std::string& reason = error.GetContext().reason;
    const std::string& name = error.GetSpan().file;
    if (reason.empty() || !error.HasKind())
    {
        return {};
    }
    if (reason == "a directory")
    {
        return {Quoted(name) +
                " is a directory; the input is a file that holds the query and the "
                "tables"};
    }
    return {"the system says: " + reason};
}

SDiagnostic ExplainError(const Common::Exception& error, const CQueryFile* file,
                         const CLoadNotes* notes, CSourceLines& lines)
{
    SDiagnostic diagnostic;
    diagnostic.message = error.GetMessage();
    if (file == nullptr || !error.HasKind() || !error.GetSpan().IsPlaced())
    {
        diagnostic.hints = FileHints(error);
        return diagnostic;
    }
    diagnostic.span = error.GetSpan();
    diagnostic.hints = CReportExplainer(error, *file, notes, lines).Hints();
    return diagnostic;
}

}  // namespace QueryEvaluator_A7E3F1C2_4B8D_4E19_9F06_2D5C8B1A3E47
