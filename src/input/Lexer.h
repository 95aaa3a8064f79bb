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

// What a lexeme is. NONE: nothing was read yet.
enum class ELexemeKind
{
    NONE,
    NAME,
    NUMBER,
    STRING,  // a quoted text; the lexeme's text is without the quotes
    PUNCTUATION
};

// A lexeme: its text, its kind, and where its first character (a string's opening quote)
// stands in the lexer's input, counted in bytes from the start of the stream.
struct SLexeme
{
    std::string text;
    ELexemeKind kind = ELexemeKind::NONE;
    size_t offset = 0;

    // Inline: the loader tests every lexeme of every record line against "," and the line end.
    bool Is(const char* other) const
    {
        const size_t length = std::strlen(other);
        return text.size() == length && std::memcmp(text.data(), other, length) == 0;
    }
    bool IsPunctuation(const char* other) const
    {
        return kind == ELexemeKind::PUNCTUATION && Is(other);
    }
};

// How many bytes the lexeme took in the input: its text, and a string's two quotes and the
// second quote of each quote inside it (written twice). A string that the input ended before
// its closing quote took one byte less.
inline size_t RawLength(const SLexeme& lexeme)
{
    if (lexeme.kind != ELexemeKind::STRING)
    {
        return lexeme.text.size();
    }
    return lexeme.text.size() + 2 +
           static_cast<size_t>(std::count(lexeme.text.begin(), lexeme.text.end(), '\''));
}

// Reads a stream that it does not own, one lexeme of look-ahead. Once an advance finds no
// lexeme left, AtEnd() is true and the last lexeme read stays current, stale: it matches
// nothing (Is, IsKind and Expect all fail on it), so a query that ends too early is reported
// instead of matching its last lexeme twice, and a report can still name it. The stream is
// read in blocks, so the lexer may have taken more of it than its lexemes used.
class CLexer
{
public:
    explicit CLexer(std::istream* input);
    CLexer(const CLexer&) = delete;
    CLexer& operator=(const CLexer&) = delete;

    // Where the input stands in its file, so that lexemes and errors are placed there. Either
    // the input is a stretch of the file from fileOffset on, whose first line is firstLine, or
    // (with map) the input is a text joined from lines of the file, which map places. Without
    // either, the input is a file of its own, named fileName. Before the first advance; the
    // map must outlive the lexer.
    void SetSource(std::string fileName, size_t fileOffset, int firstLine);
    void SetSource(std::string fileName, const CSourceMap* map);

    // With true, every quoted text read from now on must close on its own line: one that a
    // line end or the end of the input cuts off throws UNCLOSED_TEXT (the text from after its
    // opening quote up to the line end, without a carriage return right before it, or up to
    // the end of the input). With false, as a new lexer reads, a text runs over line ends up
    // to the next quote, or to the end of the input.
    void SetTextsEndWithTheirLine(bool endWithLine) { m_bTextsEndWithLine = endWithLine; }
    // With true, line ends are blanks between lexemes: no line-end lexeme is read from now on
    // (a header's line ends, inside its parentheses). With false, as a new lexer reads, each
    // line end is a punctuation lexeme of its own.
    void SetLineEndsAreBlanks(bool blanks) { m_bLineEndsAreBlanks = blanks; }
    // With true, a run of bytes above 0x7F outside quotes is a name lexeme of its own, as a word
    // is, so that a record's unquoted 'Zoë' is no longer cut silently to 'Zo'. With false, as a
    // new lexer reads, such bytes are blanks.
    void SetHighBytesAreWords(bool words) { m_bHighBytesAreWords = words; }

    CLexer& operator++()
    {
        NextLexeme();
        return *this;
    }
    const SLexeme& operator*() const { return m_Lexeme; }
    const SLexeme* operator->() const { return &m_Lexeme; }
    const SLexeme& GetLexeme() const { return m_Lexeme; }
    // Whether the last advance found no lexeme left: the current lexeme is stale.
    bool AtEnd() const { return m_bAtEnd; }

    // Whether the current lexeme is not stale and has the text, the kind, or is the
    // punctuation; a quoted "," is no separator.
    bool Is(const char* text) const { return !m_bAtEnd && m_Lexeme.Is(text); }
    bool IsKind(ELexemeKind kind) const { return !m_bAtEnd && m_Lexeme.kind == kind; }
    bool IsPunctuation(const char* text) const { return !m_bAtEnd && m_Lexeme.IsPunctuation(text); }

    // Advances when Is(text); otherwise throws NOT_AS_EXPECTED, placed where the expected
    // lexeme is missing (GetMissingSpan), and leaves the lexeme current.
    void Expect(const char* text);
    // Throws NOT_AS_EXPECTED for the current lexeme, as Expect(text) does on a mismatch.
    [[noreturn]] void ThrowNotAsExpected(const char* text) const;

    // The current lexeme's bytes in the file; a stale one's place is just after the last
    // lexeme, with length 0. Before the first lexeme, the input's start.
    SSourceSpan GetSpan() const;
    // Where a lexeme that the current one stands in place of is missing: the current lexeme,
    // or just after the last lexeme of the input once no other follows it.
    SSourceSpan GetMissingSpan() const;
    // What an error that names the current lexeme knows of it: its own span and whether the
    // input has ended (SErrorContext).
    SErrorContext GetContext() const;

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
    // distance in bytes from the line's start.
    // Reads the rest of the input without lexing it and returns the number of its last line;
    // a line end that ends the input starts no line. The current lexeme stays.
    int SkipToEnd();

    void NextLexeme();

private:
    // The line and column of the current lexeme's first character (a string's opening quote).
    SSourcePosition GetPosition() const
    {
        if (m_Lexeme.offset >= m_LineStart)
        {
            return {m_Line, static_cast<int>(m_Lexeme.offset - m_LineStart) + 1};
        }
        return {m_LexemeLine, static_cast<int>(m_Lexeme.offset - m_LexemeLineStart) + 1};
    }
    SSourceSpan GetLexemeSpan() const;
    SSourceSpan GetEndSpan() const;
    SSourceSpan GetEndSpanInMap() const;
    void SkipWhitespace();
    void ReadName();
    void ReadNumber();
    void ReadString();
    void ReadHighBytes();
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
    // The input has no character left: the look-ahead is the last one, already taken.
    bool m_bInputDone;
    bool m_bAtEnd;
    bool m_bTextsEndWithLine;
    bool m_bLineEndsAreBlanks;
    bool m_bHighBytesAreWords;
    // The source (SetSource).
    std::string m_FileName;
    size_t m_FileOffset;
    const CSourceMap* m_pMap;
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
