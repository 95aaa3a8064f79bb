#include "common/stdafx.h"
#include "sql/SqlNames.h"

namespace QueryEvaluator_A7E3F1C2_4B8D_4E19_9F06_2D5C8B1A3E47
{

namespace
{

// What engines compare: ASCII letters in one case.
std::string Folded(const std::string& identifier)
{
    std::string folded = identifier;
    for (char& c : folded)
    {
        if (c >= 'A' && c <= 'Z')
        {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return folded;
}

bool IsContinuationByte(char c)
{
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

}  // namespace

std::string CSqlNames::Shorten(const std::string& name)
{
    if (name.empty())
    {
        return "_";
    }
    if (name.size() <= kMaxLength)
    {
        return name;
    }
    size_t length = kMaxLength;
    while (length > 0 && IsContinuationByte(name[length]))
    {
        --length;
    }
    return name.substr(0, length);
}

std::string CSqlNames::Add(const std::string& name)
{
    const std::string base = Shorten(name);
    std::string identifier = base;
    for (int suffix = 2; Has(identifier); ++suffix)
    {
        identifier = base + "_" + std::to_string(suffix);
    }
    m_Folded.insert(Folded(identifier));
    return identifier;
}

bool CSqlNames::Has(const std::string& identifier) const
{
    return m_Folded.count(Folded(identifier)) != 0;
}

std::string QuoteIdentifier(const std::string& identifier)
{
    std::string quoted = "\"";
    for (char c : identifier)
    {
        quoted += c;
        if (c == '"')
        {
            quoted += c;
        }
    }
    return quoted + "\"";
}

std::string QuoteQualified(const std::string& alias, const std::string& column)
{
    return QuoteIdentifier(alias) + "." + QuoteIdentifier(column);
}

std::string QuoteText(const std::string& text)
{
    std::string quoted = "'";
    for (char c : text)
    {
        quoted += c;
        if (c == '\'')
        {
            quoted += c;
        }
    }
    return quoted + "'";
}

std::string CommentText(const std::string& text, size_t limit)
{
    std::string comment;
    for (size_t i = 0; i < text.size() && i < limit; ++i)
    {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        comment += c >= 0x20 && c < 0x7F ? static_cast<char>(c) : '?';
    }
    if (text.size() > limit)
    {
        comment += "...";
    }
    return comment;
}

}  // namespace QueryEvaluator_A7E3F1C2_4B8D_4E19_9F06_2D5C8B1A3E47
