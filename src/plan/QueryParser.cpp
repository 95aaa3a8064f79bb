#include "common/stdafx.h"
#include "plan/QueryParser.h"
#include "cli/QueryEvaluator.h"
#include "common/ReportLines.h"
#include "table/TableAlgebra.h"

namespace QueryEvaluator_A7E3F1C2_4B8D_4E19_9F06_2D5C8B1A3E47
{

namespace
{
const char kFile[] = "QueryEvaluator";
}  // namespace

CQueryParser::CNesting::CNesting(int& depth) : m_Depth(depth)
{
    if (m_Depth >= kMaxDepth)
    {
        throw CQueryEvaluator::Exception_NestedTooDeep(kFile, "", ReportLine::kNestedTooDeep,
                                                       std::to_string(kMaxDepth).c_str());
    }
    ++m_Depth;
}

CQueryParser::CQueryParser(CLexer& lexer, const CSourceMap& sourceMap, CPlan& plan)
    : m_Lexer(lexer), m_SourceMap(sourceMap), m_Plan(plan), m_Depth(0)
{
    const auto& inputs = plan.GetInputs();
    for (size_t i = 0; i < inputs.size(); ++i)
    {
        m_Tables[inputs[i]->GetName()] = SNamedTable{static_cast<int>(i), nullptr};
    }
    m_Keywords["EQ"] = CRelationalExpression::EQ;
    m_Keywords["NEQ"] = CRelationalExpression::NEQ;
    m_Keywords["LT"] = CRelationalExpression::LT;
    m_Keywords["LTE"] = CRelationalExpression::LTE;
    m_Keywords["GT"] = CRelationalExpression::GT;
    m_Keywords["GTE"] = CRelationalExpression::GTE;
}

void CQueryParser::Parse()
{
    m_Plan.SetRoot(ParseQuery());
}

// A node placed at the current lexeme, which is the first of its form.
std::unique_ptr<CPlanNode> CQueryParser::NewNode(CPlanNode::EKind kind)
{
    return std::make_unique<CPlanNode>(kind, m_SourceMap.Locate(m_Lexer->offset));
}

SWritten CQueryParser::Written() const
{
    return SWritten{m_Lexer->text, m_SourceMap.Locate(m_Lexer->offset),
                    static_cast<int>(RawLength(*m_Lexer))};
}

std::vector<std::string> CQueryParser::GetTableNames() const
{
    std::vector<std::string> names;
    for (const auto& entry : m_Tables)
    {
        names.push_back(entry.first);
    }
    return names;
}

// table | rename(...) | select(...) | product(...) | project(...) | union(...) | minus(...)
CPlanNode* CQueryParser::ParseQuery()
{
    CNesting nesting(m_Depth);
    const SLexeme& lexeme = *m_Lexer;
    if (lexeme == "rename")
        return ParseRename();
    if (lexeme == "select")
        return ParseSelect();
    if (lexeme == "product")
        return ParseBinary(CPlanNode::PRODUCT);
    if (lexeme == "project")
        return ParseProject();
    if (lexeme == "union")
        return ParseBinary(CPlanNode::UNION);
    if (lexeme == "minus")
        return ParseBinary(CPlanNode::MINUS);
    return ParseTable();
}

// A name of an input table, or of a table named by a rename earlier in the query.
CPlanNode* CQueryParser::ParseTable()
{
    auto found = m_Tables.find(m_Lexer->text);
    if (m_Lexer.PastEnd() || found == m_Tables.end())
    {
        throw CQueryEvaluator::Exception_IllegalTable(kFile, "", ReportLine::kIllegalTable,
                                                      m_Lexer->text.c_str());
    }
    std::unique_ptr<CPlanNode> node = NewNode(CPlanNode::TABLE);
    const SNamedTable& table = found->second;
    node->SetInput(table.input);
    node->SetTarget(table.rename);
    node->ShareSchema(table.rename != nullptr
                          ? &table.rename->GetSchema()
                          : m_Plan.GetInputs()[static_cast<size_t>(table.input)].get());
    ++m_Lexer;
    return m_Plan.AddNode(std::move(node));
}

// union | minus | product "(" query "," query ")"
CPlanNode* CQueryParser::ParseBinary(CPlanNode::EKind kind)
{
    std::unique_ptr<CPlanNode> node = NewNode(kind);
    const SWritten keyword = Written();
    ++m_Lexer;
    m_Lexer.Expect("(");
    CPlanNode* left = ParseQuery();
    m_Lexer.Expect(",");
    CPlanNode* right = ParseQuery();
    m_Lexer.Expect(")");
    const CTable& first = left->GetSchema();
    const CTable& second = right->GetSchema();
    // Operands that do not go together are the form's fault, not the current lexeme's.
    m_Fault.form = keyword;
    m_Fault.operands[0] = &first;
    m_Fault.operands[1] = &second;
    node->SetSchema(kind == CPlanNode::UNION   ? UnionSchema(first, second)
                    : kind == CPlanNode::MINUS ? MinusSchema(first, second)
                                               : ProductSchema(first, second));
    m_Fault = SFault();
    node->SetChildren({left, right});
    return m_Plan.AddNode(std::move(node));
}

// project "(" query "," { attribute [","] } ")"
CPlanNode* CQueryParser::ParseProject()
{
    std::unique_ptr<CPlanNode> node = NewNode(CPlanNode::PROJECT);
    ++m_Lexer;
    m_Lexer.Expect("(");
    CPlanNode* source = ParseQuery();
    m_Lexer.Expect(",");
    std::vector<CAttribute*> columns;
    while (*m_Lexer != ")" && !m_Lexer.AtEnd())
    {
        columns.push_back(ParseAttribute(source->GetSchema()));
        ++m_Lexer;
        if (*m_Lexer == ",")
        {
            ++m_Lexer;
        }
    }
    m_Lexer.Expect(")");
    node->SetSchema(ProjectSchema(source->GetSchema(), columns));
    node->SetSourceSchema(&source->GetSchema());
    node->SetColumns(std::move(columns));
    node->SetChildren({source});
    return m_Plan.AddNode(std::move(node));
}

// rename "(" query "," name "(" { name [","] } ")" ")"
// The result is a new table: the source keeps its names, so a table can meet a renamed copy of
// itself, as in a self-join. Later in the query the new name finds the copy.
CPlanNode* CQueryParser::ParseRename()
{
    std::unique_ptr<CPlanNode> node = NewNode(CPlanNode::RENAME);
    ++m_Lexer;
    m_Lexer.Expect("(");
    CPlanNode* source = ParseQuery();
    m_Lexer.Expect(",");
    std::unique_ptr<CTable> renamed = RenameSchema(source->GetSchema(), m_Lexer->text);
    ++m_Lexer;
    m_Lexer.Expect("(");
    for (int position = 0; *m_Lexer != ")" && !m_Lexer.AtEnd(); ++position)
    {
        if (position >= renamed->GetAttributeCount())
        {
            m_Fault.columnsOf = &source->GetSchema();
            throw CQueryEvaluator::Exception_TooManyNames(kFile, "", ReportLine::kTooManyNames,
                                                          source->GetName().c_str());
        }
        renamed->RenameAttribute(position, m_Lexer->text);
        node->AddNewName(m_Lexer->text);
        ++m_Lexer;
        if (*m_Lexer == ",")
        {
            ++m_Lexer;
        }
    }
    m_Lexer.Expect(")");
    m_Lexer.Expect(")");
    node->SetSchema(std::move(renamed));
    node->SetChildren({source});
    CPlanNode* added = m_Plan.AddNode(std::move(node));
    m_Tables[added->GetName()] = SNamedTable{-1, added};
    return added;
}

// A column of the source; does not advance.
CAttribute* CQueryParser::ParseAttribute(const CTable& source)
{
    CAttribute* attribute = source.GetAttribute(m_Lexer->text);
    if (attribute == nullptr)
    {
        m_Fault.columnsOf = &source;
        throw CQueryEvaluator::Exception_IllegalAttribute(kFile, "", ReportLine::kIllegalAttribute,
                                                          m_Lexer->text.c_str());
    }
    return attribute;
}

// select "(" query "," condition ")"
CPlanNode* CQueryParser::ParseSelect()
{
    std::unique_ptr<CPlanNode> node = NewNode(CPlanNode::SELECT);
    ++m_Lexer;
    m_Lexer.Expect("(");
    CPlanNode* source = ParseQuery();
    m_Lexer.Expect(",");
    const CExpression* condition = ParseCondition(source->GetSchema());
    m_Lexer.Expect(")");
    node->SetSchema(SelectSchema(source->GetSchema(), *condition));
    node->SetSourceSchema(&source->GetSchema());
    node->SetCondition(condition);
    node->SetChildren({source});
    return m_Plan.AddNode(std::move(node));
}

// A condition over the source's columns, owned by the plan.
const CExpression* CQueryParser::ParseCondition(const CTable& source)
{
    return m_Plan.AddCondition(ParseExpression(source));
}

// AND "(" condition "," condition ")" | OR (...) | NOT "(" condition ")" | comparison
std::unique_ptr<CExpression> CQueryParser::ParseExpression(const CTable& source)
{
    CNesting nesting(m_Depth);
    if (*m_Lexer == "AND")
        return ParseBoolean(std::make_unique<CAndExpression>(), source);
    if (*m_Lexer == "OR")
        return ParseBoolean(std::make_unique<COrExpression>(), source);
    if (*m_Lexer == "NOT")
        return ParseNot(source);
    return ParseComparison(source);
}

std::unique_ptr<CExpression> CQueryParser::ParseBoolean(std::unique_ptr<CBinaryExpression> node,
                                                        const CTable& source)
{
    ++m_Lexer;
    m_Lexer.Expect("(");
    node->SetOperand(0, ParseExpression(source).release());
    m_Lexer.Expect(",");
    node->SetOperand(1, ParseExpression(source).release());
    m_Lexer.Expect(")");
    return node;
}

std::unique_ptr<CExpression> CQueryParser::ParseNot(const CTable& source)
{
    auto node = std::make_unique<CNotExpression>();
    ++m_Lexer;
    m_Lexer.Expect("(");
    node->SetOperand(ParseExpression(source).release());
    m_Lexer.Expect(")");
    return node;
}

// keyword "(" operand "," operand ")"
std::unique_ptr<CExpression> CQueryParser::ParseComparison(const CTable& source)
{
    auto keyword = m_Keywords.find(m_Lexer->text);
    if (m_Lexer.PastEnd() || keyword == m_Keywords.end())
    {
        throw CQueryEvaluator::Exception_IllegalOperator(kFile, "", ReportLine::kIllegalOperator,
                                                         m_Lexer->text.c_str());
    }
    auto node = std::make_unique<CRelationalExpression>();
    node->SetType(keyword->second);
    SComparisonSource written;
    written.keyword = Written();
    written.source = &source;
    ++m_Lexer;
    m_Lexer.Expect("(");
    node->SetOperand(0, ParseOperand(source, written.operands[0]));
    ++m_Lexer;
    m_Lexer.Expect(",");
    node->SetOperand(1, ParseOperand(source, written.operands[1]));
    ++m_Lexer;
    m_Lexer.Expect(")");
    written.comparison = node.get();
    m_Plan.AddComparisonSource(std::move(written));
    return node;
}

// A number, a quoted text or a column of the source, as written; does not advance. Constants
// belong to the plan.
COperand* CQueryParser::ParseOperand(const CTable& source, SWritten& written)
{
    written = Written();
    std::unique_ptr<COperand> constant;
    if (*m_Lexer == LEXEME_NUMBER && !m_Lexer.PastEnd())
    {
        int value;
        if (ScanInteger(m_Lexer->text.c_str(), value) == SCAN_OUT_OF_RANGE)
        {
            throw CQueryEvaluator::Exception_IllegalNumber(
                kFile, "", ReportLine::kOperandOutOfRange, m_Lexer->text.c_str());
        }
        constant = std::make_unique<CIntegerOperand>(value);
    }
    else if (*m_Lexer == LEXEME_STRING && !m_Lexer.PastEnd())
    {
        constant = std::make_unique<CStringOperand>(m_Lexer->text);
    }
    else
    {
        m_Fault.operand = true;
        CAttribute* attribute = ParseAttribute(source);
        m_Fault.operand = false;
        return attribute;
    }
    return m_Plan.AddConstant(std::move(constant));
}

}  // namespace QueryEvaluator_A7E3F1C2_4B8D_4E19_9F06_2D5C8B1A3E47
