// What the playground page and the HTML report show of a run, as plain data: the query, the
// input tables, the plan with each node's counts and table, the result, and the diagnostics. It
// is the one place where the page meets the engine: it takes input bytes as the program reads
// an input file and gives back copies, so that nothing it returns refers to engine objects.
// EvaluationJson.h writes these structures as the JSON that the page reads (web/README.md).
#ifndef RAEVAL_WEBAPI_H
#define RAEVAL_WEBAPI_H

#include "common/stdafx.h"
#include "core/Evaluation.h"
#include "diagnose/Diagnostic.h"
#include "plan/PlanEvaluator.h"
#include "sql/SqlDialect.h"

namespace QueryEvaluator_A7E3F1C2_4B8D_4E19_9F06_2D5C8B1A3E47
{

struct SShownColumn
{
    std::string name;
    std::string type;  // "int" or "char(N)"
};

// A table as shown: its first rows, and how many it has.
struct SShownTable
{
    std::string name;
    std::vector<SShownColumn> columns;
    size_t count = 0;
    // At most the limit asked for, in the table's order. Each field as --result writes it: a
    // number in decimal, a text as stored (without quotes).
    std::vector<std::vector<std::string>> rows;
};

// A diagnostic with the line of the input it points at (empty when it has no place).
struct SShownDiagnostic
{
    SDiagnostic diagnostic;
    std::string sourceLine;
};

// One operation of the evaluated plan.
struct SShownNode
{
    // "table", "select", "project", "rename", "union", "minus", "product" or "join".
    const char* kind = "table";
    std::string name;              // the derived name, as the output file prints it
    std::vector<size_t> children;  // indices into SEvaluation::nodes
    int input = -1;                // table: the input table it reads, -1 for a renamed one
    int renamed = -1;              // a renamed table: the node of the rename that named it
    std::string condition;         // select and join: the printed condition
    std::string product;           // join: the name of the product it evaluates without building
    SSourcePosition position;      // of its first lexeme in the input
    SNodeTrace counts;             // seconds stays 0: the page does not time nodes
    SShownTable table;             // its result
};

// One run of an input: what a plain run would write and report, as data.
struct SEvaluation
{
    std::string query;                // the query block's lines joined, as the output echoes it
    std::vector<SShownTable> tables;  // the input tables, when they loaded
    std::vector<SShownNode> nodes;    // empty when no plan was built; children before parents
    size_t root = 0;
    bool evaluated = false;
    SShownTable result;
    // When the run failed: the five-line report as standard error gets it, and the located
    // diagnostic that --explain adds.
    bool failed = false;
    std::string report;
    SShownDiagnostic error;
    // What --check says beyond the error: warnings, in the order of their place.
    std::vector<SShownDiagnostic> warnings;
};

// What an evaluation that has run as far as it could shows: tables with at most rowLimit rows
// each; lines show its diagnostics' lines. For a reading that was observed, the warnings too.
SEvaluation ShowEvaluation(const CEvaluation& evaluation, CSourceLines& lines, size_t rowLimit);

// Evaluates the input as `raeval INPUT OUTPUT` does, on one thread, and the checks of --check.
// Tables are shown with at most rowLimit rows each. Never throws for a fault of the input: a
// report of the program or a lack of memory ends up in failed, report and error.
SEvaluation EvaluateInput(const std::string& input, size_t rowLimit);

// --compare on two inputs given as bytes.
struct SComparison
{
    enum EVerdict
    {
        FAILED,             // a side could not be read or evaluated: failedSide, report, error
        NOT_COMPARABLE,     // the results' columns differ in number or type
        DIFFERENT,          // different on the given tables: missing, extra
        COUNTEREXAMPLE,     // equal on the given tables, different on tables the search found
        NO_COUNTEREXAMPLE,  // equal, and the search found no difference
        NO_SEARCH           // equal, but the answer's query cannot read the reference's tables
    };
    EVerdict verdict = FAILED;
    // What --compare prints first: the verdict in a sentence.
    std::string summary;
    std::string failedSide;  // "reference" or "answer"
    std::string report;
    SShownDiagnostic error;
    // The two results: on the given tables, or on the counterexample's.
    SShownTable reference;
    SShownTable answer;
    // Records only in the reference's result, and only in the answer's.
    SShownTable missing;
    SShownTable extra;
    // COUNTEREXAMPLE: the tables that either query reads, and the answer's query over them as
    // an input file.
    std::vector<SShownTable> tables;
    std::string input;
    size_t instances = 0;
    size_t mostRecords = 0;
};

// Compares as `raeval --compare [--bag] --budget budgetSeconds REFERENCE ANSWER` does. Never
// throws for a fault of the inputs.
SComparison CompareInputs(const std::string& reference, const std::string& answer, bool bag,
                          double budgetSeconds, size_t rowLimit);

// --sql on an input given as bytes: each dialect's script and query alone, or the failure.
struct SSqlScripts
{
    struct SScript
    {
        std::string dialect;  // as --dialect names it
        std::string script;
        std::string query;
    };
    bool failed = false;
    std::string report;
    SShownDiagnostic error;
    std::vector<SScript> scripts;
};

SSqlScripts WriteSqlScripts(const std::string& input);

// An input record as the answers of --why and --why-not name it: its table's index in the
// evaluation's tables, its index among the table's records, and its line in the input.
struct SShownInputRecord
{
    size_t table = 0;
    size_t record = 0;
    int line = 0;
};

// --why on an input given as bytes, about one record of its result.
struct SShownWhy
{
    // The run failed: its report and diagnostic, as an evaluation shows them.
    bool failed = false;
    std::string report;
    SShownDiagnostic error;
    // The record cannot be asked about (the result has no record of that index); the rest is
    // empty.
    std::string problem;
    std::string record;  // as the output file prints it
    std::vector<SShownInputRecord> inputs;
    // By node of the evaluation's plan as shown (SEvaluation::nodes): the indices of the records
    // of its table that take part, and from how many input records.
    std::vector<std::vector<size_t>> nodeRecords;
    std::vector<size_t> reached;
    // What --why writes, the input named "input".
    std::string text;
};

// --why-not on an input given as bytes.
struct SShownWhyNot
{
    bool failed = false;
    std::string report;
    SShownDiagnostic error;
    // The pattern cannot be read, does not fit the result, or a record of the result matches
    // it: the line that --why-not writes on standard error, without "raeval: ".
    std::string problem;
    // The result's records that match it, by index.
    std::vector<size_t> matching;
    struct SCause
    {
        bool dropped = true;  // false: no record of an input table could have given one
        size_t node = 0;      // as shown
        size_t table = 0;     // not dropped: the input table, and the line of its header
        int headerLine = 0;
        std::vector<SShownInputRecord> inputs;
        std::vector<SShownInputRecord> equalRight;
        size_t rejected = 0;
    };
    std::vector<SCause> causes;
    // What --why-not writes, the input named "input".
    std::string text;
};

// Evaluates the input as EvaluateInput does and answers --why about the row-th record of the
// result (from 0, in the result's order), --why-not about pattern (as --why-not reads it), from
// the provenance code of the program (Provenance.h). Never throw for a fault of the input.
SShownWhy ExplainWhyInput(const std::string& input, size_t row);
SShownWhyNot ExplainWhyNotInput(const std::string& input, const std::string& pattern);

}  // namespace QueryEvaluator_A7E3F1C2_4B8D_4E19_9F06_2D5C8B1A3E47

#endif
