// One input file read into memory: its query text, its tables and the query's plan. Every
// front end that reads an input file starts here.
#ifndef RAEVAL_QUERYFILE_H
#define RAEVAL_QUERYFILE_H

#include "common/stdafx.h"
#include "common/Execution.h"
#include "input/Lexer.h"
#include "input/LoadNotes.h"
#include "input/SourceMap.h"
#include "plan/Plan.h"
#include "plan/QueryParser.h"
#include "table/Table.h"

namespace QueryEvaluator_A7E3F1C2_4B8D_4E19_9F06_2D5C8B1A3E47
{

class CQueryFile
{
public:
    // name is the file as reports and diagnostics name it.
    explicit CQueryFile(std::string name = std::string()) : m_Name(std::move(name)) {}
    ~CQueryFile();
    CQueryFile(const CQueryFile&) = delete;
    CQueryFile& operator=(const CQueryFile&) = delete;

    const std::string& GetName() const { return m_Name; }
    // Whether Read read the whole table section without an error.
    bool IsRead() const { return m_bRead; }
    // After Read: whether the file held no byte at all.
    bool IsEmpty() const { return m_bEmpty; }
    // Before a read: whether the tables keep their texts in the bytes they need
    // (CTableLoader::FitTexts).
    void FitTexts(bool fit) { m_bFitTexts = fit; }

    // Reads the query block (every line up to the first empty one) and loads the tables that
    // follow it, on two threads where execution allows; the tables are the same either way. An
    // observer, when given, is told what the loader reads leniently; it must outlive the call.
    // Throws the loader's errors, placed in this file. Call once.
    void Read(std::istream& input, const CExecution& execution = CExecution(),
              CLoadObserver* observer = nullptr);
    // The same with the tables in a file of their own: the query block from input, whose
    // lines after it are not read (GetTextAfterQueryBlock), and the tables from the start of
    // tables, named tablesName in errors. Call once, instead of Read.
    void ReadApart(std::istream& input, std::istream& tables, const std::string& tablesName,
                   const CExecution& execution = CExecution(), CLoadObserver* observer = nullptr);
    // A file of tables alone, as --tables names one: the tables from the start of tables, a
    // file of this file's name, without a query block. Throws as Read. Call once, instead of
    // Read.
    void ReadTablesAlone(std::istream& tables, const CExecution& execution = CExecution(),
                         CLoadObserver* observer = nullptr);
    // A query alone, such as one typed into a session: lines[i] stands on line firstLine + i of
    // this file, the first line at its byte fileOffset, each line followed by one line end
    // (which is not in lines). They are joined as Read joins a query block's; an empty line
    // among them does not end the query. No table is read: BuildPlan takes the tables. Call
    // once, instead of Read.
    void SetQueryLines(const std::vector<std::string>& lines, int firstLine, size_t fileOffset);
    // Whether the file holds tables alone, or a query alone.
    bool HoldsTablesAlone() const { return m_bTablesAlone; }
    bool HoldsQueryAlone() const { return m_bQueryAlone; }

    // After Read: builds the query's plan over the tables and rewrites it. Throws the query's
    // errors, placed in this file. An observer, when given, is told what the parser saw.
    void BuildPlan(CParseObserver* observer = nullptr);
    // The same over other tables than the file's own, such as a session's: the plan's input i
    // is tables[i], of which it keeps copies without records (GetTextAfterQuery as after
    // BuildPlan). Call once, instead of BuildPlan.
    void BuildPlan(CParseObserver* observer, const std::vector<const CTable*>& tables);
    // After Read: the query's plan, built and rewritten as BuildPlan does, over other tables'
    // schemas: its input i is tables[i], of which it keeps copies without records. Throws the
    // query's errors. The caller owns the plan.
    std::unique_ptr<CPlan> BuildPlanOver(const std::vector<const CTable*>& tables) const;

    // After BuildPlan: the first lexeme after the query, which is not read; unplaced if none.
    const SWritten& GetTextAfterQuery() const { return m_TextAfterQuery; }
    // After ReadApart: the first line with more than blanks after the query block, which is not
    // read; unplaced if none.
    const SWritten& GetTextAfterQueryBlock() const { return m_TextAfterQueryBlock; }
    // Where the tables were read from: this file, or the one that ReadApart named.
    const std::string& GetTablesName() const
    {
        return m_TablesName.empty() ? m_Name : m_TablesName;
    }

    // The query block's lines joined without their line ends, as the output file echoes it.
    const std::string& GetQuery() const { return m_Query; }
    // Where the query text's bytes stand in the file.
    const CSourceMap& GetQueryMap() const { return m_QueryMap; }
    // The tables in load order; the file owns them, those of a Read that threw included.
    const std::vector<CTable*>& GetTables() const { return m_Tables; }
    std::vector<const CTable*> GetInputs() const;
    // After BuildPlan: its input i is table i.
    const CPlan& GetPlan() const { return m_Plan; }

private:
    void ReadQueryText(std::istream& input);
    void ReadTables(CLexer& lexer, const CExecution& execution, CLoadObserver* observer);
    void FindTextAfterQueryBlock(std::istream& input);
    void ParseInto(CPlan& plan, CParseObserver* observer, SWritten* after) const;

    std::string m_Name;
    std::string m_Query;
    CSourceMap m_QueryMap;
    // Where the table section starts: after the query block and the empty line that ends it.
    int m_TableSectionLine = 1;
    size_t m_TableSectionOffset = 0;
    std::vector<CTable*> m_Tables;
    CPlan m_Plan;
    SWritten m_TextAfterQuery;
    SWritten m_TextAfterQueryBlock;
    std::string m_TablesName;
    bool m_bRead = false;
    bool m_bFitTexts = false;
    bool m_bEmpty = false;
    bool m_bTablesAlone = false;
    bool m_bQueryAlone = false;
};

}  // namespace QueryEvaluator_A7E3F1C2_4B8D_4E19_9F06_2D5C8B1A3E47

#endif
