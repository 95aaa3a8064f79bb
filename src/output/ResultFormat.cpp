// The result table in the formats of ResultFormat.h. Each field is read through its column as a
// number or a text; each format then only decides how a text is escaped and how the fields of
// a row are framed.

#include "common/stdafx.h"
#include "output/ResultFormat.h"

#include <charconv>
#include <string_view>

#include "table/Prefetch.h"

namespace QueryEvaluator_A7E3F1C2_4B8D_4E19_9F06_2D5C8B1A3E47
{

namespace
{

struct SFormatName
{
    const char* name;
    EResultFormat format;
};

const SFormatName kFormatNames[] = {
    {"csv", RESULT_CSV},           {"tsv", RESULT_TSV},   {"json", RESULT_JSON},
    {"markdown", RESULT_MARKDOWN}, {"text", RESULT_TEXT},
};

bool IsInt(const CAttribute* attribute)
{
    return attribute->GetField().isInt;
}

// Each escape appends a text as its format writes it.
using Escape = void (*)(std::string& out, std::string_view text);

// A number in decimal, a text as escape writes it.
void AppendField(std::string& out, const CAttribute* attribute, const char* record, Escape escape)
{
    const SField& field = attribute->GetField();
    if (field.isInt)
    {
        char digits[SField::kIntDigits];
        const std::to_chars_result end =
            std::to_chars(digits, digits + sizeof digits, field.ReadInt(record));
        out.append(digits, end.ptr);
        return;
    }
    escape(out, std::string_view(field.Text(record), field.TextLength(record)));
}

void CsvField(std::string& out, std::string_view text)
{
    // A plain loop: the library's search for any of a set looks for each byte of the text in
    // the set by a call of its own.
    const bool plain =
        std::none_of(text.begin(), text.end(),
                     [](char c) { return c == ',' || c == '"' || c == '\r' || c == '\n'; });
    if (plain)
    {
        out += text;
        return;
    }
    out += '"';
    for (char c : text)
    {
        out += c;
        if (c == '"')
        {
            out += '"';
        }
    }
    out += '"';
}

void TsvField(std::string& out, std::string_view text)
{
    for (char c : text)
    {
        switch (c)
        {
            case '\\':
                out += "\\\\";
                break;
            case '\t':
                out += "\\t";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            default:
                out += c;
        }
    }
}

void HexEscape(std::string& out, unsigned char c, const char* prefix)
{
    const char digits[] = "0123456789abcdef";
    out += prefix;
    out += digits[c >> 4];
    out += digits[c & 0xF];
}

void JsonString(std::string& out, std::string_view text)
{
    out += '"';
    for (char c : text)
    {
        switch (c)
        {
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            case '\b':
                out += "\\b";
                break;
            case '\f':
                out += "\\f";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\t':
                out += "\\t";
                break;
            default:
                // Bytes from 0x80 are signed here: only the control bytes are below ' '.
                if (c >= 0 && c < ' ')
                {
                    HexEscape(out, static_cast<unsigned char>(c), "\\u00");
                }
                else
                {
                    out += c;
                }
        }
    }
    out += '"';
}

// A line end would end the table's row, so it becomes <br>; '<' is escaped so that a text
// holding "<br>" itself stays apart from it.
void MarkdownCell(std::string& out, std::string_view text)
{
    for (size_t i = 0; i < text.size(); ++i)
    {
        char c = text[i];
        if (c == '\\' || c == '|' || c == '<')
        {
            out += '\\';
            out += c;
        }
        else if (c == '\r' || c == '\n')
        {
            out += "<br>";
            i += c == '\r' && i + 1 < text.size() && text[i + 1] == '\n';
        }
        else
        {
            out += c;
        }
    }
}

// Control bytes would break the alignment on a terminal.
void TerminalCell(std::string& out, std::string_view text)
{
    for (char c : text)
    {
        if (c == '\t' || c == '\n' || c == '\r')
        {
            out += c == '\t' ? "\\t" : c == '\n' ? "\\n" : "\\r";
        }
        else if ((c >= 0 && c < ' ') || c == 0x7F)
        {
            HexEscape(out, static_cast<unsigned char>(c), "\\x");
        }
        else
        {
            out += c;
        }
    }
}

// Characters of UTF-8 text: every byte but the continuation bytes 10xxxxxx.
size_t DisplayWidth(const std::string& text)
{
    return static_cast<size_t>(
        std::count_if(text.begin(), text.end(),
                      [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

// Lines gathered into blocks of about this size before they are written: one stream call a
// line would cost more than the line.
const size_t kWriteBlock = size_t(1) << 16;

// The rows of one table gathered into blocks, each written in one call once full and the last
// when the writer ends: fields escaped by the format between its separators, and whatever a
// format frames a row with appended to the block by the caller.
class CRowWriter
{
public:
    CRowWriter(std::ostream& out, Escape escape, const char* separator)
        : m_Out(out), m_Escape(escape), m_Separator(separator)
    {
        m_Block.reserve(kWriteBlock + 4096);
    }
    CRowWriter(const CRowWriter&) = delete;
    CRowWriter& operator=(const CRowWriter&) = delete;
    ~CRowWriter() { Flush(); }

    std::string& Block() { return m_Block; }
    // The record's fields, without prefix or suffix.
    void AppendFields(const CTable& table, const char* record)
    {
        const std::vector<CAttribute*>& schema = table.GetSchema();
        for (size_t i = 0; i < schema.size(); ++i)
        {
            m_Block += i == 0 ? "" : m_Separator;
            AppendField(m_Block, schema[i], record, m_Escape);
        }
    }
    // Texts already escaped.
    void AppendCells(const std::vector<std::string>& cells)
    {
        for (size_t i = 0; i < cells.size(); ++i)
        {
            m_Block += i == 0 ? "" : m_Separator;
            m_Block += cells[i];
        }
    }
    // Ends the line, writing the block once it is full.
    void EndLine()
    {
        m_Block += '\n';
        if (m_Block.size() >= kWriteBlock)
        {
            Flush();
        }
    }
    void Flush()
    {
        m_Out.write(m_Block.data(), static_cast<std::streamsize>(m_Block.size()));
        m_Block.clear();
    }

private:
    std::ostream& m_Out;
    Escape m_Escape;
    const char* m_Separator;
    std::string m_Block;
};

// Visits the table's records in order, each asked for a few steps ahead: a result's records
// lie scattered over its operands' arenas, and reading them in order would wait on each.
template <typename Visit>
void ForEachRecord(const CTable& table, Visit visit)
{
    const std::vector<char*>& records = table.GetRecords();
    for (size_t i = 0; i < records.size(); ++i)
    {
        PrefetchAhead(records, i);
        visit(records[i]);
    }
}

std::vector<std::string> HeaderCells(const CTable& table, Escape escape)
{
    std::vector<std::string> cells;
    for (const CAttribute* attribute : table.GetSchema())
    {
        cells.emplace_back();
        escape(cells.back(), attribute->GetNameRef());
    }
    return cells;
}

std::vector<std::string> RecordCells(const CTable& table, const char* record, Escape escape)
{
    std::vector<std::string> cells;
    for (const CAttribute* attribute : table.GetSchema())
    {
        cells.emplace_back();
        AppendField(cells.back(), attribute, record, escape);
    }
    return cells;
}

void WriteCsv(std::ostream& out, const CTable& table)
{
    CRowWriter rows(out, CsvField, ",");
    rows.AppendCells(HeaderCells(table, CsvField));
    rows.EndLine();
    std::string& block = rows.Block();
    ForEachRecord(table,
                  [&](const char* record)
                  {
                      const size_t start = block.size();
                      rows.AppendFields(table, record);
                      if (block.size() == start && table.GetAttributeCount() == 1)
                      {
                          block += "\"\"";
                      }
                      rows.EndLine();
                  });
}

void WriteTsv(std::ostream& out, const CTable& table)
{
    CRowWriter rows(out, TsvField, "\t");
    rows.AppendCells(HeaderCells(table, TsvField));
    rows.EndLine();
    ForEachRecord(table,
                  [&](const char* record)
                  {
                      rows.AppendFields(table, record);
                      rows.EndLine();
                  });
}

void WriteJson(std::ostream& out, const CTable& table)
{
    const std::vector<CAttribute*>& schema = table.GetSchema();
    const std::vector<std::string> keys = HeaderCells(table, JsonString);
    CRowWriter rows(out, JsonString, ",");
    std::string& block = rows.Block();
    block += "[\n";
    size_t left = table.GetRecordCount();
    ForEachRecord(table,
                  [&](const char* record)
                  {
                      block += '{';
                      for (size_t i = 0; i < schema.size(); ++i)
                      {
                          block += i == 0 ? "" : ",";
                          block += keys[i];
                          block += ':';
                          AppendField(block, schema[i], record, JsonString);
                      }
                      block += --left > 0 ? "}," : "}";
                      rows.EndLine();
                  });
    block += "]\n";
}

void WriteMarkdown(std::ostream& out, const CTable& table)
{
    CRowWriter rows(out, MarkdownCell, " | ");
    std::string& block = rows.Block();
    auto writeCells = [&rows, &block](const std::vector<std::string>& cells)
    {
        block += "| ";
        rows.AppendCells(cells);
        block += " |";
        rows.EndLine();
    };
    writeCells(HeaderCells(table, MarkdownCell));
    std::vector<std::string> rule;
    for (const CAttribute* attribute : table.GetSchema())
    {
        rule.emplace_back(IsInt(attribute) ? "---:" : "---");
    }
    writeCells(rule);
    ForEachRecord(table,
                  [&](const char* record)
                  {
                      block += "| ";
                      rows.AppendFields(table, record);
                      block += " |";
                      rows.EndLine();
                  });
}

// One aligned row: int cells padded on the left, texts on the right, two blanks between
// columns. The line ends with the last character of a cell, not with padding.
void WriteAlignedRow(std::ostream& out, const CTable& table, const std::vector<std::string>& cells,
                     const std::vector<size_t>& widths)
{
    std::string line;
    size_t end = 0;
    for (size_t i = 0; i < cells.size(); ++i)
    {
        line += i == 0 ? "" : "  ";
        std::string padding(widths[i] - DisplayWidth(cells[i]), ' ');
        bool right = IsInt(table.GetAttribute(static_cast<int>(i)));
        line += right ? padding + cells[i] : cells[i];
        end = cells[i].empty() ? end : line.size();
        line += right ? "" : padding;
    }
    line.resize(end);
    line += '\n';
    out.write(line.data(), static_cast<std::streamsize>(line.size()));
}

// Two passes over the records: the widths first, so that nothing but one row is held at once.
void WriteText(std::ostream& out, const CTable& table)
{
    std::vector<std::string> header = HeaderCells(table, TerminalCell);
    std::vector<size_t> widths;
    widths.reserve(header.size());
    for (const std::string& name : header)
    {
        widths.push_back(DisplayWidth(name));
    }
    ForEachRecord(table,
                  [&](const char* record)
                  {
                      std::vector<std::string> cells = RecordCells(table, record, TerminalCell);
                      for (size_t i = 0; i < cells.size(); ++i)
                      {
                          widths[i] = std::max(widths[i], DisplayWidth(cells[i]));
                      }
                  });
    WriteAlignedRow(out, table, header, widths);
    std::string rule;
    for (size_t i = 0; i < widths.size(); ++i)
    {
        rule += i == 0 ? "" : "  ";
        rule.append(widths[i], '-');
    }
    rule += '\n';
    out.write(rule.data(), static_cast<std::streamsize>(rule.size()));
    ForEachRecord(
        table, [&](const char* record)
        { WriteAlignedRow(out, table, RecordCells(table, record, TerminalCell), widths); });
    const size_t count = table.GetRecordCount();
    out << "(" << count << (count == 1 ? " record)\n" : " records)\n");
}

}  // namespace

bool FindResultFormat(const std::string& name, EResultFormat& format)
{
    for (const SFormatName& entry : kFormatNames)
    {
        if (name == entry.name)
        {
            format = entry.format;
            return true;
        }
    }
    return false;
}

void WriteResult(std::ostream& out, const CTable& table, EResultFormat format)
{
    switch (format)
    {
        case RESULT_CSV:
            WriteCsv(out, table);
            break;
        case RESULT_TSV:
            WriteTsv(out, table);
            break;
        case RESULT_JSON:
            WriteJson(out, table);
            break;
        case RESULT_MARKDOWN:
            WriteMarkdown(out, table);
            break;
        case RESULT_TEXT:
            WriteText(out, table);
            break;
    }
    out.flush();
}

}  // namespace QueryEvaluator_A7E3F1C2_4B8D_4E19_9F06_2D5C8B1A3E47
