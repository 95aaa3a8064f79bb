// The plan: the query as a tree of operations, built by the parser (QueryParser.h), rewritten
// (PlanRewrite.h) and then evaluated (PlanEvaluator.h), as often as wanted, on the input tables
// or on any other tables of the same names and schemas.
#ifndef RAEVAL_PLAN_H
#define RAEVAL_PLAN_H

#include "common/stdafx.h"
#include "table/Expression.h"
#include "common/SourceSpan.h"
#include "table/Table.h"

namespace QueryEvaluator_A7E3F1C2_4B8D_4E19_9F06_2D5C8B1A3E47
{

// One operation. Its schema is the table that the operation gives, without records: the
// derived name (what the output file prints), the columns with their types and offsets, and
// every name that finds each column. The schema is built from the children's schemas by the
// operation's schema builder (TableAlgebra.h), which makes every check of the operation, so a
// plan that could be built evaluates without any report but a lack of memory.
class CPlanNode
{
public:
    enum EKind
    {
        TABLE,    // an input table, or a table that a rename named earlier in the query
        SELECT,   // child 0 filtered by the condition
        PROJECT,  // the columns of child 0
        RENAME,   // child 0 under a new table name and new column names
        UNION,
        MINUS,
        PRODUCT,
        JOIN  // a selection over the product of child 0 and child 1 (PlanRewrite.h)
    };

    CPlanNode(EKind kind, SSourcePosition position) : m_Kind(kind), m_Position(position) {}
    CPlanNode(const CPlanNode&) = delete;
    CPlanNode& operator=(const CPlanNode&) = delete;

    EKind GetKind() const { return m_Kind; }
    // The line and column of the node's first lexeme in the input file.
    SSourcePosition GetPosition() const { return m_Position; }
    const CTable& GetSchema() const { return *m_pSchema; }
    const std::string& GetName() const { return m_pSchema->GetName(); }
    // Children are nodes of the same plan, which owns them. A TABLE node has none.
    const std::vector<CPlanNode*>& GetChildren() const { return m_Children; }
    CPlanNode* GetChild(size_t index) const { return m_Children[index]; }

    // TABLE: the input table's position in the plan's input list, or -1 for a renamed table.
    int GetInput() const { return m_Input; }
    // TABLE of a renamed table: the RENAME node that named it; otherwise null.
    const CPlanNode* GetTarget() const { return m_pTarget; }
    // SELECT and JOIN: the condition, whose columns are those of GetSourceSchema(). It belongs
    // to the plan.
    const CExpression* GetCondition() const { return m_pCondition; }
    // The schema that the condition and the projected columns read: the child's, or for a JOIN
    // the schema of the product it replaced.
    const CTable& GetSourceSchema() const { return *m_pSourceSchema; }
    // PROJECT: the columns kept, columns of GetSourceSchema().
    const std::vector<CAttribute*>& GetColumns() const { return m_Columns; }
    // RENAME: the new column names, first column first.
    const std::vector<std::string>& GetNewNames() const { return m_NewNames; }

    // Building and rewriting.
    void SetKind(EKind kind) { m_Kind = kind; }
    void SetSchema(std::unique_ptr<CTable> schema);
    // A schema that another node or the plan owns.
    void ShareSchema(const CTable* schema) { m_pSchema = schema; }
    void SetChildren(std::vector<CPlanNode*> children) { m_Children = std::move(children); }
    void SetInput(int input) { m_Input = input; }
    void SetTarget(const CPlanNode* target) { m_pTarget = target; }
    void SetCondition(const CExpression* condition) { m_pCondition = condition; }
    void SetSourceSchema(const CTable* schema) { m_pSourceSchema = schema; }
    void SetColumns(std::vector<CAttribute*> columns) { m_Columns = std::move(columns); }
    void AddNewName(std::string name) { m_NewNames.push_back(std::move(name)); }

private:
    EKind m_Kind;
    SSourcePosition m_Position;
    std::unique_ptr<CTable> m_pOwnedSchema;
    const CTable* m_pSchema = nullptr;
    std::vector<CPlanNode*> m_Children;
    int m_Input = -1;
    const CPlanNode* m_pTarget = nullptr;
    const CExpression* m_pCondition = nullptr;
    const CTable* m_pSourceSchema = nullptr;
    std::vector<CAttribute*> m_Columns;
    std::vector<std::string> m_NewNames;
};

// Owns the nodes, the conditions, the constants they compare with, and a schema of each input
// table (a copy without records), so that it depends on no table of the run.
class CPlan
{
public:
    CPlan() = default;
    CPlan(const CPlan&) = delete;
    CPlan& operator=(const CPlan&) = delete;

    // The input tables' schemas, in the order in which evaluation takes the input tables.
    const std::vector<std::unique_ptr<CTable>>& GetInputs() const { return m_Inputs; }
    int AddInput(const CTable& table);

    const CPlanNode* GetRoot() const { return m_pRoot; }
    CPlanNode* GetRoot() { return m_pRoot; }
    void SetRoot(CPlanNode* root) { m_pRoot = root; }
    // Every node, children before their parents.
    const std::vector<std::unique_ptr<CPlanNode>>& GetNodes() const { return m_Nodes; }
    size_t IndexOf(const CPlanNode* node) const;

    CPlanNode* AddNode(std::unique_ptr<CPlanNode> node);
    const CExpression* AddCondition(std::unique_ptr<CExpression> condition);
    COperand* AddConstant(std::unique_ptr<COperand> constant);
    // The constants that the conditions compare with, CIntegerOperand and CStringOperand, in the
    // order of the query text.
    const std::vector<std::unique_ptr<COperand>>& GetConstants() const { return m_Constants; }

private:
    std::vector<std::unique_ptr<CTable>> m_Inputs;
    std::vector<std::unique_ptr<CPlanNode>> m_Nodes;
    std::vector<std::unique_ptr<CExpression>> m_Conditions;
    std::vector<std::unique_ptr<COperand>> m_Constants;
    std::map<const CPlanNode*, size_t> m_Index;
    CPlanNode* m_pRoot = nullptr;
};

}  // namespace QueryEvaluator_A7E3F1C2_4B8D_4E19_9F06_2D5C8B1A3E47

#endif
