// Spelling raeval's names and values in SQL: quoted identifiers that stay apart on every engine,
// text literals and comment text.
#ifndef RAEVAL_SQLNAMES_H
#define RAEVAL_SQLNAMES_H

#include "common/stdafx.h"

#include <set>

namespace QueryEvaluator_A7E3F1C2_4B8D_4E19_9F06_2D5C8B1A3E47
{

// The identifiers of one scope (the tables of a database, the columns of one relation), each
// distinct from the others where engines compare them: SQLite and DuckDB ignore the case of
// ASCII letters, and PostgreSQL keeps only the first 63 bytes. raeval's names may be any
// lexeme, empty, repeated or long, so an identifier is the name itself where it can be, and
// otherwise the name cut short or followed by "_2", "_3", ...
class CSqlNames
{
public:
    // A new identifier for name, distinct from every one this scope gave before; unquoted.
    std::string Add(const std::string& name);
    // Whether this scope gave an identifier that an engine would take for this one.
    bool Has(const std::string& identifier) const;

    // The longest name kept whole: with a suffix it still fits in PostgreSQL's 63 bytes.
    static const size_t kMaxLength = 56;

    // The name cut to kMaxLength bytes, never inside a UTF-8 sequence; "_" for an empty name.
    static std::string Shorten(const std::string& name);

private:
    std::set<std::string> m_Folded;
};

// The identifier between double quotes, a double quote in it doubled.
std::string QuoteIdentifier(const std::string& identifier);
// The column of the relation named alias: both quoted, joined by ".".
std::string QuoteQualified(const std::string& alias, const std::string& column);
// The text as an SQL string literal: between single quotes, a single quote in it doubled. Every
// other byte stands as it is.
std::string QuoteText(const std::string& text);
// The text fit for a "--" comment line: every byte outside printable ASCII becomes "?", and a
// text longer than limit bytes ends in "...".
std::string CommentText(const std::string& text, size_t limit = 72);

}  // namespace QueryEvaluator_A7E3F1C2_4B8D_4E19_9F06_2D5C8B1A3E47

#endif
