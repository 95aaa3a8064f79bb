// What reading a file keeps for diagnostics: where an error was seen, what the loader read
// leniently, and where the query wrote its comparisons.

#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/QueryFile.h"

namespace
{

using QueryEvaluator::CQueryFile;
using QueryEvaluator::SLoadNote;
using QueryEvaluator::SReadFault;
using QueryEvaluator::SSourcePosition;
using QueryEvaluator::SWritten;

std::string Place(const SSourcePosition& position)
{
    return std::to_string(position.line) + ":" + std::to_string(position.column);
}

// Reads the text as a file and builds its plan; the phase of the error, if any.
SReadFault::EPhase ReadAll(CQueryFile& file, const std::string& text)
{
    std::istringstream input(text);
    try
    {
        file.Read(input);
        file.BuildPlan();
    }
    catch (const Common::Exception&)
    {
    }
    return file.GetFault().phase;
}

const char kTables[] = "\n\nT(a int, s char(3))\n1, 'x'\n\nU(b int)\n2\n";

// The place that a report concerns: the lexeme where it was seen, the end of the input, the
// header of a table too large, or the keyword of a form whose operands do not fit together.
TEST(QueryFileTest, FaultIsPlacedWhereTheErrorWasSeen)
{
    struct SCase
    {
        std::string input;
        SReadFault::EPhase phase;
        const char* place;
        int length;
    };
    const SCase cases[] = {
        {"T\n\nT(a int)\n1\n22222222222\n", SReadFault::LOAD, "5:1", 11},
        {"T\n\nT(a int, s char(2))\n1, 'abc'\n", SReadFault::LOAD, "4:4", 5},
        {"T\n\nT(s char(-1))\n", SReadFault::LOAD, "3:10", 2},
        {"T\n\nT x int)\n", SReadFault::LOAD, "3:3", 1},
        {"T\n\nT(a int", SReadFault::LOAD, "3:8", 0},
        {"T\n\nT(a int\n", SReadFault::LOAD, "3:8", 0},
        {"T\n\nT(a int, s char(2147483640), t char(9))\n", SReadFault::LOAD, "3:1", 1},
        {std::string("project(T,\n  a, x)") + kTables, SReadFault::QUERY, "2:6", 1},
        {std::string("select(T, EQ(a, 1)") + kTables, SReadFault::QUERY, "1:19", 0},
        {std::string("union(T,\n U)") + kTables, SReadFault::QUERY, "1:1", 5},
        {std::string("select(T, EQ(s, 'x y'") + kTables, SReadFault::QUERY, "1:22", 0},
        {std::string("project(T,\n  a") + kTables, SReadFault::QUERY, "2:4", 0},
        {std::string("select(T, EQ(a, x") + kTables, SReadFault::QUERY, "1:17", 1},
        {std::string("   ") + kTables, SReadFault::QUERY, "1:1", 0},
        {std::string("Tab\nle") + kTables, SReadFault::QUERY, "1:1", 5},
        {std::string("select(T, EQ(a, 1))") + kTables, SReadFault::NONE, "0:0", 0},
    };
    for (const SCase& test : cases)
    {
        CQueryFile file;
        EXPECT_EQ(ReadAll(file, test.input), test.phase) << test.input;
        const SWritten& place = file.GetFault().place;
        EXPECT_EQ(Place(place.position), test.place) << test.input;
        EXPECT_EQ(place.length, test.length) << test.input;
    }
}

// The context of a query's fault: the columns that a name was looked up in, the operands of a
// form, and the table names that the query could have meant.
TEST(QueryFileTest, QueryFaultKeepsWhatTheParserKnew)
{
    CQueryFile missing;
    ReadAll(missing, std::string("project(rename(U, V(c)), c, d)") + kTables);
    ASSERT_NE(missing.GetFault().parse.columnsOf, nullptr);
    EXPECT_EQ(missing.GetFault().parse.columnsOf->GetName(), "V");
    EXPECT_FALSE(missing.GetFault().parse.operand);
    EXPECT_EQ(missing.GetFault().tableNames, (std::vector<std::string>{"T", "U", "V"}));

    CQueryFile operand;
    ReadAll(operand, std::string("select(T, EQ(s, Ann))") + kTables);
    EXPECT_TRUE(operand.GetFault().parse.operand);

    CQueryFile incompatible;
    ReadAll(incompatible, std::string("minus(U, T)") + kTables);
    ASSERT_NE(incompatible.GetFault().parse.operands[1], nullptr);
    EXPECT_EQ(incompatible.GetFault().parse.operands[0]->GetName(), "U");
    EXPECT_EQ(incompatible.GetFault().parse.operands[1]->GetName(), "T");
}

std::string Notes(const CQueryFile& file)
{
    static const char* const kKinds[] = {"number", "fewer", "more", "after"};
    std::string notes;
    for (const SLoadNote& note : file.GetLoadNotes().notes)
    {
        notes += std::string(kKinds[note.kind]) + "@" + Place(note.position) + " " +
                 std::to_string(note.table) + "." + std::to_string(note.column) + " [" +
                 note.lexeme.text + "|" + note.field + "]\n";
    }
    return notes;
}

// A lenient load notes every read that a run lets pass; without lenient notes only the
// tables' places and the stop are kept.
TEST(QueryFileTest, LenientLoadNotesWhatARunLetsPass)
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
    CQueryFile file;
    file.SetLenientNotes(true);
    ReadAll(file, text);
    EXPECT_EQ(Notes(file),
              "number@5:1 0.0 [3-1|3-1]\n"
              "number@5:12 0.2 [x|x]\n"
              "fewer@6:7 0.2 [|]\n"
              "more@7:12 0.3 [7|6]\n"
              "number@9:9 0.2 [-|-]\n");
    const auto& notes = file.GetLoadNotes();
    ASSERT_EQ(notes.tables.size(), 2u);
    EXPECT_EQ(Place(notes.tables[0]), "3:1");
    EXPECT_EQ(Place(notes.tables[1]), "11:1");
    EXPECT_EQ(Place(notes.stop), "14:1");
    EXPECT_EQ(notes.stopLexeme.text, "#");
    EXPECT_EQ(notes.lastLine, 15);

    CQueryFile plain;
    ReadAll(plain, text);
    EXPECT_EQ(Notes(plain), "");
    EXPECT_EQ(plain.GetLoadNotes().tables.size(), 2u);
    EXPECT_EQ(Place(plain.GetLoadNotes().stop), "14:1");
    EXPECT_EQ(plain.GetLoadNotes().lastLine, 0);
}

TEST(QueryFileTest, ComparisonsAndTextAfterTheQueryArePlaced)
{
    CQueryFile file;
    ReadAll(file, std::string("select(T,\n  AND(EQ(a, 3-1),\n  LT(s, 'x y'))) U") + kTables);
    ASSERT_EQ(file.GetFault().phase, SReadFault::NONE);
    const auto& comparisons = file.GetPlan().GetComparisonSources();
    ASSERT_EQ(comparisons.size(), 2u);
    EXPECT_EQ(comparisons[0].keyword.text, "EQ");
    EXPECT_EQ(Place(comparisons[0].keyword.position), "2:7");
    EXPECT_EQ(comparisons[0].operands[1].text, "3-1");
    EXPECT_EQ(Place(comparisons[0].operands[1].position), "2:13");
    EXPECT_EQ(Place(comparisons[1].operands[1].position), "3:9");
    EXPECT_EQ(comparisons[1].operands[1].length, 5);
    EXPECT_EQ(comparisons[1].source->GetName(), "T");
    EXPECT_EQ(file.GetTextAfterQuery().text, "U");
    EXPECT_EQ(Place(file.GetTextAfterQuery().position), "3:18");
}

}  // namespace
