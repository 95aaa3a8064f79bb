// Conditions as SQL expressions: members of CSqlWriter (SqlWriter.h). No value is ever NULL, so
// SQL's logic of three values acts as raeval's of two.

#include "common/stdafx.h"
#include "sql/SqlWriter.h"

namespace QueryEvaluator_A7E3F1C2_4B8D_4E19_9F06_2D5C8B1A3E47
{

namespace
{

const char* Operator(CRelationalExpression::EType type)
{
    switch (type)
    {
        case CRelationalExpression::EQ:
            return " = ";
        case CRelationalExpression::NEQ:
            return " <> ";
        case CRelationalExpression::LT:
            return " < ";
        case CRelationalExpression::LTE:
            return " <= ";
        case CRelationalExpression::GT:
            return " > ";
        case CRelationalExpression::GTE:
            return " >= ";
    }
    return nullptr;
}

}  // namespace

void CSqlWriter::AddNote(CNotes& notes, const std::string& note)
{
    if (std::find(notes.begin(), notes.end(), note) == notes.end())
    {
        notes.push_back(note);
    }
}

CSqlWriter::SCondition CSqlWriter::Condition(const CExpression& condition,
                                             const CColumnMap& columns, SStages& stages,
                                             CNotes& notes) const
{
    // A part nested kMaxDepth deep becomes a stage, read here as a column.
    auto shallow = [&stages](SCondition part)
    {
        if (part.depth < kMaxDepth)
        {
            return part;
        }
        const std::string name = stages.names.Add("_c" + std::to_string(stages.parts.size() + 1));
        stages.parts.emplace_back(name, part.sql);
        return SCondition{QuoteQualified("s", name), 0};
    };
    const auto* both = dynamic_cast<const CAndExpression*>(&condition);
    const auto* either = dynamic_cast<const COrExpression*>(&condition);
    if (both != nullptr || either != nullptr)
    {
        const CBinaryExpression& binary = both != nullptr
                                              ? static_cast<const CBinaryExpression&>(*both)
                                              : static_cast<const CBinaryExpression&>(*either);
        const SCondition left = shallow(Condition(*binary.GetOperand(0), columns, stages, notes));
        const SCondition right = shallow(Condition(*binary.GetOperand(1), columns, stages, notes));
        return SCondition{"(" + left.sql + (both != nullptr ? " AND " : " OR ") + right.sql + ")",
                          1 + std::max(left.depth, right.depth)};
    }
    if (const auto* negation = dynamic_cast<const CNotExpression*>(&condition))
    {
        const SCondition operand =
            shallow(Condition(*negation->GetOperand(), columns, stages, notes));
        if (operand.sql[0] == '(')
        {
            return SCondition{"NOT " + operand.sql, operand.depth};
        }
        return SCondition{"NOT (" + operand.sql + ")", operand.depth + 1};
    }
    return Comparison(dynamic_cast<const CRelationalExpression&>(condition), columns, notes);
}

CSqlWriter::SCondition CSqlWriter::Comparison(const CRelationalExpression& comparison,
                                              const CColumnMap& columns, CNotes& notes) const
{
    const EAttributeType type = comparison.GetOperandType();
    const char* op = Operator(comparison.GetType());
    if (op == nullptr || (type != TYPE_INT && type != TYPE_STRING))
    {
        AddNote(notes, CommentText(comparison.GetName()) + " holds for no record.");
        return SCondition{"1 = 0", 0};
    }
    for (int i = 0; i < 2; ++i)
    {
        const COperand& operand = *comparison.GetOperand(i);
        if (operand.GetType() != type)
        {
            AddNote(notes,
                    CommentText(comparison.GetName()) + " compares " +
                        (type == TYPE_INT ? "integers" : "texts") +
                        ", the type of its right operand: " + CommentText(operand.GetName(), 32) +
                        " reads as " + (type == TYPE_INT ? "0." : "''."));
        }
    }
    return SCondition{Operand(*comparison.GetOperand(0), type, columns) + op +
                          Operand(*comparison.GetOperand(1), type, columns),
                      0};
}

// Constants read no record: they ignore the one they are given.
std::string CSqlWriter::Operand(const COperand& operand, EAttributeType type,
                                const CColumnMap& columns) const
{
    std::string sql;
    auto column = columns.find(&operand);
    if (operand.GetType() != type)
    {
        sql = type == TYPE_INT ? "0" : "''";
    }
    else if (column != columns.end())
    {
        sql = column->second;
    }
    else if (type == TYPE_INT)
    {
        AppendInteger(sql, operand.GetIntValue(nullptr));
    }
    else
    {
        sql = QuoteText(operand.GetStringValue(nullptr));
    }
    return type == TYPE_STRING ? Collated(sql) : sql;
}

std::string CSqlWriter::Collated(const std::string& text) const
{
    return m_Dialect == SQL_DIALECT_SQLITE ? text : text + " COLLATE \"C\"";
}

}  // namespace QueryEvaluator_A7E3F1C2_4B8D_4E19_9F06_2D5C8B1A3E47
