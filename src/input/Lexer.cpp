#include "common/stdafx.h"
#include "input/Lexer.h"
#include "input/CharacterClasses.h"

namespace QueryEvaluator_A7E3F1C2_4B8D_4E19_9F06_2D5C8B1A3E47
{

namespace
{

const size_t kBlockSize = size_t(1) << 16;
// What ReadLines offers at once: enough lines that handing them out costs nothing, few enough
// that their buffer is small beside the tables they fill.
const size_t kLinesBlockSize = size_t(1) << 22;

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

// A blank counts as the look-ahead of a new lexer, so the first advance reads the first
// character.
CLexer::CLexer(std::istream* input)
    : m_pInput(input),
      m_LookAhead(' '),
      m_bInputDone(false),
      m_bAtEnd(false),
      m_bTextsEndWithLine(false),
      m_bLineEndsAreBlanks(false),
      m_bHighBytesAreWords(false),
      m_FileOffset(0),
      m_pMap(nullptr),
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

void CLexer::SetSource(std::string fileName, size_t fileOffset, int firstLine)
{
    m_FileName = std::move(fileName);
    m_FileOffset = fileOffset;
    m_Line = firstLine;
    m_LexemeLine = firstLine;
    m_pMap = nullptr;
}

void CLexer::SetSource(std::string fileName, const CSourceMap* map)
{
    m_FileName = std::move(fileName);
    m_FileOffset = 0;
    m_pMap = map;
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
        m_bInputDone = true;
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

bool CLexer::IsWhitespace(char c) const
{
    if (c == '\n')
    {
        return m_bLineEndsAreBlanks;
    }
    return IsOfClass(c, CLASS_WHITESPACE) && !(m_bHighBytesAreWords && IsOfClass(c, CLASS_HIGH));
}

// The same as accepting one character at a time, but the text grows by whole runs of the block.
// A look-ahead that came from a read is always the character before m_pNext.
void CLexer::AcceptRun(unsigned char classMask)
{
    if (m_bInputDone || !IsOfClass(m_LookAhead, classMask))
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
        if (m_bInputDone || !IsOfClass(m_LookAhead, classMask))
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

// Runs of whitespace are skipped a block at a time; a line end taken as a blank is counted.
void CLexer::SkipWhitespace()
{
    while (IsWhitespace(m_LookAhead) && !m_bInputDone)
    {
        if (m_LookAhead == '\n')
        {
            PassLineEnd(GetLookAheadOffset());
        }
        const char* end = m_pNext;
        while (end != m_pEnd && *end != '\n' && IsWhitespace(*end))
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
    m_bAtEnd = m_bInputDone;
    if (m_bAtEnd)
    {
        return;
    }
    m_Lexeme.text.clear();
    m_Lexeme.kind = ELexemeKind::NONE;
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
    else if (m_bHighBytesAreWords && IsOfClass(m_LookAhead, CLASS_HIGH))
    {
        ReadHighBytes();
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
    m_Lexeme.kind = ELexemeKind::NAME;
    AcceptRun(CLASS_NAME);
}

void CLexer::ReadNumber()
{
    m_Lexeme.kind = ELexemeKind::NUMBER;
    AcceptRun(CLASS_NUMERIC);
}

// A string ends at the next quote that is not written twice. Where texts must close on their
// line, it stops short of a line end; elsewhere it runs over line ends, counting them, to the
// end of the input when no quote closes it.
void CLexer::ReadString()
{
    m_Lexeme.kind = ELexemeKind::STRING;
    Reject();
    for (;;)
    {
        AcceptRun(CLASS_TEXT_ON_LINE);
        if (m_LookAhead == '\n' && !m_bInputDone && !m_bTextsEndWithLine)
        {
            ReadStringLines();
        }
        if (m_LookAhead != '\'' || m_bInputDone)
        {
            EndUnclosedText();
            return;
        }
        Reject();
        if (m_bInputDone || m_LookAhead != '\'')
        {
            return;
        }
        // A quote written twice stands for one inside the text.
        Accept(true);
    }
}

void CLexer::ReadHighBytes()
{
    m_Lexeme.kind = ELexemeKind::NAME;
    AcceptRun(CLASS_HIGH);
}

// Out of the way of the closed texts, which are nearly all. Not at the end of the input, the
// text stopped at a line end, and a CRLF line end's carriage return is no part of what the
// line shows.
void CLexer::EndUnclosedText() const
{
    if (!m_bTextsEndWithLine)
    {
        return;
    }
    std::string text = m_Lexeme.text;
    if (!m_bInputDone && !text.empty() && text.back() == '\r')
    {
        text.pop_back();
    }
    throw Common::Exception(EErrorKind::UNCLOSED_TEXT, {std::move(text)}, GetSpan(), GetContext());
}

// The rest of a string from a line end that it holds.
void CLexer::ReadStringLines()
{
    while (m_LookAhead == '\n' && !m_bInputDone)
    {
        PassLineEnd(GetLookAheadOffset());
        Accept(true);
        AcceptRun(CLASS_TEXT_ON_LINE);
    }
}

void CLexer::ReadPunctuation()
{
    m_Lexeme.kind = ELexemeKind::PUNCTUATION;
    Accept(true);
}

void CLexer::Expect(const char* text)
{
    if (!Is(text))
    {
        ThrowNotAsExpected(text);
    }
    NextLexeme();
}

// A line end is named as a diagnostic writes it, so that the report keeps its five lines.
void CLexer::ThrowNotAsExpected(const char* text) const
{
    const std::string found = m_Lexeme.IsPunctuation("\n") ? "\\n" : m_Lexeme.text;
    throw Common::Exception(EErrorKind::NOT_AS_EXPECTED, {text, found}, GetMissingSpan(),
                            GetContext());
}

size_t CLexer::ReadLines(const LineReader& reader)
{
    if (m_bAtEnd || m_bInputDone || m_pNext == nullptr || !m_Lexeme.IsPunctuation("\n"))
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

SSourceSpan CLexer::GetSpan() const
{
    if (m_bAtEnd)
    {
        return m_pMap != nullptr ? GetEndSpanInMap() : GetEndSpan();
    }
    if (m_pMap != nullptr && (m_Lexeme.kind == ELexemeKind::NONE || m_pMap->GetLineCount() == 0))
    {
        // Nothing read: a query of no lexeme is placed at its start.
        return SSourceSpan{m_FileName, 0, SSourcePosition{1, 1}, 0};
    }
    return GetLexemeSpan();
}

// The current lexeme's own bytes, stale or not; unplaced before the first lexeme.
SSourceSpan CLexer::GetLexemeSpan() const
{
    SSourceSpan span{m_FileName, 0, SSourcePosition(), RawLength(m_Lexeme)};
    if (m_Lexeme.kind == ELexemeKind::NONE)
    {
        span.length = 0;
        return span;
    }
    if (m_pMap != nullptr)
    {
        span.offset = m_pMap->FileOffset(m_Lexeme.offset);
        span.position = m_pMap->Locate(m_Lexeme.offset);
        return span;
    }
    span.offset = m_FileOffset + m_Lexeme.offset;
    span.position = GetPosition();
    return span;
}

SErrorContext CLexer::GetContext() const
{
    SErrorContext context;
    context.lexeme = GetLexemeSpan();
    context.atEnd = m_bAtEnd;
    context.last = m_bInputDone && !m_bAtEnd;
    return context;
}

// In the query, a lexeme missing at its end is missing after its last lexeme, even while that
// lexeme is still current; in a table section the lexeme in its place is shown.
SSourceSpan CLexer::GetMissingSpan() const
{
    if (m_pMap != nullptr && m_bInputDone && !m_bAtEnd && m_Lexeme.kind != ELexemeKind::NONE)
    {
        return GetEndSpanInMap();
    }
    return GetSpan();
}

// The input's length is known once it has ended, and a string that it cut short has no closing
// quote to count. A last line end shows as the end of its own line.
SSourceSpan CLexer::GetEndSpan() const
{
    SSourcePosition position = GetPosition();
    if (m_Lexeme.IsPunctuation("\n"))
    {
        return SSourceSpan{m_FileName, m_FileOffset + m_Lexeme.offset, position, 0};
    }
    const size_t end = std::min(m_Lexeme.offset + RawLength(m_Lexeme), m_BlockOffset + m_BlockSize);
    // A text may hold line ends, and line ends taken as blanks may follow the lexeme.
    if (end >= m_LineStart)
    {
        position = SSourcePosition{m_Line, static_cast<int>(end - m_LineStart) + 1};
    }
    else
    {
        position.column += static_cast<int>(end - m_Lexeme.offset);
    }
    return SSourceSpan{m_FileName, m_FileOffset + end, position, 0};
}

// Just after the last lexeme, on the line of its last byte; a query without a lexeme is
// placed at its start.
SSourceSpan CLexer::GetEndSpanInMap() const
{
    const size_t size = m_BlockOffset + m_BlockSize;
    if (m_Lexeme.kind == ELexemeKind::NONE || size == 0 || m_pMap->GetLineCount() == 0)
    {
        return SSourceSpan{m_FileName, 0, SSourcePosition{1, 1}, 0};
    }
    const size_t end = std::min(m_Lexeme.offset + RawLength(m_Lexeme), size);
    SSourcePosition position = m_pMap->Locate(end - 1);
    ++position.column;
    return SSourceSpan{m_FileName, m_pMap->FileOffset(end - 1) + 1, position, 0};
}

// The look-ahead has been read but not lexed: it is the first character of the rest. The line
// ends are counted apart, so the current lexeme keeps its place.
int CLexer::SkipToEnd()
{
    if (m_pNext == nullptr && !m_bInputDone)
    {
        Read();
    }
    int line = m_Line;
    bool lineOpen = m_LineStart < m_BlockOffset + m_BlockSize;
    while (!m_bInputDone)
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
