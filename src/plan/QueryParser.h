// The query parser: reads the query text and builds its plan.
#ifndef RAEVAL_QUERYPARSER_H
#define RAEVAL_QUERYPARSER_H

#include "common/stdafx.h"
#include "input/Lexer.h"
#include "plan/Plan.h"
#include "input/SourceMap.h"

namespace QueryEvaluator_A7E3F1C2_4B8D_4E19_9F06_2D5C8B1A3E47
{

// Builds the plan of one query over the input tables of the plan. Every check that needs only
// names and types is made here, in the order of the query text, with the report that the
// evaluation of the query as it is read would give: a missing table or column, incompatible
// operands, too many names, a record size that overflows, nesting too deep, and the lexer's.
class CQueryParser
{
public:
    // The lexer reads the query text; sourceMap places its offsets in the input file. The plan
    // must hold the input tables' schemas (CPlan::AddInput), in load order: of two tables with
    // one name, the later is the one the query finds.
    CQueryParser(CLexer& lexer, const CSourceMap& sourceMap, CPlan& plan);
    CQueryParser(const CQueryParser&) = delete;
    CQueryParser& operator=(const CQueryParser&) = delete;

    // Reads the query from the lexer's next lexeme and makes it the plan's root. Reading stops
    // after the query: what follows it is not looked at.
    void Parse();

    // What the parser knew where it raised its report, beyond the lexer's current lexeme.
    struct SFault
    {
        // A column name was looked up in this schema and not found, or a rename gave it too
        // many names.
        const CTable* columnsOf = nullptr;
        // The name stood for an operand of a comparison, where a text could have been meant.
        bool operand = false;
        // The operation of a form failed on its operands' schemas (incompatible, too large):
        // the place of its keyword, which the report concerns rather than the current lexeme.
        SWritten form;
        const CTable* operands[2] = {nullptr, nullptr};
    };
    // After Parse threw: the fault's context. The schemas belong to the plan.
    const SFault& GetFault() const { return m_Fault; }
    // The table names that the query could name at the fault: the input tables and the
    // renames read so far.
    std::vector<std::string> GetTableNames() const;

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
    CAttribute* ParseAttribute(const CTable& source);
    const CExpression* ParseCondition(const CTable& source);
    std::unique_ptr<CExpression> ParseExpression(const CTable& source);
    std::unique_ptr<CExpression> ParseBoolean(std::unique_ptr<CBinaryExpression> node,
                                              const CTable& source);
    std::unique_ptr<CExpression> ParseNot(const CTable& source);
    std::unique_ptr<CExpression> ParseComparison(const CTable& source);
    COperand* ParseOperand(const CTable& source, SWritten& written);
    std::unique_ptr<CPlanNode> NewNode(CPlanNode::EKind kind);
    SWritten Written() const;

    // Counts one level of nesting for as long as it lives.
    class CNesting
    {
    public:
        explicit CNesting(int& depth);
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
    const CSourceMap& m_SourceMap;
    CPlan& m_Plan;
    std::map<std::string, SNamedTable> m_Tables;
    std::map<std::string, CRelationalExpression::EType> m_Keywords;
    int m_Depth;
    SFault m_Fault;
};

}  // namespace QueryEvaluator_A7E3F1C2_4B8D_4E19_9F06_2D5C8B1A3E47

#endif
