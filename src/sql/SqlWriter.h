// The query as SQL: a script that creates and fills the input tables and then runs one SELECT
// whose rows are raeval's result records, in raeval's order, on SQLite, PostgreSQL or DuckDB.
#ifndef RAEVAL_SQLWRITER_H
#define RAEVAL_SQLWRITER_H

#include "common/stdafx.h"
#include "table/Expression.h"
#include "plan/Plan.h"
#include "sql/SqlNames.h"
#include "sql/SqlDialect.h"
#include "table/Table.h"

namespace QueryEvaluator_A7E3F1C2_4B8D_4E19_9F06_2D5C8B1A3E47
{

// A column that orders a relation: ascending by its keys, first to last, a relation's rows come
// in raeval's record order.
struct SSqlKey
{
    std::string column;  // a column of the relation, unquoted
    bool text;           // compared byte by byte, through the dialect's collation
};

// What an operation reads: a table or a common table expression, with its columns in schema
// order (unquoted), and the keys that order it, which are among its columns or follow them.
struct SSqlRelation
{
    std::string name;
    std::vector<std::string> columns;
    std::vector<SSqlKey> keys;
};

// Writes one plan as SQL. Each input table becomes a table of the same name with one column
// per column (int as INTEGER, char(N) as VARCHAR(N)) and a last column that numbers its
// records in input order; each operation becomes a common table expression that carries order
// keys, so that the final ORDER BY gives raeval's record order. Names that SQL would take for
// one another get suffixes (CSqlNames); of two input tables of one name only the last, the one
// a query finds, is written.
class CSqlWriter
{
public:
    // tables[i] holds the records of the plan's input i. The plan and the tables must outlive
    // the writer.
    CSqlWriter(const CPlan& plan, std::vector<const CTable*> tables, ESqlDialect dialect);
    CSqlWriter(const CSqlWriter&) = delete;
    CSqlWriter& operator=(const CSqlWriter&) = delete;

    // The tables created and filled in one transaction, then the query. Each table is dropped
    // first if one of its name exists, so that the script gives the same result however often
    // it runs in one database; nothing else it creates outlives it.
    void WriteScript(std::ostream& out) const;
    // The query alone: one SELECT statement over tables named and laid out as WriteScript
    // creates them.
    void WriteQuery(std::ostream& out) const;

    // Records per INSERT statement: few statements to parse, none too large for an engine.
    static const size_t kRowsPerInsert = 1000;

private:
    // An input table as the script creates it.
    struct STable
    {
        bool written;  // false for a table that a later table of its name hides
        SSqlRelation relation;
    };
    // The state of one WriteQuery.
    struct SQuery
    {
        std::map<const CPlanNode*, SSqlRelation> relations;
        std::vector<std::string> definitions;  // the common table expressions, in order
        CSqlNames names;                       // the tables' and the expressions' names
        int count = 0;
        SSqlRelation root;
    };
    // The notes that a definition's comment gives, in order, each once.
    using CNotes = std::vector<std::string>;
    // The SQL of each column of an operation's source schema, by identity.
    using CColumnMap = std::map<const COperand*, std::string>;
    // A condition's SQL and how deep it nests parentheses.
    struct SCondition
    {
        std::string sql;
        int depth;
    };
    // The parts of a condition too deeply nested for one expression, each to be computed as a
    // column of its own, in order, before the condition reads it as "s"."name".
    struct SStages
    {
        CSqlNames names;  // the source's columns and keys, and the parts'
        std::vector<std::pair<std::string, std::string>> parts;  // name, SQL
    };

    void NameTables();
    void WriteTable(std::ostream& out, const CTable& table, const STable& names) const;
    void WriteRecords(std::ostream& out, const CTable& table, const STable& names) const;
    std::string OrderBy(const SSqlRelation& relation) const;
    SQuery BuildQuery() const;
    void WriteQueryText(std::ostream& out, const SQuery& query) const;
    size_t MaxExpressionDepth(const SQuery& query) const;

    // The node's relation; defined, with whatever it reads, on the first visit.
    const SSqlRelation& Visit(SQuery& query, const CPlanNode& node) const;
    SSqlRelation Define(SQuery& query, const CPlanNode& node) const;
    // The records of source, whose columns are those of the node's source schema, that pass
    // the node's condition.
    SSqlRelation DefineFilter(SQuery& query, const CPlanNode& node,
                              const SSqlRelation& source) const;
    SSqlRelation DefineProject(SQuery& query, const CPlanNode& node) const;
    SSqlRelation DefineRename(SQuery& query, const CPlanNode& node) const;
    SSqlRelation DefineSetOperation(SQuery& query, const CPlanNode& node) const;
    // A product; for a JOIN node, the selection over it.
    SSqlRelation DefineProduct(SQuery& query, const CPlanNode& node) const;
    // The items joined by commas, a long list over several lines; empty for no item.
    static std::string SelectList(const std::vector<std::string>& items, const char* empty);
    // Names the common table expression "form_N" and adds it with its comment lines.
    static SSqlRelation AddDefinition(SQuery& query, const char* form, const CNotes& notes,
                                      const std::string& select, SSqlRelation result);

    // Conditions (SqlConditions.cpp). Parts nested deeper than kMaxDepth go to stages.
    SCondition Condition(const CExpression& condition, const CColumnMap& columns, SStages& stages,
                         CNotes& notes) const;
    SCondition Comparison(const CRelationalExpression& comparison, const CColumnMap& columns,
                          CNotes& notes) const;
    std::string Operand(const COperand& operand, EAttributeType type,
                        const CColumnMap& columns) const;
    static void AddNote(CNotes& notes, const std::string& note);
    // The text expression compared byte by byte.
    std::string Collated(const std::string& text) const;
    // SQLite's parser takes about twenty nested parentheses, with room to spare here.
    static const int kMaxDepth = 8;

    const CPlan& m_Plan;
    std::vector<const CTable*> m_Tables;
    ESqlDialect m_Dialect;
    std::vector<STable> m_Names;
    CSqlNames m_TableNames;
};

}  // namespace QueryEvaluator_A7E3F1C2_4B8D_4E19_9F06_2D5C8B1A3E47

#endif
