// What the diagnostics observe while a file is read: the loader's lenient reads and stop, and
// the comparisons as the query wrote them. A plain run observes nothing.
#ifndef RAEVAL_READNOTES_H
#define RAEVAL_READNOTES_H

#include "common/stdafx.h"
#include "input/LoadNotes.h"
#include "plan/QueryParser.h"

namespace QueryEvaluator_A7E3F1C2_4B8D_4E19_9F06_2D5C8B1A3E47
{

// Attached to both the loader and the parser of one file; the comparisons point into the
// file's plan and hold as long as it does.
class CReadNotes : public CLoadNotes, public CParseObserver
{
public:
    void OnComparison(const SComparisonSource& source) override { comparisons.push_back(source); }

    std::vector<SComparisonSource> comparisons;
};

}  // namespace QueryEvaluator_A7E3F1C2_4B8D_4E19_9F06_2D5C8B1A3E47

#endif
