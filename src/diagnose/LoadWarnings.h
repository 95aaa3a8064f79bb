// The warnings of --check about the table section: what the loader read leniently, where it
// stopped, and tables that share a name.
#ifndef RAEVAL_LOADWARNINGS_H
#define RAEVAL_LOADWARNINGS_H

#include "common/stdafx.h"
#include "diagnose/Diagnostic.h"
#include "diagnose/ReadNotes.h"
#include "plan/QueryFile.h"
#include "input/SourceLines.h"

namespace QueryEvaluator_A7E3F1C2_4B8D_4E19_9F06_2D5C8B1A3E47
{

// Appends a warning, with its hints, for each lenient read that the notes observed while the
// file was read, for a stop before the end of the input, and for each table that has the name
// of a table before it.
void AddLoadWarnings(const CQueryFile& file, const CReadNotes& notes,
                     std::vector<SDiagnostic>& warnings);

}  // namespace QueryEvaluator_A7E3F1C2_4B8D_4E19_9F06_2D5C8B1A3E47

#endif
