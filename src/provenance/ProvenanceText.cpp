// The text forms of the answers of --why and --why-not.

#include "common/stdafx.h"
#include "output/TablePrint.h"
#include "provenance/Provenance.h"

#include <set>

namespace QueryEvaluator_A7E3F1C2_4B8D_4E19_9F06_2D5C8B1A3E47
{

namespace
{

std::string Counted(size_t count, const char* noun)
{
    return std::to_string(count) + " " + noun + (count == 1 ? "" : "s");
}

// FILE:LINE: TABLE RECORD
void WriteInputRecords(std::ostream& out, const CEvaluation& evaluation,
                       const std::vector<SInputRecord>& records)
{
    const std::vector<CTable*>& tables = evaluation.GetFile().GetTables();
    for (const SInputRecord& input : records)
    {
        const CTable& table = *tables[input.table];
        out << evaluation.GetFile().GetTablesName() << ":" << input.line << ": " << table.GetName()
            << " " << RecordLine(table, table.GetRecords()[input.record]) << "\n";
    }
}

// Every difference that the derivations pass, once, in the order of the query.
void WriteDifferences(std::ostream& out, const CEvaluation& evaluation, const SWhyAnswer& answer,
                      const CPlanNode& node, std::set<const CPlanNode*>& seen)
{
    if (!seen.insert(&node).second)
    {
        return;
    }
    const CPlan& plan = evaluation.GetFile().GetPlan();
    const std::vector<size_t>& records = answer.nodeRecords[plan.IndexOf(&node)];
    if (node.GetKind() == CPlanNode::MINUS && !records.empty())
    {
        const CTable& table = *evaluation.GetNodeTable(plan.IndexOf(&node));
        out << node.GetName() << ": no record of " << node.GetChild(1)->GetName() << " equals "
            << (records.size() == 1
                    ? RecordLine(table, table.GetRecords()[records[0]])
                    : "any of its " + std::to_string(records.size()) + " records that take part")
            << "\n";
    }
    for (const CPlanNode* child : node.GetChildren())
    {
        WriteDifferences(out, evaluation, answer, *child, seen);
    }
    if (node.GetTarget() != nullptr)
    {
        WriteDifferences(out, evaluation, answer, *node.GetTarget(), seen);
    }
}

// The tree of the plan as --trace draws it, each node with its records that take part.
void WritePath(std::ostream& out, const CEvaluation& evaluation, const SWhyAnswer& answer,
               const CPlanNode& node, int depth)
{
    const size_t index = evaluation.GetFile().GetPlan().IndexOf(&node);
    out << std::string(static_cast<size_t>(depth) * 2, ' ') << node.GetName() << ": "
        << Counted(answer.nodeRecords[index].size(), "record");
    if (node.GetKind() == CPlanNode::TABLE)
    {
        out << (node.GetTarget() != nullptr ? ", the renamed table" : ", input table");
    }
    else
    {
        out << ", from " << Counted(answer.reached[index], "input record");
    }
    out << "\n";
    for (const CPlanNode* child : node.GetChildren())
    {
        WritePath(out, evaluation, answer, *child, depth + 1);
    }
}

// "GTE(salary,50000) is false: salary is 48000"
std::string Outcome(const SComparisonOutcome& outcome)
{
    std::string text = outcome.comparison->GetName() + (outcome.holds ? " is true" : " is false");
    for (size_t i = 0; i < outcome.values.size(); ++i)
    {
        text += (i == 0 ? ": " : ", ") + outcome.values[i];
    }
    return text;
}

void WriteDropped(std::ostream& out, const CEvaluation& evaluation, const SWhyNotCause& cause)
{
    const CPlanNode& node = *evaluation.GetFile().GetPlan().GetNodes()[cause.node];
    out << "dropped by: " << node.GetName() << "\n";
    WriteInputRecords(out, evaluation, cause.records);
    if (node.GetKind() == CPlanNode::MINUS)
    {
        out << "equal in the right operand " << node.GetChild(1)->GetName() << ":\n";
        WriteInputRecords(out, evaluation, cause.equalRight);
    }
    for (const SRejection& rejection : cause.rejections)
    {
        out << "rejected " << rejection.record;
        for (size_t i = 0; i < rejection.comparisons.size(); ++i)
        {
            out << (i == 0 ? ": " : "; ") << Outcome(rejection.comparisons[i]);
        }
        out << "\n";
    }
    if (cause.rejected > cause.rejections.size())
    {
        out << "and " << cause.rejected - cause.rejections.size() << " more rejected\n";
    }
}

void WriteNoMatch(std::ostream& out, const CEvaluation& evaluation, const SWhyNotCause& cause)
{
    const std::string& table = evaluation.GetFile().GetTables()[cause.table]->GetName();
    out << evaluation.GetFile().GetTablesName() << ":" << cause.headerLine << ": ";
    if (cause.lacking.empty())
    {
        out << table << " has no records\n";
        return;
    }
    out << "no record of " << table << " has ";
    for (size_t i = 0; i < cause.lacking.size(); ++i)
    {
        out << (i == 0 ? "" : " and ") << cause.lacking[i];
    }
    out << "\n";
}

}  // namespace

void WriteWhy(std::ostream& out, const CEvaluation& evaluation, const SWhyAnswer& answer)
{
    const CPlanNode& root = *evaluation.GetFile().GetPlan().GetRoot();
    WriteInputRecords(out, evaluation, answer.records);
    std::set<const CPlanNode*> seen;
    WriteDifferences(out, evaluation, answer, root, seen);
    out << "\n";
    WritePath(out, evaluation, answer, root, 0);
}

void WriteWhyNot(std::ostream& out, const CEvaluation& evaluation, const SWhyNotAnswer& answer)
{
    for (size_t i = 0; i < answer.causes.size(); ++i)
    {
        out << (i == 0 ? "" : "\n");
        if (answer.causes[i].kind == SWhyNotCause::DROPPED)
        {
            WriteDropped(out, evaluation, answer.causes[i]);
        }
        else
        {
            WriteNoMatch(out, evaluation, answer.causes[i]);
        }
    }
}

}  // namespace QueryEvaluator_A7E3F1C2_4B8D_4E19_9F06_2D5C8B1A3E47
