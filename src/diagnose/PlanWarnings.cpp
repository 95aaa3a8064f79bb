#include "common/stdafx.h"
#include "diagnose/PlanWarnings.h"
#include "table/Attribute.h"
#include "diagnose/FileHints.h"

namespace QueryEvaluator_A7E3F1C2_4B8D_4E19_9F06_2D5C8B1A3E47
{

namespace
{

std::string Quoted(const std::string& text)
{
    return "'" + text + "'";
}

const char* TypeName(EAttributeType type)
{
    return type == TYPE_INT ? "an int" : "a text";
}

const SSummaryWords kSameColumn = {"condition compares a column with itself",
                                   "conditions compare a column with itself", false};
const SSummaryWords kConstants = {"condition compares two constants",
                                  "conditions compare two constants", false};
const SSummaryWords kMixedTypes = {"condition compares an int with a text",
                                   "conditions compare an int with a text", false};
const SSummaryWords kLenientNumber = {"number in the query is read leniently",
                                      "numbers in the query are read leniently", false};
const SSummaryWords kCutConstant = {"text in the query is cut by a NUL byte",
                                    "texts in the query are cut by a NUL byte", false};
const SSummaryWords kSharedNames = {"product's operands share a column name",
                                    "products' operands share column names", false};
const SSummaryWords kUnused = {"table is not used by the query", "tables are not used by the query",
                               false};
const SSummaryWords kTextAfter = {"text after the query is not read",
                                  "texts after the query are not read", false};

SDiagnostic OfKind(SDiagnostic warning, const SSummaryWords& kind)
{
    warning.summary = &kind;
    return warning;
}

SDiagnostic Warning(const SWritten& written, std::string message, std::string hint)
{
    SDiagnostic warning;
    warning.severity = SDiagnostic::WARNING;
    warning.span = written.span;
    warning.message = std::move(message);
    warning.hints.push_back(std::move(hint));
    return warning;
}

std::string ColumnList(const CTable& table)
{
    std::string list;
    for (const CAttribute* column : table.GetSchema())
    {
        list += (list.empty() ? "'" : ", '") + column->GetName() + "'";
    }
    return list;
}

// How many columns of the schema go by the name: more than one after a product of operands
// that both have it.
int CountNamed(const CTable& schema, const std::string& name)
{
    const std::vector<CAttribute*>& columns = schema.GetSchema();
    return static_cast<int>(std::count_if(columns.begin(), columns.end(),
                                          [&name](const CAttribute* column)
                                          { return column->GetNameRef() == name; }));
}

// Whether the comparison holds, for any record: a record of zeros stands for all of them
// when no operand reads one that matters.
bool Holds(const SComparisonSource& source)
{
    std::vector<char> record(static_cast<size_t>(source.source->GetRecordSize()) + 1, 0);
    return source.comparison->Evaluate(record.data());
}

std::string Always(const SComparisonSource& source)
{
    return std::string("it is always ") + (Holds(source) ? "true" : "false");
}

// A comparison of a column with itself; above all one whose name two columns share, of which
// it finds the right operand's.
SDiagnostic SameColumn(const SComparisonSource& source)
{
    const std::string& name = source.operands[0].text;
    const std::string compares = source.comparison->GetName() + " compares the ";
    const std::string always = " with itself: " + Always(source);
    if (CountNamed(*source.source, name) > 1)
    {
        return Warning(source.keyword, compares + "right operand's column " + Quoted(name) + always,
                       "both operands of the product have a column " + Quoted(name) +
                           " and the name finds the right one's; give the right operand's "
                           "columns up to it new names with rename(q, New(...)) and compare " +
                           Quoted(name) + " with its new name");
    }
    return Warning(source.keyword, compares + "column " + Quoted(name) + always,
                   "was another column meant? " + Quoted(source.source->GetName()) +
                       " has the columns " + ColumnList(*source.source));
}

// An int compared with a text: the right operand's type decides, and the operand of the other
// type reads as 0 or ''.
SDiagnostic MixedTypes(const SComparisonSource& source)
{
    const CRelationalExpression& comparison = *source.comparison;
    const EAttributeType type = comparison.GetOperandType();
    const int other = comparison.GetOperand(0)->GetType() == type ? 1 : 0;
    const COperand* decider = comparison.GetOperand(1 - other);
    const bool constant = dynamic_cast<const CAttribute*>(decider) == nullptr;
    const std::string neutral = type == TYPE_INT ? "0" : "''";
    const std::string message =
        comparison.GetName() + " compares " + TypeName(comparison.GetOperand(0)->GetType()) +
        " with " + TypeName(comparison.GetOperand(1)->GetType()) + ": " +
        (constant ? Always(source)
                  : Quoted(source.operands[other].text) + " always reads as " + neutral + " in it");
    std::string hint = std::string("a comparison takes the type of its right operand, here ") +
                       (type == TYPE_INT ? "int" : "text") + ", and reads the other operand as " +
                       neutral;
    const std::string& text = source.operands[1 - other].text;
    if (type == TYPE_STRING && constant && !text.empty() &&
        text.find_first_not_of("-0123456789") == std::string::npos)
    {
        hint += "; write the number without quotes: " + text;
    }
    return Warning(source.keyword, message, hint);
}

void AddComparison(const SComparisonSource& source, std::vector<SDiagnostic>& warnings)
{
    const CRelationalExpression& comparison = *source.comparison;
    const COperand* left = comparison.GetOperand(0);
    const COperand* right = comparison.GetOperand(1);
    const bool leftColumn = dynamic_cast<const CAttribute*>(left) != nullptr;
    const bool rightColumn = dynamic_cast<const CAttribute*>(right) != nullptr;
    if (leftColumn && left == right)
    {
        warnings.push_back(OfKind(SameColumn(source), kSameColumn));
    }
    else if (!leftColumn && !rightColumn)
    {
        warnings.push_back(OfKind(
            Warning(source.keyword,
                    comparison.GetName() + " compares two constants: " + Always(source),
                    "a condition that tests records names a column of " +
                        Quoted(source.source->GetName()) + ": " + ColumnList(*source.source)),
            kConstants));
    }
    else if (left->GetType() != right->GetType())
    {
        warnings.push_back(OfKind(MixedTypes(source), kMixedTypes));
    }
}

// A number operand that is more than a sign and digits, such as 3-1, reads as far as it can.
void AddLenientNumbers(const SComparisonSource& source, std::vector<SDiagnostic>& warnings)
{
    for (int i = 0; i < 2; ++i)
    {
        const auto* number = dynamic_cast<const CIntegerOperand*>(source.comparison->GetOperand(i));
        const std::string& text = source.operands[i].text;
        const size_t digits = !text.empty() && text[0] == '-' ? 1 : 0;
        if (number == nullptr ||
            (digits < text.size() &&
             text.find_first_not_of("0123456789", digits) == std::string::npos))
        {
            continue;
        }
        warnings.push_back(
            OfKind(Warning(source.operands[i],
                           "the number " + Quoted(text) + " reads as " +
                               std::to_string(number->GetIntValue(nullptr)),
                           "a number is read up to the first character that is not a "
                           "digit; there is no arithmetic in a query"),
                   kLenientNumber));
    }
}

// A text constant that holds a NUL byte (only a quoted text can) compares as the text before
// it.
void AddCutTexts(const SComparisonSource& source, std::vector<SDiagnostic>& warnings)
{
    for (const SWritten& operand : source.operands)
    {
        const size_t nul = operand.text.find('\0');
        if (nul == std::string::npos)
        {
            continue;
        }
        warnings.push_back(
            OfKind(Warning(operand,
                           "the text holds a NUL byte, which ends it: it compares as " +
                               Quoted(operand.text.substr(0, nul)),
                           "a text cannot hold a NUL byte; what follows it is lost"),
                   kCutConstant));
    }
}

// The products whose operands have a column name in common.
void AddSharedNames(const CPlan& plan, const std::string& fileName,
                    std::vector<SDiagnostic>& warnings)
{
    for (const std::unique_ptr<CPlanNode>& node : plan.GetNodes())
    {
        if (node->GetKind() != CPlanNode::PRODUCT)
        {
            continue;
        }
        std::vector<std::string> shared;
        for (const CAttribute* column : node->GetChild(0)->GetSchema().GetSchema())
        {
            if (CountNamed(node->GetChild(1)->GetSchema(), column->GetNameRef()) > 0 &&
                std::find(shared.begin(), shared.end(), column->GetNameRef()) == shared.end())
            {
                shared.push_back(column->GetNameRef());
            }
        }
        if (shared.empty())
        {
            continue;
        }
        std::string names;
        for (const std::string& name : shared)
        {
            names += (names.empty() ? "'" : ", '") + name + "'";
        }
        const SWritten keyword{"product", SSourceSpan{fileName, 0, node->GetPosition(), 7}};
        warnings.push_back(OfKind(
            Warning(
                keyword,
                "both operands of product have " +
                    std::string(shared.size() == 1 ? "a column " : "the columns ") + names +
                    ": a condition or a projection finds the right operand's only",
                "give the right operand's columns other names with rename(q, New(column, ...)), "
                "which renames the first columns in order"),
            kSharedNames));
    }
}

// Input tables that no table node reads. Of two tables of one name, the first is never read;
// the warning about the second says so already.
void AddUnusedTables(const CQueryFile& file, const CReadNotes& notes,
                     std::vector<SDiagnostic>& warnings)
{
    const std::vector<CTable*>& tables = file.GetTables();
    const std::vector<SSourceSpan>& places = notes.tables;
    std::vector<bool> used(tables.size(), false);
    std::string names;
    for (const std::unique_ptr<CPlanNode>& node : file.GetPlan().GetNodes())
    {
        if (node->GetKind() == CPlanNode::TABLE && node->GetInput() >= 0 &&
            !used[static_cast<size_t>(node->GetInput())])
        {
            used[static_cast<size_t>(node->GetInput())] = true;
            names += (names.empty() ? "'" : ", '") + node->GetName() + "'";
        }
    }
    for (size_t i = 0; i < tables.size() && i < places.size(); ++i)
    {
        const std::string& name = tables[i]->GetName();
        const bool hidden =
            std::any_of(tables.begin() + static_cast<long>(i) + 1, tables.end(),
                        [&name](const CTable* later) { return later->GetName() == name; });
        if (used[i] || hidden)
        {
            continue;
        }
        const SWritten header{name, places[i]};
        warnings.push_back(
            OfKind(Warning(header, "the table " + Quoted(name) + " is not used by the query",
                           "the query reads " + names),
                   kUnused));
    }
}

void AddTextAfterQuery(const CQueryFile& file, std::vector<SDiagnostic>& warnings)
{
    const SWritten& text = file.GetTextAfterQuery();
    if (!text.span.IsPlaced())
    {
        return;
    }
    if (file.HoldsQueryAlone())
    {
        warnings.push_back(
            OfKind(Warning(text, "the query ends before this text, which is not read",
                           "one query is read at a time: write the next one on a "
                           "line of its own"),
                   kTextAfter));
        return;
    }
    SDiagnostic warning = Warning(text, "the query ends before this text, which is not read",
                                  "a file holds one query; the query block is every line up to "
                                  "the first empty line");
    const std::string runOn = RunOnHint(file);
    if (!runOn.empty())
    {
        warning.hints.push_back(runOn);
    }
    warnings.push_back(OfKind(std::move(warning), kTextAfter));
}

}  // namespace

void AddPlanWarnings(const CQueryFile& file, const CReadNotes& notes,
                     std::vector<SDiagnostic>& warnings)
{
    for (const SComparisonSource& source : notes.comparisons)
    {
        AddComparison(source, warnings);
        AddLenientNumbers(source, warnings);
        AddCutTexts(source, warnings);
    }
    AddSharedNames(file.GetPlan(), file.GetName(), warnings);
    // A query alone reads other tables than the file's, which a session holds for later queries.
    if (!file.HoldsQueryAlone())
    {
        AddUnusedTables(file, notes, warnings);
    }
    AddTextAfterQuery(file, warnings);
}

}  // namespace QueryEvaluator_A7E3F1C2_4B8D_4E19_9F06_2D5C8B1A3E47
