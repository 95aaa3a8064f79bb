#include "common/stdafx.h"
#include "diagnose/LoadWarnings.h"
#include "diagnose/FileHints.h"
#include "diagnose/ReportHints.h"

namespace QueryEvaluator_A7E3F1C2_4B8D_4E19_9F06_2D5C8B1A3E47
{

namespace
{

std::string Quoted(const std::string& text)
{
    return "'" + text + "'";
}

// "1 line", "2 lines"
std::string Count(int count, const char* noun)
{
    return std::to_string(count) + " " + noun + (count == 1 ? "" : "s");
}

const SSummaryWords kLenientLine = {"line was read leniently", "lines were read leniently", true};
const SSummaryWords kCutText = {"text is cut by a NUL byte", "texts are cut by a NUL byte", false};
const SSummaryWords kStop = {"part of the file is not read", "parts of the file are not read",
                             false};
const SSummaryWords kAfterBlock = {"text after the query block is not read",
                                   "texts after the query block are not read", false};
const SSummaryWords kHiddenTable = {"table is hidden by a later one of its name",
                                    "tables are hidden by later ones of their names", false};

SDiagnostic OfKind(SDiagnostic warning, const SSummaryWords& kind)
{
    warning.summary = &kind;
    return warning;
}

SDiagnostic Warning(SSourceSpan span, std::string message)
{
    SDiagnostic warning;
    warning.severity = SDiagnostic::WARNING;
    warning.span = std::move(span);
    warning.message = std::move(message);
    return warning;
}

SDiagnostic LenientNumber(const SLoadNote& note, const CTable& table)
{
    int value;
    const bool partly = ScanInteger(note.lexeme.text.c_str(), value) == SCAN_OK;
    SDiagnostic warning =
        Warning(note.span, "the field " + Quoted(note.lexeme.text) + " of the int column " +
                               Quoted(table.GetAttribute(note.column)->GetName()) + " reads as " +
                               std::to_string(value));
    warning.hints.push_back(
        partly ? "an int field is read up to the first character that is not a digit; there is "
                 "no arithmetic in a field"
               : "an int field without a number reads as 0; a text belongs in a char(N) column");
    return warning;
}

// The missing fields read as their columns' neutral values.
SDiagnostic FewerFields(const SLoadNote& note, const CTable& table)
{
    const int count = table.GetAttributeCount();
    SDiagnostic warning =
        Warning(note.span, "the record has " + Count(note.column, "field") + ", but " +
                               Quoted(table.GetName()) + " has " + Count(count, "column"));
    std::string missing;
    for (int i = note.column; i < count; ++i)
    {
        const CAttribute* column = table.GetAttribute(i);
        missing += (missing.empty() ? "" : ", ") + Quoted(column->GetName()) + " reads as " +
                   (column->GetType() == TYPE_INT ? "0" : "''");
    }
    warning.hints.push_back("the missing fields are filled in: " + missing);
    return warning;
}

SDiagnostic MoreFields(const SLoadNote& note, const CTable& table)
{
    SDiagnostic warning = Warning(note.span, "the record has more fields than the " +
                                                 Count(table.GetAttributeCount(), "column") +
                                                 " of " + Quoted(table.GetName()));
    warning.hints.push_back(
        "the fields from here to the end of the line are ignored; a text that holds a comma is "
        "written in single quotes");
    return warning;
}

// The text up to its first NUL byte, which is all that a field keeps.
SDiagnostic TextCut(const SLoadNote& note)
{
    const std::string& text = note.lexeme.text;
    SDiagnostic warning = Warning(note.span,
                                  "the field holds a NUL byte, which ends its text: it "
                                  "reads as " +
                                      Quoted(text.substr(0, text.find('\0'))));
    warning.hints.push_back("a text cannot hold a NUL byte; what follows it in the field is lost");
    return warning;
}

void AddStop(const CLoadNotes& notes, std::vector<SDiagnostic>& warnings)
{
    if (!notes.stop.IsPlaced())
    {
        return;
    }
    const bool empty = notes.stopLexeme.text == "\n";
    const int below = std::max(0, notes.lastLine - notes.stop.position.line);
    SSourceSpan span = notes.stop;
    span.length = empty ? 0 : span.length;
    SDiagnostic warning = Warning(span,
                                  "loading stops here: this line cannot begin a table, so it and "
                                  "the " +
                                      Count(below, "line") + " below it are not read");
    warning.hints.push_back(WhyNoHeader(notes.stopLexeme));
    warnings.push_back(OfKind(std::move(warning), kStop));
}

// Each table against the nearest one before it of the same name, which the query cannot find.
void AddSameNames(const CQueryFile& file, const CLoadNotes& notes,
                  std::vector<SDiagnostic>& warnings)
{
    const std::vector<CTable*>& tables = file.GetTables();
    const std::vector<SSourceSpan>& places = notes.tables;
    for (size_t i = 1; i < tables.size() && i < places.size(); ++i)
    {
        for (size_t j = i; j-- > 0;)
        {
            const std::string& name = tables[i]->GetName();
            if (tables[j]->GetName() != name)
            {
                continue;
            }
            SDiagnostic warning = Warning(places[i], "a second table named " + Quoted(name) +
                                                         ": the query finds this one, "
                                                         "not the one on line " +
                                                         std::to_string(places[j].position.line));
            warning.hints.push_back(
                "of two tables of one name the later one is used; give one of "
                "them another name");
            warnings.push_back(OfKind(std::move(warning), kHiddenTable));
            break;
        }
    }
}

// With the tables in a file of their own, the query's file holds its query block alone.
void AddTextAfterQueryBlock(const CQueryFile& file, std::vector<SDiagnostic>& warnings)
{
    const SWritten& text = file.GetTextAfterQueryBlock();
    if (!text.span.IsPlaced())
    {
        return;
    }
    SDiagnostic warning =
        Warning(text.span, "the query block ends before this text, which is not read");
    warning.hints.push_back("the tables come from " + Quoted(file.GetTablesName()) +
                            "; this file holds only the query, up to its first empty line");
    warnings.push_back(OfKind(std::move(warning), kAfterBlock));
}

}  // namespace

void AddLoadWarnings(const CQueryFile& file, const CReadNotes& notes,
                     std::vector<SDiagnostic>& warnings)
{
    for (const SLoadNote& note : notes.notes)
    {
        const CTable& table = *file.GetTables()[note.table];
        switch (note.kind)
        {
            case SLoadNote::LENIENT_NUMBER:
                warnings.push_back(OfKind(LenientNumber(note, table), kLenientLine));
                break;
            case SLoadNote::FEWER_FIELDS:
                warnings.push_back(OfKind(FewerFields(note, table), kLenientLine));
                break;
            case SLoadNote::MORE_FIELDS:
                warnings.push_back(OfKind(MoreFields(note, table), kLenientLine));
                break;
            case SLoadNote::TEXT_CUT:
                warnings.push_back(OfKind(TextCut(note), kCutText));
                break;
        }
    }
    AddStop(notes, warnings);
    AddSameNames(file, notes, warnings);
    AddTextAfterQueryBlock(file, warnings);
}

}  // namespace QueryEvaluator_A7E3F1C2_4B8D_4E19_9F06_2D5C8B1A3E47
