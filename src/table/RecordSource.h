// Records that an operation finds step by step and hands to a visitor instead of keeping them.
#ifndef RAEVAL_RECORDSOURCE_H
#define RAEVAL_RECORDSOURCE_H

#include "common/stdafx.h"
#include "table/RecordLayout.h"

#include <functional>

namespace QueryEvaluator_A7E3F1C2_4B8D_4E19_9F06_2D5C8B1A3E47
{

// The records of an operation at the root of a query (a join, a union, a difference), visited
// where they are printed and never listed: the list of a large result would only be written
// out once. The steps split the work: the records that the steps from 0 to GetStepCount() give
// one after the other are the operation's records in order, and a range of steps can be
// visited on its own, so that two threads can each visit one.
class CRecordSource
{
public:
    virtual ~CRecordSource() = default;

    // The layout of the records visited.
    virtual const CRecordLayout& GetLayout() const = 0;
    virtual size_t GetStepCount() const = 0;
    // Steps to a part that a thread visits at once: enough that handing the turn to write from
    // one thread to the other costs little beside them, few enough that a part's text stays
    // small.
    virtual size_t GetPartSteps() const = 0;

    // Calls visit with each record that the steps from begin to end give, in order. A record
    // holds during its call only. Stops as soon as visit returns false, and then returns false.
    // Several threads may visit at once.
    virtual bool ForEachRecord(size_t begin, size_t end,
                               const std::function<bool(const char*)>& visit) const = 0;
};

}  // namespace QueryEvaluator_A7E3F1C2_4B8D_4E19_9F06_2D5C8B1A3E47

#endif
