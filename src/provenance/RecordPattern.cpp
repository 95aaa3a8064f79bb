#include "common/stdafx.h"
#include "provenance/RecordPattern.h"

namespace QueryEvaluator_A7E3F1C2_4B8D_4E19_9F06_2D5C8B1A3E47
{

namespace
{

bool IsBlank(char c)
{
    return c == ' ' || c == '\t';
}

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

// Reads one written record or pattern from the start; each step says what it found wrong.
class CPatternReader
{
public:
    CPatternReader(const std::string& text, bool wildcards) : m_Text(text), m_bWildcards(wildcards)
    {
    }

    bool Read(SRecordPattern& pattern, std::string& problem);

private:
    bool ReadField(std::optional<SWrittenValue>& field, std::string& problem);
    bool ReadText(SWrittenValue& value, std::string& problem);
    bool ReadInteger(SWrittenValue& value, std::string& problem);
    void SkipBlanks()
    {
        while (m_At < m_Text.size() && IsBlank(m_Text[m_At]))
        {
            ++m_At;
        }
    }
    // Whether a comma or the end stands at or after at, blanks aside.
    bool EndsFieldAt(size_t at) const
    {
        while (at < m_Text.size() && IsBlank(m_Text[at]))
        {
            ++at;
        }
        return at == m_Text.size() || m_Text[at] == ',';
    }
    std::string Rest() const { return m_Text.substr(m_At); }

    const std::string& m_Text;
    bool m_bWildcards;
    size_t m_At = 0;
};

bool CPatternReader::Read(SRecordPattern& pattern, std::string& problem)
{
    pattern.fields.clear();
    SkipBlanks();
    if (m_At == m_Text.size())
    {
        return true;
    }
    while (true)
    {
        pattern.fields.emplace_back();
        SkipBlanks();
        if (!ReadField(pattern.fields.back(), problem))
        {
            return false;
        }
        SkipBlanks();
        if (m_At == m_Text.size())
        {
            return true;
        }
        if (m_Text[m_At] != ',')
        {
            problem = "expected a comma at: " + Rest();
            return false;
        }
        ++m_At;
    }
}

bool CPatternReader::ReadField(std::optional<SWrittenValue>& field, std::string& problem)
{
    const char c = m_At < m_Text.size() ? m_Text[m_At] : '\0';
    if (c == '_' && m_bWildcards)
    {
        ++m_At;
        field.reset();
        return true;
    }
    field.emplace();
    if (c == '\'')
    {
        return ReadText(*field, problem);
    }
    if (IsDigit(c) || (c == '-' && m_At + 1 < m_Text.size() && IsDigit(m_Text[m_At + 1])))
    {
        return ReadInteger(*field, problem);
    }
    const char* expected = m_bWildcards ? "a number, a text between single quotes or _"
                                        : "a number or a text between single quotes";
    problem = std::string("expected ") + expected +
              (m_At == m_Text.size() ? " after the last comma" : " at: " + Rest());
    return false;
}

// A quote closes the text only where a comma or the end follows it: a printed text may hold
// quotes of its own.
bool CPatternReader::ReadText(SWrittenValue& value, std::string& problem)
{
    const size_t start = m_At++;
    value.type = TYPE_STRING;
    while (true)
    {
        const size_t quote = m_Text.find('\'', m_At);
        if (quote == std::string::npos)
        {
            problem = "a text is not closed: " + m_Text.substr(start);
            return false;
        }
        value.text.append(m_Text, m_At, quote - m_At);
        m_At = quote + 1;
        if (m_At < m_Text.size() && m_Text[m_At] == '\'')
        {
            value.text += '\'';
            ++m_At;
        }
        else if (EndsFieldAt(m_At))
        {
            return true;
        }
        else
        {
            value.text += '\'';
        }
    }
}

bool CPatternReader::ReadInteger(SWrittenValue& value, std::string& problem)
{
    const char* begin = m_Text.c_str() + m_At;
    const char* end = begin;
    value.type = TYPE_INT;
    if (ScanInteger(begin, value.integer, &end) != SCAN_OK)
    {
        size_t length = 1;
        while (m_At + length < m_Text.size() && IsDigit(m_Text[m_At + length]))
        {
            ++length;
        }
        problem = m_Text.substr(m_At, length) + " is not an int (-2147483648 to 2147483647)";
        return false;
    }
    m_At += static_cast<size_t>(end - begin);
    return true;
}

}  // namespace

// As the output file prints a field: a quote inside a text written twice.
std::string SWrittenValue::Print() const
{
    if (type == TYPE_STRING)
    {
        return CStringOperand(text).GetName();
    }
    std::string printed;
    AppendInteger(printed, integer);
    return printed;
}

std::string SRecordPattern::Print() const
{
    std::string printed;
    for (size_t i = 0; i < fields.size(); ++i)
    {
        printed += i > 0 ? "," : "";
        printed += fields[i] ? fields[i]->Print() : "_";
    }
    return printed;
}

bool ParseRecordPattern(const std::string& text, bool wildcards, SRecordPattern& pattern,
                        std::string& problem)
{
    return CPatternReader(text, wildcards).Read(pattern, problem);
}

std::string FitProblem(const SRecordPattern& pattern, const CTable& table)
{
    const size_t columns = static_cast<size_t>(table.GetAttributeCount());
    if (pattern.fields.size() != columns)
    {
        std::string names;
        for (const CAttribute* column : table.GetSchema())
        {
            names +=
                (names.empty() ? "" : ", ") + column->GetNameRef() + " " + column->GetTypeName();
        }
        const size_t given = pattern.fields.size();
        return std::to_string(given) + (given == 1 ? " value" : " values") + " for " +
               std::to_string(columns) + (columns == 1 ? " column" : " columns") + " (" + names +
               ")";
    }
    for (size_t i = 0; i < columns; ++i)
    {
        const CAttribute* column = table.GetAttribute(static_cast<int>(i));
        const std::optional<SWrittenValue>& field = pattern.fields[i];
        if (field && field->type != column->GetType())
        {
            return "value " + std::to_string(i + 1) + ", " + field->Print() + ", is " +
                   (field->type == TYPE_INT ? "a number" : "a text") + ", and column " +
                   column->GetNameRef() + " is " + column->GetTypeName();
        }
    }
    return std::string();
}

}  // namespace QueryEvaluator_A7E3F1C2_4B8D_4E19_9F06_2D5C8B1A3E47
