// Checking an answer: does a query give the same result as a reference query, and if it does on
// the given tables, are there tables on which it does not.
#ifndef RAEVAL_COMPAREMODE_H
#define RAEVAL_COMPAREMODE_H

#include "common/stdafx.h"
#include "compare/CounterexampleSearch.h"
#include "plan/PlanEvaluator.h"
#include "engine/QueryFile.h"

#include <exception>

namespace QueryEvaluator_A7E3F1C2_4B8D_4E19_9F06_2D5C8B1A3E47
{

struct SCompareSettings
{
    // Records compared as multisets instead of sets.
    bool bag = false;
    // How long the counterexample search may take.
    double budgetSeconds = 2;
    // Where a counterexample is written as an input file; empty: nowhere.
    std::string counterexampleFile;
    // After the report of a file that cannot be evaluated, its located diagnostic.
    bool explain = false;
};

// The exit codes of the mode.
enum ECompareResult
{
    COMPARE_EQUAL = 0,      // equal results, and no counterexample found
    COMPARE_DIFFERENT = 1,  // different or not comparable results, or a counterexample found
    COMPARE_FAILED = 2      // a file could not be read or evaluated, or not written
};

// Evaluates each file's query over its own tables and compares the results as relations
// (CResultComparison). When they are equal, searches for tables of the reference's schemas on
// which they differ (CCounterexampleSearch), shows the shrunk counterexample and, when asked,
// writes it as an input file holding the answer's query, once it has checked that the text
// gives both results again. The findings go to out; a file that fails gets the program's
// five-line report on err. Returns the exit code.
int RunCompare(const std::string& referenceName, const std::string& answerName,
               const SCompareSettings& settings, std::ostream& out, std::ostream& err);

// One comparison: the two files, their results, and what the run prints.
class CCompareRun
{
public:
    CCompareRun(const SCompareSettings& settings, std::ostream& out, std::ostream& err)
        : m_Settings(settings), m_Out(out), m_Err(err)
    {
    }
    CCompareRun(const CCompareRun&) = delete;
    CCompareRun& operator=(const CCompareRun&) = delete;

    ECompareResult Execute(const std::string& referenceName, const std::string& answerName);

private:
    // One input file and what its query gives over its own tables.
    struct SSide
    {
        explicit SSide(const char* name) : role(name) {}

        const char* role;
        std::string fileName;
        CQueryFile file;
        std::unique_ptr<CPlanEvaluator> run;
        const CTable* result = nullptr;
    };

    bool Evaluate(SSide& side);
    ECompareResult CompareResults();
    void PrintRecords(const char* heading, const CTable& table,
                      const std::vector<const char*>& records);
    ECompareResult Search();
    void NoteOtherTables();
    std::unique_ptr<CPlan> AnswerPlanOverReferenceTables();
    ECompareResult ShowCounterexample(const CCounterexampleSearch& search);
    std::string TableSection(const CCounterexampleSearch& search) const;
    bool Reproduces(const std::string& tables, const CCounterexampleSearch& search) const;
    bool Write(const std::string& text);
    // The one way a failure is told: what failed on out, the report of the error on err.
    void ReportFailure(const std::string& what, const std::exception_ptr& error,
                       const SSide* side = nullptr);

    const SCompareSettings& m_Settings;
    std::ostream& m_Out;
    std::ostream& m_Err;
    SSide m_Reference{"reference"};
    SSide m_Answer{"answer"};
};

}  // namespace QueryEvaluator_A7E3F1C2_4B8D_4E19_9F06_2D5C8B1A3E47

#endif
