#include "stdafx.h"
#include "Lexer.h"

namespace QueryEvaluator_A7E3F1C2_4B8D_4E19_9F06_2D5C8B1A3E47
{

bool operator==(const SLexeme& lexeme, const char* text)
{
    return lexeme.text == text;
}
bool operator==(const SLexeme& lexeme, int kind)
{
    return lexeme.kind == kind;
}
bool operator!=(const SLexeme& lexeme, const char* text)
{
    return !(lexeme == text);
}
bool operator!=(const SLexeme& lexeme, int kind)
{
    return !(lexeme == kind);
}

CLexer::Exception_NotAsExpected::Exception_NotAsExpected(const char* file, const char* function,
                                                         int line, const char* expected,
                                                         const char* found)
    : Exception(ComposeString("'%s' was expected but found '%s'", expected, found), file, function,
                line)
{
}

// A blank counts as the look-ahead of a new lexer, so the first advance reads the first
// character.
CLexer::CLexer(std::istream* input)
    : m_Lexeme{std::string(), LEXEME_NONE}, m_pInput(input), m_LookAhead(' '), m_bPastEnd(false)
{
}

void CLexer::SetInput(std::istream* input)
{
    m_pInput = input;
    Read();
}

// One unformatted read through the stream buffer. Any failure, not only the end of the file,
// ends the input: a stream that keeps failing without eofbit must not keep the lexer waiting.
void CLexer::Read()
{
    std::streambuf* buffer = m_pInput->rdbuf();
    int c = buffer ? buffer->sbumpc() : std::char_traits<char>::eof();
    if (c == std::char_traits<char>::eof())
    {
        m_pInput->setstate(std::ios::eofbit);
        return;
    }
    m_LookAhead = static_cast<char>(c);
}

// Letters of ASCII only; bytes above 0x7F are negative as signed chars and belong to no class.
bool CLexer::IsAlphabetic(char c) const
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// The minus sign counts as a digit, so -12 and 12-3 are single number lexemes.
bool CLexer::IsNumeric(char c) const
{
    return (c >= '0' && c <= '9') || c == '-';
}

bool CLexer::IsAlphameric(char c) const
{
    return IsNumeric(c) || IsAlphabetic(c);
}

// Everything up to the blank as a signed char but the newline, which is a lexeme of its own;
// bytes 0x80 to 0xFF are negative and so count as whitespace too.
bool CLexer::IsWhitespace(char c) const
{
    return static_cast<signed char>(c) <= 0x20 && c != '\n';
}

void CLexer::Accept(bool read)
{
    m_Lexeme.text += m_LookAhead;
    if (read)
    {
        Read();
    }
}

void CLexer::Reject()
{
    Read();
}

void CLexer::SkipWhitespace()
{
    while (IsWhitespace(m_LookAhead) && !AtEnd())
    {
        Read();
    }
}

void CLexer::NextLexeme()
{
    SkipWhitespace();
    m_bPastEnd = AtEnd();
    if (m_bPastEnd)
    {
        return;
    }
    m_Lexeme.text.clear();
    m_Lexeme.kind = LEXEME_NONE;
    if (IsAlphabetic(m_LookAhead))
    {
        ReadName();
    }
    else if (IsNumeric(m_LookAhead))
    {
        ReadNumber();
    }
    else if (m_LookAhead == '\'')
    {
        ReadString();
    }
    else
    {
        ReadPunctuation();
    }
}

void CLexer::ReadName()
{
    m_Lexeme.kind = LEXEME_NAME;
    while (!AtEnd() && (IsAlphameric(m_LookAhead) || m_LookAhead == '.'))
    {
        Accept(true);
    }
}

void CLexer::ReadNumber()
{
    m_Lexeme.kind = LEXEME_NUMBER;
    while (!AtEnd() && IsNumeric(m_LookAhead))
    {
        Accept(true);
    }
}

// No escapes: a string ends at the next quote, or runs to the end of the input.
void CLexer::ReadString()
{
    m_Lexeme.kind = LEXEME_STRING;
    Reject();
    while (!AtEnd() && m_LookAhead != '\'')
    {
        Accept(true);
    }
    Reject();
}

void CLexer::ReadPunctuation()
{
    m_Lexeme.kind = LEXEME_PUNCTUATION;
    Accept(true);
}

void CLexer::Expect(const std::string& text)
{
    if (m_bPastEnd || m_Lexeme.text != text)
    {
        throw Exception_NotAsExpected("Lexer", "", 162, text.c_str(), m_Lexeme.text.c_str());
    }
    NextLexeme();
}

void CLexer::Expect(int kind)
{
    if (m_bPastEnd || m_Lexeme.kind != kind)
    {
        throw Exception_NotAsExpected("Lexer", "", 153, "", "");
    }
    NextLexeme();
}

void CLexer::ReadLine(std::string& line)
{
    Read();
    while (!AtEnd() && m_LookAhead != '\n')
    {
        line += m_LookAhead;
        Read();
    }
}

}  // namespace QueryEvaluator_A7E3F1C2_4B8D_4E19_9F06_2D5C8B1A3E47
