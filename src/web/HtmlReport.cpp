#include "common/stdafx.h"
#include "web/HtmlReport.h"
#include "Version.h"
#include "web/EvaluationJson.h"
#include "web/WebAssets.h"

#include <iterator>

namespace QueryEvaluator_A7E3F1C2_4B8D_4E19_9F06_2D5C8B1A3E47
{

namespace
{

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

}  // namespace QueryEvaluator_A7E3F1C2_4B8D_4E19_9F06_2D5C8B1A3E47
