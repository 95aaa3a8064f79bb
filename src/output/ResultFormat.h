// A result table on its own, in a format that other programs read: CSV, TSV, JSON, Markdown,
// or aligned text for a terminal. Unlike the printed form of a table (operator<<), texts stand
// without their single quotes and there is no table name and no type.
#ifndef RAEVAL_RESULTFORMAT_H
#define RAEVAL_RESULTFORMAT_H

#include "common/stdafx.h"
#include "table/Table.h"

namespace QueryEvaluator_A7E3F1C2_4B8D_4E19_9F06_2D5C8B1A3E47
{

enum EResultFormat
{
    RESULT_CSV,
    RESULT_TSV,
    RESULT_JSON,
    RESULT_MARKDOWN,
    RESULT_TEXT
};

// The format a command line names ("csv", "tsv", "json", "markdown", "text"); false, leaving
// format as it was, for any other name.
bool FindResultFormat(const std::string& name, EResultFormat& format);

// Writes the table's column names and then its records, in the table's order, every line ended
// by a single "\n". Column names are written as the table has them, even when two columns share
// a name (a product of a table with itself). Bytes 0x80 to 0xFF of a text are written as they
// are in every format. Per format:
//   csv       RFC 4180 with LF line ends: a header row, then one row per record; a field that
//             holds a comma, a double quote, CR or LF is enclosed in double quotes, its quotes
//             doubled. A record whose only field is an empty text is written as "" so that its
//             line is not empty.
//   tsv       a header row, then one row per record, fields separated by a tab; inside a field
//             a backslash is written \\, a tab \t, LF \n and CR \r.
//   json      an array holding one object per record, one object per line, the column names
//             as keys in schema order; int fields are numbers, texts strings, with '"', '\'
//             and the control bytes below 0x20 escaped.
//   markdown  a table: a header row, a delimiter row (int columns right-aligned), one row per
//             record; inside a cell '\', '|' and '<' are escaped with a backslash and each line
//             end (LF, CR LF or CR) becomes <br>.
//   text      aligned columns for a terminal: the column names, a rule of dashes, the records;
//             int columns right-aligned, texts left-aligned, two blanks between columns, no
//             padding at the end of a line. Widths count UTF-8 characters; in a text a tab is
//             shown as \t, LF as \n, CR as \r and any other control byte as \xHH. A last line
//             counts the records: "(3 records)", "(1 record)", "(0 records)".
// Errors of the stream are left in its state for the caller to test.
void WriteResult(std::ostream& out, const CTable& table, EResultFormat format);

}  // namespace QueryEvaluator_A7E3F1C2_4B8D_4E19_9F06_2D5C8B1A3E47

#endif
