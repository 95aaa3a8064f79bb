// --check: reads a file, loads its tables and builds the query's plan without running it or
// writing any file, and tells what a run would silently accept.

#include "common/stdafx.h"
#include "core/Files.h"
#include "cli/Run.h"

#include <map>
#include <optional>

namespace QueryEvaluator_A7E3F1C2_4B8D_4E19_9F06_2D5C8B1A3E47
{

namespace
{

// "1 error, 2 warnings"
std::string Summary(size_t errors, size_t warnings)
{
    return std::to_string(errors) + (errors == 1 ? " error, " : " errors, ") +
           std::to_string(warnings) + (warnings == 1 ? " warning" : " warnings");
}

// Warnings of one kind listed at most; the rest are counted on one line.
const size_t kListedOfAKind = 20;

// The diagnostics in order, at most kListedOfAKind warnings of each kind: where the first one
// left out would stand, one line says how many more of its kind there are.
void WriteDiagnostics(std::ostream& out, const std::string& name,
                      const std::vector<SDiagnostic>& diagnostics, CSourceLines& lines)
{
    std::map<const SSummaryWords*, size_t> total, shown;
    for (const SDiagnostic& diagnostic : diagnostics)
    {
        ++total[diagnostic.summary];
    }
    for (const SDiagnostic& diagnostic : diagnostics)
    {
        const SSummaryWords* kind = diagnostic.summary;
        const size_t listed = shown[kind]++;
        if (kind == nullptr || listed < kListedOfAKind)
        {
            WriteDiagnostic(out, name, diagnostic, lines);
        }
        else if (listed == kListedOfAKind)
        {
            const size_t more = total[kind] - kListedOfAKind;
            out << name << ": note: " << more << " more " << (more == 1 ? "warning" : "warnings")
                << " of this kind are not listed (" << kind->many << ")\n";
        }
    }
}

}  // namespace

// Every warning and the first error, located and ordered by their place in the file, then the
// count. An error ends reading, the file's not being found included: the plan's warnings need
// a plan, so only the load's come with an error.
int RunCheck(CRun& run)
{
    const std::string& name = run.Options().files[0];
    CEvaluation& evaluation = run.NewEvaluation(name, true, true);
    std::optional<CInputFiles> inputs;
    if (evaluation.Attempt([&] { inputs.emplace(name, run.Options().tables, run.In(), true); }) &&
        inputs->Read(evaluation))
    {
        evaluation.Plan();
    }
    CSourceLines lines = evaluation.GetSourceLines();
    const std::vector<SDiagnostic> diagnostics = evaluation.GetDiagnostics(lines);
    WriteDiagnostics(run.Out(), name, diagnostics, lines);
    const size_t errors = evaluation.GetError() != nullptr ? 1 : 0;
    run.Out() << Summary(errors, diagnostics.size() - errors) << "\n" << std::flush;
    return errors > 0 ? 2 : diagnostics.empty() ? 0 : 1;
}

}  // namespace QueryEvaluator_A7E3F1C2_4B8D_4E19_9F06_2D5C8B1A3E47
