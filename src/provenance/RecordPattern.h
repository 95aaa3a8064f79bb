// A record written as the output file prints it ('Ann',52000), or a pattern of one with _ for
// any value: what --why and --why-not are asked about.
#ifndef RAEVAL_RECORDPATTERN_H
#define RAEVAL_RECORDPATTERN_H

#include "common/stdafx.h"
#include "table/Table.h"

#include <optional>

namespace QueryEvaluator_A7E3F1C2_4B8D_4E19_9F06_2D5C8B1A3E47
{

// One value as written: an int, or a text.
struct SWrittenValue
{
    EAttributeType type = TYPE_INT;
    int integer = 0;
    std::string text;

    bool operator==(const SWrittenValue& other) const
    {
        return type == other.type && integer == other.integer && text == other.text;
    }
    bool operator!=(const SWrittenValue& other) const { return !(*this == other); }
    // As the output file prints it: a number, or a text between single quotes.
    std::string Print() const;
};

// The fields of a record, first column first; a field without a value is _, which any value
// matches.
struct SRecordPattern
{
    std::vector<std::optional<SWrittenValue>> fields;

    // As the output file prints a record, with _ for a field without a value.
    std::string Print() const;
};

// Reads text as a record, or with wildcards as a pattern: fields separated by commas, with
// blanks and tabs around them. A field is an int in decimal with an optional minus sign, a
// text between single quotes, or with wildcards _. Inside a text a quote written twice stands
// for one, and a single quote that neither a comma nor the end of the text follows (blanks
// aside) stands for itself, so that a record copied from the output file reads as printed.
// Text of blanks alone is the record of no field, as a result without columns prints it.
// Returns false with problem set to what is wrong, one line without its end.
bool ParseRecordPattern(const std::string& text, bool wildcards, SRecordPattern& pattern,
                        std::string& problem);

// What keeps the pattern from being a record of the table: a count of fields other than its
// columns, or a value of the wrong type for its column. Empty when it fits. A text longer than
// its char(N) column fits: no record holds it, which is an answer, not a fault.
std::string FitProblem(const SRecordPattern& pattern, const CTable& table);

}  // namespace QueryEvaluator_A7E3F1C2_4B8D_4E19_9F06_2D5C8B1A3E47

#endif
