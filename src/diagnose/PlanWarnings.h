// The warnings of --check about the query: comparisons that cannot do what they seem to,
// products whose operands share column names, numbers read leniently, input tables that the
// query never reads and text after the query.
#ifndef RAEVAL_PLANWARNINGS_H
#define RAEVAL_PLANWARNINGS_H

#include "common/stdafx.h"
#include "diagnose/Diagnostic.h"
#include "diagnose/ReadNotes.h"
#include "plan/QueryFile.h"

namespace QueryEvaluator_A7E3F1C2_4B8D_4E19_9F06_2D5C8B1A3E47
{

// Appends the warnings, with their hints, about the plan of a file whose BuildPlan succeeded,
// with notes observing its reading.
void AddPlanWarnings(const CQueryFile& file, const CReadNotes& notes,
                     std::vector<SDiagnostic>& warnings);

}  // namespace QueryEvaluator_A7E3F1C2_4B8D_4E19_9F06_2D5C8B1A3E47

#endif
