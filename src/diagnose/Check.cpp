#include "common/stdafx.h"
#include "diagnose/Check.h"
#include "diagnose/Diagnostic.h"
#include "diagnose/LoadWarnings.h"
#include "diagnose/PlanWarnings.h"
#include "cli/QueryEvaluator.h"
#include "engine/QueryFile.h"
#include "diagnose/ReportHints.h"
#include "common/ReportLines.h"

#include <filesystem>

namespace QueryEvaluator_A7E3F1C2_4B8D_4E19_9F06_2D5C8B1A3E47
{

namespace
{

const char kFile[] = "QueryEvaluator";

// "1 error, 2 warnings"
std::string Summary(size_t errors, size_t warnings)
{
    return std::to_string(errors) + (errors == 1 ? " error, " : " errors, ") +
           std::to_string(warnings) + (warnings == 1 ? " warning" : " warnings");
}

// Reads the file as a run would, keeping what the checks need. Returns the message of the error
// that ended reading, or an empty text.
std::string ReadFile(const std::string& name, CQueryFile& file, bool& planned)
{
    planned = false;
    try
    {
        std::ifstream input(name);
        std::error_code error;
        if (!input.is_open() || std::filesystem::is_directory(name, error))
        {
            throw CQueryEvaluator::Exception_FileNotFound(kFile, "", ReportLine::kNotFound,
                                                          name.c_str());
        }
        file.SetLenientNotes(true);
        file.Read(input);
        file.BuildPlan();
        planned = true;
    }
    catch (const Common::Exception& error)
    {
        return error.GetMessage();
    }
    catch (const std::bad_alloc&)
    {
        return "Not enough memory.";
    }
    catch (const std::length_error&)
    {
        return "Not enough memory.";
    }
    return std::string();
}

}  // namespace

int RunCheck(const char* inputName, std::ostream& out)
{
    const std::string name = inputName;
    CQueryFile file;
    bool planned;
    const std::string error = ReadFile(name, file, planned);
    CSourceLines lines(name);
    std::vector<SDiagnostic> diagnostics;
    AddLoadWarnings(file, diagnostics);
    if (planned)
    {
        AddPlanWarnings(file, diagnostics);
    }
    const size_t warnings = diagnostics.size();
    if (!error.empty())
    {
        diagnostics.push_back(ExplainReport(error, &file, lines));
    }
    SortDiagnostics(diagnostics);
    for (const SDiagnostic& diagnostic : diagnostics)
    {
        WriteDiagnostic(out, name, diagnostic, lines);
    }
    out << Summary(error.empty() ? 0 : 1, warnings) << "\n" << std::flush;
    return diagnostics.empty() ? 0 : 1;
}

}  // namespace QueryEvaluator_A7E3F1C2_4B8D_4E19_9F06_2D5C8B1A3E47
