// The operations of a plan as common table expressions: members of CSqlWriter (SqlWriter.h),
// beside the tables and the final SELECT (SqlWriter.cpp) and the conditions (SqlConditions.cpp).

#include "common/stdafx.h"
#include "sql/SqlWriter.h"

namespace QueryEvaluator_A7E3F1C2_4B8D_4E19_9F06_2D5C8B1A3E47
{

namespace
{

// The select list of one expression, the names it has given and the relation it makes.
struct SSelect
{
    std::vector<std::string> items;
    CSqlNames names;
    SSqlRelation result;
};

// One relation that an expression reads, under its alias.
struct SSource
{
    const char* alias;
    const SSqlRelation* relation;
};

std::string From(const SSource& source)
{
    return QuoteIdentifier(source.relation->name) + " AS " + QuoteIdentifier(source.alias);
}

size_t PositionOf(const CTable& schema, const COperand* column)
{
    const std::vector<CAttribute*>& columns = schema.GetSchema();
    return static_cast<size_t>(std::find(columns.begin(), columns.end(), column) - columns.begin());
}

// The source's columns under the names of schema's columns from first on.
void AddColumns(SSelect& select, const SSource& source, const CTable& schema, size_t first)
{
    const std::vector<std::string>& columns = source.relation->columns;
    for (size_t i = 0; i < columns.size(); ++i)
    {
        const std::string alias =
            select.names.Add(schema.GetAttribute(static_cast<int>(first + i))->GetNameRef());
        select.items.push_back(QuoteQualified(source.alias, columns[i]) + " AS " +
                               QuoteIdentifier(alias));
        select.result.columns.push_back(alias);
    }
}

// The source's keys, after its columns added from first on: a key that is one of them stays
// that column, any other becomes a column of its own. Call after every AddColumns.
void AddKeys(SSelect& select, const SSource& source, size_t first)
{
    const std::vector<std::string>& columns = source.relation->columns;
    for (const SSqlKey& key : source.relation->keys)
    {
        auto column = std::find(columns.begin(), columns.end(), key.column);
        if (column != columns.end())
        {
            const size_t position = first + static_cast<size_t>(column - columns.begin());
            select.result.keys.push_back(SSqlKey{select.result.columns[position], key.text});
            continue;
        }
        const std::string alias = select.names.Add(key.column);
        select.items.push_back(QuoteQualified(source.alias, key.column) + " AS " +
                               QuoteIdentifier(alias));
        select.result.keys.push_back(SSqlKey{alias, key.text});
    }
}

// The keys of a set: its columns, first to last.
void KeysAreColumns(SSqlRelation& relation, const CTable& schema)
{
    for (size_t i = 0; i < relation.columns.size(); ++i)
    {
        const bool text = schema.GetAttribute(static_cast<int>(i))->GetType() == TYPE_STRING;
        relation.keys.push_back(SSqlKey{relation.columns[i], text});
    }
}

// The SQL of every column of schema, the sources' columns one after the other.
std::map<const COperand*, std::string> ColumnsOf(const CTable& schema,
                                                 const std::vector<SSource>& sources)
{
    std::map<const COperand*, std::string> columns;
    int position = 0;
    for (const SSource& source : sources)
    {
        for (const std::string& column : source.relation->columns)
        {
            columns[schema.GetAttribute(position++)] = QuoteQualified(source.alias, column);
        }
    }
    return columns;
}

// A name a product's operands share: the left operand's column under it, and the right one's,
// which is the one the name finds.
void NoteSharedNames(std::vector<std::string>& notes, const SSelect& select, const CTable& schema,
                     size_t leftCount)
{
    for (size_t right = leftCount; right < select.result.columns.size(); ++right)
    {
        const std::string& name = schema.GetAttribute(static_cast<int>(right))->GetNameRef();
        for (size_t left = 0; left < leftCount; ++left)
        {
            if (schema.GetAttribute(static_cast<int>(left))->GetNameRef() == name)
            {
                notes.push_back("Both operands have a column " + CommentText(name, 24) +
                                ": the left one is \"" +
                                CommentText(select.result.columns[left], 24) +
                                "\", the right one, which the name finds, \"" +
                                CommentText(select.result.columns[right], 24) + "\".");
                break;
            }
        }
    }
}

}  // namespace

// SQL has no empty select list: a relation without columns holds a constant instead. A long
// list goes on over several lines.
std::string CSqlWriter::SelectList(const std::vector<std::string>& items, const char* empty)
{
    std::string list;
    size_t lineStart = 0;
    for (const std::string& item : items)
    {
        if (!list.empty() && list.size() - lineStart + item.size() > 80)
        {
            list += ",\n        ";
            lineStart = list.size();
        }
        else if (!list.empty())
        {
            list += ", ";
        }
        list += item;
    }
    return list.empty() ? empty : list;
}

SSqlRelation CSqlWriter::AddDefinition(SQuery& query, const char* form, const CNotes& notes,
                                       const std::string& select, SSqlRelation result)
{
    result.name = query.names.Add(std::string(form) + "_" + std::to_string(++query.count));
    std::string definition;
    for (const std::string& note : notes)
    {
        definition += "-- " + note + "\n";
    }
    definition += QuoteIdentifier(result.name) + " AS MATERIALIZED (\n    " + select + "\n)";
    query.definitions.push_back(std::move(definition));
    return result;
}

// A condition too deep for one expression gets its parts computed first, each as a column of
// its own in a step before the selection.
SSqlRelation CSqlWriter::DefineFilter(SQuery& query, const CPlanNode& node,
                                      const SSqlRelation& source) const
{
    SStages stages;
    for (const std::string& column : source.columns)
    {
        stages.names.Add(column);
    }
    for (const SSqlKey& key : source.keys)
    {
        stages.names.Add(key.column);
    }
    CNotes notes{CommentText(node.GetName()),
                 "The records that pass, in their source's order, duplicates kept."};
    const SCondition where = Condition(
        *node.GetCondition(), ColumnsOf(node.GetSourceSchema(), {{"s", &source}}), stages, notes);
    SSqlRelation input = source;
    for (const auto& part : stages.parts)
    {
        const SSource previous{"s", &input};
        input = AddDefinition(query, "part",
                              {"A part of the next selection's condition, nested too deep to be "
                               "written inside it."},
                              "SELECT \"s\".*, " + part.second + " AS " +
                                  QuoteIdentifier(part.first) + "\n    FROM " + From(previous),
                              input);
    }
    const SSource last{"s", &input};
    SSelect select;
    AddColumns(select, last, node.GetSchema(), 0);
    AddKeys(select, last, 0);
    return AddDefinition(query, "select", notes,
                         "SELECT " + SelectList(select.items, "0 AS \"_none\"") + "\n    FROM " +
                             From(last) + "\n    WHERE " + where.sql,
                         select.result);
}

SSqlRelation CSqlWriter::DefineProject(SQuery& query, const CPlanNode& node) const
{
    const SSource source{"s", &Visit(query, *node.GetChild(0))};
    SSelect select;
    const std::vector<CAttribute*>& columns = node.GetColumns();
    for (size_t i = 0; i < columns.size(); ++i)
    {
        const size_t position = PositionOf(node.GetSourceSchema(), columns[i]);
        const std::string alias = select.names.Add(columns[i]->GetNameRef());
        select.items.push_back(QuoteQualified("s", source.relation->columns[position]) + " AS " +
                               QuoteIdentifier(alias));
        select.result.columns.push_back(alias);
    }
    KeysAreColumns(select.result, node.GetSchema());
    const CNotes notes{CommentText(node.GetName()), "A set, ascending by its columns."};
    return AddDefinition(query, "project", notes,
                         "SELECT DISTINCT " + SelectList(select.items, "0 AS \"_none\"") +
                             "\n    FROM " + From(source),
                         select.result);
}

SSqlRelation CSqlWriter::DefineRename(SQuery& query, const CPlanNode& node) const
{
    const SSource source{"s", &Visit(query, *node.GetChild(0))};
    SSelect select;
    AddColumns(select, source, node.GetSchema(), 0);
    AddKeys(select, source, 0);
    const CNotes notes{"rename(" + CommentText(node.GetChild(0)->GetName()) + "," +
                           CommentText(node.GetName()) + "(...))",
                       "Its source under new names, the same records in the same order."};
    return AddDefinition(
        query, "rename", notes,
        "SELECT " + SelectList(select.items, "0 AS \"_none\"") + "\n    FROM " + From(source),
        select.result);
}

// SQL's UNION and EXCEPT are set operations too; the order is the columns'.
SSqlRelation CSqlWriter::DefineSetOperation(SQuery& query, const CPlanNode& node) const
{
    const bool isUnion = node.GetKind() == CPlanNode::UNION;
    const SSource left{"l", &Visit(query, *node.GetChild(0))};
    const SSource right{"r", &Visit(query, *node.GetChild(1))};
    SSelect select;
    AddColumns(select, left, node.GetSchema(), 0);
    KeysAreColumns(select.result, node.GetSchema());
    std::vector<std::string> rightItems;
    for (const std::string& column : right.relation->columns)
    {
        rightItems.push_back(QuoteQualified(right.alias, column));
    }
    const CNotes notes{CommentText(node.GetName()), "A set, ascending by its columns."};
    return AddDefinition(query, isUnion ? "union" : "minus", notes,
                         "SELECT " + SelectList(select.items, "0 AS \"_none\"") + "\n    FROM " +
                             From(left) + (isUnion ? "\n    UNION\n" : "\n    EXCEPT\n") +
                             "    SELECT " + SelectList(rightItems, "0") + "\n    FROM " +
                             From(right),
                         select.result);
}

// A join's condition is written beside the product, unless it is too deep for one expression:
// then the selection is a step of its own over the product.
SSqlRelation CSqlWriter::DefineProduct(SQuery& query, const CPlanNode& node) const
{
    const SSource left{"l", &Visit(query, *node.GetChild(0))};
    const SSource right{"r", &Visit(query, *node.GetChild(1))};
    const size_t leftCount = left.relation->columns.size();
    SSelect select;
    AddColumns(select, left, node.GetSchema(), 0);
    AddColumns(select, right, node.GetSchema(), leftCount);
    AddKeys(select, left, 0);
    AddKeys(select, right, leftCount);
    const bool join = node.GetKind() == CPlanNode::JOIN;
    CNotes notes{CommentText(join ? node.GetSourceSchema().GetName() : node.GetName()),
                 "Every pair, left-major (left keys, then right keys), duplicates kept."};
    NoteSharedNames(notes, select, node.GetSchema(), leftCount);
    std::string sql = "SELECT " + SelectList(select.items, "0 AS \"_none\"") + "\n    FROM " +
                      From(left) + " CROSS JOIN " + From(right);
    if (join)
    {
        SStages stages;
        CNotes joinNotes{CommentText(node.GetName()),
                         "The pairs that pass, left-major (left keys, then right keys), "
                         "duplicates kept."};
        NoteSharedNames(joinNotes, select, node.GetSchema(), leftCount);
        const SCondition where =
            Condition(*node.GetCondition(), ColumnsOf(node.GetSourceSchema(), {left, right}),
                      stages, joinNotes);
        if (!stages.parts.empty())
        {
            return DefineFilter(query, node,
                                AddDefinition(query, "product", notes, sql, select.result));
        }
        return AddDefinition(query, "join", joinNotes, sql + "\n    WHERE " + where.sql,
                             select.result);
    }
    return AddDefinition(query, "product", notes, sql, select.result);
}

}  // namespace QueryEvaluator_A7E3F1C2_4B8D_4E19_9F06_2D5C8B1A3E47
