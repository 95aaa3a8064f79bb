// The result table in the formats of ResultFormat.h. Each field is read through its column as a
// number or a text; each format then only decides how a text is escaped and how the fields of
// a row are framed.

#include "common/stdafx.h"
#include "output/ResultFormat.h"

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

// A number in decimal, a text as it is stored.
std::string FieldText(const CAttribute* attribute, const char* record)
{
    if (IsInt(attribute))
    {
        return std::to_string(attribute->GetIntValue(record));
    }
    return attribute->GetStringValue(record);
}

std::string CsvField(const std::string& text)
{
    if (text.find_first_of(",\"\r\n") == std::string::npos)
    {
        return text;
    }
    std::string quoted = "\"";
    for (char c : text)
    {
        quoted += c;
        if (c == '"')
        {
            quoted += '"';
        }
    }
    return quoted + "\"";
}

std::string TsvField(const std::string& text)
{
    std::string escaped;
    for (char c : text)
    {
        switch (c)
        {
            case '\\':
                escaped += "\\\\";
                break;
            case '\t':
                escaped += "\\t";
                break;
            case '\n':
                escaped += "\\n";
                break;
            case '\r':
                escaped += "\\r";
                break;
            default:
                escaped += c;
        }
    }
    return escaped;
}

std::string HexEscape(unsigned char c, const char* prefix)
{
    const char digits[] = "0123456789abcdef";
    return std::string(prefix) + digits[c >> 4] + digits[c & 0xF];
}

std::string JsonString(const std::string& text)
{
    std::string escaped = "\"";
    for (char c : text)
    {
        switch (c)
        {
            case '"':
                escaped += "\\\"";
                break;
            case '\\':
                escaped += "\\\\";
                break;
            case '\b':
                escaped += "\\b";
                break;
            case '\f':
                escaped += "\\f";
                break;
            case '\n':
                escaped += "\\n";
                break;
            case '\r':
                escaped += "\\r";
                break;
            case '\t':
                escaped += "\\t";
                break;
            default:
                // Bytes from 0x80 are signed here: only the control bytes are below ' '.
                if (c >= 0 && c < ' ')
                {
                    escaped += HexEscape(static_cast<unsigned char>(c), "\\u00");
                }
                else
                {
                    escaped += c;
                }
        }
    }
    return escaped + "\"";
}

// A line end would end the table's row, so it becomes <br>; '<' is escaped so that a text
// holding "<br>" itself stays apart from it.
std::string MarkdownCell(const std::string& text)
{
    std::string escaped;
    for (size_t i = 0; i < text.size(); ++i)
    {
        char c = text[i];
        if (c == '\\' || c == '|' || c == '<')
        {
            escaped += '\\';
            escaped += c;
        }
        else if (c == '\r' || c == '\n')
        {
            escaped += "<br>";
            i += c == '\r' && i + 1 < text.size() && text[i + 1] == '\n';
        }
        else
        {
            escaped += c;
        }
    }
    return escaped;
}

// Control bytes would break the alignment on a terminal.
std::string TerminalCell(const std::string& text)
{
    std::string shown;
    for (char c : text)
    {
        if (c == '\t' || c == '\n' || c == '\r')
        {
            shown += c == '\t' ? "\\t" : c == '\n' ? "\\n" : "\\r";
        }
        else if ((c >= 0 && c < ' ') || c == 0x7F)
        {
            shown += HexEscape(static_cast<unsigned char>(c), "\\x");
        }
        else
        {
            shown += c;
        }
    }
    return shown;
}

// Characters of UTF-8 text: every byte but the continuation bytes 10xxxxxx.
size_t DisplayWidth(const std::string& text)
{
    return static_cast<size_t>(
        std::count_if(text.begin(), text.end(),
                      [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

// The cells of one row, escaped by cell, framed by prefix, separator and suffix.
void WriteRow(std::ostream& out, const std::vector<std::string>& cells, const char* prefix,
              const char* separator, const char* suffix)
{
    std::string line = prefix;
    for (size_t i = 0; i < cells.size(); ++i)
    {
        line += i == 0 ? "" : separator;
        line += cells[i];
    }
    line += suffix;
    line += '\n';
    out.write(line.data(), static_cast<std::streamsize>(line.size()));
}

std::vector<std::string> HeaderCells(const CTable& table, std::string (*escape)(const std::string&))
{
    std::vector<std::string> cells;
    for (const CAttribute* attribute : table.GetSchema())
    {
        cells.push_back(escape(attribute->GetNameRef()));
    }
    return cells;
}

std::vector<std::string> RecordCells(const CTable& table, const char* record,
                                     std::string (*escape)(const std::string&))
{
    std::vector<std::string> cells;
    for (const CAttribute* attribute : table.GetSchema())
    {
        cells.push_back(escape(FieldText(attribute, record)));
    }
    return cells;
}

void WriteCsv(std::ostream& out, const CTable& table)
{
    WriteRow(out, HeaderCells(table, CsvField), "", ",", "");
    for (const char* record : table.GetRecords())
    {
        std::vector<std::string> cells = RecordCells(table, record, CsvField);
        if (cells.size() == 1 && cells[0].empty())
        {
            cells[0] = "\"\"";
        }
        WriteRow(out, cells, "", ",", "");
    }
}

void WriteTsv(std::ostream& out, const CTable& table)
{
    WriteRow(out, HeaderCells(table, TsvField), "", "\t", "");
    for (const char* record : table.GetRecords())
    {
        WriteRow(out, RecordCells(table, record, TsvField), "", "\t", "");
    }
}

void WriteJson(std::ostream& out, const CTable& table)
{
    const std::vector<CAttribute*>& schema = table.GetSchema();
    std::vector<std::string> keys = HeaderCells(table, JsonString);
    const std::vector<char*>& records = table.GetRecords();
    out << "[\n";
    for (size_t r = 0; r < records.size(); ++r)
    {
        std::vector<std::string> cells;
        for (size_t i = 0; i < schema.size(); ++i)
        {
            std::string value = FieldText(schema[i], records[r]);
            cells.push_back(keys[i] + ":" + (IsInt(schema[i]) ? value : JsonString(value)));
        }
        WriteRow(out, cells, "{", ",", r + 1 < records.size() ? "}," : "}");
    }
    out << "]\n";
}

void WriteMarkdown(std::ostream& out, const CTable& table)
{
    WriteRow(out, HeaderCells(table, MarkdownCell), "| ", " | ", " |");
    std::vector<std::string> rule;
    for (const CAttribute* attribute : table.GetSchema())
    {
        rule.emplace_back(IsInt(attribute) ? "---:" : "---");
    }
    WriteRow(out, rule, "| ", " | ", " |");
    for (const char* record : table.GetRecords())
    {
        WriteRow(out, RecordCells(table, record, MarkdownCell), "| ", " | ", " |");
    }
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
    for (const char* record : table.GetRecords())
    {
        std::vector<std::string> cells = RecordCells(table, record, TerminalCell);
        for (size_t i = 0; i < cells.size(); ++i)
        {
            widths[i] = std::max(widths[i], DisplayWidth(cells[i]));
        }
    }
    WriteAlignedRow(out, table, header, widths);
    std::vector<std::string> rule;
    rule.reserve(widths.size());
    for (size_t width : widths)
    {
        rule.emplace_back(width, '-');
    }
    WriteRow(out, rule, "", "  ", "");
    for (const char* record : table.GetRecords())
    {
        WriteAlignedRow(out, table, RecordCells(table, record, TerminalCell), widths);
    }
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
