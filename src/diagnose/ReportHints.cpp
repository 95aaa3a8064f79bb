#include "common/stdafx.h"
#include "diagnose/ReportHints.h"
#include "diagnose/FileHints.h"
#include "diagnose/Suggest.h"

#include <cctype>

namespace QueryEvaluator_A7E3F1C2_4B8D_4E19_9F06_2D5C8B1A3E47
{

namespace
{

const char kNameCharacters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789.-";

const std::vector<std::string> kForms = {"select", "project", "rename",
                                         "union",  "minus",   "product"};
const std::vector<std::string> kConditions = {"EQ",  "NEQ", "LT", "LTE", "GT",
                                              "GTE", "AND", "OR", "NOT"};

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

std::vector<std::string> ColumnNames(const CTable& table)
{
    std::vector<std::string> names;
    for (const CAttribute* attribute : table.GetSchema())
    {
        names.push_back(attribute->GetName());
    }
    return names;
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

class CReportExplainer
{
public:
    CReportExplainer(const std::string& message, const CQueryFile& file, CSourceLines& lines)
        : m_Message(message), m_File(file), m_Fault(file.GetFault()), m_Lines(lines)
    {
    }

    std::vector<std::string> Hints();

private:
    void HintTable(const std::string& name);
    void HintForm(const std::string& name);
    void HintNoTables();
    void HintAttribute(const std::string& name);
    void HintColumn(const std::string& name);
    void HintOperator(const std::string& name);
    void HintExpected(const std::string& expected, const std::string& found);
    void HintExpectedInQuery(const std::string& expected, const std::string& found);
    void HintExpectedInTables(const std::string& expected, const std::string& found);
    std::string FieldFollowedHint(const std::string& found) const;
    void HintNumber();
    void HintValue(const std::string& value, const std::string& column);
    void HintIncompatible();
    void HintType(const std::string& type);
    bool HintSpelling(const std::string& found);
    void HintRunOn();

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

    const std::string& m_Message;
    const CQueryFile& m_File;
    const SReadFault& m_Fault;
    CSourceLines& m_Lines;
    mutable std::string m_Line;
    mutable bool m_bLineRead = false;
    std::vector<std::string> m_Hints;
};

// Dispatch

std::vector<std::string> CReportExplainer::Hints()
{
    std::vector<std::string> texts;
    if (MatchMessage(m_Message, "Table '%s' doesn't exist.", texts))
        HintTable(texts[0]);
    else if (MatchMessage(m_Message, "Attribute '%s' doesn't exist.", texts))
        HintAttribute(texts[0]);
    else if (MatchMessage(m_Message, "Operator '%s' doesn't exist.", texts))
        HintOperator(texts[0]);
    else if (MatchMessage(m_Message, "'%s' was expected but found '%s'", texts))
        HintExpected(texts[0], texts[1]);
    else if (MatchMessage(m_Message, "Number '%s' is out of range.", texts))
        HintNumber();
    else if (MatchMessage(m_Message, "Value '%s' doesn't fit into attribute '%s'.", texts))
        HintValue(texts[0], texts[1]);
    else if (MatchMessage(m_Message, "Attribute '%s' has a negative length.", texts))
        Add("a char(N) column holds at most N bytes, and N is 0 or more");
    else if (MatchMessage(m_Message, "Records of table '%s' would be larger than %s bytes.", texts))
        Add(std::string("an int field takes 4 bytes and a char(N) field N + 1") +
            (m_Fault.phase == SReadFault::LOAD ? ", and a record holds them all"
                                               : "; a record of a product holds the fields of "
                                                 "both operands"));
    else if (MatchMessage(m_Message, "Tables '%s' and '%s' are not compatible.", texts))
        HintIncompatible();
    else if (MatchMessage(m_Message, "Too many names for table '%s'.", texts) &&
             m_Fault.parse.columnsOf != nullptr)
        Add(Quoted(texts[0]) + " has " +
            std::to_string(m_Fault.parse.columnsOf->GetAttributeCount()) + " columns (" +
            m_Fault.parse.columnsOf->GetColumnList() +
            "); rename gives a new name to each of the first");
    else if (MatchMessage(m_Message, "Type '%s' of attribute '%s' doesn't exist.", texts))
        HintType(texts[0]);
    else if (MatchMessage(m_Message, "Text '%s' is not closed on its line.", texts))
        Add("a text ends with a single quote on its own line; a quote cannot stand inside a "
            "text");
    if (m_Fault.phase == SReadFault::QUERY)
    {
        HintRunOn();
    }
    else if (m_Fault.phase == SReadFault::LOAD && m_File.GetQueryMap().GetLineCount() == 0)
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
    const bool tableMissing = m_Message.compare(0, 7, "Table '") == 0;
    if (line != 0 && (tableMissing || m_Fault.place.position.line >= line))
    {
        Add(RunOnHint(m_File));
    }
}

// Tables

void CReportExplainer::HintTable(const std::string& name)
{
    if (m_Fault.lexeme.kind == LEXEME_NONE)
    {
        Add(m_File.GetQueryMap().GetLineCount() == 0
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
    if (m_Fault.lexeme.kind != LEXEME_NAME)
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
    const std::string closest = ClosestName(name, m_Fault.tableNames);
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
    if (!m_File.GetTables().empty())
    {
        Add("the tables are " + QuoteNames(m_Fault.tableNames));
        return;
    }
    const std::string stop = StopHint(m_File.GetLoadNotes());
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
        Add(DoubleQuoteHint(m_File.GetQuery().substr(m_Fault.lexeme.offset)));
    }
    else if (name == "_" || After().compare(0, 1, "_") == 0)
    {
        Add(UnderscoreHint(name == "_" ? Before() : name, After()));
    }
    else if (m_Fault.lexeme.kind != LEXEME_NAME || m_Fault.atEnd)
    {
        Add(m_Fault.parse.operand ? "an operand is missing here: a number, a text in single "
                                    "quotes or a column"
                                  : "a column name is missing here");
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

void CReportExplainer::HintColumn(const std::string& name)
{
    const CTable* table = m_Fault.parse.columnsOf;
    if (table == nullptr)
    {
        return;
    }
    const std::string closest = ClosestName(name, ColumnNames(*table));
    if (!closest.empty())
    {
        Add("did you mean " + Quoted(closest) + "?");
    }
    Add(Quoted(table->GetName()) + " has the columns " + QuoteNames(ColumnNames(*table)));
    if (closest.empty() && m_Fault.parse.operand)
    {
        Add("a text is written in single quotes: " + Quoted(name));
    }
}

// Conditions

void CReportExplainer::HintOperator(const std::string& name)
{
    if (m_Fault.lexeme.kind == LEXEME_NAME && !LeadingSymbol(After()).empty())
    {
        const std::string symbol = LeadingSymbol(After());
        auto keyword = kOperatorSpellings.find(symbol);
        Add("a condition is written with its keyword first: " +
            (keyword != kOperatorSpellings.end() ? keyword->second : std::string("EQ")) + "(" +
            name + ", ...), not " + name + " " + symbol + " ...");
        return;
    }
    std::string written = name;
    if (m_Fault.lexeme.kind == LEXEME_PUNCTUATION)
    {
        written = LeadingSymbol(m_File.GetQuery().substr(m_Fault.lexeme.offset));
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
    if (m_Fault.phase == SReadFault::QUERY)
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
            m_Fault.phase == SReadFault::QUERY
                ? m_File.GetQuery().substr(m_Fault.lexeme.offset)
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
    if (m_Fault.lexeme.kind == LEXEME_PUNCTUATION && found == "_")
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
    if (m_Fault.lexeme.kind == LEXEME_PUNCTUATION)
    {
        return "the fields of a record are separated by ','";
    }
    return line.empty() ? "a text with blanks is written in single quotes"
                        : BlankTextHint(line, column);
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
    else if (expected == ")")
    {
        Add("a header ends with ')' on its own line; a column's type is int or char(N)");
    }
    else if (expected == "," && found == "." && m_Fault.lexeme.kind == LEXEME_PUNCTUATION)
    {
        Add("an int is a whole number: '.' cannot stand in it; a number with a fraction is "
            "kept as a text in a char(N) column");
    }
    else if (expected == "," && found == "(" && m_Fault.lexeme.kind == LEXEME_PUNCTUATION)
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

void CReportExplainer::HintNumber()
{
    const char* range = "an int holds -2147483648 to 2147483647";
    const SLoadNotes& notes = m_File.GetLoadNotes();
    const bool inHeader = m_Fault.phase == SReadFault::LOAD && !notes.tables.empty() &&
                          notes.tables.back().line == m_Fault.place.position.line;
    if (inHeader)
    {
        Add("the length of a char(N) column is an int: N is at most 2147483646");
    }
    else if (m_Fault.phase == SReadFault::LOAD)
    {
        Add(std::string(range) +
            "; a longer number, such as a phone number, is kept as a "
            "text in a char(N) column");
    }
    else
    {
        Add(range);
    }
}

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
    const int length = attribute->GetSize() - 1;
    Add(Quoted(column) + " is " + attribute->GetTypeName() + ", at most " + std::to_string(length) +
        " bytes; this text has " + std::to_string(value.size()) + ": declare the column char(" +
        std::to_string(value.size()) + ") or more");
}

void CReportExplainer::HintIncompatible()
{
    const CTable* first = m_Fault.parse.operands[0];
    const CTable* second = m_Fault.parse.operands[1];
    if (first == nullptr || second == nullptr)
    {
        return;
    }
    Add("union and minus need operands whose columns agree in number, type and length: " +
        Quoted(first->GetName()) + " has (" + first->GetColumnList() + "), " +
        Quoted(second->GetName()) + " has (" + second->GetColumnList() + ")");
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
    if (m_Fault.phase == SReadFault::QUERY)
    {
        return m_File.GetQuery().substr(0, m_Fault.lexeme.offset);
    }
    return Line().substr(
        0, std::min(Line().size(), static_cast<size_t>(m_Fault.place.position.column - 1)));
}

// What follows the fault lexeme on its line; in the query, up to the query's end.
std::string CReportExplainer::After() const
{
    const size_t length = RawLength(m_Fault.lexeme);
    if (m_Fault.phase == SReadFault::QUERY)
    {
        const std::string& query = m_File.GetQuery();
        return query.substr(std::min(query.size(), m_Fault.lexeme.offset + length));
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
        if (!m_Lines.GetLine(m_Fault.place.position.line, m_Line))
        {
            m_Line.clear();
        }
    }
    return m_Line;
}

// Matches the rest of the message against the rest of the format; each %s takes as few bytes
// as let the rest match.
bool MatchFrom(const char* message, const char* format, std::vector<std::string>& texts)
{
    if (*format == '\0')
    {
        return *message == '\0';
    }
    if (format[0] == '%' && format[1] == 's')
    {
        for (const char* end = message;; ++end)
        {
            texts.emplace_back(message, end);
            if (MatchFrom(end, format + 2, texts))
            {
                return true;
            }
            texts.pop_back();
            if (*end == '\0')
            {
                return false;
            }
        }
    }
    return *message == *format && MatchFrom(message + 1, format + 1, texts);
}

}  // namespace

bool MatchMessage(const std::string& message, const char* format, std::vector<std::string>& texts)
{
    texts.clear();
    return MatchFrom(message.c_str(), format, texts);
}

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
    const size_t start = before.find_last_not_of(kNameCharacters);
    const std::string head = before.substr(start == std::string::npos ? 0 : start + 1);
    const size_t from = after.compare(0, 1, "_") == 0 ? 1 : 0;
    const std::string tail =
        after.substr(from, after.find_first_not_of(kNameCharacters, from) - from);
    return "'_' is not a name character, so " + Quoted(head + "_" + tail) + " reads as " +
           Quoted(head) + " followed by '_'; write names with letters, digits, '.' and '-'";
}

SDiagnostic ExplainReport(const std::string& message, const CQueryFile* file, CSourceLines& lines)
{
    SDiagnostic diagnostic;
    diagnostic.message = message;
    if (file == nullptr || file->GetFault().phase == SReadFault::NONE)
    {
        return diagnostic;
    }
    diagnostic.position = file->GetFault().place.position;
    diagnostic.length = file->GetFault().place.length;
    diagnostic.hints = CReportExplainer(message, *file, lines).Hints();
    return diagnostic;
}

}  // namespace QueryEvaluator_A7E3F1C2_4B8D_4E19_9F06_2D5C8B1A3E47
