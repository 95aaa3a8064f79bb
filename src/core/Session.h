// Tables loaded once and queries evaluated over them one after another, as an interactive
// session works: each load and each query is an evaluation of its own (Evaluation.h), with its
// errors as data, and the session holds the tables that the loads gave.
#ifndef RAEVAL_SESSION_H
#define RAEVAL_SESSION_H

#include "common/stdafx.h"
#include "core/Evaluation.h"

namespace QueryEvaluator_A7E3F1C2_4B8D_4E19_9F06_2D5C8B1A3E47
{

class CSession
{
public:
    explicit CSession(SEvaluationSettings settings) : m_Settings(settings) {}
    CSession(const CSession&) = delete;
    CSession& operator=(const CSession&) = delete;

    // A new evaluation for a file of tables to load, named name; the caller reads the file into
    // it (CEvaluation::Read for an input file, whose query block is read and not run,
    // CEvaluation::ReadTables for a file of tables alone) and then adopts it.
    std::unique_ptr<CEvaluation> NewLoad(const std::string& name) const;
    // The tables of load, which must have read without an error, join the session's in their
    // order; a table of a name the session holds already replaces it, in its place. A file
    // that names a table twice gives the later one, as a query of that file would read. The
    // session keeps load for as long as any of its tables is the session's.
    void Adopt(std::unique_ptr<CEvaluation> load);

    // The tables, in the order they were first loaded under their names.
    const std::vector<const CTable*>& GetTables() const { return m_Tables; }
    // The table of that name, or null.
    const CTable* FindTable(const std::string& name) const;

    // A query alone over the session's tables: lines[i] stands on line firstLine + i of the
    // file name, the first line at its byte fileOffset (CEvaluation::ReadQuery); planned over
    // the tables, and run when run is true. The evaluation, with its error if any, is the
    // caller's, and its plan reads the session's present tables: the caller lets it go before
    // the next Adopt, which may free them.
    std::unique_ptr<CEvaluation> Evaluate(const std::string& name,
                                          const std::vector<std::string>& lines, int firstLine,
                                          size_t fileOffset, bool run) const;

private:
    SEvaluationSettings m_Settings;
    std::vector<std::unique_ptr<CEvaluation>> m_Loads;
    std::vector<const CTable*> m_Tables;
};

}  // namespace QueryEvaluator_A7E3F1C2_4B8D_4E19_9F06_2D5C8B1A3E47

#endif
