// raeval --check: reads a file, loads its tables and builds the query's plan without running it
// or writing any file, and tells what a run would silently accept.
#ifndef RAEVAL_CHECK_H
#define RAEVAL_CHECK_H

#include "common/stdafx.h"

namespace QueryEvaluator_A7E3F1C2_4B8D_4E19_9F06_2D5C8B1A3E47
{

// Writes to out every warning (LoadWarnings.h, PlanWarnings.h) and the first error, located
// and ordered by their place in the file, then the line "N errors, M warnings". Returns 0 when
// there was nothing to say, 1 otherwise. An error ends reading: the plan's warnings need a
// plan, so only the load's come with an error.
int RunCheck(const char* inputName, std::ostream& out);

}  // namespace QueryEvaluator_A7E3F1C2_4B8D_4E19_9F06_2D5C8B1A3E47

#endif
