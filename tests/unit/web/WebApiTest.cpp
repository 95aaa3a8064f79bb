// What the playground page and the HTML report get of a run: the plan's nodes with their
// counts and tables, failures with their places, warnings, comparisons and SQL, each held up
// against the program's own modes on the same input.

#include <cstdio>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "RunRaeval.h"

#include "web/WebApi.h"

namespace
{

namespace QE = QueryEvaluator;

// A file holding text, removed again at the end of the test.
class CTempFile
{
public:
    explicit CTempFile(const std::string& text, const char* suffix = ".txt")
        : m_Name(testing::TempDir() + "raeval_webapi_" +
                 testing::UnitTest::GetInstance()->current_test_info()->name() + suffix)
    {
        std::ofstream(m_Name, std::ios::binary) << text;
    }
    ~CTempFile() { std::remove(m_Name.c_str()); }
    CTempFile(const CTempFile&) = delete;
    CTempFile& operator=(const CTempFile&) = delete;

    const std::string& Name() const { return m_Name; }

private:
    std::string m_Name;
};

const char kTables[] =
    "Emp(id int, name char(8), boss int)\n"
    "1, 'Ann', 0\n"
    "2, 'Bob', 1\n"
    "3, 'Cy', 1\n";

const char kSelfJoin[] =
    "project(select(product(Emp, rename(Emp, Boss(bid, bname, bboss))), EQ(boss, bid)), name, "
    "bname)";

std::string Input(const std::string& query)
{
    return query + "\n\n" + kTables;
}

// Each node as "kind name: received>produced/dropped", children before their parents.
std::vector<std::string> NodeLines(const QE::SEvaluation& evaluation)
{
    std::vector<std::string> lines;
    for (const QE::SShownNode& node : evaluation.nodes)
    {
        lines.push_back(
            std::string(node.kind) + " " + node.name + ": " + std::to_string(node.counts.received) +
            ">" + std::to_string(node.counts.produced) + "/" + std::to_string(node.counts.dropped));
    }
    return lines;
}

TEST(WebApiTest, ShowsEveryNodeWithItsCountsAndTable)
{
    const QE::SEvaluation evaluation = QE::EvaluateInput(Input(kSelfJoin), 100);
    ASSERT_FALSE(evaluation.failed) << evaluation.report;
    // The product that the join replaced is not among them: the root does not reach it.
    const std::vector<std::string> expected = {
        "table Emp: 3>3/0",
        "table Emp: 3>3/0",
        "rename Boss: 3>3/0",
        "join select(product(Emp,Boss),EQ(boss,bid)): 6>2/0",
        "project project(select(product(Emp,Boss),EQ(boss,bid)),name,bname): 2>2/0",
    };
    EXPECT_EQ(NodeLines(evaluation), expected);
    EXPECT_EQ(evaluation.root, 4u);
    const QE::SShownNode& join = evaluation.nodes[3];
    EXPECT_EQ(join.children, (std::vector<size_t>{0, 2}));
    EXPECT_EQ(join.condition, "EQ(boss,bid)");
    EXPECT_EQ(join.product, "product(Emp,Boss)");
    EXPECT_EQ(join.position.line, 1);
    EXPECT_EQ(join.position.column, 9);
    EXPECT_EQ(evaluation.nodes[0].input, 0);
    ASSERT_EQ(join.table.rows.size(), 2u);
    EXPECT_EQ(join.table.rows[0], (std::vector<std::string>{"2", "Bob", "1", "1", "Ann", "0"}));
    EXPECT_EQ(evaluation.result.name, evaluation.nodes[4].name);
    EXPECT_EQ(evaluation.result.rows,
              (std::vector<std::vector<std::string>>{{"Bob", "Ann"}, {"Cy", "Ann"}}));
    ASSERT_EQ(evaluation.tables.size(), 1u);
    EXPECT_EQ(evaluation.tables[0].columns[2].type, "int");
    EXPECT_EQ(evaluation.query, kSelfJoin);
}

// A table that a rename named earlier in the query reads the rename's node.
TEST(WebApiTest, ARenamedTablePointsAtItsRename)
{
    const QE::SEvaluation evaluation =
        QE::EvaluateInput(Input("union(rename(Emp, E(a)), minus(E, E))"), 100);
    ASSERT_FALSE(evaluation.failed) << evaluation.report;
    int renamed = 0;
    for (const QE::SShownNode& node : evaluation.nodes)
    {
        if (node.renamed >= 0)
        {
            ++renamed;
            EXPECT_EQ(node.input, -1);
            EXPECT_STREQ(evaluation.nodes[static_cast<size_t>(node.renamed)].kind, "rename");
            EXPECT_EQ(node.table.count, 3u);
        }
    }
    EXPECT_EQ(renamed, 2);
    const QE::SShownNode& minus = evaluation.nodes[evaluation.nodes.size() - 2];
    EXPECT_STREQ(minus.kind, "minus");
    EXPECT_EQ(minus.counts.dropped, 3u);
}

TEST(WebApiTest, ShowsTheFirstRowsOfALongTableWithItsCount)
{
    std::string input = "project(T, a)\n\nT(a int)\n";
    for (int i = 0; i < 50; ++i)
    {
        input += std::to_string(i) + "\n";
    }
    const QE::SEvaluation evaluation = QE::EvaluateInput(input, 7);
    ASSERT_FALSE(evaluation.failed);
    for (const QE::SShownTable* table : {&evaluation.tables[0], &evaluation.result})
    {
        EXPECT_EQ(table->count, 50u);
        ASSERT_EQ(table->rows.size(), 7u);
        EXPECT_EQ(table->rows[6][0], "6");
    }
    EXPECT_TRUE(QE::EvaluateInput(input, 0).result.rows.empty());
}

// A failure keeps what was read before it and gives the report and the located diagnostic of
// --explain.
TEST(WebApiTest, AFailureHasItsReportAndPlace)
{
    struct SCase
    {
        std::string input;
        const char* message;
        int line, column, length;
        size_t tables;
        const char* sourceLine;
    };
    const SCase cases[] = {
        {Input("project(Emp, salary)"), "Attribute 'salary' doesn't exist.", 1, 14, 6, 1,
         "project(Emp, salary)"},
        {"Emp\n\nEmp(id int, name char(3))\n1, 'Ann'\n2, 'Annabel'\n",
         "Value 'Annabel' doesn't fit into attribute 'name'.", 5, 4, 9, 0, "2, 'Annabel'"},
        {Input("selct(Emp, EQ(id, 1))"), "Table 'selct' doesn't exist.", 1, 1, 5, 1,
         "selct(Emp, EQ(id, 1))"},
    };
    for (const SCase& test : cases)
    {
        const QE::SEvaluation evaluation = QE::EvaluateInput(test.input, 100);
        ASSERT_TRUE(evaluation.failed) << test.message;
        EXPECT_FALSE(evaluation.evaluated);
        EXPECT_TRUE(evaluation.nodes.empty());
        EXPECT_NE(evaluation.report.find(std::string("Message:\t") + test.message + "\n"),
                  std::string::npos)
            << evaluation.report;
        const QE::SDiagnostic& diagnostic = evaluation.error.diagnostic;
        EXPECT_EQ(diagnostic.message, test.message);
        EXPECT_EQ(diagnostic.span.position.line, test.line) << test.message;
        EXPECT_EQ(diagnostic.span.position.column, test.column) << test.message;
        EXPECT_EQ(diagnostic.span.length, static_cast<size_t>(test.length)) << test.message;
        EXPECT_FALSE(diagnostic.hints.empty()) << test.message;
        EXPECT_EQ(evaluation.error.sourceLine, test.sourceLine);
        EXPECT_EQ(evaluation.tables.size(), test.tables) << test.message;
    }
}

// The warnings are those of --check on the same file, at the same places.
TEST(WebApiTest, WarnsAsCheckDoes)
{
    const std::string input =
        "project(product(Emp, select(Emp, GT(id, 1-0))), name)\n\nEmp(id int, name char(8), "
        "boss int)\n1, 'Ann', 2-0\n2, 'Bob', '1x'\n3, 'Cy'\n\nUnused(a int)\n";
    CTempFile file(input);
    std::ostringstream check, err;
    RunRaeval({"--check", file.Name()}, check, err);
    std::vector<std::string> expected;
    std::istringstream lines(check.str());
    for (std::string line; std::getline(lines, line);)
    {
        if (line.find(": warning: ") != std::string::npos)
        {
            expected.push_back(line.substr(file.Name().size() + 1));
        }
    }
    const QE::SEvaluation evaluation = QE::EvaluateInput(input, 100);
    std::vector<std::string> shown;
    for (const QE::SShownDiagnostic& warning : evaluation.warnings)
    {
        const QE::SDiagnostic& diagnostic = warning.diagnostic;
        EXPECT_EQ(diagnostic.severity, QE::SDiagnostic::WARNING);
        shown.push_back(std::to_string(diagnostic.span.position.line) + ":" +
                        std::to_string(diagnostic.span.position.column) +
                        ": warning: " + diagnostic.message);
    }
    EXPECT_GE(expected.size(), 4u);
    EXPECT_EQ(shown, expected);
    EXPECT_FALSE(evaluation.failed);
}

TEST(WebApiTest, ComparesAsCompareDoes)
{
    struct SCase
    {
        const char* reference;
        const char* answer;
        bool bag;
        QE::SComparison::EVerdict verdict;
        const char* summaryStart;
    };
    const SCase cases[] = {
        {"project(Emp, name)", "project(Emp, name)", false, QE::SComparison::NO_COUNTEREXAMPLE,
         "Equal on the given tables: both results hold the same 3 records.\nNo counterexample"},
        {"project(Emp, name)", "project(select(Emp, GT(id, 1)), name)", false,
         QE::SComparison::DIFFERENT, "Different on the given tables: 1 record missing, 0 records"},
        {"project(Emp, name)", "project(Emp, id)", false, QE::SComparison::NOT_COMPARABLE,
         "Not comparable"},
        {"project(Emp, name)", "project(select(Emp, LT(id, 4)), name)", false,
         QE::SComparison::COUNTEREXAMPLE, "Equal on the given tables"},
        {"project(Emp, boss)", "project(select(Emp, GT(boss, 0)), boss)", true,
         QE::SComparison::DIFFERENT, "Different on the given tables: 1 record missing"},
        {"project(Emp, name)", "project(Emp, nme)", false, QE::SComparison::FAILED,
         "The answer cannot be evaluated."},
    };
    for (const SCase& test : cases)
    {
        const QE::SComparison comparison =
            QE::CompareInputs(Input(test.reference), Input(test.answer), test.bag, 0.3, 100);
        EXPECT_EQ(comparison.verdict, test.verdict) << test.answer << "\n" << comparison.summary;
        EXPECT_EQ(comparison.summary.compare(0, strlen(test.summaryStart), test.summaryStart), 0)
            << comparison.summary;
    }
}

// The counterexample is an input on which the answer gives the result shown, and the
// reference another.
TEST(WebApiTest, ACounterexampleReproduces)
{
    const QE::SComparison comparison = QE::CompareInputs(
        Input("project(Emp, name)"), Input("project(select(Emp, LT(id, 4)), name)"), false, 1, 100);
    ASSERT_EQ(comparison.verdict, QE::SComparison::COUNTEREXAMPLE) << comparison.summary;
    ASSERT_EQ(comparison.tables.size(), 1u);
    EXPECT_EQ(comparison.missing.count + comparison.extra.count, 1u);
    const QE::SEvaluation answer = QE::EvaluateInput(comparison.input, 100);
    ASSERT_FALSE(answer.failed) << comparison.input;
    EXPECT_EQ(answer.result.rows, comparison.answer.rows);
    EXPECT_EQ(answer.tables[0].rows, comparison.tables[0].rows);
    const std::string reference =
        "project(Emp, name)" + comparison.input.substr(comparison.input.find("\n\n"));
    EXPECT_EQ(QE::EvaluateInput(reference, 100).result.rows, comparison.reference.rows);
}

TEST(WebApiTest, ComparisonOfAnAnswerForOtherTablesMakesNoSearch)
{
    const QE::SComparison comparison = QE::CompareInputs(
        Input("project(Emp, id)"), "project(U, a)\n\nU(a int)\n1\n2\n3\n", false, 0.3, 100);
    EXPECT_EQ(comparison.verdict, QE::SComparison::NO_SEARCH) << comparison.summary;
}

// Each dialect's script and query are what --sql writes for the same file.
TEST(WebApiTest, WritesTheScriptsOfSql)
{
    const std::string input = Input(kSelfJoin);
    CTempFile file(input);
    const QE::SSqlScripts scripts = QE::WriteSqlScripts(input);
    ASSERT_FALSE(scripts.failed);
    const std::pair<const char*, QE::ESqlDialect> dialects[] = {
        {"sqlite", QE::SQL_DIALECT_SQLITE},
        {"postgresql", QE::SQL_DIALECT_POSTGRESQL},
        {"duckdb", QE::SQL_DIALECT_DUCKDB}};
    ASSERT_EQ(scripts.scripts.size(), 3u);
    for (size_t i = 0; i < 3; ++i)
    {
        EXPECT_EQ(scripts.scripts[i].dialect, dialects[i].first);
        for (bool queryOnly : {false, true})
        {
            std::ostringstream out, err;
            std::vector<std::string> arguments = {"--sql", "--dialect", dialects[i].first};
            if (queryOnly)
            {
                arguments.push_back("--sql-query-only");
            }
            arguments.push_back(file.Name());
            RunRaeval(arguments, out, err);
            EXPECT_EQ(queryOnly ? scripts.scripts[i].query : scripts.scripts[i].script, out.str());
        }
    }
    const QE::SSqlScripts failed = QE::WriteSqlScripts(Input("project(Emps, name)"));
    EXPECT_TRUE(failed.failed);
    EXPECT_TRUE(failed.scripts.empty());
    EXPECT_EQ(failed.error.diagnostic.message, "Table 'Emps' doesn't exist.");
}

// What the program writes with the file's name where the page writes "input".
std::string AsPageNamesIt(std::string text, const std::string& file)
{
    for (size_t at = 0; (at = text.find(file + ":", at)) != std::string::npos;)
    {
        text.replace(at, file.size(), "input");
    }
    return text;
}

// Each record of the self-join's result: the answer of --why, and the path by node as shown,
// the result's node holding that record alone.
TEST(WebApiTest, AnswersWhyAsWhyDoes)
{
    const std::string input = Input(kSelfJoin);
    CTempFile file(input);
    const QE::SEvaluation shown = QE::EvaluateInput(input, 100);
    ASSERT_EQ(shown.result.count, 2u);
    for (size_t row = 0; row < shown.result.count; ++row)
    {
        const QE::SShownWhy why = QE::ExplainWhyInput(input, row);
        ASSERT_FALSE(why.failed);
        ASSERT_EQ(why.problem, "");
        std::ostringstream out, err;
        ASSERT_EQ(RunRaeval({"--why", why.record, file.Name()}, out, err), 0) << err.str();
        EXPECT_EQ(why.text, AsPageNamesIt(out.str(), file.Name()));
        ASSERT_EQ(why.nodeRecords.size(), shown.nodes.size());
        EXPECT_EQ(why.nodeRecords[shown.root], std::vector<size_t>{row});
        // The input table's two nodes (Emp, and Emp under its new name) hold together the
        // input records listed.
        std::set<size_t> listed, onNodes;
        for (const QE::SShownInputRecord& record : why.inputs)
        {
            EXPECT_EQ(record.line, static_cast<int>(record.record) + 4);
            listed.insert(record.record);
        }
        for (size_t node = 0; node < shown.nodes.size(); ++node)
        {
            if (shown.nodes[node].input == 0)
            {
                onNodes.insert(why.nodeRecords[node].begin(), why.nodeRecords[node].end());
            }
        }
        EXPECT_EQ(onNodes, listed);
        EXPECT_EQ(listed.size(), 2u);
    }
    const QE::SShownWhy beyond = QE::ExplainWhyInput(input, 2);
    EXPECT_EQ(beyond.problem,
              "the result project(select(product(Emp,Boss),EQ(boss,bid)),name,bname) holds 2 "
              "records, and the one asked about is not among them");
    EXPECT_TRUE(beyond.text.empty());
    const QE::SShownWhy failed = QE::ExplainWhyInput(Input("project(Emps, name)"), 0);
    EXPECT_TRUE(failed.failed);
    EXPECT_EQ(failed.error.diagnostic.message, "Table 'Emps' doesn't exist.");
}

// Patterns that the self-join drops, that no input record holds, and those that --why-not
// refuses: the page gets its answer, or the line it writes after "raeval: ".
TEST(WebApiTest, AnswersWhyNotAsWhyNotDoes)
{
    const std::string input = Input(kSelfJoin);
    CTempFile file(input);
    const struct
    {
        const char* pattern;
        int exit;
        bool dropped;  // the first cause: dropped by an operation, or no input record holds it
    } cases[] = {
        {"'Ann',_", 0, true},   // her boss 0 is nobody's id
        {"'Zed',_", 0, false},  // no employee is called Zed
        {"_,'Cy'", 0, true},    // nobody's boss is 3
        {"'Bob',_", 1, false},  // the result holds 'Bob','Ann'
        {"'Bob'", 2, false},    // one field for two columns
        {"'Bob,_", 2, false},   // a text not closed
    };
    for (const auto& test : cases)
    {
        const QE::SShownWhyNot whyNot = QE::ExplainWhyNotInput(input, test.pattern);
        std::ostringstream out, err;
        EXPECT_EQ(RunRaeval({"--why-not", test.pattern, file.Name()}, out, err), test.exit)
            << test.pattern;
        ASSERT_FALSE(whyNot.failed);
        if (test.exit != 0)
        {
            const std::string line = err.str().substr(0, err.str().find('\n'));
            ASSERT_NE(whyNot.problem, "") << test.pattern;
            ASSERT_GE(line.size(), whyNot.problem.size()) << test.pattern;
            EXPECT_EQ(line.substr(line.size() - whyNot.problem.size()), whyNot.problem)
                << test.pattern;
            EXPECT_TRUE(whyNot.causes.empty());
            continue;
        }
        EXPECT_EQ(whyNot.problem, "") << test.pattern;
        EXPECT_EQ(whyNot.text, AsPageNamesIt(out.str(), file.Name())) << test.pattern;
        ASSERT_FALSE(whyNot.causes.empty()) << test.pattern;
        EXPECT_EQ(whyNot.causes[0].dropped, test.dropped) << test.pattern;
    }
    // The join is the node that the answer names, with Ann and every record of the renamed copy.
    const QE::SEvaluation shown = QE::EvaluateInput(input, 0);
    const QE::SShownWhyNot ann = QE::ExplainWhyNotInput(input, "'Ann',_");
    ASSERT_EQ(ann.causes.size(), 1u);
    EXPECT_STREQ(shown.nodes[ann.causes[0].node].kind, "join");
    EXPECT_EQ(ann.causes[0].inputs.size(), 3u);
}

}  // namespace
