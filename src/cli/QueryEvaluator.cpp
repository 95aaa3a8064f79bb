#include "common/stdafx.h"
#include "cli/QueryEvaluator.h"
#include "plan/PlanEvaluator.h"
#include "common/ReportLines.h"
#include "output/TablePrint.h"

#include <filesystem>

namespace QueryEvaluator_A7E3F1C2_4B8D_4E19_9F06_2D5C8B1A3E47
{

namespace
{
const char kFile[] = "QueryEvaluator";

// The file name that stands for standard input, as the input, and standard output, as the
// output.
bool IsStandardStream(const std::string& name)
{
    return name == "-";
}
}  // namespace

#define RAEVAL_EXCEPTION_KIND_1(Kind, Template)                                                  \
    CQueryEvaluator::Kind::Kind(const char* file, const char* function, int line, const char* a) \
        : Exception(ComposeString(Template, a), file, function, line)                            \
    {                                                                                            \
    }
RAEVAL_EXCEPTION_KIND_1(Exception_FileNotFound, "The file '%s' was not found.")
RAEVAL_EXCEPTION_KIND_1(Exception_FileNotWritable, "The file '%s' could not be written.")
RAEVAL_EXCEPTION_KIND_1(Exception_SameFile, "The file '%s' is both the input and the output.")
RAEVAL_EXCEPTION_KIND_1(Exception_IllegalAttribute, "Attribute '%s' doesn't exist.")
RAEVAL_EXCEPTION_KIND_1(Exception_IllegalLength, "Attribute '%s' has a negative length.")
RAEVAL_EXCEPTION_KIND_1(Exception_IllegalNumber, "Number '%s' is out of range.")
RAEVAL_EXCEPTION_KIND_1(Exception_IllegalTable, "Table '%s' doesn't exist.")
RAEVAL_EXCEPTION_KIND_1(Exception_IllegalOperator, "Operator '%s' doesn't exist.")
RAEVAL_EXCEPTION_KIND_1(Exception_TooManyNames, "Too many names for table '%s'.")
RAEVAL_EXCEPTION_KIND_1(Exception_NestedTooDeep, "The query is nested deeper than %s levels.")
RAEVAL_EXCEPTION_KIND_1(Exception_UnclosedText, "Text '%s' is not closed on its line.")
#undef RAEVAL_EXCEPTION_KIND_1

CQueryEvaluator::Exception_ValueTooLong::Exception_ValueTooLong(const char* file,
                                                                const char* function, int line,
                                                                const char* value,
                                                                const char* attribute)
    : Exception(ComposeString("Value '%s' doesn't fit into attribute '%s'.", value, attribute),
                file, function, line)
{
}

CQueryEvaluator::Exception_IllegalType::Exception_IllegalType(const char* file,
                                                              const char* function, int line,
                                                              const char* type,
                                                              const char* attribute)
    : Exception(ComposeString("Type '%s' of attribute '%s' doesn't exist.", type, attribute), file,
                function, line)
{
}

// ---------------------------------------------------------------------------------------------
// The run

CQueryEvaluator::CQueryEvaluator(const char* inputName, const char* outputName)
    : m_pInput(IsStandardStream(inputName) ? &std::cin : &m_Input),
      m_pOutput(IsStandardStream(outputName) ? &std::cout : &m_Output)
{
    Open(inputName, outputName, ReportLine::kNotFound);
}

// The names come by value, as the class declares this constructor.
// cppcheck-suppress passedByValue
// NOLINTNEXTLINE(performance-unnecessary-value-param)
CQueryEvaluator::CQueryEvaluator(std::string inputName, std::string outputName)
    : m_pInput(IsStandardStream(inputName) ? &std::cin : &m_Input),
      m_pOutput(IsStandardStream(outputName) ? &std::cout : &m_Output)
{
    Open(inputName, outputName, ReportLine::kNotFoundString);
}

// A directory opens as a stream but cannot be read, so it counts as a missing file. The output
// is compared with the input before it is opened, since opening it empties it. A standard
// stream is neither opened nor compared.
void CQueryEvaluator::Open(const std::string& inputName, const std::string& outputName,
                           int notFoundLine)
{
    std::error_code error;
    if (m_pInput == &m_Input)
    {
        OpenInput(m_Input, inputName, notFoundLine);
    }
    if (m_pInput == &m_Input && m_pOutput == &m_Output &&
        std::filesystem::equivalent(inputName, outputName, error))
    {
        throw Exception_SameFile(kFile, "", ReportLine::kSameFile, outputName.c_str());
    }
    if (m_pOutput == &m_Output)
    {
        m_Output.open(outputName, std::ios::out | std::ios::trunc);
        if (!m_Output.is_open())
        {
            throw Exception_FileNotWritable(kFile, "", ReportLine::kNotWritable,
                                            outputName.c_str());
        }
    }
    m_OutputName = outputName;
}

CQueryEvaluator::~CQueryEvaluator() = default;

void CQueryEvaluator::WriteOutput(const CTable& table, const CExecution& execution)
{
    PrintTable(*m_pOutput, table, execution);
}

void CQueryEvaluator::WriteQueryAndTables()
{
    *m_pOutput << m_File.GetQuery() << "\n\n";
    for (const CTable* table : m_File.GetTables())
    {
        WriteOutput(*table);
        *m_pOutput << "\n";
    }
}

// With a second thread, the query and the tables are written while the plan is built and
// evaluated; the output file gets the same bytes, and a report the same order, as one after the
// other: an error in writing wins over one in the query, which comes after the tables. The
// evaluation keeps every thread: writing the tables ends well before it, and its core would
// idle for the rest.
void CQueryEvaluator::Execute(const SRunSettings& settings, std::ostream& trace)
{
    const CExecution execution(settings.threads);
    m_File.Read(*m_pInput, execution);
    std::unique_ptr<CPlanEvaluator> evaluator;
    const CTable* result = nullptr;
    auto evaluate = [this, &execution, &evaluator, &result]
    {
        m_File.BuildPlan();
        evaluator =
            std::make_unique<CPlanEvaluator>(m_File.GetPlan(), m_File.GetInputs(), execution);
        result = &evaluator->Evaluate();
    };
    if (!settings.result && execution.IsParallel())
    {
        execution.RunAlongside([this] { WriteQueryAndTables(); }, evaluate);
    }
    else
    {
        if (!settings.result)
        {
            WriteQueryAndTables();
        }
        evaluate();
    }
    if (settings.result)
    {
        WriteResult(*m_pOutput, *result, *settings.result);
    }
    else
    {
        WriteOutput(*result, execution);
    }
    if (settings.trace)
    {
        evaluator->WriteTrace(trace);
    }
    m_pOutput->flush();
    if (!*m_pOutput)
    {
        throw Exception_FileNotWritable(kFile, "", ReportLine::kWriteFailed, m_OutputName.c_str());
    }
}

// The text after a report is composed while the evaluator, and with it the file, still lives;
// the report is written once the evaluator is gone and the output file closed, as without it.
void CQueryEvaluator::OpenInput(std::ifstream& input, const std::string& name, int notFoundLine)
{
    std::error_code error;
    input.open(name);
    if (!input.is_open() || std::filesystem::is_directory(name, error))
    {
        throw Exception_FileNotFound(kFile, "", notFoundLine, name.c_str());
    }
}

void CQueryEvaluator::WriteReport(std::ostream& err, const std::exception_ptr& error,
                                  const std::string& after)
{
    try
    {
        std::rethrow_exception(error);
    }
    catch (const Common::Exception& report)
    {
        err << report.GetDescription() << "\n" << after << std::flush;
    }
    catch (const std::bad_alloc&)
    {
        err << Common::Exception("Not enough memory.", kFile, "", ReportLine::kNoMemory)
                   .GetDescription()
            << "\n"
            << std::flush;
    }
    catch (const std::length_error&)
    {
        err << Common::Exception("Not enough memory.", kFile, "", ReportLine::kNoMemory)
                   .GetDescription()
            << "\n"
            << std::flush;
    }
}

int CQueryEvaluator::Run(const char* inputName, const char* outputName, std::ostream& err,
                         const SRunSettings& settings, const FAfterReport& afterReport)
{
    std::string after;
    bool composed = false;
    try
    {
        CQueryEvaluator evaluator(inputName, outputName);
        try
        {
            evaluator.Execute(settings, err);
        }
        catch (const Common::Exception& error)
        {
            after = afterReport ? afterReport(error, &evaluator.m_File) : std::string();
            composed = true;
            throw;
        }
        return 0;
    }
    catch (const Common::Exception& error)
    {
        if (!composed && afterReport)
        {
            after = afterReport(error, nullptr);
        }
        WriteReport(err, std::current_exception(), after);
    }
    catch (const std::bad_alloc&)
    {
        WriteReport(err, std::current_exception());
    }
    catch (const std::length_error&)
    {
        WriteReport(err, std::current_exception());
    }
    return 1;
}

}  // namespace QueryEvaluator_A7E3F1C2_4B8D_4E19_9F06_2D5C8B1A3E47
