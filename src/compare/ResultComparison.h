// Two query results compared as relations: which records one holds and the other does not,
// whatever the tables' names, column names, record order and char lengths.
#ifndef RAEVAL_RESULTCOMPARISON_H
#define RAEVAL_RESULTCOMPARISON_H

#include "common/stdafx.h"
#include "table/Table.h"

namespace QueryEvaluator_A7E3F1C2_4B8D_4E19_9F06_2D5C8B1A3E47
{

// Compares a reference result with an answer's. Two results are comparable when their columns
// agree in number and, in order (or in the order that SetAnswerOrder gives), in type: int with int,
// and any char(N) with any char(M), as both hold texts. Texts compare by their bytes, as the
// program orders them everywhere. Records are compared as a set (each record once, however often it
// occurs) or, for a bag, as a multiset (each record as often as it occurs).
//
// One object serves any number of comparisons, reusing its buffers: the counterexample search
// compares hundreds of thousands of small results.
class CResultComparison
{
public:
    explicit CResultComparison(bool bag) : m_Bag(bag) {}
    CResultComparison(const CResultComparison&) = delete;
    CResultComparison& operator=(const CResultComparison&) = delete;

    static bool Comparable(const CTable& reference, const CTable& answer);
    // When the two results have the same column names in another order, each name once, and
    // the columns of a name agree in type: for each of the reference's columns, the index of
    // the answer's column of its name. Empty otherwise, the same order included.
    static std::vector<size_t> OrderByName(const CTable& reference, const CTable& answer);

    // The answer's columns are compared in this order (as OrderByName gives it) from the next
    // Compare on, the answer's records staying as they are; empty: as they stand.
    void SetAnswerOrder(const CTable& answer, const std::vector<size_t>& order);

    // Whether the two comparable results hold the same records; reference first. Fills what
    // the getters below return, which point at the tables' records and hold as long as the
    // tables keep them, until the next call.
    bool Compare(const CTable& reference, const CTable& answer);

    // The records of the reference that the answer lacks and the answer's that the reference
    // lacks, each list ascending by its own table's order. For a bag, a record held twice more
    // by one side is listed twice.
    const std::vector<const char*>& GetMissing() const { return m_Missing; }
    const std::vector<const char*>& GetExtra() const { return m_Extra; }
    // The records of each result as compared: distinct ones for a set, all for a bag.
    size_t GetReferenceCount() const { return m_Reference.size(); }
    size_t GetAnswerCount() const { return m_Answer.size(); }

private:
    void Prepare(const CTable& table, const CRecordLayout& layout,
                 std::vector<const char*>& records) const;

    bool m_Bag;
    // The answer's fields in the reference's order; unused when m_Reordered is false.
    bool m_Reordered = false;
    CRecordLayout m_AnswerLayout;
    std::vector<const char*> m_Reference;
    std::vector<const char*> m_Answer;
    std::vector<const char*> m_Missing;
    std::vector<const char*> m_Extra;
};

}  // namespace QueryEvaluator_A7E3F1C2_4B8D_4E19_9F06_2D5C8B1A3E47

#endif
