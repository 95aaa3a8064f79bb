// What a file's layout tells about a mistake, for the hints of errors and warnings alike: a
// query block that ran on past the query, and tables that were not loaded.
#ifndef RAEVAL_FILEHINTS_H
#define RAEVAL_FILEHINTS_H

#include "common/stdafx.h"
#include "input/LoadNotes.h"
#include "plan/QueryFile.h"

namespace QueryEvaluator_A7E3F1C2_4B8D_4E19_9F06_2D5C8B1A3E47
{

// The first line of the query block, after its first, that shows that the block went on past
// the query: a line of blanks (which does not end the block) or a table header (which no empty
// line preceded); 0 when there is none. After Read.
int FindRunOnLine(const CQueryFile& file);

// Whether the line looks like a table's header: a name, "(", a name and a type word.
bool IsHeaderLine(const std::string& line);

// Whether the query block's first line looks like a table's header: the query was left out.
bool StartsWithHeader(const CQueryFile& file);

// The hint that explains the line that FindRunOnLine found; empty when there is none.
std::string RunOnHint(const CQueryFile& file);

// Why loading stopped at the lexeme the notes give, as a whole sentence; empty when it ran to
// the end of the input.
std::string StopHint(const CLoadNotes& notes);

// Why a lexeme that stands where a table's header should begin cannot begin one.
std::string WhyNoHeader(const SLexeme& lexeme);

}  // namespace QueryEvaluator_A7E3F1C2_4B8D_4E19_9F06_2D5C8B1A3E47

#endif
