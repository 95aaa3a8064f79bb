// One input file read into memory: its query text, its tables and the query's plan. The run
// driver, and every mode that looks at a file without writing an output file, start here.
#ifndef RAEVAL_QUERYFILE_H
#define RAEVAL_QUERYFILE_H

#include "stdafx.h"
#include "Plan.h"
#include "SourceMap.h"
#include "Table.h"

namespace QueryEvaluator_A7E3F1C2_4B8D_4E19_9F06_2D5C8B1A3E47
{

class CQueryFile
{
public:
    CQueryFile() = default;
    ~CQueryFile();
    CQueryFile(const CQueryFile&) = delete;
    CQueryFile& operator=(const CQueryFile&) = delete;

    // Reads the query block (every line up to the first empty one) and loads the tables that
    // follow it. Throws the loader's reports. Call once.
    void Read(std::istream& input);
    // After Read: builds the query's plan over the tables and rewrites it. Throws the query's
    // reports.
    void BuildPlan();
    // After Read: the query's plan, built and rewritten as BuildPlan does, over other tables'
    // schemas: its input i is tables[i], of which it keeps copies without records. Throws the
    // query's reports. The caller owns the plan.
    std::unique_ptr<CPlan> BuildPlanOver(const std::vector<const CTable*>& tables) const;

    // The query block's lines joined without their line ends, as the output file echoes it.
    const std::string& GetQuery() const { return m_Query; }
    // Where the query text's bytes stand in the file.
    const CSourceMap& GetQueryMap() const { return m_QueryMap; }
    // The tables in load order; the file owns them.
    const std::vector<CTable*>& GetTables() const { return m_Tables; }
    std::vector<const CTable*> GetInputs() const;
    // After BuildPlan: its input i is table i.
    const CPlan& GetPlan() const { return m_Plan; }

private:
    void ReadQueryText(std::istream& input);
    void ParseInto(CPlan& plan) const;

    std::string m_Query;
    CSourceMap m_QueryMap;
    std::vector<CTable*> m_Tables;
    CPlan m_Plan;
};

}  // namespace QueryEvaluator_A7E3F1C2_4B8D_4E19_9F06_2D5C8B1A3E47

#endif
