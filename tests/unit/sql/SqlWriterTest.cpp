// The SQL writer's names and the parts of its script that the engine test does not reach:
// identifiers that engines would confuse, and the shape of the script around the query.

#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "plan/QueryFile.h"
#include "sql/SqlNames.h"
#include "sql/SqlWriter.h"

namespace
{

using QueryEvaluator::CQueryFile;
using QueryEvaluator::CSqlNames;
using QueryEvaluator::CSqlWriter;
using QueryEvaluator::ESqlDialect;

const ESqlDialect kDialects[] = {QueryEvaluator::SQL_DIALECT_SQLITE,
                                 QueryEvaluator::SQL_DIALECT_POSTGRESQL,
                                 QueryEvaluator::SQL_DIALECT_DUCKDB};

size_t Count(const std::string& text, const std::string& part)
{
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
    {
        ++count;
    }
    return count;
}

// The script, or with queryOnly the query alone, of an input file's text.
std::string Sql(const std::string& input, ESqlDialect dialect, bool queryOnly = false)
{
    std::istringstream stream(input);
    CQueryFile file;
    file.Read(stream);
    file.BuildPlan();
    CSqlWriter writer(file.GetPlan(), file.GetInputs(), dialect);
    std::ostringstream out;
    if (queryOnly)
    {
        writer.WriteQuery(out);
    }
    else
    {
        writer.WriteScript(out);
    }
    return out.str();
}

TEST(SqlNamesTest, NamesStayApartWhereEnginesFoldCaseOrCutThem)
{
    struct SCase
    {
        const char* name;
        const char* identifier;
    };
    const std::string longName(70, 'x');
    // 55 letters and a two-byte character that a cut at 56 bytes would split.
    const std::string longUtf8 = std::string(55, 'y') + "\xc3\xa9";
    const SCase kCases[] = {
        {"a", "a"},
        {"A", "A_2"},  // SQLite and DuckDB take A for a
        {"a", "a_3"},  // a_2 is A_2 to them
        {"a_2", "a_2_2"},
        {"", "_"},         // an empty name is no identifier
        {"x\"y", "x\"y"},  // quoted later
        {longName.c_str(), nullptr},
        {longUtf8.c_str(), nullptr},
    };
    CSqlNames names;
    for (const SCase& c : kCases)
    {
        const std::string identifier = names.Add(c.name);
        if (c.identifier != nullptr)
        {
            EXPECT_EQ(identifier, c.identifier) << c.name;
        }
    }
    EXPECT_EQ(CSqlNames::Shorten(longName), std::string(CSqlNames::kMaxLength, 'x'));
    EXPECT_EQ(CSqlNames::Shorten(longUtf8), std::string(55, 'y'));
    EXPECT_EQ(names.Add(longName), std::string(CSqlNames::kMaxLength, 'x') + "_2");
}

TEST(SqlNamesTest, QuotingAndComments)
{
    EXPECT_EQ(QueryEvaluator::QuoteIdentifier("x\"y"), "\"x\"\"y\"");
    EXPECT_EQ(QueryEvaluator::QuoteText("it's"), "'it''s'");
    EXPECT_EQ(QueryEvaluator::QuoteText("a\nb\xff"), "'a\nb\xff'");
    EXPECT_EQ(QueryEvaluator::CommentText("a\nb\xff"), "a?b?");
    EXPECT_EQ(QueryEvaluator::CommentText("abcdef", 3), "abc...");
}

TEST(SqlWriterTest, RecordsGoInBatchesNumberedInInputOrder)
{
    std::string input = "T\n\nT(x int, s char(2))\n";
    const size_t count = 2 * CSqlWriter::kRowsPerInsert + 1;
    for (size_t i = 0; i < count; ++i)
    {
        input += std::to_string(i) + ", 'v'\n";
    }
    const std::string sql = Sql(input, QueryEvaluator::SQL_DIALECT_SQLITE);
    EXPECT_EQ(Count(sql, "INSERT INTO \"T\" (\"x\", \"s\", \"_ord\") VALUES\n"), 3u);
    const size_t batch = CSqlWriter::kRowsPerInsert;
    EXPECT_NE(sql.find("\n(" + std::to_string(batch - 1) + ", 'v', " + std::to_string(batch) +
                       ");\nINSERT"),
              std::string::npos);
    EXPECT_NE(sql.find("\n(" + std::to_string(count - 1) + ", 'v', " + std::to_string(count) +
                       ");\nCOMMIT;\n"),
              std::string::npos);
    EXPECT_EQ(Count(sql, ");\n"), 4u);  // the CREATE and the three INSERTs
}

TEST(SqlWriterTest, OnlyTheTableTheQueryFindsIsCreated)
{
    const std::string sql =
        Sql("T\n\nT(x int)\n1\n\nt(y int)\n2\n\nT(z int)\n3\n", QueryEvaluator::SQL_DIALECT_SQLITE);
    EXPECT_EQ(Count(sql, "CREATE TABLE"), 2u);
    EXPECT_NE(sql.find("CREATE TABLE \"t\" (\"y\""), std::string::npos);
    EXPECT_NE(sql.find("CREATE TABLE \"T_2\" (\"z\""), std::string::npos);  // t took the name
    EXPECT_NE(sql.find("FROM \"T_2\" AS \"q\""), std::string::npos);
}

// A second run of the script into one database must not find its tables there already: each
// one it creates is dropped first, under the name it is created with, in the same transaction.
TEST(SqlWriterTest, EachTableCreatedReplacesOneOfItsName)
{
    const std::string input = "T\n\nT(x int)\n1\n\nt(y int)\n2\n\nT(z int)\n3\n";
    for (ESqlDialect dialect : kDialects)
    {
        const std::string sql = Sql(input, dialect);
        EXPECT_EQ(Count(sql, "DROP TABLE"), 2u) << dialect;  // not the hidden table
        EXPECT_NE(sql.find("DROP TABLE IF EXISTS \"t\";\nCREATE TABLE \"t\" ("), std::string::npos)
            << dialect;
        EXPECT_NE(sql.find("DROP TABLE IF EXISTS \"T_2\";\nCREATE TABLE \"T_2\" ("),
                  std::string::npos)
            << dialect;
        EXPECT_LT(sql.find("BEGIN TRANSACTION;\n"), sql.find("DROP TABLE")) << dialect;
        EXPECT_GT(sql.find("COMMIT;\n"), sql.rfind("DROP TABLE")) << dialect;
    }
}

TEST(SqlWriterTest, QueryOnlyIsTheScriptsQuery)
{
    const std::string input = "select(product(T, rename(T, S(y))), LT(x, y))\n\nT(x int)\n1\n2\n";
    for (ESqlDialect dialect : kDialects)
    {
        const std::string script = Sql(input, dialect);
        const std::string query = Sql(input, dialect, true);
        ASSERT_GT(script.size(), query.size());
        EXPECT_EQ(script.substr(script.size() - query.size()), query);
        EXPECT_EQ(Count(query, ";"), 1u);
        EXPECT_EQ(query.find("CREATE"), std::string::npos);
        EXPECT_EQ(query.find("DROP"), std::string::npos);
    }
}

TEST(SqlWriterTest, DialectsDifferInCollationAndStatistics)
{
    const std::string input = "select(T, LT(s, 'b'))\n\nT(s char(2))\n'a'\n";
    const std::string sqlite = Sql(input, QueryEvaluator::SQL_DIALECT_SQLITE);
    const std::string postgresql = Sql(input, QueryEvaluator::SQL_DIALECT_POSTGRESQL);
    EXPECT_EQ(sqlite.find("COLLATE"), std::string::npos);
    EXPECT_NE(postgresql.find("\"s\".\"s\" COLLATE \"C\" < 'b' COLLATE \"C\""), std::string::npos);
    EXPECT_NE(postgresql.find("ANALYZE \"T\";"), std::string::npos);
    ESqlDialect dialect;
    EXPECT_TRUE(QueryEvaluator::FindSqlDialect("duckdb", dialect));
    EXPECT_EQ(dialect, QueryEvaluator::SQL_DIALECT_DUCKDB);
    EXPECT_FALSE(QueryEvaluator::FindSqlDialect("mysql", dialect));
}

}  // namespace
