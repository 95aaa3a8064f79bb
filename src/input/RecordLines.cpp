#include "common/stdafx.h"
#include "input/RecordLines.h"
#include "input/CharacterClasses.h"
#include "table/Operand.h"

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace QueryEvaluator_A7E3F1C2_4B8D_4E19_9F06_2D5C8B1A3E47
{

namespace
{

// The first window of lines: small, since the first line may well not be plain.
const size_t kFirstWindow = 512;
// The largest window handed from one call to the next: that of a block of lines of the lexer.
const size_t kLastWindow = size_t(1) << 22;
// Below this many bytes, a second thread costs more than it saves.
const size_t kParallelBytes = size_t(1) << 18;
// How often a second thread looks whether the first has stopped.
const size_t kStopCheckLines = 1024;
// Records this large are left to the lexemes: a run holds few of them, and every byte of a run's
// records is written (they are not cleared), where a record that the lexemes fill is created
// empty, so that a short text in a large char(N) leaves most of its pages untouched.
const size_t kLargeRecord = size_t(1) << 20;

// The blanks of a plain line: the few of the lexer's white space that plain files hold.
inline bool IsBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\r';
}

inline const char* SkipBlanks(const char* c)
{
    while (IsBlank(*c))
    {
        ++c;
    }
    return c;
}

inline bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

// What may follow a field for its lexeme to end there and a separator or the line end to come.
inline bool EndsField(char c)
{
    return IsBlank(c) || c == ',' || c == '\n';
}

// The end of the last whole line within size bytes of begin, or of the first line if longer.
const char* WindowEnd(const char* begin, const char* end, size_t size)
{
    if (static_cast<size_t>(end - begin) <= size)
    {
        return end;
    }
    const char* limit = begin + size;
    for (const char* c = limit; c != begin; --c)
    {
        if (c[-1] == '\n')
        {
            return c;
        }
    }
    return std::find(limit, end, '\n') + 1;
}

}  // namespace

// Sixteen bytes a step, in byte counters summed before they overflow: several times as fast as
// std::count, which widens each step's matches to 64-bit counters.
size_t CountLineEnds(const char* begin, const char* end)
{
    size_t count = 0;
#ifdef __SSE2__
    const size_t kStep = 16;
    const size_t kMostSteps = 255;  // a byte counter takes at most one match a step
    const __m128i lineEnd = _mm_set1_epi8('\n');
    while (static_cast<size_t>(end - begin) >= kStep)
    {
        const size_t steps = std::min(static_cast<size_t>(end - begin) / kStep, kMostSteps);
        __m128i counters = _mm_setzero_si128();
        for (size_t i = 0; i < steps; ++i, begin += kStep)
        {
            const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(begin));
            counters = _mm_sub_epi8(counters, _mm_cmpeq_epi8(bytes, lineEnd));
        }
        const __m128i sums = _mm_sad_epu8(counters, _mm_setzero_si128());
        count += static_cast<size_t>(_mm_cvtsi128_si64(sums)) +
                 static_cast<size_t>(_mm_cvtsi128_si64(_mm_unpackhi_epi64(sums, sums)));
    }
#endif
    return count + static_cast<size_t>(std::count(begin, end, '\n'));
}

CRecordLineReader::CRecordLineReader(CTable& table, const CExecution& execution)
    : m_Table(table),
      m_Execution(execution),
      m_RecordSize(static_cast<size_t>(table.GetRecordSize())),
      m_Layout(table.GetLayout()),
      m_Window(kFirstWindow)
{
}

// The lines are read in windows that double while every line in them is plain, so that the
// bytes looked at stay within twice those read even where plain lines are rare. A call whose
// lines were all plain hands its last window to the next, which would otherwise start small
// again and read the first part of each block of lines on one thread.
CLexer::SLinesRead CRecordLineReader::operator()(const char* begin, const char* end)
{
    // The loader may have widened a field since the last lines (CTableLoader::FitTexts).
    m_RecordSize = static_cast<size_t>(m_Table.GetRecordSize());
    CLexer::SLinesRead read{0, 0};
    if (m_Layout.GetCount() == 0 || m_RecordSize >= kLargeRecord)
    {
        return read;
    }
    size_t window = m_Window;
    m_Window = kFirstWindow;
    for (; begin + read.bytes != end; window *= 2)
    {
        const char* from = begin + read.bytes;
        const char* to = WindowEnd(from, end, window);
        const CLexer::SLinesRead run = ReadRun(from, to);
        read.bytes += run.bytes;
        read.lines += run.lines;
        if (from + run.bytes != to)
        {
            return read;
        }
    }
    m_Window = std::min(window / 2, kLastWindow);
    return read;
}

// The records are taken from the table's arena as one run, which the lines read fill and whose
// rest goes back; the run may be shorter than the lines. Lines split over two threads are
// split at the line end after the middle, and each half's lines counted once.
CLexer::SLinesRead CRecordLineReader::ReadRun(const char* begin, const char* end)
{
    const bool twoThreads =
        m_Execution.IsParallel() && static_cast<size_t>(end - begin) >= kParallelBytes;
    const char* middle = twoThreads ? std::find(begin + (end - begin) / 2, end, '\n') + 1 : end;
    const size_t firstLines = CountLineEnds(begin, middle);
    size_t count = firstLines + CountLineEnds(middle, end);
    char* records = m_Table.CreateRecordRun(count);
    const CLexer::SLinesRead read =
        middle != end && firstLines < count
            ? ReadOnTwoThreads(begin, middle, end, records, firstLines, count)
            : ReadLines(begin, end, records, count, nullptr);
    m_Table.DestroyRecordRun(records + read.lines * m_RecordSize, count - read.lines);
    m_Table.InsertRun(records, read.lines);
    return read;
}

// The second half starts at split, a line start after the first half's firstLines lines, and
// fills the records from there on; it counts only if the first half was read whole, and it
// stops soon after the first half stopped short.
CLexer::SLinesRead CRecordLineReader::ReadOnTwoThreads(const char* begin, const char* split,
                                                       const char* end, char* records,
                                                       size_t firstLines, size_t count) const
{
    std::atomic<bool> stop(false);
    CLexer::SLinesRead read{0, 0};
    CLexer::SLinesRead rest{0, 0};
    m_Execution.RunAlongside(
        [&] {
            rest = ReadLines(split, end, records + firstLines * m_RecordSize, count - firstLines,
                             &stop);
        },
        [&]
        {
            read = ReadLines(begin, split, records, firstLines, nullptr);
            stop = read.lines < firstLines;
        });
    if (read.lines < firstLines)
    {
        return read;
    }
    return {read.bytes + rest.bytes, read.lines + rest.lines};
}

CLexer::SLinesRead CRecordLineReader::ReadLines(const char* begin, const char* end, char* records,
                                                size_t count, const std::atomic<bool>* stop) const
{
    const char* line = begin;
    size_t lines = 0;
    while (lines < count && line != end)
    {
        if (stop != nullptr && lines % kStopCheckLines == 0 &&
            stop->load(std::memory_order_relaxed))
        {
            break;
        }
        const char* next = ReadLine(line, records + lines * m_RecordSize);
        if (next == nullptr)
        {
            break;
        }
        line = next;
        ++lines;
    }
    return {static_cast<size_t>(line - begin), lines};
}

// Every field is written whole, so the record needs no clearing. Each scan stops at the line
// end at the latest, which ends every line handed out.
const char* CRecordLineReader::ReadLine(const char* line, char* record) const
{
    const char* c = line;
    for (size_t i = 0; i < m_Layout.GetCount(); ++i)
    {
        c = SkipBlanks(c);
        if (i > 0)
        {
            if (*c != ',')
            {
                return nullptr;
            }
            c = SkipBlanks(c + 1);
        }
        const SField& field = m_Layout[i];
        c = field.isInt ? ReadInt(c, field, record) : ReadText(c, field, record);
        if (c == nullptr || !EndsField(*c))
        {
            return nullptr;
        }
    }
    c = SkipBlanks(c);
    return *c == '\n' ? c + 1 : nullptr;
}

// An optional minus and digits within the int range. The blanks and the plus sign that
// ScanInteger would take too are not part of a number lexeme.
const char* CRecordLineReader::ReadInt(const char* text, const SField& field, char* record)
{
    if (!IsDigit(text[*text == '-' ? 1 : 0]))
    {
        return nullptr;
    }
    int value;
    const char* end = nullptr;
    if (ScanInteger(text, value, &end) != SCAN_OK)
    {
        return nullptr;
    }
    field.WriteInt(record, value);
    return end;
}

// A quoted text closed on its line, or a name; its bytes and zeros up to the column's size: the
// records of a run were not cleared.
const char* CRecordLineReader::ReadText(const char* text, const SField& field, char* record)
{
    const char* begin = text;
    const char* c = text;
    if (*c == '\'')
    {
        begin = ++c;
        while (*c != '\'' && *c != '\n' && *c != '\0')
        {
            ++c;
        }
        if (*c != '\'')
        {
            return nullptr;
        }
    }
    else if (IsAlphabetic(*c))
    {
        while (IsNameCharacter(*c))
        {
            ++c;
        }
    }
    else
    {
        return nullptr;
    }
    if (!field.WriteText(record, begin, static_cast<size_t>(c - begin), true))
    {
        return nullptr;
    }
    return *text == '\'' ? c + 1 : c;
}

}  // namespace QueryEvaluator_A7E3F1C2_4B8D_4E19_9F06_2D5C8B1A3E47
