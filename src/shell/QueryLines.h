// The lines of one query as a session reads them: a query may span lines, and it is whole once
// its parentheses have closed at the end of a line.
#ifndef RAEVAL_QUERYLINES_H
#define RAEVAL_QUERYLINES_H

#include "common/stdafx.h"

namespace QueryEvaluator_A7E3F1C2_4B8D_4E19_9F06_2D5C8B1A3E47
{

// Counts the parentheses of the lines added, outside quoted texts, as the lexer reads them: a
// text runs from a single quote to the next one, and a quote written twice inside a text stands
// for one (it closes the text and opens it again, which leaves the count as it was). The lines
// are joined as a file's query block joins them, without their line ends, so a text may run on
// over a line end as it does there.
class CQueryLines
{
public:
    // Adds the next line, without its line end.
    void Add(const std::string& line);
    // Whether a query was begun: a line with more than blanks was added.
    bool IsBegun() const { return m_bBegun; }
    // Whether the query is whole: begun, no text open, and no parenthesis open. A ')' too many
    // ends it too, whatever follows: the parser then says what is wrong.
    bool IsWhole() const { return m_bBegun && !m_bInText && (m_Depth <= 0 || m_bOverClosed); }
    // The lines added, in order.
    const std::vector<std::string>& GetLines() const { return m_Lines; }
    // Forgets the lines, for the next query.
    void Clear() { *this = CQueryLines(); }

private:
    std::vector<std::string> m_Lines;
    long m_Depth = 0;
    bool m_bInText = false;
    bool m_bBegun = false;
    bool m_bOverClosed = false;
};

}  // namespace QueryEvaluator_A7E3F1C2_4B8D_4E19_9F06_2D5C8B1A3E47

#endif
