// The lexer: names, numbers, quoted strings and one-character punctuation (the newline
// included), with one lexeme of look-ahead.
#ifndef RAEVAL_LEXER_H
#define RAEVAL_LEXER_H

#include "common/stdafx.h"
#include <functional>
#include "common/Exception.h"
#include "input/SourceMap.h"

namespace QueryEvaluator_A7E3F1C2_4B8D_4E19_9F06_2D5C8B1A3E47
{

// The current lexeme. kind: 1 name, 2 number, 3 quoted string (text without the quotes),
// 4 punctuation, 0 not read yet. offset: where its first character (a string's opening quote)
// stands in the lexer's input, counted in bytes from the start of the stream.
struct SLexeme
{
    std::string text;
    int kind;
    size_t offset = 0;
};

enum
{
    LEXEME_NONE = 0,
    LEXEME_NAME = 1,
    LEXEME_NUMBER = 2,
    LEXEME_STRING = 3,
    LEXEME_PUNCTUATION = 4
};

// Inline: the loader tests every lexeme of every record line against "," and the line end.
inline bool operator==(const SLexeme& lexeme, const char* text)
{
    const size_t length = std::strlen(text);
    return lexeme.text.size() == length && std::memcmp(lexeme.text.data(), text, length) == 0;
}
inline bool operator==(const SLexeme& lexeme, int kind)
{
    return lexeme.kind == kind;
}
inline bool operator!=(const SLexeme& lexeme, const char* text)
{
    return !(lexeme == text);
}
inline bool operator!=(const SLexeme& lexeme, int kind)
{
    return !(lexeme == kind);
}

// How many bytes the lexeme took in the input: its text, and a string's two quotes. A string
// that the input ended before its closing quote took one byte less.
inline size_t RawLength(const SLexeme& lexeme)
{
    return lexeme.text.size() + (lexeme.kind == LEXEME_STRING ? 2 : 0);
}

// Reads a stream that it does not own. Once the stream has no character left, AtEnd() is true
// and advancing keeps the last lexeme current: the lexeme that ends with the input's last
// character is already current with AtEnd() true. The stream is read in blocks, so the lexer
// may have taken more of it than its lexemes used.
class CLexer
{
public:
    class Exception_NotAsExpected : public Common::Exception
    {
    public:
        Exception_NotAsExpected(const char* file, const char* function, int line,
                                const char* expected, const char* found);
    };

    // Called with a quoted text that does not close on the line it opens on: the text from after
    // its opening quote up to the line end (without a carriage return right before it) or up to
    // the end of the input.
    using UnclosedTextReport = void (*)(const std::string& text);

    explicit CLexer(std::istream* input);
    CLexer(const CLexer&) = delete;
    CLexer& operator=(const CLexer&) = delete;

    // With a report, every quoted text read from now on must close on its own line: one that a
    // line end or the end of the input cuts off is handed to the report as soon as it is read.
    // Should the report return, the text ends there and the line end is the next lexeme. Without
    // one (nullptr, as a new lexer has), a text runs over line ends up to the next quote, or to
    // the end of the input.
    void SetUnclosedTextReport(UnclosedTextReport report);

    // Attaches another stream and primes the look-ahead from it; the current lexeme stays
    // until the next advance.
    void SetInput(std::istream* input);

    CLexer& operator++()
    {
        NextLexeme();
        return *this;
    }
    SLexeme& operator*() { return m_Lexeme; }
    SLexeme* operator->() { return &m_Lexeme; }
    const SLexeme& GetLexeme() const { return m_Lexeme; }
    bool AtEnd() const { return m_bAtEnd; }
    // True when the last advance found no lexeme left: the current lexeme was read before and
    // is stale. A stale lexeme never satisfies Expect, so a query that ends too early is
    // reported instead of matching its last lexeme twice.
    bool PastEnd() const { return m_bPastEnd; }
    bool operator!() const { return AtEnd(); }

    // Advances when the current lexeme has the text (or kind) and is not stale; throws
    // Exception_NotAsExpected and leaves the lexeme current otherwise.
    void Expect(const std::string& text);
    void Expect(int kind);

    static bool IsAlphabetic(char c);
    static bool IsNumeric(char c);
    static bool IsAlphameric(char c);
    // What continues a name: a letter, a digit, a minus sign or a full stop.
    static bool IsNameCharacter(char c);

    // Drops the look-ahead and reads raw characters up to the next newline (not kept).
    void ReadLine(std::string& line);

    // Whole lines read by a reader that knows their form better than lexemes do.
    struct SLinesRead
    {
        size_t bytes;  // from the first line's start, up to and with the last line end read
        size_t lines;
    };
    // Given the bytes of whole lines, each ending in a line end, reads as many of them from
    // the first as it can and says how many.
    using LineReader = std::function<SLinesRead(const char* begin, const char* end)>;
    // Right after a line-end lexeme: hands the reader the whole lines that follow it in the
    // buffer, which first grows to hold megabytes of them, but never the last whole line
    // there, so that the end of the input is always met by lexemes. The lexer then stands as
    // if it had lexed the lines read: the line end stays current, the next advance reads the
    // line after them, and lines keep their numbers. Returns the number of lines read; 0 (the
    // reader not being called, or reading none) anywhere else.
    size_t ReadLines(const LineReader& reader);

    // Places. The lexer counts the line ends it reads, those inside strings included, so that
    // the current lexeme's line is known without reading the input again; a column is the
    // distance in bytes from the line's start. Lines count from the stream's first line, which
    // is line 1 unless set otherwise (before the first advance).
    void SetFirstLine(int line) { m_Line = line; }
    // The line and column of the current lexeme's first character (a string's opening quote).
    SSourcePosition GetPosition() const
    {
        if (m_Lexeme.offset >= m_LineStart)
        {
            return {m_Line, static_cast<int>(m_Lexeme.offset - m_LineStart) + 1};
        }
        return {m_LexemeLine, static_cast<int>(m_Lexeme.offset - m_LexemeLineStart) + 1};
    }
    // After an advance that found nothing (PastEnd()): the place just after the last lexeme,
    // or a last line end's own place, which shows as the end of its line.
    SSourcePosition GetEndPosition() const;
    // Reads the rest of the input without lexing it and returns the number of its last line;
    // a line end that ends the input starts no line. The current lexeme stays.
    int SkipToEnd();

    void NextLexeme();

private:
    void SkipWhitespace();
    void ReadName();
    void ReadNumber();
    void ReadString();
    void EndUnclosedText() const;
    void ReadStringLines();
    void ReadPunctuation();
    void Accept(bool read);
    void Reject();
    // The next character into the look-ahead; at the end of the input the look-ahead stays.
    void Read()
    {
        if (m_pNext != m_pEnd)
        {
            m_LookAhead = *m_pNext++;
        }
        else
        {
            ReadBlock();
        }
    }
    void ReadBlock();
    void FillBlock();
    // Where the look-ahead stands in the stream; the look-ahead must come from a read.
    size_t GetLookAheadOffset() const
    {
        return m_BlockOffset + static_cast<size_t>(m_pNext - 1 - m_pBlock.get());
    }
    // A line end at offset was read. The first one within or after the current lexeme leaves
    // the lexeme's line behind, so it is kept: lexemes that hold no line end cost nothing.
    void PassLineEnd(size_t offset)
    {
        if (m_Lexeme.offset >= m_LineStart)
        {
            m_LexemeLine = m_Line;
            m_LexemeLineStart = m_LineStart;
        }
        ++m_Line;
        m_LineStart = offset + 1;
    }
    // Accepts the look-ahead and the characters after it while they are of the class.
    void AcceptRun(unsigned char classMask);
    bool IsWhitespace(char c) const;

    SLexeme m_Lexeme;
    std::istream* m_pInput;
    char m_LookAhead;
    bool m_bPastEnd;
    bool m_bAtEnd;
    UnclosedTextReport m_pUnclosedTextReport;
    // The block read last; m_pNext is the character after the look-ahead. m_BlockOffset is
    // where the block starts in the stream.
    std::unique_ptr<char[]> m_pBlock;
    size_t m_BlockCapacity;
    // The stream gave nothing more when the block was last filled up.
    bool m_bInputDrained;
    size_t m_BlockOffset;
    size_t m_BlockSize;
    const char* m_pNext;
    const char* m_pEnd;
    // Where the lines that ReadLines offers from this block end; null until it is asked.
    const char* m_pLinesEnd;
    // The line that the next character to read belongs to, and the offset where it starts;
    // the same for the current lexeme's first character once a line end followed it.
    int m_Line;
    size_t m_LineStart;
    int m_LexemeLine;
    size_t m_LexemeLineStart;
};

}  // namespace QueryEvaluator_A7E3F1C2_4B8D_4E19_9F06_2D5C8B1A3E47

#endif
