// The run driver: owns everything of one run. It reads the query text, has the tables loaded,
// writes the query and the tables to the output file, has the query's plan built, rewritten
// and evaluated, and writes the result. The report kinds of the run are declared here.
#ifndef RAEVAL_QUERYEVALUATOR_H
#define RAEVAL_QUERYEVALUATOR_H

#include "common/stdafx.h"
#include "common/Exception.h"
#include "common/Execution.h"

#include <exception>
#include <functional>
#include "engine/QueryFile.h"
#include "common/ReportLines.h"
#include "output/ResultFormat.h"
#include "table/Table.h"

#include <optional>

namespace QueryEvaluator_A7E3F1C2_4B8D_4E19_9F06_2D5C8B1A3E47
{

// What a run does besides writing the output file, and how.
struct SRunSettings
{
    // The tree of the evaluated plan, written to the error stream after the result.
    bool trace = false;
    // The result table alone, in this format, instead of the query, the input tables and
    // the result.
    std::optional<EResultFormat> result;
    // Up to this many threads (at least 1); the output does not depend on their number.
    int threads = 1;
};

class CQueryEvaluator
{
public:
    // Every kind takes the raising unit, the function (always empty), the line, then the texts
    // of its message. Kind is a class name, which parentheses cannot enclose.
    // NOLINTBEGIN(bugprone-macro-parentheses)
#define RAEVAL_EXCEPTION_KIND_1(Kind)                                          \
    class Kind : public Common::Exception                                      \
    {                                                                          \
    public:                                                                    \
        Kind(const char* file, const char* function, int line, const char* a); \
    }
    // NOLINTEND(bugprone-macro-parentheses)
    RAEVAL_EXCEPTION_KIND_1(Exception_FileNotFound);
    RAEVAL_EXCEPTION_KIND_1(Exception_FileNotWritable);
    RAEVAL_EXCEPTION_KIND_1(Exception_SameFile);
    RAEVAL_EXCEPTION_KIND_1(Exception_IllegalAttribute);
    RAEVAL_EXCEPTION_KIND_1(Exception_IllegalLength);
    RAEVAL_EXCEPTION_KIND_1(Exception_IllegalNumber);
    RAEVAL_EXCEPTION_KIND_1(Exception_IllegalTable);
    RAEVAL_EXCEPTION_KIND_1(Exception_IllegalOperator);
    RAEVAL_EXCEPTION_KIND_1(Exception_TooManyNames);
    RAEVAL_EXCEPTION_KIND_1(Exception_NestedTooDeep);
    RAEVAL_EXCEPTION_KIND_1(Exception_UnclosedText);
#undef RAEVAL_EXCEPTION_KIND_1
    class Exception_ValueTooLong : public Common::Exception
    {
    public:
        Exception_ValueTooLong(const char* file, const char* function, int line, const char* value,
                               const char* attribute);
    };
    class Exception_IllegalType : public Common::Exception
    {
    public:
        Exception_IllegalType(const char* file, const char* function, int line, const char* type,
                              const char* attribute);
    };

    // Open the input file and then the output file (created or emptied). Throw
    // Exception_FileNotFound when the input cannot be read, Exception_SameFile when both name
    // one file, Exception_FileNotWritable when the output cannot be opened; the output file is
    // not touched then, except in the last case. The name "-" stands for standard input as the
    // input and for standard output as the output; neither is opened nor compared.
    CQueryEvaluator(const char* inputName, const char* outputName);
    CQueryEvaluator(std::string inputName, std::string outputName);
    ~CQueryEvaluator();
    CQueryEvaluator(const CQueryEvaluator&) = delete;
    CQueryEvaluator& operator=(const CQueryEvaluator&) = delete;

    // The whole run: the query text, the tables, the result. Call once. The trace, if asked
    // for, goes to trace.
    void Execute(const SRunSettings& settings, std::ostream& trace);

    // Given a report's error and the input file that it ended reading (null when the error
    // came before the file was read), the text to write after the report.
    using FAfterReport = std::function<std::string(const Common::Exception&, const CQueryFile*)>;

    // What main does with two file names: run, report any error on err, return the exit code.
    // afterReport, when given, adds its text after a report of an error of the program's kind.
    static int Run(const char* inputName, const char* outputName, std::ostream& err,
                   const SRunSettings& settings = SRunSettings(),
                   const FAfterReport& afterReport = nullptr);

    // Opens the input file name into input. Throws Exception_FileNotFound (at notFoundLine)
    // when it cannot be read: a directory opens as a stream but cannot be read, so it counts as
    // missing.
    static void OpenInput(std::ifstream& input, const std::string& name,
                          int notFoundLine = ReportLine::kNotFound);

    // Writes the report of error, an exception of the program's kind or a lack of memory, and
    // after it the text after; rethrows any other exception.
    static void WriteReport(std::ostream& err, const std::exception_ptr& error,
                            const std::string& after = std::string());

private:
    void Open(const std::string& inputName, const std::string& outputName, int notFoundLine);
    void WriteOutput(const CTable& table, const CExecution& execution = CExecution());
    void WriteQueryAndTables();

    std::ifstream m_Input;
    std::ofstream m_Output;
    // The file streams above, or standard input and output for the name "-".
    std::istream* m_pInput;
    std::ostream* m_pOutput;
    CQueryFile m_File;
    std::string m_OutputName;
};

}  // namespace QueryEvaluator_A7E3F1C2_4B8D_4E19_9F06_2D5C8B1A3E47

#endif
