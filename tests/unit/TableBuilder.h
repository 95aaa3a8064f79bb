// Small tables built in code for the unit tests, and their records read back as text.
#ifndef RAEVAL_TESTS_TABLEBUILDER_H
#define RAEVAL_TESTS_TABLEBUILDER_H

#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "table/AttributeInt.h"
#include "table/AttributeString.h"
#include "table/Table.h"
#include "table/TableAlgebra.h"
#include "table/TableJoin.h"
#include "output/TablePrint.h"

namespace RaevalTest
{

using QueryEvaluator::CAttribute;
using QueryEvaluator::CExecution;
using QueryEvaluator::CExpression;
using QueryEvaluator::CTable;

// A column to declare: an int column when length is negative, char(length) otherwise.
struct SColumn
{
    const char* name;
    int length;
};

const int kInt = -1;

inline std::unique_ptr<CTable> MakeTable(const std::string& name,
                                         std::initializer_list<SColumn> columns)
{
    std::unique_ptr<CTable> table(new CTable(name));
    for (const SColumn& column : columns)
    {
        if (column.length < 0)
        {
            table->AddIntegerAttribute(column.name);
        }
        else
        {
            table->AddStringAttribute(column.name, column.length);
        }
    }
    return table;
}

// Appends one record whose fields are given as they would stand in an input file.
inline void AddRow(CTable& table, const std::vector<std::string>& fields)
{
    char* record = table.CreateRecord();
    for (size_t i = 0; i < fields.size(); ++i)
    {
        table.GetAttribute(static_cast<int>(i))->ParseTo(record, fields[i].c_str());
    }
    table.Insert(record);
}

// A table of one int column x holding the values in this order.
inline std::unique_ptr<CTable> IntTable(const std::string& name, const std::vector<int>& values)
{
    std::unique_ptr<CTable> table = MakeTable(name, {{"x", kInt}});
    for (int value : values)
    {
        AddRow(*table, {std::to_string(value)});
    }
    return table;
}

// The values of an int column, in record order.
inline std::vector<int> IntColumn(const CTable& table, int index = 0)
{
    std::vector<int> values;
    for (const char* record : table.GetRecords())
    {
        values.push_back(table.GetAttribute(index)->GetIntValue(record));
    }
    return values;
}

// Every record as its printed line, "1,'Ann'".
inline std::vector<std::string> Rows(const CTable& table)
{
    std::vector<std::string> rows;
    for (const char* record : table.GetRecords())
    {
        std::string row;
        for (int i = 0; i < table.GetAttributeCount(); ++i)
        {
            row += (i == 0 ? "" : ",") + table.GetAttribute(i)->GetValue(record);
        }
        rows.push_back(row);
    }
    return rows;
}

// The schema as "name type@offset" entries.
inline std::vector<std::string> Layout(const CTable& table)
{
    std::vector<std::string> layout;
    for (int i = 0; i < table.GetAttributeCount(); ++i)
    {
        const CAttribute* attribute = table.GetAttribute(i);
        layout.push_back(attribute->GetName() + " " + attribute->GetTypeName() + "@" +
                         std::to_string(attribute->GetField().offset));
    }
    return layout;
}

// Each operation whole: the table that its schema builder gives, filled by its evaluation.
inline std::unique_ptr<CTable> SelectTable(const CTable& source, const CExpression& condition)
{
    std::unique_ptr<CTable> result = QueryEvaluator::SelectSchema(source, condition);
    QueryEvaluator::Select(source, condition, *result);
    return result;
}

inline std::unique_ptr<CTable> ProjectTable(const CTable& source,
                                            const std::vector<CAttribute*>& columns,
                                            const CExecution& execution = CExecution())
{
    std::unique_ptr<CTable> result = QueryEvaluator::ProjectSchema(source, columns);
    QueryEvaluator::Project(source, columns, *result, execution);
    return result;
}

inline std::unique_ptr<CTable> CopyTable(const CTable& source, const std::string& name)
{
    std::unique_ptr<CTable> result = QueryEvaluator::RenameSchema(source, name);
    QueryEvaluator::Copy(source, *result);
    return result;
}

inline std::unique_ptr<CTable> UnionTable(const CTable& left, const CTable& right,
                                          const CExecution& execution = CExecution())
{
    std::unique_ptr<CTable> result = QueryEvaluator::UnionSchema(left, right);
    QueryEvaluator::Union(left, right, *result, execution);
    return result;
}

inline std::unique_ptr<CTable> MinusTable(const CTable& left, const CTable& right,
                                          const CExecution& execution = CExecution())
{
    std::unique_ptr<CTable> result = QueryEvaluator::MinusSchema(left, right);
    QueryEvaluator::Minus(left, right, *result, execution);
    return result;
}

inline std::unique_ptr<CTable> ProductTable(const CTable& left, const CTable& right)
{
    std::unique_ptr<CTable> result = QueryEvaluator::ProductSchema(left, right);
    QueryEvaluator::Product(left, right, *result);
    return result;
}

// The selection over a product computed pair by pair: product is left and right's product
// schema, whose columns the condition reads.
inline std::unique_ptr<CTable> SelectFromProductTable(const CTable& product, const CTable& left,
                                                      const CTable& right,
                                                      const CExpression& condition)
{
    std::unique_ptr<CTable> result = QueryEvaluator::SelectSchema(product, condition);
    QueryEvaluator::SelectFromProduct(product, left, right, condition, *result);
    return result;
}

}  // namespace RaevalTest

#endif
