// The query parser: reads the query text and builds its plan.
#ifndef RAEVAL_QUERYPARSER_H
#define RAEVAL_QUERYPARSER_H

#include "common/stdafx.h"
#include "input/Lexer.h"
#include "plan/Plan.h"

namespace QueryEvaluator_A7E3F1C2_4B8D_4E19_9F06_2D5C8B1A3E47
{

// A piece of the query as it was written: its text (a string's without the quotes) and its
// bytes in the file.
struct SWritten
{
    std::string text;
    SSourceSpan span;
};

// Where the query wrote one comparison, for the checks that read a plan without running it.
struct SComparisonSource
{
    const CRelationalExpression* comparison = nullptr;
    // The schema whose columns the operands name; the plan owns it.
    const CTable* source = nullptr;
    SWritten keyword;
    SWritten operands[2];
};

// Told by the parser what the plan does not keep; a run attaches none.
class CParseObserver
{
public:
    virtual ~CParseObserver() = default;
    // Each comparison, in the order of the query text, once its operands are read.
    virtual void OnComparison(const SComparisonSource& source) = 0;
};

// Builds the plan of one query over the input tables of the plan. Every check that needs only
// names and types is made here, in the order of the query text, with the report that the
// evaluation of the query as it is read would give: a missing table or column, incompatible
// operands, too many names, a record size that overflows, nesting too deep, and the lexer's.
// Each error carries the span of the query that it concerns and what the parser knew there:
// the names the query could use, the schemas concerned.
class CQueryParser
{
public:
    // The lexer reads the query text and places it in the file. The plan must hold the input
    // tables' schemas (CPlan::AddInput), in load order: of two tables with one name, the later
    // is the one the query finds. An observer, when given, must outlive the parser.
    CQueryParser(CLexer& lexer, CPlan& plan, CParseObserver* observer = nullptr);
    CQueryParser(const CQueryParser&) = delete;
    CQueryParser& operator=(const CQueryParser&) = delete;

    // Reads the query from the lexer's next lexeme and makes it the plan's root. Reading stops
    // after the query: what follows it is not looked at.
    void Parse();

    // How deep queries and conditions may nest, together; deeper input is refused before it
    // can exhaust the stack.
    static const int kMaxDepth = 1000;

private:
    CPlanNode* ParseQuery();
    CPlanNode* ParseTable();
    CPlanNode* ParseRename();
    CPlanNode* ParseProject();
    CPlanNode* ParseBinary(CPlanNode::EKind kind);
    CPlanNode* ParseSelect();
    CAttribute* ParseAttribute(const CTable& source, bool operand = false);
    const CExpression* ParseCondition(const CTable& source);
    std::unique_ptr<CExpression> ParseExpression(const CTable& source);
    std::unique_ptr<CExpression> ParseBoolean(std::unique_ptr<CBinaryExpression> node,
                                              const CTable& source);
    std::unique_ptr<CExpression> ParseNot(const CTable& source);
    std::unique_ptr<CExpression> ParseComparison(const CTable& source);
    COperand* ParseOperand(const CTable& source, SWritten& written);
    std::unique_ptr<CPlanNode> NewNode(CPlanNode::EKind kind);
    SWritten Written() const;
    std::vector<std::string> GetTableNames() const;

    // Counts one level of nesting for as long as it lives.
    class CNesting
    {
    public:
        CNesting(int& depth, const CLexer& lexer);
        ~CNesting() { --m_Depth; }
        CNesting(const CNesting&) = delete;
        CNesting& operator=(const CNesting&) = delete;

    private:
        int& m_Depth;
    };

    // A name the query can read: an input table or a table named by a rename.
    struct SNamedTable
    {
        int input;
        const CPlanNode* rename;
    };

    CLexer& m_Lexer;
    CPlan& m_Plan;
    CParseObserver* m_pObserver;
    std::map<std::string, SNamedTable> m_Tables;
    int m_Depth;
};

}  // namespace QueryEvaluator_A7E3F1C2_4B8D_4E19_9F06_2D5C8B1A3E47

#endif
