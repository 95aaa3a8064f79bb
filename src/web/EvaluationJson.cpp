#include "common/stdafx.h"
#include "web/EvaluationJson.h"

namespace QueryEvaluator_A7E3F1C2_4B8D_4E19_9F06_2D5C8B1A3E47
{

namespace
{

bool IsContinuation(unsigned char byte)
{
    return (byte & 0xC0) == 0x80;
}

// The length of the valid UTF-8 sequence that starts at text[i] (a byte above 0x7F), or 0 when
// none does: no overlong forms, no surrogates, nothing above U+10FFFF.
size_t Utf8Length(const std::string& text, size_t i)
{
    auto at = [&text](size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char lead = at(i);
    size_t length = 0;
    unsigned char low = 0x80, high = 0xBF;  // the second byte's range
    if (lead >= 0xC2 && lead <= 0xDF)
    {
        length = 2;
    }
    else if (lead >= 0xE0 && lead <= 0xEF)
    {
        length = 3;
        low = lead == 0xE0 ? 0xA0 : 0x80;
        high = lead == 0xED ? 0x9F : 0xBF;
    }
    else if (lead >= 0xF0 && lead <= 0xF4)
    {
        length = 4;
        low = lead == 0xF0 ? 0x90 : 0x80;
        high = lead == 0xF4 ? 0x8F : 0xBF;
    }
    if (length == 0 || i + length > text.size() || at(i + 1) < low || at(i + 1) > high)
    {
        return 0;
    }
    for (size_t k = i + 2; k < i + length; ++k)
    {
        if (!IsContinuation(at(k)))
        {
            return 0;
        }
    }
    return length;
}

void WriteEscape(std::ostream& out, unsigned code)
{
    const char kDigits[] = "0123456789abcdef";
    out << "\\u" << kDigits[(code >> 12) & 15] << kDigits[(code >> 8) & 15]
        << kDigits[(code >> 4) & 15] << kDigits[code & 15];
}

// Writes JSON values one after the other, putting the commas between the members of an object
// or array.
class CJsonWriter
{
public:
    explicit CJsonWriter(std::ostream& out) : m_Out(out) {}

    void Open(char bracket)
    {
        Separate();
        m_Out << bracket;
        m_First.push_back(true);
    }
    void Close(char bracket)
    {
        m_First.pop_back();
        m_Out << bracket;
    }
    void Key(const char* key)
    {
        Separate();
        m_Out << '"' << key << "\":";
        m_AfterKey = true;
    }
    void String(const std::string& text)
    {
        Separate();
        WriteJsonString(m_Out, text);
    }
    void Number(long long number)
    {
        Separate();
        m_Out << number;
    }
    void Null()
    {
        Separate();
        m_Out << "null";
    }
    // A member whose value is a string, a number, or null when absent.
    void Member(const char* key, const std::string& text)
    {
        Key(key);
        String(text);
    }
    void Member(const char* key, long long number)
    {
        Key(key);
        Number(number);
    }
    void OptionalMember(const char* key, const std::string& text)
    {
        Key(key);
        text.empty() ? Null() : String(text);
    }

private:
    void Separate()
    {
        if (m_AfterKey)
        {
            m_AfterKey = false;
            return;
        }
        if (!m_First.empty() && !m_First.back())
        {
            m_Out << ',';
        }
        if (!m_First.empty())
        {
            m_First.back() = false;
        }
    }

    std::ostream& m_Out;
    std::vector<bool> m_First;
    bool m_AfterKey = false;
};

long long Signed(size_t number)
{
    return static_cast<long long>(number);
}

void WriteTable(CJsonWriter& json, const SShownTable& table)
{
    json.Open('{');
    json.Member("name", table.name);
    json.Key("columns");
    json.Open('[');
    for (const SShownColumn& column : table.columns)
    {
        json.Open('{');
        json.Member("name", column.name);
        json.Member("type", column.type);
        json.Close('}');
    }
    json.Close(']');
    json.Member("count", Signed(table.count));
    json.Key("rows");
    json.Open('[');
    for (const std::vector<std::string>& row : table.rows)
    {
        json.Open('[');
        for (size_t i = 0; i < row.size(); ++i)
        {
            // A number stands as it is; the column says which fields are numbers.
            if (table.columns[i].type == "int")
            {
                json.Number(std::stoll(row[i]));
            }
            else
            {
                json.String(row[i]);
            }
        }
        json.Close(']');
    }
    json.Close(']');
    json.Close('}');
}

void WriteTables(CJsonWriter& json, const char* key, const std::vector<SShownTable>& tables)
{
    json.Key(key);
    json.Open('[');
    for (const SShownTable& table : tables)
    {
        WriteTable(json, table);
    }
    json.Close(']');
}

// The members of a diagnostic, inside an object that the caller opened.
void WriteDiagnosticMembers(CJsonWriter& json, const SShownDiagnostic& shown)
{
    const SDiagnostic& diagnostic = shown.diagnostic;
    json.Member("severity", diagnostic.severity == SDiagnostic::ERROR ? "error" : "warning");
    json.Member("line", diagnostic.span.position.line);
    json.Member("column", diagnostic.span.position.column);
    json.Member("length", static_cast<int>(std::min<size_t>(diagnostic.span.length,
                                                            std::numeric_limits<int>::max())));
    json.Member("message", diagnostic.message);
    json.Key("hints");
    json.Open('[');
    for (const std::string& hint : diagnostic.hints)
    {
        json.String(hint);
    }
    json.Close(']');
    json.Member("source", shown.sourceLine);
}

// "error": null, or the report and the diagnostic of the failure.
void WriteError(CJsonWriter& json, bool failed, const std::string& report,
                const SShownDiagnostic& error)
{
    json.Key("error");
    if (!failed)
    {
        json.Null();
        return;
    }
    json.Open('{');
    json.Member("report", report);
    WriteDiagnosticMembers(json, error);
    json.Close('}');
}

void WriteNode(CJsonWriter& json, const SShownNode& node)
{
    json.Open('{');
    json.Member("kind", node.kind);
    json.Member("name", node.name);
    json.Key("children");
    json.Open('[');
    for (size_t child : node.children)
    {
        json.Number(Signed(child));
    }
    json.Close(']');
    json.Key("input");
    node.input >= 0 ? json.Number(node.input) : json.Null();
    json.Key("renamed");
    node.renamed >= 0 ? json.Number(node.renamed) : json.Null();
    json.OptionalMember("condition", node.condition);
    json.OptionalMember("product", node.product);
    json.Member("line", node.position.line);
    json.Member("column", node.position.column);
    json.Member("received", Signed(node.counts.received));
    json.Member("produced", Signed(node.counts.produced));
    const std::string kind = node.kind;
    json.Key("dropped");
    kind == "project" || kind == "union" || kind == "minus"
        ? json.Number(Signed(node.counts.dropped))
        : json.Null();
    json.Key("table");
    WriteTable(json, node.table);
    json.Close('}');
}

void WritePlan(CJsonWriter& json, const SEvaluation& evaluation)
{
    json.Key("plan");
    if (evaluation.nodes.empty())
    {
        json.Null();
        return;
    }
    json.Open('{');
    json.Member("root", Signed(evaluation.root));
    json.Key("nodes");
    json.Open('[');
    for (const SShownNode& node : evaluation.nodes)
    {
        WriteNode(json, node);
    }
    json.Close(']');
    json.Close('}');
}

void WriteHeader(CJsonWriter& json, const char* kind)
{
    json.Open('{');
    json.Member("version", 1);
    json.Member("kind", kind);
}

void WriteOptionalTable(CJsonWriter& json, const char* key, const SShownTable* table)
{
    json.Key(key);
    table != nullptr ? WriteTable(json, *table) : json.Null();
}

const char* VerdictName(SComparison::EVerdict verdict)
{
    switch (verdict)
    {
        case SComparison::FAILED:
            return "failed";
        case SComparison::NOT_COMPARABLE:
            return "not-comparable";
        case SComparison::DIFFERENT:
            return "different";
        case SComparison::COUNTEREXAMPLE:
            return "counterexample";
        case SComparison::NO_COUNTEREXAMPLE:
            return "no-counterexample";
        case SComparison::NO_SEARCH:
            return "no-search";
    }
    return "failed";
}

void WriteIndices(CJsonWriter& json, const std::vector<size_t>& indices)
{
    json.Open('[');
    for (size_t index : indices)
    {
        json.Number(Signed(index));
    }
    json.Close(']');
}

// [{"table": T, "record": R, "line": L}, ...]
void WriteInputRecords(CJsonWriter& json, const char* key,
                       const std::vector<SShownInputRecord>& records)
{
    json.Key(key);
    json.Open('[');
    for (const SShownInputRecord& input : records)
    {
        json.Open('{');
        json.Member("table", Signed(input.table));
        json.Member("record", Signed(input.record));
        json.Member("line", input.line);
        json.Close('}');
    }
    json.Close(']');
}

void WriteWhyNotCause(CJsonWriter& json, const SShownWhyNot::SCause& cause)
{
    json.Open('{');
    json.Member("kind", cause.dropped ? "dropped" : "no-match");
    json.Member("node", Signed(cause.node));
    json.Key("table");
    cause.dropped ? json.Null() : json.Number(Signed(cause.table));
    json.Member("line", cause.headerLine);
    WriteInputRecords(json, "inputs", cause.inputs);
    WriteInputRecords(json, "equalRight", cause.equalRight);
    json.Member("rejected", Signed(cause.rejected));
    json.Close('}');
}

}  // namespace

void WriteJsonString(std::ostream& out, const std::string& text)
{
    out << '"';
    for (size_t i = 0; i < text.size(); ++i)
    {
        const auto byte = static_cast<unsigned char>(text[i]);
        if (byte >= 0x80)
        {
            const size_t length = Utf8Length(text, i);
            if (length == 0)
            {
                WriteEscape(out, 0xDC00 + byte);
                continue;
            }
            out.write(text.data() + i, static_cast<std::streamsize>(length));
            i += length - 1;
        }
        else if (byte == '"' || byte == '\\')
        {
            out << '\\' << static_cast<char>(byte);
        }
        else if (byte < 0x20 || byte == '<' || byte == '>' || byte == '&')
        {
            WriteEscape(out, byte);
        }
        else
        {
            out << static_cast<char>(byte);
        }
    }
    out << '"';
}

std::string EvaluationJson(const SEvaluation& evaluation)
{
    std::ostringstream out;
    CJsonWriter json(out);
    WriteHeader(json, "evaluation");
    json.Member("query", evaluation.query);
    WriteTables(json, "tables", evaluation.tables);
    WritePlan(json, evaluation);
    WriteOptionalTable(json, "result", evaluation.evaluated ? &evaluation.result : nullptr);
    WriteError(json, evaluation.failed, evaluation.report, evaluation.error);
    json.Key("warnings");
    json.Open('[');
    for (const SShownDiagnostic& warning : evaluation.warnings)
    {
        json.Open('{');
        WriteDiagnosticMembers(json, warning);
        json.Close('}');
    }
    json.Close(']');
    json.Close('}');
    return out.str();
}

std::string ComparisonJson(const SComparison& comparison)
{
    std::ostringstream out;
    CJsonWriter json(out);
    WriteHeader(json, "comparison");
    const SComparison::EVerdict verdict = comparison.verdict;
    json.Member("verdict", VerdictName(verdict));
    json.Member("summary", comparison.summary);
    json.OptionalMember("failedSide", comparison.failedSide);
    WriteError(json, !comparison.report.empty(), comparison.report, comparison.error);
    const bool results = verdict != SComparison::FAILED;
    WriteOptionalTable(json, "reference", results ? &comparison.reference : nullptr);
    WriteOptionalTable(json, "answer", results ? &comparison.answer : nullptr);
    const bool differ = verdict == SComparison::DIFFERENT || verdict == SComparison::COUNTEREXAMPLE;
    WriteOptionalTable(json, "missing", differ ? &comparison.missing : nullptr);
    WriteOptionalTable(json, "extra", differ ? &comparison.extra : nullptr);
    WriteTables(json, "tables", comparison.tables);
    json.OptionalMember("input", comparison.input);
    json.Member("instances", Signed(comparison.instances));
    json.Member("mostRecords", Signed(comparison.mostRecords));
    json.Close('}');
    return out.str();
}

std::string SqlScriptsJson(const SSqlScripts& scripts)
{
    std::ostringstream out;
    CJsonWriter json(out);
    WriteHeader(json, "sql");
    WriteError(json, scripts.failed, scripts.report, scripts.error);
    json.Key("scripts");
    json.Open('[');
    for (const SSqlScripts::SScript& script : scripts.scripts)
    {
        json.Open('{');
        json.Member("dialect", script.dialect);
        json.Member("script", script.script);
        json.Member("query", script.query);
        json.Close('}');
    }
    json.Close(']');
    json.Close('}');
    return out.str();
}

std::string WhyJson(const SShownWhy& why)
{
    std::ostringstream out;
    CJsonWriter json(out);
    WriteHeader(json, "why");
    WriteError(json, why.failed, why.report, why.error);
    json.OptionalMember("problem", why.problem);
    json.OptionalMember("record", why.record);
    WriteInputRecords(json, "inputs", why.inputs);
    json.Key("nodes");
    json.Open('[');
    for (size_t node = 0; node < why.nodeRecords.size(); ++node)
    {
        json.Open('{');
        json.Key("records");
        WriteIndices(json, why.nodeRecords[node]);
        json.Member("reached", Signed(why.reached[node]));
        json.Close('}');
    }
    json.Close(']');
    json.OptionalMember("text", why.text);
    json.Close('}');
    return out.str();
}

std::string WhyNotJson(const SShownWhyNot& whyNot)
{
    std::ostringstream out;
    CJsonWriter json(out);
    WriteHeader(json, "why-not");
    WriteError(json, whyNot.failed, whyNot.report, whyNot.error);
    json.OptionalMember("problem", whyNot.problem);
    json.Key("matching");
    WriteIndices(json, whyNot.matching);
    json.Key("causes");
    json.Open('[');
    for (const SShownWhyNot::SCause& cause : whyNot.causes)
    {
        WriteWhyNotCause(json, cause);
    }
    json.Close(']');
    json.OptionalMember("text", whyNot.text);
    json.Close('}');
    return out.str();
}

}  // namespace QueryEvaluator_A7E3F1C2_4B8D_4E19_9F06_2D5C8B1A3E47
