#include "common/stdafx.h"
#include "sql/SqlMode.h"
#include "cli/QueryEvaluator.h"
#include "engine/QueryFile.h"
#include "common/ReportLines.h"

#include <filesystem>

namespace QueryEvaluator_A7E3F1C2_4B8D_4E19_9F06_2D5C8B1A3E47
{

namespace
{

const char kFile[] = "QueryEvaluator";

// The input read and the plan built; throws their reports.
void ReadInput(const char* inputName, const char* outputName, CQueryFile& file)
{
    std::ifstream input;
    CQueryEvaluator::OpenInput(input, inputName);
    std::error_code error;
    if (outputName != nullptr && std::filesystem::equivalent(inputName, outputName, error))
    {
        throw CQueryEvaluator::Exception_SameFile(kFile, "", ReportLine::kSameFile, outputName);
    }
    file.Read(input);
    file.BuildPlan();
}

void Write(const CSqlWriter& writer, bool queryOnly, std::ostream& out)
{
    if (queryOnly)
    {
        writer.WriteQuery(out);
    }
    else
    {
        writer.WriteScript(out);
    }
}

// Written whole into the file, or reported.
void WriteFile(const CSqlWriter& writer, bool queryOnly, const char* outputName)
{
    std::ofstream output(outputName, std::ios::out | std::ios::trunc | std::ios::binary);
    if (!output.is_open())
    {
        throw CQueryEvaluator::Exception_FileNotWritable(kFile, "", ReportLine::kNotWritable,
                                                         outputName);
    }
    Write(writer, queryOnly, output);
    output.flush();
    if (!output)
    {
        throw CQueryEvaluator::Exception_FileNotWritable(kFile, "", ReportLine::kWriteFailed,
                                                         outputName);
    }
}

}  // namespace

int WriteSql(const char* inputName, const char* outputName, ESqlDialect dialect, bool queryOnly,
             std::ostream& out, std::ostream& err)
{
    try
    {
        CQueryFile file;
        ReadInput(inputName, outputName, file);
        CSqlWriter writer(file.GetPlan(), file.GetInputs(), dialect);
        if (outputName != nullptr)
        {
            WriteFile(writer, queryOnly, outputName);
            return 0;
        }
        Write(writer, queryOnly, out);
        out.flush();
        return out ? 0 : 1;
    }
    catch (const Common::Exception&)
    {
        CQueryEvaluator::WriteReport(err, std::current_exception());
    }
    catch (const std::bad_alloc&)
    {
        CQueryEvaluator::WriteReport(err, std::current_exception());
    }
    catch (const std::length_error&)
    {
        CQueryEvaluator::WriteReport(err, std::current_exception());
    }
    return 1;
}

}  // namespace QueryEvaluator_A7E3F1C2_4B8D_4E19_9F06_2D5C8B1A3E47
