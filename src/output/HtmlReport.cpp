#include "common/stdafx.h"
#include "output/HtmlReport.h"
#include "Version.h"
#include "cli/QueryEvaluator.h"
#include "common/ReportLines.h"
#include "output/EvaluationJson.h"
#include "output/WebAssets.h"

#include <filesystem>
#include <iterator>

namespace QueryEvaluator_A7E3F1C2_4B8D_4E19_9F06_2D5C8B1A3E47
{

namespace
{

const char kFile[] = "QueryEvaluator";

std::string EscapeHtml(const std::string& text)
{
    std::string escaped;
    for (char c : text)
    {
        switch (c)
        {
            case '&':
                escaped += "&amp;";
                break;
            case '<':
                escaped += "&lt;";
                break;
            case '>':
                escaped += "&gt;";
                break;
            case '"':
                escaped += "&quot;";
                break;
            default:
                escaped += c;
        }
    }
    return escaped;
}

std::string ReadAll(std::istream& input)
{
    return std::string(std::istreambuf_iterator<char>(input), std::istreambuf_iterator<char>());
}

// The input's bytes; throws the report of a file that cannot be read.
std::string ReadInput(const std::string& inputName)
{
    if (inputName == "-")
    {
        return ReadAll(std::cin);
    }
    std::ifstream file;
    CQueryEvaluator::OpenInput(file, inputName);
    return ReadAll(file);
}

void CheckNotSame(const std::string& inputName, const std::string& reportName)
{
    std::error_code error;
    if (inputName != "-" && reportName != "-" &&
        std::filesystem::equivalent(inputName, reportName, error))
    {
        throw CQueryEvaluator::Exception_SameFile(kFile, "", ReportLine::kSameFile,
                                                  reportName.c_str());
    }
}

void WriteReportFile(const std::string& reportName, const std::string& inputName,
                     const std::string& input, const SEvaluation& evaluation)
{
    std::ofstream file;
    if (reportName != "-")
    {
        file.open(reportName, std::ios::out | std::ios::trunc | std::ios::binary);
        if (!file.is_open())
        {
            throw CQueryEvaluator::Exception_FileNotWritable(kFile, "", ReportLine::kNotWritable,
                                                             reportName.c_str());
        }
    }
    std::ostream& out = reportName == "-" ? std::cout : file;
    WriteHtmlReport(out, inputName, input, evaluation);
    out.flush();
    if (!out)
    {
        throw CQueryEvaluator::Exception_FileNotWritable(kFile, "", ReportLine::kWriteFailed,
                                                         reportName.c_str());
    }
}

}  // namespace

// The run's data stands in a JSON script element that the inlined script reads; the policy
// in the head forbids every request, so the file cannot reach the network even by mistake.
void WriteHtmlReport(std::ostream& out, const std::string& inputName, const std::string& input,
                     const SEvaluation& evaluation)
{
    out << "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
           "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n"
           "<meta http-equiv=\"Content-Security-Policy\" content=\"default-src 'none'; "
           "style-src 'unsafe-inline'; script-src 'unsafe-inline'\">\n"
        << "<title>raeval report: " << EscapeHtml(inputName) << "</title>\n<style>\n"
        << kWebStyle << "</style>\n</head>\n<body class=\"report\">\n"
        << "<noscript><p>This report is drawn by the script it holds; the input was:</p><pre>"
        << EscapeHtml(input) << "</pre></noscript>\n"
        << "<script type=\"application/json\" id=\"raeval-run\">{\"file\":";
    WriteJsonString(out, inputName);
    out << ",\"version\":\"" << RAEVAL_VERSION << "\",\"input\":";
    WriteJsonString(out, input);
    out << ",\"evaluation\":" << EvaluationJson(evaluation) << "}</script>\n<script>\n"
        << kWebRenderScript << "</script>\n<script>\n"
        << kWebReportScript << "</script>\n</body>\n</html>\n";
}

int RunHtmlReport(const std::string& inputName, const std::string& reportName, std::ostream& err)
{
    try
    {
        const std::string input = ReadInput(inputName);
        CheckNotSame(inputName, reportName);
        const SEvaluation evaluation = EvaluateInput(input, kReportRows);
        WriteReportFile(reportName, inputName, input, evaluation);
        if (evaluation.failed)
        {
            err << evaluation.report << std::flush;
            return 1;
        }
        return 0;
    }
    catch (...)
    {
        CQueryEvaluator::WriteReport(err, std::current_exception());
        return 1;
    }
}

}  // namespace QueryEvaluator_A7E3F1C2_4B8D_4E19_9F06_2D5C8B1A3E47
