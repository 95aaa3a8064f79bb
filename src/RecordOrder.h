// Ordering and sorting records: the order of records by a list of columns, and the sorted set
// of a record list, which projection, union and difference are made of.
#ifndef RAEVAL_RECORDORDER_H
#define RAEVAL_RECORDORDER_H

#include "stdafx.h"
#include "Attribute.h"
#include "AttributeInt.h"
#include "AttributeString.h"

namespace QueryEvaluator_A7E3F1C2_4B8D_4E19_9F06_2D5C8B1A3E47
{

// The order of records by a list of columns, field by field, each field by its column's own
// order, read straight from the record instead of through a virtual call per field. It also
// gives each record an 8-byte prefix of its sort key, so that sorting compares numbers in a
// contiguous array and looks at the records only where the prefixes are equal.
class CRecordOrder
{
public:
    // The columns must outlive the order; records compared must have their layout.
    explicit CRecordOrder(const std::vector<CAttribute*>& attributes);

    int Compare(const char* first, const char* second) const
    {
        for (const SColumn& column : m_Columns)
        {
            int order;
            if (column.isInt)
            {
                int left = CAttributeInt::ReadField(first + column.offset);
                int right = CAttributeInt::ReadField(second + column.offset);
                order = (left > right) - (left < right);
            }
            else
            {
                order =
                    CAttributeString::CompareFields(first + column.offset, second + column.offset);
            }
            if (order != 0)
            {
                return order;
            }
        }
        return 0;
    }

    // The first 8 bytes of the key in which the columns follow one another with fixed widths:
    // an int as 4 bytes big-endian with its sign bit flipped, a char(N) field as its text
    // padded with zeros to N + 1 bytes. Comparing two keys byte by byte orders as Compare does,
    // so different prefixes order two records by themselves.
    uint64_t Prefix(const char* record) const;

    // Whether equal prefixes mean equal records.
    bool PrefixIsWholeKey() const { return m_KeySize <= 8; }

private:
    struct SColumn
    {
        size_t offset;
        size_t size;
        bool isInt;
    };

    std::vector<SColumn> m_Columns;
    size_t m_KeySize;
};

// The records ascending by the order, each kept once: what inserting them one by one into a
// sorted list would keep. Which of several equal records stays is not told apart, since equal
// records print the same and compare equal everywhere. The result points at the same records.
// With more than one thread, a large list is sorted on two; the result is the same.
std::vector<const char*> SortedSet(const std::vector<char*>& records, const CRecordOrder& order,
                                   int threads = 1);

}  // namespace QueryEvaluator_A7E3F1C2_4B8D_4E19_9F06_2D5C8B1A3E47

#endif
