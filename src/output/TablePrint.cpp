// The printed form of a table: a header line and one line per record.

#include "common/stdafx.h"
#include "output/TablePrint.h"
#include "table/Prefetch.h"

namespace QueryEvaluator_A7E3F1C2_4B8D_4E19_9F06_2D5C8B1A3E47
{

namespace
{

// Collects printed text in a block of its own and hands it to the stream block by block.
class CPrintBuffer
{
public:
    explicit CPrintBuffer(std::ostream& out) : m_Out(out), m_Block(kSize), m_End(m_Block.data()) {}
    ~CPrintBuffer() { Flush(); }
    CPrintBuffer(const CPrintBuffer&) = delete;
    CPrintBuffer& operator=(const CPrintBuffer&) = delete;

    // Room for count more characters, if the block can hold them at all.
    char* Reserve(size_t count)
    {
        if (static_cast<size_t>(m_Block.data() + kSize - m_End) < count)
        {
            Flush();
        }
        return count <= kSize ? m_End : nullptr;
    }
    void Commit(char* end) { m_End = end; }
    void Append(const char* text, size_t length)
    {
        if (char* end = Reserve(length))
        {
            std::memcpy(end, text, length);
            m_End = end + length;
        }
        else
        {
            m_Out.write(text, static_cast<std::streamsize>(length));
        }
    }
    void Flush()
    {
        m_Out.write(m_Block.data(), m_End - m_Block.data());
        m_End = m_Block.data();
    }

private:
    static const size_t kSize = 1 << 16;
    std::ostream& m_Out;
    std::vector<char> m_Block;
    char* m_End;
};

const size_t kBoundedLine = 1 << 12;

// A chunk's printed text, in memory that grows as it is written and is reused from chunk to
// chunk without being cleared.
class CGrowingText
{
public:
    // Room for count more characters at the end.
    char* Room(size_t count)
    {
        if (m_Size + count > m_Capacity)
        {
            const size_t capacity = std::max(2 * m_Capacity, m_Size + count);
            std::unique_ptr<char[]> data(new char[capacity]);
            if (m_Size != 0)
            {
                std::memcpy(data.get(), m_pData.get(), m_Size);
            }
            m_pData = std::move(data);
            m_Capacity = capacity;
        }
        return m_pData.get() + m_Size;
    }
    void Commit(const char* end) { m_Size = static_cast<size_t>(end - m_pData.get()); }
    void Clear() { m_Size = 0; }
    size_t GetSize() const { return m_Size; }
    void WriteTo(std::ostream& out) const
    {
        out.write(m_pData.get(), static_cast<std::streamsize>(m_Size));
    }

private:
    std::unique_ptr<char[]> m_pData;
    size_t m_Capacity = 0;
    size_t m_Size = 0;
};

// The records from begin to end, each on its line, into text. Every line has at most
// layout.PrintedSize() characters.
void FormatBounded(const CRecordLayout& layout, const std::vector<char*>& records, size_t begin,
                   size_t end, CGrowingText& text)
{
    text.Clear();
    char* out = text.Room((end - begin) * layout.PrintedSize());
    for (size_t r = begin; r < end; ++r)
    {
        PrefetchAhead(records, r);
        out = layout.Print(out, records[r]);
        *out++ = '\n';
    }
    text.Commit(out);
}

// Records to a chunk formatted at once: a thread started per pair of chunks costs little beside
// them.
const size_t kChunk = size_t(1) << 14;

// Two threads format every other chunk of records, from the record from on, while the records
// go out in order.
void PrintInParallel(std::ostream& out, const CRecordLayout& layout,
                     const std::vector<char*>& records, size_t from, const CExecution& execution)
{
    CGrowingText first;
    CGrowingText second;
    for (size_t begin = from; begin < records.size(); begin += 2 * kChunk)
    {
        const size_t middle = std::min(records.size(), begin + kChunk);
        const size_t end = std::min(records.size(), middle + kChunk);
        execution.RunAlongside([&, middle, end]
                               { FormatBounded(layout, records, middle, end, second); },
                               [&, begin, middle]
                               {
                                   FormatBounded(layout, records, begin, middle, first);
                                   first.WriteTo(out);
                               });
        second.WriteTo(out);
    }
}

// Records from begin to end whose lines have at most longestLine characters, which the buffer
// holds: one check for room per record, not one per field.
void PrintBounded(CPrintBuffer& buffer, const CRecordLayout& layout,
                  const std::vector<char*>& records, size_t begin, size_t end, size_t longestLine)
{
    for (size_t r = begin; r < end; ++r)
    {
        PrefetchAhead(records, r);
        char* line = layout.Print(buffer.Reserve(longestLine), records[r]);
        *line++ = '\n';
        buffer.Commit(line);
    }
}

// Records whose lines may be longer than a buffer holds (a large char(N)): each line is made
// to the length of what its fields hold.
void PrintUnbounded(CPrintBuffer& buffer, const CRecordLayout& layout,
                    const std::vector<char*>& records)
{
    std::string line;
    for (const char* record : records)
    {
        line.clear();
        layout.Append(line, record);
        line += '\n';
        buffer.Append(line.data(), line.size());
    }
}

// The records of the steps from begin to end, straight to out.
void PrintSourcePart(std::ostream& out, const CRecordLayout& layout, size_t longestLine,
                     const CRecordSource& source, size_t begin, size_t end)
{
    CPrintBuffer buffer(out);
    source.ForEachRecord(begin, end,
                         [&](const char* record)
                         {
                             char* line = layout.Print(buffer.Reserve(longestLine), record);
                             *line++ = '\n';
                             buffer.Commit(line);
                             return true;
                         });
}

// Parts of steps, two at a time: one thread prints the first straight to out while the other
// formats the second into memory, written once the first is out. A part whose text grows past a
// bound (a join's key that most right records share) is dropped and becomes the next part
// printed straight to out, so that memory stays bounded whatever the source gives.
void PrintSourceInParallel(std::ostream& out, const CRecordLayout& layout, size_t longestLine,
                           CRecordSource& source, const CExecution& execution)
{
    const size_t kAheadBound = size_t(1) << 24;
    const size_t count = source.GetStepCount();
    const size_t part = source.GetPartSteps();
    CGrowingText ahead;
    for (size_t begin = 0; begin < count;)
    {
        const size_t middle = std::min(count, begin + part);
        const size_t end = std::min(count, middle + part);
        bool aheadWhole = true;
        ahead.Clear();
        execution.RunAlongside(
            [&, middle, end]
            {
                aheadWhole = source.ForEachRecord(middle, end,
                                                  [&](const char* record)
                                                  {
                                                      char* line = layout.Print(
                                                          ahead.Room(longestLine), record);
                                                      *line++ = '\n';
                                                      ahead.Commit(line);
                                                      return ahead.GetSize() < kAheadBound;
                                                  });
            },
            [&, begin, middle]
            { PrintSourcePart(out, layout, longestLine, source, begin, middle); });
        if (aheadWhole)
        {
            ahead.WriteTo(out);
        }
        begin = aheadWhole ? end : middle;
        source.Visited(begin);
    }
}

}  // namespace

// Most tables have a bound on the length of a printed record that the buffer holds easily.
std::ostream& PrintTable(std::ostream& out, const CTable& table, const CExecution& execution)
{
    const std::atomic<bool> secondFree(true);
    return PrintTableAlongside(out, table, execution, secondFree);
}

// Chunk by chunk, so that the second thread joins in soon after it becomes free. Until then,
// through a small buffer: the text of two chunks, which two threads hold, would add to what the
// other work holds at the same time.
std::ostream& PrintTableAlongside(std::ostream& out, const CTable& table,
                                  const CExecution& execution, const std::atomic<bool>& secondFree)
{
    const size_t kAloneChunk = size_t(1) << 12;
    const std::string header = table.GetHeader() + "\n";
    const CRecordLayout& layout = table.GetLayout();
    const size_t longestLine = layout.PrintedSize();
    const std::vector<char*>& records = table.GetRecords();
    const bool parallel =
        execution.IsParallel() && longestLine <= kBoundedLine && records.size() >= kParallelRecords;
    const auto alone = [&] { return !parallel || !secondFree.load(std::memory_order_relaxed); };
    size_t begin = 0;
    {
        CPrintBuffer buffer(out);
        buffer.Append(header.data(), header.size());
        if (longestLine > kBoundedLine)
        {
            PrintUnbounded(buffer, layout, records);
            begin = records.size();
        }
        for (; begin < records.size() && alone(); begin += kAloneChunk)
        {
            PrintBounded(buffer, layout, records, begin,
                         std::min(records.size(), begin + kAloneChunk), longestLine);
        }
    }
    if (begin < records.size())
    {
        PrintInParallel(out, layout, records, begin, execution);
    }
    return out.flush();
}

std::ostream& PrintRecords(std::ostream& out, const CTable& result, CRecordSource& source,
                           const CExecution& execution)
{
    const std::string header = result.GetHeader() + "\n";
    out.write(header.data(), static_cast<std::streamsize>(header.size()));
    const CRecordLayout& layout = source.GetLayout();
    const size_t longestLine = layout.PrintedSize();
    if (longestLine > kBoundedLine)
    {
        CPrintBuffer buffer(out);
        std::string line;
        source.ForEachRecord(0, source.GetStepCount(),
                             [&](const char* record)
                             {
                                 line.clear();
                                 layout.Append(line, record);
                                 line += '\n';
                                 buffer.Append(line.data(), line.size());
                                 return true;
                             });
    }
    else if (execution.IsParallel() && source.GetStepCount() > source.GetPartSteps())
    {
        PrintSourceInParallel(out, layout, longestLine, source, execution);
    }
    else
    {
        PrintSourcePart(out, layout, longestLine, source, 0, source.GetStepCount());
    }
    return out.flush();
}

std::ostream& operator<<(std::ostream& out, const CTable& table)
{
    return PrintTable(out, table, CExecution());
}

std::string RecordLine(const CTable& table, const char* record)
{
    std::string line;
    table.GetLayout().Append(line, record);
    return line;
}

}  // namespace QueryEvaluator_A7E3F1C2_4B8D_4E19_9F06_2D5C8B1A3E47
