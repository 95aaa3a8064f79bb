#include "common/stdafx.h"
#include "diagnose/Diagnostic.h"

#include <set>

namespace QueryEvaluator_A7E3F1C2_4B8D_4E19_9F06_2D5C8B1A3E47
{

namespace
{

// What stands under the line's bytes before column: a tab under a tab, so that the marks line
// up however tabs are shown, and one blank per character of UTF-8 text, whose continuation
// bytes take no room.
std::string MarkIndent(const std::string& line, int column)
{
    std::string indent;
    const size_t before = std::min(line.size(), static_cast<size_t>(column - 1));
    for (size_t i = 0; i < before; ++i)
    {
        const unsigned char c = static_cast<unsigned char>(line[i]);
        if (c == '\t')
        {
            indent += '\t';
        }
        else if (c < 0x80 || c >= 0xC0)
        {
            indent += ' ';
        }
    }
    return indent;
}

// A caret, then a tilde for each further byte of the mark that the line holds.
std::string Marks(const std::string& line, int column, int length)
{
    const int room = static_cast<int>(line.size()) - (column - 1);
    const int tildes = std::max(0, std::min(length, room) - 1);
    return "^" + std::string(static_cast<size_t>(tildes), '~');
}

// A message on one line: a line end that it quotes is written as compilers write one.
std::string OneLine(const std::string& message)
{
    std::string line;
    for (char c : message)
    {
        line += c == '\n' ? std::string("\\n") : c == '\r' ? std::string("\\r") : std::string(1, c);
    }
    return line;
}

}  // namespace

void WriteDiagnostic(std::ostream& out, const std::string& inputName, const SDiagnostic& diagnostic,
                     CSourceLines& lines)
{
    const char* severity = diagnostic.severity == SDiagnostic::ERROR ? "error" : "warning";
    const SSourcePosition& position = diagnostic.span.position;
    const std::string& file = diagnostic.span.file.empty() ? inputName : diagnostic.span.file;
    out << file << ":";
    if (position.line > 0)
    {
        out << position.line << ":" << position.column << ":";
    }
    out << " " << severity << ": " << OneLine(diagnostic.message) << "\n";
    std::string line;
    if (position.line > 0 && lines.GetLine(diagnostic.span.file, position.line, line))
    {
        const std::string number = std::to_string(position.line);
        const int column =
            std::max(1, std::min(position.column, static_cast<int>(line.size()) + 1));
        out << "  " << number << " | " << line << "\n";
        out << std::string(number.size() + 2, ' ') << " | " << MarkIndent(line, column)
            << Marks(line, column,
                     static_cast<int>(
                         std::min<size_t>(diagnostic.span.length, std::numeric_limits<int>::max())))
            << "\n";
    }
    for (const std::string& hint : diagnostic.hints)
    {
        out << "hint: " << hint << "\n";
    }
}

void SortDiagnostics(std::vector<SDiagnostic>& diagnostics)
{
    std::stable_sort(diagnostics.begin(), diagnostics.end(),
                     [](const SDiagnostic& first, const SDiagnostic& second)
                     {
                         const SSourcePosition& a = first.span.position;
                         const SSourcePosition& b = second.span.position;
                         if (a.line != b.line)
                             return a.line < b.line;
                         if (a.column != b.column)
                             return a.column < b.column;
                         return first.severity == SDiagnostic::WARNING &&
                                second.severity == SDiagnostic::ERROR;
                     });
}

std::string SummarizeWarnings(const std::vector<SDiagnostic>& diagnostics)
{
    std::vector<const SSummaryWords*> kinds;
    std::map<const SSummaryWords*, std::set<int>> lines;
    std::map<const SSummaryWords*, size_t> counts;
    for (const SDiagnostic& diagnostic : diagnostics)
    {
        const SSummaryWords* kind = diagnostic.summary;
        if (kind == nullptr)
        {
            continue;
        }
        if (counts[kind]++ == 0)
        {
            kinds.push_back(kind);
        }
        lines[kind].insert(diagnostic.span.position.line);
    }
    std::string summary;
    for (size_t i = 0; i < kinds.size(); ++i)
    {
        const size_t count = kinds[i]->byLine ? lines[kinds[i]].size() : counts[kinds[i]];
        summary += (i == 0                  ? ""
                    : i + 1 == kinds.size() ? " and "
                                            : ", ") +
                   std::to_string(count) + " " + (count == 1 ? kinds[i]->one : kinds[i]->many);
    }
    return summary;
}

}  // namespace QueryEvaluator_A7E3F1C2_4B8D_4E19_9F06_2D5C8B1A3E47
