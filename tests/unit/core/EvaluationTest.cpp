// What an evaluation keeps as data for diagnostics: the span and context of the error that
// ended it, and, when its reading was observed, what the loader read leniently and where the
// query wrote its comparisons.

#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/Evaluation.h"

namespace
{

using QueryEvaluator::CEvaluation;
using QueryEvaluator::SEvaluationSettings;
using QueryEvaluator::SLoadNote;
using QueryEvaluator::SSourcePosition;

// Where an evaluation ended: in the table section, in the query, or not at all.
enum EPhase
{
    NONE,
    LOAD,
    QUERY
};

std::string Place(const SSourcePosition& position)
{
    return std::to_string(position.line) + ":" + std::to_string(position.column);
}

// Reads the text as a file and builds its plan; the phase of the error, if any.
EPhase ReadAll(CEvaluation& evaluation, const std::string& text)
{
    std::istringstream input(text);
    if (evaluation.Read(input) && evaluation.Plan())
    {
        return NONE;
    }
    return evaluation.GetFile().IsRead() ? QUERY : LOAD;
}

CEvaluation Observed()
{
    SEvaluationSettings settings;
    settings.observe = true;
    return CEvaluation("in.txt", settings);
}

const char kTables[] = "\n\nT(a int, s char(3))\n1, 'x'\n\nU(b int)\n2\n";

// The span that an error concerns: the lexeme where it was seen, the end of the input, the
// header of a table too large, or the keyword of a form whose operands do not fit together.
TEST(EvaluationTest, ErrorIsPlacedWhereItWasSeen)
{
    struct SCase
    {
        std::string input;
        EPhase phase;
        const char* place;
        size_t length;
    };
    const SCase cases[] = {
        {"T\n\nT(a int)\n1\n22222222222\n", LOAD, "5:1", 11},
        {"T\n\nT(a int, s char(2))\n1, 'abc'\n", LOAD, "4:4", 5},
        {"T\n\nT(s char(-1))\n", LOAD, "3:10", 2},
        {"T\n\nT x int)\n", LOAD, "3:3", 1},
        {"T\n\nT(a int", LOAD, "3:8", 0},
        {"T\n\nT(a int\n", LOAD, "3:8", 0},
        {"T\n\nT(a int, s char(2147483640), t char(9))\n", LOAD, "3:1", 1},
        {std::string("project(T,\n  a, x)") + kTables, QUERY, "2:6", 1},
        {std::string("select(T, EQ(a, 1)") + kTables, QUERY, "1:19", 0},
        {std::string("union(T,\n U)") + kTables, QUERY, "1:1", 5},
        {std::string("select(T, EQ(s, 'x y'") + kTables, QUERY, "1:22", 0},
        {std::string("project(T,\n  a") + kTables, QUERY, "2:4", 0},
        {std::string("select(T, EQ(a, x") + kTables, QUERY, "1:17", 1},
        {std::string("   ") + kTables, QUERY, "1:1", 0},
        {std::string("Tab\nle") + kTables, QUERY, "1:1", 5},
        {std::string("select(T, EQ(a, 1))") + kTables, NONE, "0:0", 0},
    };
    for (const SCase& test : cases)
    {
        CEvaluation evaluation("in.txt", SEvaluationSettings());
        EXPECT_EQ(ReadAll(evaluation, test.input), test.phase) << test.input;
        const Common::Exception* error = evaluation.GetError();
        const QueryEvaluator::SSourceSpan span =
            error != nullptr ? error->GetSpan() : QueryEvaluator::SSourceSpan();
        EXPECT_EQ(Place(span.position), test.place) << test.input;
        EXPECT_EQ(span.length, test.length) << test.input;
        EXPECT_EQ(span.file, error != nullptr ? "in.txt" : "") << test.input;
    }
}

// The context of a query's error: the columns that a name was looked up in, the operands of a
// form, and the table names that the query could have meant.
TEST(EvaluationTest, QueryErrorKeepsWhatTheParserKnew)
{
    CEvaluation missing("in.txt", SEvaluationSettings());
    ReadAll(missing, std::string("project(rename(U, V(c)), c, d)") + kTables);
    ASSERT_NE(missing.GetError(), nullptr);
    const QueryEvaluator::SErrorContext& context = missing.GetError()->GetContext();
    ASSERT_EQ(context.schemas.size(), 1u);
    EXPECT_EQ(context.schemas[0].name, "V");
    EXPECT_EQ(context.schemas[0].columns, (std::vector<std::string>{"c"}));
    EXPECT_FALSE(context.operand);

    CEvaluation table("in.txt", SEvaluationSettings());
    ReadAll(table, std::string("union(rename(U, V(c)), W)") + kTables);
    ASSERT_NE(table.GetError(), nullptr);
    EXPECT_EQ(table.GetError()->GetContext().names, (std::vector<std::string>{"T", "U", "V"}));

    CEvaluation operand("in.txt", SEvaluationSettings());
    ReadAll(operand, std::string("select(T, EQ(s, Ann))") + kTables);
    ASSERT_NE(operand.GetError(), nullptr);
    EXPECT_TRUE(operand.GetError()->GetContext().operand);

    CEvaluation incompatible("in.txt", SEvaluationSettings());
    ReadAll(incompatible, std::string("minus(U, T)") + kTables);
    ASSERT_NE(incompatible.GetError(), nullptr);
    const QueryEvaluator::SErrorContext& operands = incompatible.GetError()->GetContext();
    ASSERT_EQ(operands.schemas.size(), 2u);
    EXPECT_EQ(operands.schemas[0].name, "U");
    EXPECT_EQ(operands.schemas[1].name, "T");
    EXPECT_EQ(operands.schemas[1].columnList, "a int, s char(3)");
}

std::string Notes(const CEvaluation& evaluation)
{
    static const char* const kKinds[] = {"number", "fewer", "more", "after"};
    std::string notes;
    for (const SLoadNote& note : evaluation.GetNotes()->notes)
    {
        notes += std::string(kKinds[note.kind]) + "@" + Place(note.span.position) + " " +
                 std::to_string(note.table) + "." + std::to_string(note.column) + " [" +
                 note.lexeme.text + "]\n";
    }
    return notes;
}

// An observed evaluation notes every read that a run lets pass, with one thread or two; one
// not observed keeps nothing of them.
TEST(EvaluationTest, ObservedReadingNotesWhatARunLetsPass)
{
    const std::string text =
        "T\n\nT(a int, s char(9), b int)\n"
        "1, 'x', 2\n"       // exact
        "3-1, '7x', 'x'\n"  // a number with more, a text in an int column
        "4, 'y'\n"          // one field missing
        "5, 'z', 6, 7\n"    // one surplus
        "7, 'w',\n"         // a trailing comma: the last field empty
        "8, 'v', -\n"       // a sign alone is no number
        "\nU(c int)\n9\n\n# not read\nnor this\n";
    for (int threads : {1, 2})
    {
        SEvaluationSettings settings;
        settings.observe = true;
        settings.execution = QueryEvaluator::CExecution(threads);
        CEvaluation evaluation("in.txt", settings);
        ReadAll(evaluation, text);
        EXPECT_EQ(Notes(evaluation),
                  "number@5:1 0.0 [3-1]\n"
                  "number@5:12 0.2 [x]\n"
                  "fewer@6:7 0.2 []\n"
                  "more@7:12 0.3 [7]\n"
                  "number@9:9 0.2 [-]\n");
        const auto& notes = *evaluation.GetNotes();
        ASSERT_EQ(notes.tables.size(), 2u);
        EXPECT_EQ(Place(notes.tables[0].position), "3:1");
        EXPECT_EQ(Place(notes.tables[1].position), "11:1");
        EXPECT_EQ(Place(notes.stop.position), "14:1");
        EXPECT_EQ(notes.stopLexeme.text, "#");
        EXPECT_EQ(notes.lastLine, 15);
    }

    CEvaluation plain("in.txt", SEvaluationSettings());
    ReadAll(plain, text);
    EXPECT_EQ(plain.GetNotes(), nullptr);
    EXPECT_EQ(plain.GetFile().GetTables().size(), 2u);
}

// Each record's line, from its table's first record line and its index, whichever way the line
// was read: the fast reader of plain lines (two threads) or lexeme by lexeme. Each record's
// first field holds its own line number.
TEST(EvaluationTest, ObservedReadingPlacesEveryRecordOnItsLine)
{
    std::string text = "T\n\nT(a int,\n  s char(9))  remark\n";  // a header over two lines
    int line = 5;
    // Plain, a surplus field, a missing one, blanks, a CRLF line end, a number with more.
    for (const char* rest : {", 'x'", ", 'y', 'surplus'", "", "  , 'z'", ",'w'\r", "-, 'v'"})
    {
        text += std::to_string(line++) + rest + "\n";
    }
    text += "\n\nU(a int, b int)\n";
    line += 3;
    for (int i = 0; i < 3000; ++i)  // plain lines, more than the fast reader's first window
    {
        text += std::to_string(line++) + ", 1\n";
    }
    text += std::to_string(line) + ", 'odd'\n" + std::to_string(line + 1) + ", 2";
    line += 2;
    text += "\n\nV(a int)\n\nW(a int)\r\n";  // a table without records, a CRLF header
    line += 4;
    text += std::to_string(line) + "\r\n";
    for (int threads : {1, 2})
    {
        SEvaluationSettings settings;
        settings.observe = true;
        settings.execution = QueryEvaluator::CExecution(threads);
        CEvaluation evaluation("in.txt", settings);
        ASSERT_EQ(ReadAll(evaluation, text), NONE);
        const std::vector<QueryEvaluator::CTable*>& tables = evaluation.GetFile().GetTables();
        const std::vector<int>& first = evaluation.GetNotes()->recordLines;
        ASSERT_EQ(first.size(), tables.size());
        EXPECT_EQ(tables[0]->GetRecordCount(), 6u);
        EXPECT_EQ(tables[1]->GetRecordCount(), 3002u);
        EXPECT_EQ(tables[2]->GetRecordCount(), 0u);
        EXPECT_EQ(tables[3]->GetRecordCount(), 1u);
        for (size_t t = 0; t < tables.size(); ++t)
        {
            const QueryEvaluator::CAttribute* number = tables[t]->GetAttribute(0);
            const std::vector<char*>& records = tables[t]->GetRecords();
            for (size_t i = 0; i < records.size(); ++i)
            {
                ASSERT_EQ(number->GetIntValue(records[i]), first[t] + static_cast<int>(i))
                    << "table " << t << ", record " << i << ", threads " << threads;
            }
        }
    }
}

TEST(EvaluationTest, ComparisonsAndTextAfterTheQueryArePlaced)
{
    CEvaluation evaluation = Observed();
    ASSERT_EQ(ReadAll(evaluation,
                      std::string("select(T,\n  AND(EQ(a, 3-1),\n  LT(s, 'x y'))) U") + kTables),
              NONE);
    const auto& comparisons = evaluation.GetNotes()->comparisons;
    ASSERT_EQ(comparisons.size(), 2u);
    EXPECT_EQ(comparisons[0].keyword.text, "EQ");
    EXPECT_EQ(Place(comparisons[0].keyword.span.position), "2:7");
    EXPECT_EQ(comparisons[0].operands[1].text, "3-1");
    EXPECT_EQ(Place(comparisons[0].operands[1].span.position), "2:13");
    EXPECT_EQ(Place(comparisons[1].operands[1].span.position), "3:9");
    EXPECT_EQ(comparisons[1].operands[1].span.length, 5u);
    EXPECT_EQ(comparisons[1].source->GetName(), "T");
    const QueryEvaluator::SWritten& after = evaluation.GetFile().GetTextAfterQuery();
    EXPECT_EQ(after.text, "U");
    EXPECT_EQ(Place(after.span.position), "3:18");
    // The file offset of the text after the query, past three line ends.
    EXPECT_EQ(after.span.offset, 9u + 1 + 17 + 1 + 17);
}

}  // namespace
