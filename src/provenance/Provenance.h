// Why a record is in the result of a query (--why), and why no record like another is
// (--why-not), answered as data over an evaluation that has run, for every front end: the
// command line, the shell and the browser page. docs/provenance.md defines both answers.
#ifndef RAEVAL_PROVENANCE_H
#define RAEVAL_PROVENANCE_H

#include "common/stdafx.h"
#include "core/Evaluation.h"
#include "provenance/Lineage.h"
#include "provenance/RecordPattern.h"
#include "table/Expression.h"

namespace QueryEvaluator_A7E3F1C2_4B8D_4E19_9F06_2D5C8B1A3E47
{

// At most this many records of the result are offered as the nearest to one that it lacks.
const size_t kNearestRecords = 3;
// At most this many rejections of a selection or a join are kept, with the count of them all.
const size_t kRejectionsKept = 10;

// Why a record is in the result.
struct SWhyAnswer
{
    // Whether the result holds the record; when not, only nearest is filled.
    bool inResult = false;
    // Every input record that takes part in some derivation of it (CLineage), by table in
    // load order, then by line.
    std::vector<SInputRecord> records;
    // By plan node (CPlan::IndexOf): the records of its table (CEvaluation::GetNodeTable) that
    // take part, ascending indices; empty where none does: the path through the plan.
    std::vector<std::vector<size_t>> nodeRecords;
    // By plan node: how many of the input records listed take part through it.
    std::vector<size_t> reached;
    // When the result lacks it: the result's records nearest to it, as printed: those with the
    // fewest fields other than its own and among them the fewest characters other, at most
    // kNearestRecords, in the result's order; none that shares no field with it, unless it has
    // one field and they differ in at most a third of its characters, and two at most.
    std::vector<std::string> nearest;
};

// One comparison of a condition, on one record, as it decided the condition.
struct SComparisonOutcome
{
    const CRelationalExpression* comparison = nullptr;
    bool holds = false;
    // The values it compared that came from columns, as "salary is 48000"; a column of the
    // other type than the comparison's adds how it was read: "name is 'Bob', read as 0".
    std::vector<std::string> values;
};

// A record that a selection's or a join's condition rejected, and why.
struct SRejection
{
    // The record as printed; for a join, the pair as one record of the product.
    std::string record;
    // The comparisons whose outcome decided the condition, left to right: for a false AND its
    // first false operand's, for a false OR both operands', for NOT its operand's.
    std::vector<SComparisonOutcome> comparisons;
};

// One place where the records that could have given a record of the pattern end.
struct SWhyNotCause
{
    enum EKind
    {
        DROPPED,  // node is the operation that dropped the last of them
        NO_MATCH  // node is an input table's node: no record of it could give one
    };
    EKind kind = DROPPED;
    size_t node = 0;
    // NO_MATCH: the input table, in load order, and the line of its header.
    size_t table = 0;
    int headerLine = 0;
    // NO_MATCH: what a record of the table would have to hold, as "name 'Bob'", by column.
    std::vector<std::string> lacking;
    // DROPPED: the input records that take part in the operand records that could have given
    // one (for a join, those of both operands).
    std::vector<SInputRecord> records;
    // DROPPED by a difference: the input records that take part in the right operand's records
    // equal to them.
    std::vector<SInputRecord> equalRight;
    // DROPPED by a selection or a join: how many operand records (for a join, pairs) the
    // condition rejected, and the first of them.
    size_t rejected = 0;
    std::vector<SRejection> rejections;
};

// Why no record of the result matches a pattern.
struct SWhyNotAnswer
{
    // The result's records that match it, by index; when there are any, causes is empty.
    std::vector<size_t> matching;
    // Each place where the last records that could have given one were dropped, or where an
    // input table has none, in the order of the query.
    std::vector<SWhyNotCause> causes;
};

// The evaluation must have run (CEvaluation::Run returned true) with its reading observed
// (SEvaluationSettings::observe), which gives the records' lines; record must fit the result
// (FitProblem). Throws only for want of memory.
SWhyAnswer ExplainWhy(const CEvaluation& evaluation, const SRecordPattern& record);
SWhyNotAnswer ExplainWhyNot(const CEvaluation& evaluation, const SRecordPattern& pattern);

// Where a table that the plan reads as an input was read: the file as reports name it, and the
// lines of its header and of its first record (0 when not known).
struct SInputPlace
{
    std::string file;
    int headerLine = 0;
    int firstRecordLine = 0;
};

// By table in load order (CQueryFile::GetTables), which is by input when the evaluation was
// planned over its own tables: where it read them, as its observed reading noted. The answers
// above hold these lines already.
std::vector<SInputPlace> InputPlacesOf(const CEvaluation& evaluation);
// The answer's lines set from places, one per input: for an evaluation whose tables other
// evaluations read (a session's), which its own reading knows nothing of.
void PlaceAnswer(SWhyAnswer& answer, const std::vector<SInputPlace>& places);
void PlaceAnswer(SWhyNotAnswer& answer, const std::vector<SInputPlace>& places);

// Why there is no answer, for every front end to word as its own report: the hints about the
// result's nearest records when a record asked about is not in it (none of the front end's own
// pointer to the other question), and the message for a pattern that a record of the result
// matches.
std::vector<std::string> NotInResultHints(const CTable& result, const SWhyAnswer& answer);
std::string InResultMessage(const CTable& result, const SRecordPattern& pattern,
                            const SWhyNotAnswer& answer);

// The text forms, as --why and --why-not write them (docs/provenance.md), of an answer about
// a record the result holds and about a pattern it matches none of; input records are named by
// places (one per input), or by the evaluation's own file.
void WriteWhy(std::ostream& out, const CEvaluation& evaluation, const SWhyAnswer& answer);
void WriteWhy(std::ostream& out, const CEvaluation& evaluation, const SWhyAnswer& answer,
              const std::vector<SInputPlace>& places);
void WriteWhyNot(std::ostream& out, const CEvaluation& evaluation, const SWhyNotAnswer& answer);
void WriteWhyNot(std::ostream& out, const CEvaluation& evaluation, const SWhyNotAnswer& answer,
                 const std::vector<SInputPlace>& places);

}  // namespace QueryEvaluator_A7E3F1C2_4B8D_4E19_9F06_2D5C8B1A3E47

#endif
