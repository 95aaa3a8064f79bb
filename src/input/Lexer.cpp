#include "common/stdafx.h"
#include "input/Lexer.h"
#include "common/ReportLines.h"

#include <array>

namespace QueryEvaluator_A7E3F1C2_4B8D_4E19_9F06_2D5C8B1A3E47
{

namespace
{

const size_t kBlockSize = size_t(1) << 16;
// What ReadLines offers at once: enough lines that handing them out costs nothing, few enough
// that their buffer is small beside the tables they fill.
const size_t kLinesBlockSize = size_t(1) << 22;

// Character classes as bits of one table entry per byte value.
enum : unsigned char
{
    CLASS_ALPHABETIC = 1,
    CLASS_NUMERIC = 2,
    CLASS_NAME = 4,  // what continues a name: alphameric or a full stop
    CLASS_WHITESPACE = 8,
    CLASS_TEXT_ON_LINE = 16  // what a quoted text holds but a line end
};

// Letters of ASCII only; bytes above 0x7F are negative as signed chars and belong to no class
// but whitespace. The minus sign counts as a digit, so -12 and 12-3 are single number lexemes.
// Everything up to the blank as a signed char is whitespace but the newline, which is a lexeme
// of its own.
constexpr unsigned char ClassOf(int value)
{
    const signed char c = static_cast<signed char>(value);
    const bool alphabetic = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
    const bool numeric = (c >= '0' && c <= '9') || c == '-';
    unsigned char bits = 0;
    bits |= alphabetic ? CLASS_ALPHABETIC : 0;
    bits |= numeric ? CLASS_NUMERIC : 0;
    bits |= alphabetic || numeric || c == '.' ? CLASS_NAME : 0;
    bits |= c <= 0x20 && c != '\n' ? CLASS_WHITESPACE : 0;
    bits |= c != '\'' && c != '\n' ? CLASS_TEXT_ON_LINE : 0;
    return bits;
}

constexpr std::array<unsigned char, 256> MakeClasses()
{
    std::array<unsigned char, 256> classes{};
    for (int value = 0; value < 256; ++value)
    {
        classes[static_cast<size_t>(value)] = ClassOf(value);
    }
    return classes;
}

constexpr std::array<unsigned char, 256> kClasses = MakeClasses();

inline bool IsOfClass(char c, unsigned char classMask)
{
    return (kClasses[static_cast<unsigned char>(c)] & classMask) != 0;
}

// The last line end before end; null if none.
const char* LastLineEnd(const char* begin, const char* end)
{
    while (end != begin)
    {
        if (*--end == '\n')
        {
            return end;
        }
    }
    return nullptr;
}

}  // namespace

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
    : m_Lexeme{std::string(), LEXEME_NONE},
      m_pInput(input),
      m_LookAhead(' '),
      m_bPastEnd(false),
      m_bAtEnd(false),
      m_pUnclosedTextReport(nullptr),
      m_BlockCapacity(0),
      m_bInputDrained(false),
      m_BlockOffset(0),
      m_BlockSize(0),
      m_pNext(nullptr),
      m_pEnd(nullptr),
      m_pLinesEnd(nullptr),
      m_Line(1),
      m_LineStart(0),
      m_LexemeLine(1),
      m_LexemeLineStart(0)
{
}

void CLexer::SetUnclosedTextReport(UnclosedTextReport report)
{
    m_pUnclosedTextReport = report;
}

// What is left of the old stream's block is dropped.
void CLexer::SetInput(std::istream* input)
{
    m_pInput = input;
    m_pNext = m_pEnd;
    m_bAtEnd = false;
    m_bInputDrained = false;
    m_BlockOffset = 0;
    m_BlockSize = 0;
    m_Line = 1;
    m_LineStart = 0;
    Read();
}

// One unformatted block read through the stream buffer, then the block's first character. Any
// failure, not only the end of the file, ends the input: a stream that keeps failing without
// eofbit must not keep the lexer waiting.
void CLexer::ReadBlock()
{
    std::streambuf* buffer = m_pInput->rdbuf();
    if (m_pBlock == nullptr)
    {
        m_pBlock.reset(new char[kBlockSize]);
        m_BlockCapacity = kBlockSize;
    }
    std::streamsize count =
        buffer ? buffer->sgetn(m_pBlock.get(), static_cast<std::streamsize>(m_BlockCapacity)) : 0;
    if (count <= 0)
    {
        m_bAtEnd = true;
        m_pInput->setstate(std::ios::eofbit);
        return;
    }
    m_BlockOffset += m_BlockSize;
    m_BlockSize = static_cast<size_t>(count);
    m_pLinesEnd = nullptr;
    m_pNext = m_pBlock.get();
    m_pEnd = m_pNext + count;
    m_LookAhead = *m_pNext++;
}

bool CLexer::IsAlphabetic(char c)
{
    return IsOfClass(c, CLASS_ALPHABETIC);
}

bool CLexer::IsNumeric(char c)
{
    return IsOfClass(c, CLASS_NUMERIC);
}

bool CLexer::IsAlphameric(char c)
{
    return IsOfClass(c, CLASS_ALPHABETIC | CLASS_NUMERIC);
}

bool CLexer::IsNameCharacter(char c)
{
    return IsOfClass(c, CLASS_NAME);
}

bool CLexer::IsWhitespace(char c) const
{
    return IsOfClass(c, CLASS_WHITESPACE);
}

// The same as accepting one character at a time, but the text grows by whole runs of the block.
// A look-ahead that came from a read is always the character before m_pNext.
void CLexer::AcceptRun(unsigned char classMask)
{
    if (AtEnd() || !IsOfClass(m_LookAhead, classMask))
    {
        return;
    }
    const char* start = m_pNext - 1;
    for (;;)
    {
        const char* end = m_pNext;
        while (end != m_pEnd && IsOfClass(*end, classMask))
        {
            ++end;
        }
        m_Lexeme.text.append(start, static_cast<size_t>(end - start));
        if (end != m_pEnd)
        {
            m_LookAhead = *end;
            m_pNext = end + 1;
            return;
        }
        m_LookAhead = end[-1];
        m_pNext = end;
        Read();
        if (AtEnd() || !IsOfClass(m_LookAhead, classMask))
        {
            return;
        }
        start = m_pNext - 1;
    }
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
        const char* end = m_pNext;
        while (end != m_pEnd && IsOfClass(*end, CLASS_WHITESPACE))
        {
            ++end;
        }
        if (end != m_pNext)
        {
            m_LookAhead = end[-1];
            m_pNext = end;
        }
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
    m_Lexeme.offset = GetLookAheadOffset();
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
        if (m_LookAhead == '\n')
        {
            PassLineEnd(m_Lexeme.offset);
        }
        ReadPunctuation();
    }
}

void CLexer::ReadName()
{
    m_Lexeme.kind = LEXEME_NAME;
    AcceptRun(CLASS_NAME);
}

void CLexer::ReadNumber()
{
    m_Lexeme.kind = LEXEME_NUMBER;
    AcceptRun(CLASS_NUMERIC);
}

// No escapes: a string ends at the next quote. Where texts must close on their line, it stops
// short of a line end; elsewhere it runs over line ends, counting them, to the end of the input
// when no quote closes it.
void CLexer::ReadString()
{
    m_Lexeme.kind = LEXEME_STRING;
    Reject();
    AcceptRun(CLASS_TEXT_ON_LINE);
    if (m_LookAhead == '\n' && !AtEnd() && m_pUnclosedTextReport == nullptr)
    {
        ReadStringLines();
    }
    if (m_LookAhead != '\'' || AtEnd())
    {
        EndUnclosedText();
        return;
    }
    Reject();
}

// Out of the way of the closed texts, which are nearly all. Not at the end of the input, the
// text stopped at a line end, and a CRLF line end's carriage return is no part of what the
// line shows.
void CLexer::EndUnclosedText() const
{
    if (m_pUnclosedTextReport == nullptr)
    {
        return;
    }
    std::string text = m_Lexeme.text;
    if (!AtEnd() && !text.empty() && text.back() == '\r')
    {
        text.pop_back();
    }
    m_pUnclosedTextReport(text);
}

// The rest of a string from a line end that it holds.
void CLexer::ReadStringLines()
{
    while (m_LookAhead == '\n' && !AtEnd())
    {
        PassLineEnd(GetLookAheadOffset());
        Accept(true);
        AcceptRun(CLASS_TEXT_ON_LINE);
    }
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
        throw Exception_NotAsExpected("Lexer", "", ReportLine::kNotAsExpected, text.c_str(),
                                      m_Lexeme.text.c_str());
    }
    NextLexeme();
}

void CLexer::Expect(int kind)
{
    if (m_bPastEnd || m_Lexeme.kind != kind)
    {
        throw Exception_NotAsExpected("Lexer", "", ReportLine::kNothingExpected, "", "");
    }
    NextLexeme();
}

void CLexer::ReadLine(std::string& line)
{
    if (m_LookAhead == '\n' && m_pNext != nullptr && !AtEnd())
    {
        PassLineEnd(GetLookAheadOffset());
    }
    Read();
    while (!AtEnd() && m_LookAhead != '\n')
    {
        line += m_LookAhead;
        Read();
    }
}

size_t CLexer::ReadLines(const LineReader& reader)
{
    if (m_bPastEnd || AtEnd() || m_pNext == nullptr || m_Lexeme.kind != LEXEME_PUNCTUATION ||
        m_Lexeme.text != "\n")
    {
        return 0;
    }
    FillBlock();
    const char* begin = m_pNext - 1;
    if (m_pLinesEnd == nullptr)
    {
        // Once per block: a long last line is not scanned again for every line before it.
        const char* last = LastLineEnd(m_pBlock.get(), m_pEnd);
        const char* beforeLast = last == nullptr ? nullptr : LastLineEnd(m_pBlock.get(), last);
        m_pLinesEnd = beforeLast == nullptr ? m_pBlock.get() : beforeLast + 1;
    }
    if (m_pLinesEnd <= begin)
    {
        return 0;
    }
    const SLinesRead read = reader(begin, m_pLinesEnd);
    if (read.lines == 0)
    {
        return 0;
    }
    // The last whole line is left, so the character after those read is in the block.
    const char* next = begin + read.bytes;
    m_Line += static_cast<int>(read.lines);
    m_LineStart = m_BlockOffset + static_cast<size_t>(next - m_pBlock.get());
    m_LookAhead = *next;
    m_pNext = next + 1;
    return read.lines;
}

// Moves the rest of the block, from the look-ahead on, to the front of a buffer of
// kLinesBlockSize and fills it up from the stream. Only when less than half of that is left, so
// that no byte is moved twice before it is read, and while the stream has more.
void CLexer::FillBlock()
{
    const char* begin = m_pNext - 1;
    const size_t rest = static_cast<size_t>(m_pEnd - begin);
    if (rest >= kLinesBlockSize / 2 || m_bInputDrained)
    {
        return;
    }
    const size_t moved = static_cast<size_t>(begin - m_pBlock.get());
    if (m_BlockCapacity < kLinesBlockSize)
    {
        std::unique_ptr<char[]> block(new char[kLinesBlockSize]);
        std::memcpy(block.get(), begin, rest);
        m_pBlock = std::move(block);
        m_BlockCapacity = kLinesBlockSize;
    }
    else
    {
        std::memmove(m_pBlock.get(), begin, rest);
    }
    m_BlockOffset += moved;
    m_BlockSize = rest;
    std::streambuf* buffer = m_pInput->rdbuf();
    while (buffer != nullptr && m_BlockSize < m_BlockCapacity)
    {
        const std::streamsize count =
            buffer->sgetn(m_pBlock.get() + m_BlockSize,
                          static_cast<std::streamsize>(m_BlockCapacity - m_BlockSize));
        if (count <= 0)
        {
            m_bInputDrained = true;
            break;
        }
        m_BlockSize += static_cast<size_t>(count);
    }
    m_pNext = m_pBlock.get() + 1;
    m_pEnd = m_pBlock.get() + m_BlockSize;
    m_pLinesEnd = nullptr;
}

// The input's length is known once it has ended, and a string that it cut short has no closing
// quote to count.
SSourcePosition CLexer::GetEndPosition() const
{
    if (m_Lexeme.kind == LEXEME_PUNCTUATION && m_Lexeme.text == "\n")
    {
        return GetPosition();
    }
    const size_t end = std::min(m_Lexeme.offset + RawLength(m_Lexeme), m_BlockOffset + m_BlockSize);
    return {m_Line, static_cast<int>(end - m_LineStart) + 1};
}

// The look-ahead has been read but not lexed: it is the first character of the rest. The line
// ends are counted apart, so the current lexeme keeps its place.
int CLexer::SkipToEnd()
{
    if (m_pNext == nullptr && !AtEnd())
    {
        Read();
    }
    int line = m_Line;
    bool lineOpen = m_LineStart < m_BlockOffset + m_BlockSize;
    while (!AtEnd())
    {
        for (const char* c = m_pNext - 1; c != m_pEnd; ++c)
        {
            lineOpen = *c != '\n';
            line += lineOpen ? 0 : 1;
        }
        m_pNext = m_pEnd;
        Read();
    }
    return lineOpen ? line : line - 1;
}

}  // namespace QueryEvaluator_A7E3F1C2_4B8D_4E19_9F06_2D5C8B1A3E47
