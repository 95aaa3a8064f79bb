// Checking an answer, as data: does the answer's query give the same result as the
// reference's, and if it does on the given tables, are there tables on which it does not. The
// command line and the browser page each show what it finds in their own way.
#ifndef RAEVAL_COMPARISON_H
#define RAEVAL_COMPARISON_H

#include "common/stdafx.h"
#include "compare/CounterexampleSearch.h"
#include "compare/ResultComparison.h"
#include "core/Evaluation.h"

namespace QueryEvaluator_A7E3F1C2_4B8D_4E19_9F06_2D5C8B1A3E47
{

// Both evaluations must have run without an error and must outlive the comparison. Each query
// runs over its own file's tables; the search fills tables of the reference's schemas.
class CComparison
{
public:
    enum EVerdict
    {
        NOT_COMPARABLE,     // the results' columns differ in number or type
        DIFFERENT,          // different on the given tables
        EQUAL,              // equal on the given tables; no search yet
        NO_SEARCH,          // equal, but the answer's query cannot read the reference's tables
        COUNTEREXAMPLE,     // equal on the given tables, different on tables the search found
        NO_COUNTEREXAMPLE,  // equal, and the search found no difference
        UNREPRODUCED        // a difference found whose tables, written out, do not show it again
    };

    // Unless strictColumns, results with the same column names in another order are compared
    // by name (HasColumnsInOtherOrder); with it, column by column as they stand.
    CComparison(const CEvaluation& reference, const CEvaluation& answer, bool bag,
                bool strictColumns = false);
    ~CComparison();
    CComparison(const CComparison&) = delete;
    CComparison& operator=(const CComparison&) = delete;

    // The results on the given tables, compared as relations: NOT_COMPARABLE, DIFFERENT or
    // EQUAL. Call first, once.
    EVerdict CompareGiven();
    // After EQUAL: the search for a counterexample for at most seconds; NO_SEARCH,
    // COUNTEREXAMPLE, NO_COUNTEREXAMPLE or UNREPRODUCED. Memory running out throws.
    EVerdict Search(double seconds);
    EVerdict GetVerdict() const { return m_Verdict; }
    // After CompareGiven: whether the results have the same column names in another order,
    // so that their records were compared by name.
    bool HasColumnsInOtherOrder() const { return !m_AnswerOrder.empty(); }

    const CTable& GetReferenceResult() const { return m_Reference.GetResult(); }
    const CTable& GetAnswerResult() const { return m_Answer.GetResult(); }
    // After CompareGiven: the records of each result that the other lacks.
    const CResultComparison& GetGiven() const { return m_Given; }
    // Before the search: the headers of the answer's tables that the reference's file lacks,
    // "T(a int), U(b int)", which the search does not fill; empty when there is none.
    std::string GetOtherTables() const;
    // NO_SEARCH: why, as a sentence.
    const std::string& GetNoSearchReason() const { return m_NoSearch; }
    // COUNTEREXAMPLE and UNREPRODUCED: the search, with the tables it found and both results.
    const CCounterexampleSearch& GetSearch() const { return *m_pSearch; }
    // COUNTEREXAMPLE: the tables that either query reads, as an input file's table section.
    const std::string& GetCounterexampleTables() const { return m_Tables; }
    // The answer's query over the tables, as an input file.
    std::string AnswerOver(const std::string& tables) const;
    // The verdict on the given tables in one sentence: "Equal on the given tables: both
    // results hold the same 3 records."
    std::string DescribeGiven() const;
    // After Search: its verdict in one sentence.
    std::string DescribeSearch() const;
    // DIFFERENT: the reference's tables as a table section, when they show the difference
    // again read back with both queries (they are the counterexample); empty otherwise.
    std::string GivenTablesThatDiffer() const;

private:
    bool Reproduces(const std::string& tables) const;
    bool Differ(const CTable& reference, const CTable& answer) const;

    const CEvaluation& m_Reference;
    const CEvaluation& m_Answer;
    bool m_Bag;
    bool m_StrictColumns;
    // For each of the reference's columns, the answer's of its name; empty: as they stand.
    std::vector<size_t> m_AnswerOrder;
    EVerdict m_Verdict = EQUAL;
    CResultComparison m_Given;
    std::unique_ptr<CPlan> m_pAnswerPlan;
    std::unique_ptr<CCounterexampleSearch> m_pSearch;
    std::string m_NoSearch;
    std::string m_Tables;
};

// A table as an input file holds it: its header, then its records with their fields separated
// by ", ". A table without columns has no field to show a record by: each record is a line
// holding an empty text, which the loader reads as a surplus field.
std::string InputTable(const CTable& table);

}  // namespace QueryEvaluator_A7E3F1C2_4B8D_4E19_9F06_2D5C8B1A3E47

#endif
