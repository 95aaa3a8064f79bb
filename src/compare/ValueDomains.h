// The values that the counterexample search fills columns with.
#ifndef RAEVAL_VALUEDOMAINS_H
#define RAEVAL_VALUEDOMAINS_H

#include "common/stdafx.h"
#include "plan/Plan.h"
#include "table/Table.h"

namespace QueryEvaluator_A7E3F1C2_4B8D_4E19_9F06_2D5C8B1A3E47
{

// The values of one column, each different from the others.
struct SDomain
{
    // Each value as the column's field: GetSize() bytes, ready to be copied into a record. In
    // the order the search tries them: the values most likely to tell two queries apart first.
    std::vector<std::string> fields;
    // The indices of fields from the simplest value to the least simple, the order in which a
    // counterexample is shrunk towards values that read easily.
    std::vector<size_t> bySimplicity;
    // rank[i] is the position of fields[i] in bySimplicity.
    std::vector<size_t> rank;
};

// The neighbours of a text among the texts of at most longest bytes that an input file can
// hold between quotes (no NUL, quote, CR or LF; bytes compared unsigned, from 0x01 to 0xFF):
// the greatest text below it ("a" followed by 0xFF bytes below "b") and the least above it ("b"
// followed by 0x01). The text itself may be longer than longest. Each returns false, leaving
// the result undefined, when there is none (nothing is below the empty text, and nothing above
// longest 0xFF bytes).
bool TextBelow(const std::string& text, size_t longest, std::string& below);
bool TextAbove(const std::string& text, size_t longest, std::string& above);

// Collects candidate values by type and hands each column the ones that fit it:
//   - the constants of the queries, each with its neighbours: an integer's one below and one
//     above, a text's the greatest text below it and the least above it that fit the column
//     (TextBelow, TextAbove), since comparisons tell values apart at their constants;
//   - a few fresh values: 0, 1 and 2; 'a', 'b', 'c' and the empty text;
//   - the first distinct values of the given tables, up to kTableValues of each type.
// Texts that an input file cannot hold between quotes (a quote or a line end in them) are left
// out, as are texts longer than a column's N. Fresh values are the simplest, then the
// constants, then the tables' values.
class CValueDomains
{
public:
    static constexpr size_t kTableValues = 16;

    CValueDomains() = default;
    CValueDomains(const CValueDomains&) = delete;
    CValueDomains& operator=(const CValueDomains&) = delete;

    void AddConstants(const CPlan& plan);
    void AddValues(const CTable& table);

    // Never empty: every column takes 0, or the empty text.
    SDomain DomainOf(const CAttribute& column) const;

private:
    void AddInteger(std::vector<int>& values, int value, size_t limit);
    void AddText(std::vector<std::string>& values, const std::string& text, size_t limit);
    static std::vector<std::string> WithNeighbours(const std::vector<std::string>& constants,
                                                   size_t longest);

    std::vector<int> m_IntConstants;
    std::vector<int> m_IntValues;
    std::vector<std::string> m_TextConstants;
    std::vector<std::string> m_TextValues;
};

}  // namespace QueryEvaluator_A7E3F1C2_4B8D_4E19_9F06_2D5C8B1A3E47

#endif
