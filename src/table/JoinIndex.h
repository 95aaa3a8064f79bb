// The index of a join: the right records that a left record can pair with, found by key.
#ifndef RAEVAL_JOININDEX_H
#define RAEVAL_JOININDEX_H

#include "common/stdafx.h"
#include "table/Expression.h"
#include "table/Table.h"

namespace QueryEvaluator_A7E3F1C2_4B8D_4E19_9F06_2D5C8B1A3E47
{

// The right records that left records can pair with: those whose key equals theirs. A batch
// of left records is looked up in two stages, each asking for the memory that the next one
// reads, so that a caller that runs the stages of several batches at once overlaps their cache
// misses instead of waiting for each.
class CJoinIndex
{
public:
    // Right records, from first to last; first == last for none.
    struct SMatches
    {
        const char* const* first;
        const char* const* last;
    };
    // A left record's lookup between the stages.
    union ULookup
    {
        size_t slot;
        SMatches matches;
    };
    // The most left records that a stage takes.
    static const size_t kBatch = 32;

    virtual ~CJoinIndex() = default;
    // The first stage for count left records (at most kBatch): where each one's key lies.
    virtual void Locate(const char* const* lefts, size_t count, ULookup* lookups) const = 0;
    // The second, after Locate, on the same left records: the right records whose key equals
    // each one's, in right's order.
    virtual void Find(const char* const* lefts, size_t count, ULookup* lookups) const = 0;
};

// The index for selecting by condition from the product of left and right (product is
// ProductSchema(left, right), whose columns the condition reads): where the condition is an EQ of
// a left and a right column of one type, alone or inside ANDs, so that only the pairs that agree
// on them can pass, an index of right by that column; null otherwise. It lists right's records,
// which must outlive it unchanged.
std::unique_ptr<CJoinIndex> MakeJoinIndex(const CTable& product, const CTable& left,
                                          const CTable& right, const CExpression& condition);

}  // namespace QueryEvaluator_A7E3F1C2_4B8D_4E19_9F06_2D5C8B1A3E47

#endif
