// A message placed in the input file, written in the form that compilers use:
//
//   input.txt:4:9: error: Value 'Annabel' doesn't fit into attribute 'name'.
//     4 | 1, 'Annabel', 10
//       |    ^~~~~~~~~
//   hint: 'name' is char(5), at most 5 bytes; this text has 7
#ifndef RAEVAL_DIAGNOSTIC_H
#define RAEVAL_DIAGNOSTIC_H

#include "common/stdafx.h"
#include "input/SourceLines.h"
#include "common/SourceSpan.h"

namespace QueryEvaluator_A7E3F1C2_4B8D_4E19_9F06_2D5C8B1A3E47
{

// How a count of warnings of one kind reads: "1 table is not used by the query", "2 tables
// are not used by the query". byLine: the warnings count by the lines they stand on.
struct SSummaryWords
{
    const char* one;
    const char* many;
    bool byLine;
};

struct SDiagnostic
{
    enum ESeverity
    {
        ERROR,
        WARNING
    };
    ESeverity severity = ERROR;
    // The bytes that the caret line marks, from the span's position; at least the caret is
    // drawn. Unplaced: the message has no place in the file.
    SSourceSpan span;
    std::string message;
    // One line each, in order; none when nothing helps.
    std::vector<std::string> hints;
    // A warning's kind, as a summary counts it; null for an error.
    const SSummaryWords* summary = nullptr;
};

// Writes the diagnostic about the file its span names, or else inputName, as above: the location
// line, the source line with the marks under it when lines can read it, then the hints. Without a
// place, just "inputName: error: message" and the hints.
void WriteDiagnostic(std::ostream& out, const std::string& inputName, const SDiagnostic& diagnostic,
                     CSourceLines& lines);

// By position, errors after warnings at one place; stable otherwise.
void SortDiagnostics(std::vector<SDiagnostic>& diagnostics);

// The warnings counted by kind, in the order their kinds first occur: "3 lines were read
// leniently and 1 condition compares an int with a text". Empty when there is none.
std::string SummarizeWarnings(const std::vector<SDiagnostic>& diagnostics);

}  // namespace QueryEvaluator_A7E3F1C2_4B8D_4E19_9F06_2D5C8B1A3E47

#endif
