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
                       const std::vector<SInputPlace>& places,
                       const std::vector<SInputRecord>& records)
{
    const std::vector<const CTable*>& tables = evaluation.GetInputs();
    for (const SInputRecord& input : records)
    {
        const CTable& table = *tables[input.table];
        out << places[input.table].file << ":" << input.line << ": " << table.GetName() << " "
            << RecordLine(table, table.GetRecords()[input.record]) << "\n";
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

void WriteDropped(std::ostream& out, const CEvaluation& evaluation,
                  const std::vector<SInputPlace>& places, const SWhyNotCause& cause)
{
    const CPlanNode& node = *evaluation.GetFile().GetPlan().GetNodes()[cause.node];
    out << "dropped by: " << node.GetName() << "\n";
    WriteInputRecords(out, evaluation, places, cause.records);
    if (node.GetKind() == CPlanNode::MINUS)
    {
        out << "equal in the right operand " << node.GetChild(1)->GetName() << ":\n";
        WriteInputRecords(out, evaluation, places, cause.equalRight);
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

void WriteNoMatch(std::ostream& out, const CEvaluation& evaluation,
                  const std::vector<SInputPlace>& places, const SWhyNotCause& cause)
{
    const std::string& table = evaluation.GetInputs()[cause.table]->GetName();
    out << places[cause.table].file << ":" << cause.headerLine << ": ";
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

std::vector<SInputPlace> InputPlacesOf(const CEvaluation& evaluation)
{
    const CReadNotes* notes = evaluation.GetNotes();
    std::vector<SInputPlace> places(evaluation.GetFile().GetTables().size());
    for (size_t table = 0; table < places.size(); ++table)
    {
        places[table].file = evaluation.GetFile().GetTablesName();
        if (notes != nullptr && table < notes->tables.size())
        {
            places[table].headerLine = notes->tables[table].position.line;
        }
        if (notes != nullptr && table < notes->recordLines.size())
        {
            places[table].firstRecordLine = notes->recordLines[table];
        }
    }
    return places;
}

namespace
{

void Place(std::vector<SInputRecord>& records, const std::vector<SInputPlace>& places)
{
    for (SInputRecord& input : records)
    {
        const int first = places[input.table].firstRecordLine;
        input.line = first > 0 ? first + static_cast<int>(input.record) : 0;
    }
}

}  // namespace

void PlaceAnswer(SWhyAnswer& answer, const std::vector<SInputPlace>& places)
{
    Place(answer.records, places);
}

void PlaceAnswer(SWhyNotAnswer& answer, const std::vector<SInputPlace>& places)
{
    for (SWhyNotCause& cause : answer.causes)
    {
        Place(cause.records, places);
        Place(cause.equalRight, places);
        if (cause.kind == SWhyNotCause::NO_MATCH)
        {
            cause.headerLine = places[cause.table].headerLine;
        }
    }
}

void WriteWhy(std::ostream& out, const CEvaluation& evaluation, const SWhyAnswer& answer)
{
    WriteWhy(out, evaluation, answer, InputPlacesOf(evaluation));
}

void WriteWhyNot(std::ostream& out, const CEvaluation& evaluation, const SWhyNotAnswer& answer)
{
    WriteWhyNot(out, evaluation, answer, InputPlacesOf(evaluation));
}

void WriteWhy(std::ostream& out, const CEvaluation& evaluation, const SWhyAnswer& answer,
              const std::vector<SInputPlace>& places)
{
    const CPlanNode& root = *evaluation.GetFile().GetPlan().GetRoot();
    WriteInputRecords(out, evaluation, places, answer.records);
    std::set<const CPlanNode*> seen;
    WriteDifferences(out, evaluation, answer, root, seen);
    out << "\n";
    WritePath(out, evaluation, answer, root, 0);
}

void WriteWhyNot(std::ostream& out, const CEvaluation& evaluation, const SWhyNotAnswer& answer,
                 const std::vector<SInputPlace>& places)
{
    for (size_t i = 0; i < answer.causes.size(); ++i)
    {
        out << (i == 0 ? "" : "\n");
        if (answer.causes[i].kind == SWhyNotCause::DROPPED)
        {
            WriteDropped(out, evaluation, places, answer.causes[i]);
        }
        else
        {
            WriteNoMatch(out, evaluation, places, answer.causes[i]);
        }
    }
}

namespace
{

// "X", "X and Y", "X, Y and Z"
std::string Listed(const std::vector<std::string>& items)
{
    std::string text;
    for (size_t i = 0; i < items.size(); ++i)
    {
        text += (i == 0 ? "" : i + 1 == items.size() ? " and " : ", ") + items[i];
    }
    return text;
}

}  // namespace

std::vector<std::string> NotInResultHints(const CTable& result, const SWhyAnswer& answer)
{
    if (result.GetRecordCount() == 0)
    {
        return {"the result is empty"};
    }
    if (answer.nearest.size() == 1)
    {
        return {"did you mean " + answer.nearest[0] + "?"};
    }
    if (!answer.nearest.empty())
    {
        return {"the nearest records of the result are " + Listed(answer.nearest)};
    }
    return {};
}

std::string InResultMessage(const CTable& result, const SRecordPattern& pattern,
                            const SWhyNotAnswer& answer)
{
    const size_t more = answer.matching.size() - 1;
    return "the result " + result.GetName() + " holds " +
           RecordLine(result, result.GetRecords()[answer.matching[0]]) +
           (more == 0 ? std::string() : " and " + std::to_string(more) + " more") + ", which " +
           pattern.Print() + " matches";
}

}  // namespace QueryEvaluator_A7E3F1C2_4B8D_4E19_9F06_2D5C8B1A3E47
