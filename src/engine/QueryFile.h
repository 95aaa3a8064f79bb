// One input file read into memory: its query text, its tables and the query's plan. The run
// driver, and every mode that looks at a file without writing an output file, start here.
#ifndef RAEVAL_QUERYFILE_H
#define RAEVAL_QUERYFILE_H

#include "common/stdafx.h"
#include "common/Execution.h"
#include "input/Lexer.h"
#include "input/LoadNotes.h"
#include "plan/Plan.h"
#include "plan/QueryParser.h"
#include "input/SourceMap.h"
#include "table/Table.h"

namespace QueryEvaluator_A7E3F1C2_4B8D_4E19_9F06_2D5C8B1A3E47
{

// Where reading a file met the error that ended it, and what the reader knew there: enough to
// place the error in the file and to suggest what may have been meant.
struct SReadFault
{
    enum EPhase
    {
        NONE,  // no error, or one before the file was read
        LOAD,  // in the table section
        QUERY  // in the query
    };
    EPhase phase = NONE;
    // The lexeme where the error was seen; with atEnd, the input had ended and it is the last
    // one, read before. Its offset counts in the lexer's own input.
    SLexeme lexeme{std::string(), LEXEME_NONE};
    bool atEnd = false;
    // The lexeme is the input's last, read with nothing after it.
    bool last = false;
    // The place that the error concerns and how many bytes it spans there; line 0 when it has
    // no place.
    SWritten place;
    // QUERY: what the parser knew, and the table names that the query could name there.
    CQueryParser::SFault parse;
    std::vector<std::string> tableNames;
};

class CQueryFile
{
public:
    CQueryFile() = default;
    ~CQueryFile();
    CQueryFile(const CQueryFile&) = delete;
    CQueryFile& operator=(const CQueryFile&) = delete;

    // Before Read: have the loader note every lenient read too (LoadNotes.h).
    void SetLenientNotes(bool lenient) { m_LoadNotes.lenient = lenient; }

    // Reads the query block (every line up to the first empty one) and loads the tables that
    // follow it, on two threads where execution allows; the tables are the same either way.
    // Throws the loader's reports. Call once.
    void Read(std::istream& input, const CExecution& execution = CExecution());
    // After Read: builds the query's plan over the tables and rewrites it. Throws the query's
    // reports.
    void BuildPlan();
    // After Read: the query's plan, built and rewritten as BuildPlan does, over other tables'
    // schemas: its input i is tables[i], of which it keeps copies without records. Throws the
    // query's reports. The caller owns the plan.
    std::unique_ptr<CPlan> BuildPlanOver(const std::vector<const CTable*>& tables) const;

    // After Read or BuildPlan threw a report: where and in what context.
    const SReadFault& GetFault() const { return m_Fault; }
    // After Read, even one that threw: what the loader noted.
    const SLoadNotes& GetLoadNotes() const { return m_LoadNotes; }
    // After BuildPlan: the first lexeme after the query, which is not read; line 0 if none.
    const SWritten& GetTextAfterQuery() const { return m_TextAfterQuery; }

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
    void NoteLoadFault(const CLexer& lexer, bool ofTable);
    void NoteQueryFault(const CLexer& lexer, const CQueryParser& parser, bool expected);
    SWritten WrittenInQuery(const SLexeme& lexeme, bool atEnd) const;

    std::string m_Query;
    CSourceMap m_QueryMap;
    // The line of the file where the table section starts: after the query block and the
    // empty line that ends it.
    int m_TableSectionLine = 1;
    std::vector<CTable*> m_Tables;
    CPlan m_Plan;
    SLoadNotes m_LoadNotes;
    SReadFault m_Fault;
    SWritten m_TextAfterQuery;
};

}  // namespace QueryEvaluator_A7E3F1C2_4B8D_4E19_9F06_2D5C8B1A3E47

#endif
