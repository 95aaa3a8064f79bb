// The printed form of a table: a header line and one line per record.

#include "common/stdafx.h"
#include "output/TablePrint.h"
#include "output/PrintBuffers.h"
#include "table/Prefetch.h"

namespace QueryEvaluator_A7E3F1C2_4B8D_4E19_9F06_2D5C8B1A3E47
{

namespace
{

const size_t kBoundedLine = 1 << 12;

// Records to a part formatted at once, and to a batch of them given room at once: one check for
// room per batch, not one per field.
const size_t kChunk = size_t(1) << 14;
const size_t kBatch = 256;

// The records from the record from on, every line of at most layout.PrintedSize() characters,
// formatted on two threads.
void PrintInParallel(std::ostream& out, const CRecordLayout& layout,
                     const std::vector<char*>& records, size_t from, const CExecution& execution)
{
    const size_t longestLine = layout.PrintedSize();
    const size_t parts = (records.size() - from + kChunk - 1) / kChunk;
    PrintPartsInTurn(out, parts, execution,
                     [&](size_t part, CPartText& text)
                     {
                         const size_t end = std::min(records.size(), from + (part + 1) * kChunk);
                         for (size_t begin = from + part * kChunk; begin < end; begin += kBatch)
                         {
                             const size_t batchEnd = std::min(end, begin + kBatch);
                             char* line = text.Room((batchEnd - begin) * longestLine);
                             for (size_t r = begin; r < batchEnd; ++r)
                             {
                                 PrefetchAhead(records, r);
                                 line = layout.Print(line, records[r]);
                                 *line++ = '\n';
                             }
                             text.Commit(line);
                         }
                     });
}

// One record's line at the end of text (a CPrintBuffer or a CPartText), with room made for
// longestLine characters: one check for room per record, not one per field.
template <typename Text>
void PrintLine(Text& text, const CRecordLayout& layout, size_t longestLine, const char* record)
{
    char* line = layout.Print(text.Room(longestLine), record);
    *line++ = '\n';
    text.Commit(line);
}

// Records from begin to end whose lines have at most longestLine characters, which the buffer
// holds.
void PrintBounded(CPrintBuffer& buffer, const CRecordLayout& layout,
                  const std::vector<char*>& records, size_t begin, size_t end, size_t longestLine)
{
    for (size_t r = begin; r < end; ++r)
    {
        PrefetchAhead(records, r);
        PrintLine(buffer, layout, longestLine, records[r]);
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
                             PrintLine(buffer, layout, longestLine, record);
                             return true;
                         });
}

// The source's parts of steps on two threads, each finding and formatting its records.
void PrintSourceInParallel(std::ostream& out, const CRecordLayout& layout, size_t longestLine,
                           const CRecordSource& source, const CExecution& execution)
{
    const size_t count = source.GetStepCount();
    const size_t steps = source.GetPartSteps();
    PrintPartsInTurn(out, (count + steps - 1) / steps, execution,
                     [&](size_t part, CPartText& text)
                     {
                         source.ForEachRecord(part * steps, std::min(count, (part + 1) * steps),
                                              [&](const char* record)
                                              {
                                                  PrintLine(text, layout, longestLine, record);
                                                  return true;
                                              });
                     });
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

std::ostream& PrintRecords(std::ostream& out, const CTable& result, const CRecordSource& source,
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
