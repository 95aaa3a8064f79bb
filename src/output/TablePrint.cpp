// The printed form of a table: a header line and one line per record.

#include "common/stdafx.h"
#include "output/TablePrint.h"
#include "table/AttributeInt.h"
#include "table/AttributeString.h"
#include "table/Prefetch.h"

#include <charconv>

namespace QueryEvaluator_A7E3F1C2_4B8D_4E19_9F06_2D5C8B1A3E47
{

namespace
{

// How one column prints, straight from the record.
struct SPrintedField
{
    size_t offset;
    size_t size;
    bool isInt;
};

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

// An int or text field as it prints, at out; returns the end. There must be room for 11
// characters or the field's size and two quotes.
inline char* PrintField(char* out, const SPrintedField& field, const char* record)
{
    const char* value = record + field.offset;
    if (field.isInt)
    {
        return std::to_chars(out, out + 11, CAttributeInt::ReadField(value)).ptr;
    }
    const size_t length = CAttributeString::FieldLength(value, field.size);
    *out++ = '\'';
    std::memcpy(out, value, length);
    out += length;
    *out++ = '\'';
    return out;
}

}  // namespace

namespace
{

// A chunk's printed text, in memory that is reused from chunk to chunk without being cleared.
struct SChunkText
{
    std::unique_ptr<char[]> data;
    size_t capacity = 0;
    size_t size = 0;

    char* Room(size_t count)
    {
        if (count > capacity)
        {
            data.reset(new char[count]);
            capacity = count;
        }
        return data.get();
    }
};

// The records from begin to end, each on its line, into text. Every line has at most
// longestLine characters.
void FormatBounded(const std::vector<SPrintedField>& fields, const std::vector<char*>& records,
                   size_t begin, size_t end, size_t longestLine, SChunkText& text)
{
    char* const start = text.Room((end - begin) * longestLine);
    char* out = start;
    for (size_t r = begin; r < end; ++r)
    {
        PrefetchAhead(records, r);
        for (size_t i = 0; i < fields.size(); ++i)
        {
            *out = ',';
            out += i != 0;
            out = PrintField(out, fields[i], records[r]);
        }
        *out++ = '\n';
    }
    text.size = static_cast<size_t>(out - start);
}

// Two threads format every other chunk of records while the records go out in order.
void PrintInParallel(std::ostream& out, const std::vector<SPrintedField>& fields,
                     const std::vector<char*>& records, size_t longestLine,
                     const CExecution& execution)
{
    const size_t kChunk = size_t(1) << 14;
    SChunkText first;
    SChunkText second;
    for (size_t begin = 0; begin < records.size(); begin += 2 * kChunk)
    {
        const size_t middle = std::min(records.size(), begin + kChunk);
        const size_t end = std::min(records.size(), middle + kChunk);
        execution.RunAlongside(
            [&, middle, end] { FormatBounded(fields, records, middle, end, longestLine, second); },
            [&, begin, middle]
            {
                FormatBounded(fields, records, begin, middle, longestLine, first);
                out.write(first.data.get(), static_cast<std::streamsize>(first.size));
            });
        out.write(second.data.get(), static_cast<std::streamsize>(second.size));
    }
}

}  // namespace

std::ostream& PrintTable(std::ostream& out, const CTable& table, const CExecution& execution)
{
    std::string header = table.GetName() + "(";
    const std::vector<CAttribute*>& schema = table.GetSchema();
    std::vector<SPrintedField> fields;
    for (size_t i = 0; i < schema.size(); ++i)
    {
        const CAttribute* attribute = schema[i];
        header += i == 0 ? "" : ", ";
        header += attribute->GetNameRef();
        header += ' ';
        header += attribute->GetTypeName();
        fields.push_back(SPrintedField{static_cast<size_t>(attribute->GetOffset()),
                                       static_cast<size_t>(attribute->GetSize()),
                                       attribute->GetType() == TYPE_INT});
    }
    header += ")\n";
    // Most tables have a bound on the length of a printed record that the buffer holds
    // easily: then each record needs one check for room, not one per field.
    size_t longestLine = 1;
    for (const SPrintedField& field : fields)
    {
        longestLine += field.isInt ? 12 : field.size + 3;
    }
    const std::vector<char*>& records = table.GetRecords();
    if (execution.IsParallel() && longestLine <= kBoundedLine && records.size() >= kParallelRecords)
    {
        out.write(header.data(), static_cast<std::streamsize>(header.size()));
        PrintInParallel(out, fields, records, longestLine, execution);
        return out.flush();
    }
    {
        CPrintBuffer buffer(out);
        buffer.Append(header.data(), header.size());
        if (longestLine <= kBoundedLine)
        {
            for (size_t r = 0; r < records.size(); ++r)
            {
                PrefetchAhead(records, r);
                char* end = buffer.Reserve(longestLine);
                for (size_t i = 0; i < fields.size(); ++i)
                {
                    *end = ',';
                    end += i != 0;
                    end = PrintField(end, fields[i], records[r]);
                }
                *end++ = '\n';
                buffer.Commit(end);
            }
        }
        else
        {
            for (const char* record : records)
            {
                const std::string line = RecordLine(table, record);
                buffer.Append(line.data(), line.size());
                buffer.Append("\n", 1);
            }
        }
    }
    return out.flush();
}

std::ostream& operator<<(std::ostream& out, const CTable& table)
{
    return PrintTable(out, table, CExecution());
}

// Each field is printed as the table printer prints it, behind its comma.
std::string RecordLine(const CTable& table, const char* record)
{
    std::string line;
    std::string text;
    const std::vector<CAttribute*>& schema = table.GetSchema();
    for (size_t i = 0; i < schema.size(); ++i)
    {
        const SPrintedField field{static_cast<size_t>(schema[i]->GetOffset()),
                                  static_cast<size_t>(schema[i]->GetSize()),
                                  schema[i]->GetType() == TYPE_INT};
        // The field's size bounds what it prints.
        text.assign(field.size + 12, ',');
        char* begin = text.data();
        text.resize(static_cast<size_t>(PrintField(begin + (i != 0), field, record) - begin));
        line += text;
    }
    return line;
}

}  // namespace QueryEvaluator_A7E3F1C2_4B8D_4E19_9F06_2D5C8B1A3E47
