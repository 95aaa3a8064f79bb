// The located form of a report: where in the input file its fault was seen and what may have
// been meant there.
#ifndef RAEVAL_REPORTHINTS_H
#define RAEVAL_REPORTHINTS_H

#include "common/stdafx.h"
#include "diagnose/Diagnostic.h"
#include "plan/QueryFile.h"
#include "input/SourceLines.h"

namespace QueryEvaluator_A7E3F1C2_4B8D_4E19_9F06_2D5C8B1A3E47
{

// The located diagnostic of error, raised while file was read (null when the error came before
// it was read, such as a missing file: the diagnostic then has no place and no hint). The
// hints are chosen by the error's kind and read its spans, its context and the file; notes,
// when the reading was observed, tell where loading stopped. lines may show the fault's line
// to the hints that look at its neighbours.
SDiagnostic ExplainError(const Common::Exception& error, const CQueryFile* file,
                         const CLoadNotes* notes, CSourceLines& lines);

// Hints shared with the warnings: how to write what a lexeme suggests was meant.
// A text between double quotes, from the '"' at the start of rest: "write 'Ann'".
std::string DoubleQuoteHint(const std::string& rest);
// Words written without quotes, one of them at column of line: "write 'Ann Lee'", the field
// between the commas around the column.
std::string BlankTextHint(const std::string& line, int column);
// The field of the line between the commas around column, without the blanks around it.
std::string FieldAt(const std::string& line, int column);
// How to write the int field around column: as digits, never between quotes.
std::string IntFieldHint(const std::string& line, int column);
// A name cut at an underscore: before and after are what stood around the '_'.
std::string UnderscoreHint(const std::string& before, const std::string& after);

}  // namespace QueryEvaluator_A7E3F1C2_4B8D_4E19_9F06_2D5C8B1A3E47

#endif
