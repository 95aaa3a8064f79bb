// An interactive session: queries typed line by line and evaluated over tables loaded once,
// each result written as it comes, each mistake told with its located diagnostic, and
// commands that start with a dot (.tables, .load FILE, ...). A script can drive it through
// standard input as a person does through a terminal.
#ifndef RAEVAL_SHELL_H
#define RAEVAL_SHELL_H

#include "common/stdafx.h"
#include "core/Session.h"
#include "output/ResultFormat.h"
#include "provenance/Provenance.h"
#include "sql/SqlDialect.h"

#include <optional>

namespace QueryEvaluator_A7E3F1C2_4B8D_4E19_9F06_2D5C8B1A3E47
{

// Where a session's lines come from.
class CLineSource
{
public:
    virtual ~CLineSource() = default;
    // The next line into line, without its line end; false at the end of the input. prompt is
    // shown first where a person types.
    virtual bool ReadLine(const std::string& prompt, std::string& line) = 0;
    // A query or a command that ran, on one line, for a history to recall.
    virtual void Remember(const std::string& entry) { (void)entry; }
};

// The lines of a stream: without prompts (a pipe, a file of queries), or with each prompt
// written to prompts first (a terminal without line editing). The stream must outlive it.
class CStreamLineSource : public CLineSource
{
public:
    explicit CStreamLineSource(std::istream& in, std::ostream* prompts = nullptr)
        : m_In(in), m_pPrompts(prompts)
    {
    }
    bool ReadLine(const std::string& prompt, std::string& line) override;

private:
    std::istream& m_In;
    std::ostream* m_pPrompts;
};

struct SShellSettings
{
    // How diagnostics name the typed lines.
    std::string inputName = "<stdin>";
    EResultFormat format = RESULT_TEXT;
    ESqlDialect dialect = SQL_DIALECT_SQLITE;
    bool trace = false;
};

class CShell
{
public:
    // The prompts, the first one's and the one of a line that goes on with a query.
    static const char kPrompt[];
    static const char kMorePrompt[];

    // The session, the streams and source must outlive the shell. Results go to out (until
    // .output sends them elsewhere), diagnostics and traces to err.
    CShell(CSession& session, std::ostream& out, std::ostream& err, SShellSettings settings);
    CShell(const CShell&) = delete;
    CShell& operator=(const CShell&) = delete;

    // Loads the file of that name: an input file (its query block is read and not run), or a
    // file of tables alone when its first line is a table's header. False after the error's
    // diagnostic on err. query, when given, receives the input file's query text.
    bool Load(const std::string& name, std::string* query = nullptr);
    // Adopts a load that the caller read (CSession::NewLoad); false after its error's
    // diagnostic, when it failed.
    bool Adopt(std::unique_ptr<CEvaluation> load);

    // Reads source until its end or .quit, evaluating each query and running each command as
    // it is whole. The typed lines are named settings.inputName in diagnostics.
    void Run(CLineSource& source);
    // Whether any query, command or load failed.
    bool HasFailed() const { return m_bFailed; }
    // Whether .quit ended the session, rather than the end of the input.
    bool HasQuit() const { return m_bQuit; }

    // A command's row: its name with the dot, its operands as .help shows them, how many it
    // takes, its line of help, what runs it, and whether the rest of the line is its one
    // operand, as written (a record holds quotes and commas of its own). Adding a command is
    // adding a row (kCommands in ShellCommands.cpp).
    struct SWord
    {
        std::string text;   // without the quotes that may enclose it
        int column = 1;     // from 1, on its line
        size_t length = 0;  // as written, quotes included
    };
    struct SCommand
    {
        const char* name;
        const char* operands;
        size_t leastOperands;
        size_t mostOperands;
        const char* help;
        void (CShell::*run)(const std::vector<SWord>& operands);
        bool restOfLine;
    };

private:
    // Where lines are being read from: the typed lines, or a file that .read runs.
    struct SInput
    {
        CLineSource& source;
        std::string name;
        bool typed;
        int line = 0;
        size_t offset = 0;
        int depth = 0;
    };
    // The query that ran last, to be planned again for .sql.
    struct SQuery
    {
        std::string name;
        std::vector<std::string> lines;
        int firstLine;
        size_t fileOffset;
    };

    void RunInput(SInput& input);
    void RunQuery(const SQuery& query);
    void RunCommand(const std::string& line);
    CSourceLines SourceLinesOf(const CEvaluation& evaluation) const;
    void Report(const CEvaluation& evaluation);
    // A command's mistake, told at the word it concerns.
    void Fail(const std::string& message, const SWord& word,
              const std::string& hint = std::string());
    void Fail(const std::string& message, const SWord& word, const std::vector<std::string>& hints);
    std::ostream& Out() { return m_pOutput != nullptr ? *m_pOutput : m_Out; }

    // The commands, in ShellCommands.cpp.
    void Help(const std::vector<SWord>& operands);
    void Quit(const std::vector<SWord>& operands);
    void Tables(const std::vector<SWord>& operands);
    void Schema(const std::vector<SWord>& operands);
    void Trace(const std::vector<SWord>& operands);
    void Sql(const std::vector<SWord>& operands);
    void Read(const std::vector<SWord>& operands);
    void LoadCommand(const std::vector<SWord>& operands);
    void Output(const std::vector<SWord>& operands);
    void Why(const std::vector<SWord>& operands);
    void WhyNot(const std::vector<SWord>& operands);
    static const std::vector<SCommand>& Commands();

    CSession& m_Session;
    std::ostream& m_Out;
    std::ostream& m_Err;
    SShellSettings m_Settings;
    // The typed lines so far, each with its line end, for diagnostics to show.
    std::string m_Typed;
    SInput* m_pInput = nullptr;
    // The command being run: its name as written, and its line's number.
    SWord m_Command;
    int m_CommandLineNumber = 0;
    std::unique_ptr<std::ofstream> m_pOutput;
    // .why and .whynot: the last query evaluated again, with what it asks read and fitted to its
    // result; null after the failure's diagnostic.
    std::unique_ptr<CEvaluation> EvaluateAsked(const SWord& operand, bool wildcards,
                                               SRecordPattern& asked);
    // By input of the evaluation: where the session's tables were read.
    std::vector<SInputPlace> PlacesOf(const CEvaluation& evaluation) const;

    // The files loaded, which .output must not empty.
    std::vector<std::string> m_Loaded;
    // Where each table of a load was read, for the lines that .why and .whynot name. A table's
    // entry is written when its load is adopted, so an address that a freed table leaves and a
    // new one takes holds the new table's place.
    std::map<const CTable*, SInputPlace> m_Places;
    std::optional<SQuery> m_LastQuery;
    bool m_bQuit = false;
    bool m_bFailed = false;
};

}  // namespace QueryEvaluator_A7E3F1C2_4B8D_4E19_9F06_2D5C8B1A3E47

#endif
