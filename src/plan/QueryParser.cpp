#include "common/stdafx.h"
#include "plan/QueryParser.h"
#include "table/TableAlgebra.h"

namespace QueryEvaluator_A7E3F1C2_4B8D_4E19_9F06_2D5C8B1A3E47
{

CQueryParser::CNesting::CNesting(int& depth, const CLexer& lexer) : m_Depth(depth)
{
    if (m_Depth >= kMaxDepth)
    {
        throw Common::Exception(EErrorKind::NESTED_TOO_DEEP, {std::to_string(kMaxDepth)},
                                lexer.GetSpan(), lexer.GetContext());
    }
    ++m_Depth;
}

CQueryParser::CQueryParser(CLexer& lexer, CPlan& plan, CParseObserver* observer)
    : m_Lexer(lexer), m_Plan(plan), m_pObserver(observer), m_Depth(0)
{
    const auto& inputs = plan.GetInputs();
    for (size_t i = 0; i < inputs.size(); ++i)
    {
        m_Tables[inputs[i]->GetName()] = SNamedTable{static_cast<int>(i), nullptr};
    }
}

void CQueryParser::Parse()
{
    m_Plan.SetRoot(ParseQuery());
}

// A node placed at the current lexeme, which is the first of its form.
std::unique_ptr<CPlanNode> CQueryParser::NewNode(CPlanNode::EKind kind)
{
    return std::make_unique<CPlanNode>(kind, m_Lexer.GetSpan().position);
}

SWritten CQueryParser::Written() const
{
    return SWritten{m_Lexer->text, m_Lexer.GetSpan()};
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
    CNesting nesting(m_Depth, m_Lexer);
    EForm form;
    if (m_Lexer.AtEnd() || !FindForm(m_Lexer->text, form))
    {
        return ParseTable();
    }
    switch (form)
    {
        case EForm::RENAME:
            return ParseRename();
        case EForm::SELECT:
            return ParseSelect();
        case EForm::PROJECT:
            return ParseProject();
        case EForm::PRODUCT:
            return ParseBinary(CPlanNode::PRODUCT);
        case EForm::UNION:
            return ParseBinary(CPlanNode::UNION);
        case EForm::MINUS:
            return ParseBinary(CPlanNode::MINUS);
    }
    return ParseTable();
}

// A name of an input table, or of a table named by a rename earlier in the query.
CPlanNode* CQueryParser::ParseTable()
{
    auto found = m_Tables.find(m_Lexer->text);
    if (m_Lexer.AtEnd() || found == m_Tables.end())
    {
        SErrorContext context = m_Lexer.GetContext();
        context.names = GetTableNames();
        throw Common::Exception(EErrorKind::ILLEGAL_TABLE, {m_Lexer->text}, m_Lexer.GetSpan(),
                                std::move(context));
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
    try
    {
        node->SetSchema(kind == CPlanNode::UNION   ? UnionSchema(first, second)
                        : kind == CPlanNode::MINUS ? MinusSchema(first, second)
                                                   : ProductSchema(first, second));
    }
    catch (Common::Exception& error)
    {
        SErrorContext context;
        context.schemas = {SchemaNoteOf(first), SchemaNoteOf(second)};
        error.SetSpan(keyword.span);
        error.SetContext(std::move(context));
        throw;
    }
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
    while (!m_Lexer.Is(")") && !m_Lexer.AtEnd())
    {
        columns.push_back(ParseAttribute(source->GetSchema()));
        ++m_Lexer;
        if (m_Lexer.Is(","))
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
    for (int position = 0; !m_Lexer.Is(")") && !m_Lexer.AtEnd(); ++position)
    {
        if (position >= renamed->GetAttributeCount())
        {
            SErrorContext context = m_Lexer.GetContext();
            context.schemas = {SchemaNoteOf(source->GetSchema())};
            throw Common::Exception(EErrorKind::TOO_MANY_NAMES, {source->GetName()},
                                    m_Lexer.GetSpan(), std::move(context));
        }
        renamed->RenameAttribute(position, m_Lexer->text);
        node->AddNewName(m_Lexer->text);
        ++m_Lexer;
        if (m_Lexer.Is(","))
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

// A column of the source; does not advance. operand: the name stands for an operand of a
// comparison.
CAttribute* CQueryParser::ParseAttribute(const CTable& source, bool operand)
{
    CAttribute* attribute = source.GetAttribute(m_Lexer->text);
    if (attribute == nullptr)
    {
        SErrorContext context = m_Lexer.GetContext();
        context.schemas = {SchemaNoteOf(source)};
        context.operand = operand;
        throw Common::Exception(EErrorKind::ILLEGAL_ATTRIBUTE, {m_Lexer->text}, m_Lexer.GetSpan(),
                                std::move(context));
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
    CNesting nesting(m_Depth, m_Lexer);
    EBoolean boolean;
    if (m_Lexer.AtEnd() || !FindBoolean(m_Lexer->text, boolean))
    {
        return ParseComparison(source);
    }
    switch (boolean)
    {
        case EBoolean::AND:
            return ParseBoolean(std::make_unique<CAndExpression>(), source);
        case EBoolean::OR:
            return ParseBoolean(std::make_unique<COrExpression>(), source);
        case EBoolean::NOT:
            return ParseNot(source);
    }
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
    EComparison keyword;
    if (m_Lexer.AtEnd() || !FindComparison(m_Lexer->text, keyword))
    {
        throw Common::Exception(EErrorKind::ILLEGAL_OPERATOR, {m_Lexer->text}, m_Lexer.GetSpan(),
                                m_Lexer.GetContext());
    }
    auto node = std::make_unique<CRelationalExpression>();
    node->SetType(static_cast<CRelationalExpression::EType>(keyword));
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
    if (m_pObserver != nullptr)
    {
        m_pObserver->OnComparison(written);
    }
    return node;
}

// A number, a quoted text or a column of the source, as written; does not advance. Constants
// belong to the plan.
COperand* CQueryParser::ParseOperand(const CTable& source, SWritten& written)
{
    written = Written();
    std::unique_ptr<COperand> constant;
    if (m_Lexer.IsKind(ELexemeKind::NUMBER))
    {
        int value;
        if (ScanInteger(m_Lexer->text.c_str(), value) == SCAN_OUT_OF_RANGE)
        {
            throw Common::Exception(EErrorKind::OPERAND_OUT_OF_RANGE, {m_Lexer->text},
                                    m_Lexer.GetSpan(), m_Lexer.GetContext());
        }
        constant = std::make_unique<CIntegerOperand>(value);
    }
    else if (m_Lexer.IsKind(ELexemeKind::STRING))
    {
        constant = std::make_unique<CStringOperand>(m_Lexer->text);
    }
    else
    {
        return ParseAttribute(source, true);
    }
    return m_Plan.AddConstant(std::move(constant));
}

}  // namespace QueryEvaluator_A7E3F1C2_4B8D_4E19_9F06_2D5C8B1A3E47
