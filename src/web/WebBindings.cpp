// The engine's entry points for JavaScript, built only into the WebAssembly module
// (scripts/build-web.sh): each takes the input as a string (or its UTF-8 bytes as a Uint8Array)
// and returns JSON text (web/README.md tells its shape).

#include "common/stdafx.h"
#include "web/EvaluationJson.h"
#include "web/WebApi.h"
#include "Version.h"

#include <emscripten/bind.h>

namespace
{

namespace QE = QueryEvaluator;

// Row limits come from JavaScript numbers; a negative one shows no rows.
size_t RowLimit(int rows)
{
    return rows < 0 ? 0 : static_cast<size_t>(rows);
}

std::string Evaluate(const std::string& input, int rows)
{
    return QE::EvaluationJson(QE::EvaluateInput(input, RowLimit(rows)));
}

std::string Compare(const std::string& reference, const std::string& answer, bool bag,
                    double budgetSeconds, int rows)
{
    return QE::ComparisonJson(
        QE::CompareInputs(reference, answer, bag, budgetSeconds, RowLimit(rows)));
}

std::string Sql(const std::string& input)
{
    return QE::SqlScriptsJson(QE::WriteSqlScripts(input));
}

// row counts from 0 in the result's order; a negative one is no record of it.
std::string Why(const std::string& input, int row)
{
    return QE::WhyJson(QE::ExplainWhyInput(
        input, row < 0 ? std::numeric_limits<size_t>::max() : static_cast<size_t>(row)));
}

std::string WhyNot(const std::string& input, const std::string& pattern)
{
    return QE::WhyNotJson(QE::ExplainWhyNotInput(input, pattern));
}

std::string Version()
{
    return RAEVAL_VERSION;
}

}  // namespace

EMSCRIPTEN_BINDINGS(raeval)
{
    emscripten::function("evaluate", &Evaluate);
    emscripten::function("compare", &Compare);
    emscripten::function("sql", &Sql);
    emscripten::function("why", &Why);
    emscripten::function("whyNot", &WhyNot);
    emscripten::function("version", &Version);
}
