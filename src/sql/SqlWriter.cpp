// How raeval's semantics become SQL.
//
// Order. SQL relations have no order, so each one carries keys whose ascending order is
// raeval's: an input table numbers its records in input order; a selection and a rename keep
// their source's keys; a product has the left operand's keys, then the right one's (left-major);
// projection, union and difference give sets ascending by their columns, which are their keys.
// A key that is a column of the relation stays that column; any other is carried as a column
// of its own. The final SELECT orders by the root's keys.
//
// Names. Columns are found by position, never by name: the plan has resolved every name of the
// query to a column (a name shared by a product's operands to the right one's), so each column
// gets an alias unique in its relation and conditions use the aliases.
//
// Values. Texts compare byte by byte (the dialect's collation). A comparison compares the type
// of its right operand; an operand of the other type reads as 0 or the empty text.

#include "common/stdafx.h"
#include "sql/SqlWriter.h"

namespace QueryEvaluator_A7E3F1C2_4B8D_4E19_9F06_2D5C8B1A3E47
{

namespace
{

// PostgreSQL's largest VARCHAR length; a longer char(N) becomes VARCHAR without a length.
const int kMaxVarcharLength = 10485760;

std::string Joined(const std::vector<std::string>& items, const char* separator)
{
    std::string joined;
    for (size_t i = 0; i < items.size(); ++i)
    {
        joined += i == 0 ? "" : separator;
        joined += items[i];
    }
    return joined;
}

std::string SqlType(const CAttribute& column)
{
    if (column.GetType() == TYPE_INT)
    {
        return "INTEGER";
    }
    const int length = column.GetDeclaredSize() - 1;
    if (length > kMaxVarcharLength)
    {
        return "VARCHAR";
    }
    return "VARCHAR(" + std::to_string(std::max(length, 1)) + ")";
}

}  // namespace

bool FindSqlDialect(const std::string& name, ESqlDialect& dialect)
{
    static const std::map<std::string, ESqlDialect> kDialects = {
        {"sqlite", SQL_DIALECT_SQLITE},
        {"postgresql", SQL_DIALECT_POSTGRESQL},
        {"duckdb", SQL_DIALECT_DUCKDB}};
    auto found = kDialects.find(name);
    if (found == kDialects.end())
    {
        return false;
    }
    dialect = found->second;
    return true;
}

CSqlWriter::CSqlWriter(const CPlan& plan, std::vector<const CTable*> tables, ESqlDialect dialect)
    : m_Plan(plan), m_Tables(std::move(tables)), m_Dialect(dialect)
{
    NameTables();
}

// The names the query finds: the last table of each name.
void CSqlWriter::NameTables()
{
    for (size_t i = 0; i < m_Tables.size(); ++i)
    {
        STable table;
        table.written = std::none_of(
            m_Tables.begin() + static_cast<std::ptrdiff_t>(i) + 1, m_Tables.end(),
            [this, i](const CTable* later) { return later->GetName() == m_Tables[i]->GetName(); });
        if (table.written)
        {
            table.relation.name = m_TableNames.Add(m_Tables[i]->GetName());
            CSqlNames columns;
            for (const CAttribute* column : m_Tables[i]->GetSchema())
            {
                table.relation.columns.push_back(columns.Add(column->GetNameRef()));
            }
            table.relation.keys.push_back(SSqlKey{columns.Add("_ord"), false});
        }
        m_Names.push_back(std::move(table));
    }
}

// ---------------------------------------------------------------------------------------------
// The tables

void CSqlWriter::WriteScript(std::ostream& out) const
{
    const SQuery query = BuildQuery();
    out << "-- raeval's query in SQL: the input tables, then one SELECT that gives the result's\n"
           "-- records in raeval's order. SQL tables have no order, so each table numbers its\n"
           "-- records in input order in its last column. Each table replaces one of its name,\n"
           "-- so the script can run again in the same database.\n"
           "BEGIN TRANSACTION;\n";
    for (size_t i = 0; i < m_Tables.size(); ++i)
    {
        WriteTable(out, *m_Tables[i], m_Names[i]);
    }
    out << "COMMIT;\n";
    if (m_Dialect == SQL_DIALECT_POSTGRESQL)
    {
        out << "-- Statistics, without which the planner takes every table for a large one.\n";
        for (const STable& table : m_Names)
        {
            out << (table.written ? "ANALYZE " + QuoteIdentifier(table.relation.name) + ";\n" : "");
        }
    }
    out << "\n";
    if (MaxExpressionDepth(query) != 0)
    {
        out << "SET max_expression_depth TO " << MaxExpressionDepth(query) << ";\n";
    }
    WriteQueryText(out, query);
}

void CSqlWriter::WriteTable(std::ostream& out, const CTable& table, const STable& names) const
{
    out << "\n-- " << CommentText(table.GetName());
    if (!names.written)
    {
        out << ": left out, a later table of this name hides it from the query.\n";
        return;
    }
    out << ": " << table.GetRecordCount() << (table.GetRecordCount() == 1 ? " record" : " records")
        << ".\n";
    for (const CAttribute* column : table.GetSchema())
    {
        if (column->GetType() == TYPE_STRING && column->GetDeclaredSize() == 1)
        {
            out << "-- " << CommentText(column->GetNameRef())
                << " is char(0), which holds only the empty text: VARCHAR(1), the shortest.\n";
        }
    }
    const SSqlRelation& relation = names.relation;
    std::vector<std::string> definitions;
    definitions.reserve(relation.columns.size() + 1);
    for (int i = 0; i < table.GetAttributeCount(); ++i)
    {
        definitions.push_back(QuoteIdentifier(relation.columns[static_cast<size_t>(i)]) + " " +
                              SqlType(*table.GetAttribute(i)) + " NOT NULL");
    }
    definitions.push_back(QuoteIdentifier(relation.keys[0].column) + " INTEGER NOT NULL");
    // Without the DROP, a second run into one database fails to create the table, and an
    // engine that goes on after an error (sqlite3 does) adds the records a second time.
    const std::string name = QuoteIdentifier(relation.name);
    out << "DROP TABLE IF EXISTS " << name << ";\n"
        << "CREATE TABLE " << name << " (" << Joined(definitions, ", ") << ");\n";
    WriteRecords(out, table, names);
}

// Each record as a row of literals and its number, kRowsPerInsert rows to a statement.
void CSqlWriter::WriteRecords(std::ostream& out, const CTable& table, const STable& names) const
{
    std::vector<std::string> columns;
    for (const std::string& column : names.relation.columns)
    {
        columns.push_back(QuoteIdentifier(column));
    }
    columns.push_back(QuoteIdentifier(names.relation.keys[0].column));
    const std::string insert = "INSERT INTO " + QuoteIdentifier(names.relation.name) + " (" +
                               Joined(columns, ", ") + ") VALUES\n";
    const std::vector<char*>& records = table.GetRecords();
    std::string text;
    for (size_t i = 0; i < records.size(); ++i)
    {
        text += i % kRowsPerInsert == 0 ? insert : ",\n";
        text += '(';
        for (const CAttribute* column : table.GetSchema())
        {
            if (column->GetType() == TYPE_INT)
            {
                AppendInteger(text, column->GetIntValue(records[i]));
            }
            else
            {
                text += QuoteText(column->GetStringValue(records[i]));
            }
            text += ", ";
        }
        text += std::to_string(i + 1);
        text += (i + 1) % kRowsPerInsert == 0 || i + 1 == records.size() ? ");\n" : ")";
        if (text.size() >= 1 << 16)
        {
            out << text;
            text.clear();
        }
    }
    out << text;
}

// ---------------------------------------------------------------------------------------------
// The query

void CSqlWriter::WriteQuery(std::ostream& out) const
{
    WriteQueryText(out, BuildQuery());
}

CSqlWriter::SQuery CSqlWriter::BuildQuery() const
{
    SQuery query;
    query.names = m_TableNames;
    query.root = Visit(query, *m_Plan.GetRoot());
    return query;
}

// DuckDB refuses plans nested deeper than its max_expression_depth, 1000 by default, which a
// chain of a few hundred steps reaches; 0 where the default does.
size_t CSqlWriter::MaxExpressionDepth(const SQuery& query) const
{
    const size_t steps = query.definitions.size();
    return m_Dialect == SQL_DIALECT_DUCKDB && steps > 100 ? 1000 + 5 * steps : 0;
}

void CSqlWriter::WriteQueryText(std::ostream& out, const SQuery& query) const
{
    const CTable& schema = m_Plan.GetRoot()->GetSchema();
    out << "-- The result, " << CommentText(schema.GetName()) << ", in raeval's record order.\n";
    if (m_Dialect != SQL_DIALECT_SQLITE)
    {
        out << "-- Texts compare byte by byte, as in raeval: COLLATE \"C\".\n";
    }
    if (MaxExpressionDepth(query) != 0)
    {
        out << "-- A plan this deep needs SET max_expression_depth TO " << MaxExpressionDepth(query)
            << " first.\n";
    }
    if (!query.definitions.empty())
    {
        out << "-- Every step is MATERIALIZED: computed once, as raeval does, which keeps deep\n"
               "-- queries quick to plan.\n"
               "WITH\n"
            << Joined(query.definitions, ",\n") << "\n";
    }
    const SSqlRelation& root = query.root;
    std::vector<std::string> items;
    for (size_t i = 0; i < root.columns.size(); ++i)
    {
        const std::string name =
            CSqlNames::Shorten(schema.GetAttribute(static_cast<int>(i))->GetNameRef());
        items.push_back(QuoteQualified("q", root.columns[i]) +
                        (name == root.columns[i] ? "" : " AS " + QuoteIdentifier(name)));
    }
    if (items.empty())
    {
        out << "-- The result has no columns: each row, an empty text, stands for an empty "
               "record.\n";
    }
    out << "SELECT " << SelectList(items, "'' AS \"_none\"") << "\nFROM "
        << QuoteIdentifier(root.name) << " AS \"q\"" << OrderBy(root) << ";\n";
}

std::string CSqlWriter::OrderBy(const SSqlRelation& relation) const
{
    std::vector<std::string> keys;
    for (const SSqlKey& key : relation.keys)
    {
        const std::string column = QuoteQualified("q", key.column);
        keys.push_back(key.text ? Collated(column) : column);
    }
    return keys.empty() ? "" : "\nORDER BY " + Joined(keys, ", ");
}

// A node's relation, defined once however many nodes read it.
const SSqlRelation& CSqlWriter::Visit(SQuery& query, const CPlanNode& node) const
{
    auto found = query.relations.find(&node);
    if (found != query.relations.end())
    {
        return found->second;
    }
    SSqlRelation relation = Define(query, node);
    return query.relations.emplace(&node, std::move(relation)).first->second;
}

SSqlRelation CSqlWriter::Define(SQuery& query, const CPlanNode& node) const
{
    switch (node.GetKind())
    {
        case CPlanNode::TABLE:
            if (node.GetTarget() != nullptr)
            {
                return Visit(query, *node.GetTarget());
            }
            return m_Names[static_cast<size_t>(node.GetInput())].relation;
        case CPlanNode::SELECT:
            return DefineFilter(query, node, Visit(query, *node.GetChild(0)));
        case CPlanNode::PROJECT:
            return DefineProject(query, node);
        case CPlanNode::RENAME:
            return DefineRename(query, node);
        case CPlanNode::UNION:
        case CPlanNode::MINUS:
            return DefineSetOperation(query, node);
        case CPlanNode::PRODUCT:
        case CPlanNode::JOIN:
            return DefineProduct(query, node);
    }
    return SSqlRelation();
}

}  // namespace QueryEvaluator_A7E3F1C2_4B8D_4E19_9F06_2D5C8B1A3E47
