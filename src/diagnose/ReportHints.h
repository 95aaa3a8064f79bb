// The located form of a report: where in the input file its fault was seen and what may have
// been meant there.
#ifndef RAEVAL_REPORTHINTS_H
#define RAEVAL_REPORTHINTS_H

#include "common/stdafx.h"
#include "diagnose/Diagnostic.h"
#include "engine/QueryFile.h"
#include "input/SourceLines.h"

namespace QueryEvaluator_A7E3F1C2_4B8D_4E19_9F06_2D5C8B1A3E47
{

// The error diagnostic of the report whose message is given. file is the input file that the
// report ended reading, or null when the report came before it was read (a missing file): the
// diagnostic then has no place and no hint. The hints are chosen by the message's form, so a
// report kind that this unit does not know still gets its place. lines may show the fault's
// line to the hints that look at its neighbours.
SDiagnostic ExplainReport(const std::string& message, const CQueryFile* file, CSourceLines& lines);

// The texts that stood for the %s of format in message; false when message has another form.
bool MatchMessage(const std::string& message, const char* format, std::vector<std::string>& texts);

// Hints shared with the warnings: how to write what a lexeme suggests was meant.
// A text between double quotes, from the '"' at the start of rest: "write 'Ann'".
std::string DoubleQuoteHint(const std::string& rest);
// Words written without quotes, one of them at column of line: "write 'Ann Lee'", the field
// between the commas around the column.
std::string BlankTextHint(const std::string& line, int column);
// A name cut at an underscore: before and after are what stood around the '_'.
std::string UnderscoreHint(const std::string& before, const std::string& after);

}  // namespace QueryEvaluator_A7E3F1C2_4B8D_4E19_9F06_2D5C8B1A3E47

#endif
