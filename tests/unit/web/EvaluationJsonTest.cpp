// The JSON that the page reads, and the one-file report that carries it.

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "RunRaeval.h"

#include "web/EvaluationJson.h"
#include "web/HtmlReport.h"
#include "web/WebAssets.h"

namespace
{

namespace QE = QueryEvaluator;

std::string JsonString(const std::string& text)
{
    std::ostringstream out;
    QE::WriteJsonString(out, text);
    return out.str();
}

// Valid UTF-8 stays, everything else of the bytes survives as an escape.
TEST(EvaluationJsonTest, StringsKeepEveryByte)
{
    struct SCase
    {
        std::string text;
        std::string json;
    };
    const SCase cases[] = {
        {"", "\"\""},
        {"Ann", "\"Ann\""},
        {"a\"b\\c", "\"a\\\"b\\\\c\""},
        {std::string("\x00\t\n\x1f", 4), "\"\\u0000\\u0009\\u000a\\u001f\""},
        {"</script>&", "\"\\u003c/script\\u003e\\u0026\""},
        // Two, three and four bytes, the highest code point.
        {"\xC3\xA9\xE2\x82\xAC\xF0\x9F\x8D\x95\xF4\x8F\xBF\xBF",
         "\"\xC3\xA9\xE2\x82\xAC\xF0\x9F\x8D\x95\xF4\x8F\xBF\xBF\""},
        // A byte alone, a lone continuation, an overlong form, a surrogate, a cut sequence,
        // beyond U+10FFFF.
        {"\xFF", "\"\\udcff\""},
        {"a\x80"
         "b",
         "\"a\\udc80b\""},
        {"\xC0\xAF", "\"\\udcc0\\udcaf\""},
        {"\xED\xA0\x80", "\"\\udced\\udca0\\udc80\""},
        {"x\xE2\x82", "\"x\\udce2\\udc82\""},
        {"\xF4\x90\x80\x80", "\"\\udcf4\\udc90\\udc80\\udc80\""},
    };
    for (const SCase& test : cases)
    {
        EXPECT_EQ(JsonString(test.text), test.json);
    }
}

TEST(EvaluationJsonTest, WritesAnEvaluation)
{
    const std::string json = QE::EvaluationJson(
        QE::EvaluateInput("select(T, GT(a, 1))\n\nT(a int, s char(3))\n1, 'x'\n2, ''\n", 10));
    for (const char* part :
         {"{\"version\":1,\"kind\":\"evaluation\",\"query\":\"select(T, GT(a, 1))\",",
          "\"columns\":[{\"name\":\"a\",\"type\":\"int\"},{\"name\":\"s\",\"type\":\"char(3)\"}]",
          "\"count\":2,\"rows\":[[1,\"x\"],[2,\"\"]]", "\"plan\":{\"root\":1,\"nodes\":[",
          "{\"kind\":\"select\",\"name\":\"select(T,GT(a,1))\",\"children\":[0],\"input\":null,"
          "\"renamed\":null,\"condition\":\"GT(a,1)\",\"product\":null,\"line\":1,\"column\":1,"
          "\"received\":2,\"produced\":1,\"dropped\":null,",
          "\"result\":{\"name\":\"select(T,GT(a,1))\",", "\"rows\":[[2,\"\"]]}",
          "\"error\":null,\"warnings\":[]}"})
    {
        EXPECT_NE(json.find(part), std::string::npos) << part << "\n" << json;
    }
}

TEST(EvaluationJsonTest, WritesAFailureAndWarnings)
{
    const std::string json =
        QE::EvaluationJson(QE::EvaluateInput("project(T, b)\n\nT(a int)\n1-0\n", 10));
    for (const char* part :
         {"\"plan\":null,\"result\":null,\"error\":{\"report\":\"Exception description:\\u000a",
          "\"severity\":\"error\",\"line\":1,\"column\":12,\"length\":1,"
          "\"message\":\"Attribute 'b' doesn't exist.\",\"hints\":[",
          "\"source\":\"project(T, b)\"}", "\"warnings\":[{\"severity\":\"warning\",\"line\":4,"})
    {
        EXPECT_NE(json.find(part), std::string::npos) << part << "\n" << json;
    }
}

TEST(EvaluationJsonTest, WritesAComparisonAndSql)
{
    const std::string comparison = QE::ComparisonJson(QE::CompareInputs(
        "T\n\nT(a int)\n1\n", "select(T, GT(a, 1))\n\nT(a int)\n1\n", false, 1, 5));
    for (const char* part : {"{\"version\":1,\"kind\":\"comparison\",\"verdict\":\"different\",",
                             "\"failedSide\":null,\"error\":null,",
                             "\"missing\":{\"name\":\"T\",\"columns\":[{\"name\":\"a\",\"type\":"
                             "\"int\"}],\"count\":1,\"rows\":[[1]]}",
                             "\"tables\":[],\"input\":null,"})
    {
        EXPECT_NE(comparison.find(part), std::string::npos) << part << "\n" << comparison;
    }
    const std::string sql = QE::SqlScriptsJson(QE::WriteSqlScripts("T\n\nT(a int)\n1\n"));
    const std::string start =
        "{\"version\":1,\"kind\":\"sql\",\"error\":null,\"scripts\":[{\"dialect\":\"sqlite\",";
    EXPECT_EQ(sql.rfind(start, 0), 0u) << sql;
}

std::string Report(const std::string& input)
{
    std::ostringstream out;
    QE::WriteHtmlReport(out, "in <1>.txt", input, QE::EvaluateInput(input, QE::kReportRows));
    return out.str();
}

// The report carries the page's own renderer and needs nothing from outside, whatever the
// input holds.
TEST(EvaluationJsonTest, TheReportStandsAlone)
{
    const std::string input =
        "select(T, EQ(s, '</script><script src=x>'))\n\nT(s char(40))\n"
        "'</script><img src=\"http://example.com/x.png\">'\n";
    const std::string report = Report(input);
    EXPECT_NE(report.find(QE::kWebRenderScript), std::string::npos);
    EXPECT_NE(report.find(QE::kWebReportScript), std::string::npos);
    EXPECT_NE(report.find(QE::kWebStyle), std::string::npos);
    EXPECT_NE(report.find("<title>raeval report: in &lt;1&gt;.txt</title>"), std::string::npos);
    EXPECT_NE(report.find("content=\"default-src 'none';"), std::string::npos);
    // Three script elements, the data and the two scripts: the input's texts opened none.
    size_t scripts = 0;
    for (size_t at = report.find("<script"); at != std::string::npos;
         at = report.find("<script", at + 1))
    {
        ++scripts;
    }
    EXPECT_EQ(scripts, 3u);
    for (const char* outside : {"<link", "<img", "<script src", "<iframe", "@import", "url("})
    {
        EXPECT_EQ(report.find(outside), std::string::npos) << outside;
    }
}

std::string ReadFile(const std::string& name)
{
    std::ifstream file(name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

TEST(EvaluationJsonTest, HtmlModeWritesTheFileOrSaysWhy)
{
    const std::string folder = testing::TempDir() + "raeval_html_report/";
    std::filesystem::create_directories(folder);
    const std::string good = folder + "good.txt", bad = folder + "bad.txt";
    const std::string report = folder + "report.html";
    std::ofstream(good) << "T\n\nT(a int)\n1\n";
    std::ofstream(bad) << "U\n\nT(a int)\n1\n";
    struct SCase
    {
        std::string input, report;
        int exitCode;
        bool written;
        const char* message;  // on err; empty: nothing
    };
    const SCase cases[] = {
        {good, report, 0, true, ""},
        {bad, report, 1, true, "Message:\tTable 'U' doesn't exist.\n"},
        {folder + "missing.txt", report, 1, false, "was not found."},
        {good, good, 1, false, "is both the input and the output."},
        {good, folder + "no/such/folder.html", 1, false, "could not be written."},
    };
    for (const SCase& test : cases)
    {
        std::remove(report.c_str());
        std::ostringstream out, err;
        EXPECT_EQ(RunRaeval({"--html", test.report, test.input}, out, err), test.exitCode)
            << test.message;
        EXPECT_EQ(err.str().find(test.message) != std::string::npos, true) << err.str();
        EXPECT_EQ(std::string(test.message).empty(), err.str().empty()) << err.str();
        EXPECT_EQ(std::filesystem::exists(report), test.written) << test.message;
    }
    EXPECT_EQ(ReadFile(good), "T\n\nT(a int)\n1\n");
    std::filesystem::remove_all(folder);
}

}  // namespace
