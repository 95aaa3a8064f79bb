// --shell: an interactive session over the tables of INPUT (or of --tables FILE): queries and
// commands typed at a prompt with line editing and history where standard input is a
// terminal, or read from standard input without a prompt where a script drives it.

#include "common/stdafx.h"
#include "core/Files.h"
#include "cli/Run.h"
#include "shell/Shell.h"
#include "Version.h"

#include <unistd.h>

#include <cstdlib>
#include <optional>

#ifdef RAEVAL_LINE_EDITING
#include <editline/readline.h>
#endif

namespace QueryEvaluator_A7E3F1C2_4B8D_4E19_9F06_2D5C8B1A3E47
{

namespace
{

#ifdef RAEVAL_LINE_EDITING
// The terminal's lines through libedit: editing, and a history that the up arrow recalls.
class CEditLineSource : public CLineSource
{
public:
    CEditLineSource() { using_history(); }

    bool ReadLine(const std::string& prompt, std::string& line) override
    {
        char* read = readline(prompt.c_str());
        if (read == nullptr)
        {
            return false;
        }
        line = read;
        std::free(read);
        return true;
    }
    void Remember(const std::string& entry) override { add_history(entry.c_str()); }
};
#endif

// The lines of a person at a terminal: edited where libedit is built in, else read plainly
// after a prompt.
std::unique_ptr<CLineSource> TerminalSource(CRun& run)
{
#ifdef RAEVAL_LINE_EDITING
    (void)run;
    return std::make_unique<CEditLineSource>();
#else
    return std::make_unique<CStreamLineSource>(run.In(), &run.Out());
#endif
}

// INPUT and --tables FILE: the query block of INPUT, read and not run, and the tables of FILE
// alone; or the tables of FILE alone.
bool LoadApart(CRun& run, CSession& session, CShell& shell, std::string& query)
{
    const SOptions& options = run.Options();
    std::unique_ptr<CEvaluation> load =
        session.NewLoad(options.files.empty() ? options.tables : options.files[0]);
    std::optional<CInputFiles> inputs;
    std::optional<CInputFile> tables;
    if (!options.files.empty())
    {
        if (load->Attempt([&]
                          { inputs.emplace(options.files[0], options.tables, run.In(), false); }))
        {
            inputs->Read(*load);
        }
        query = load->GetFile().GetQuery();
    }
    else if (load->Attempt([&] { tables.emplace(options.tables, run.In()); }))
    {
        load->ReadTables(tables->Stream());
    }
    return shell.Adopt(std::move(load));
}

}  // namespace

// An INPUT that cannot be loaded ends the run after its diagnostic, before the session
// starts; a mistake within the session is told and the session goes on. The exit code says
// whether anything failed.
int RunShell(CRun& run)
{
    const SOptions& options = run.Options();
    SEvaluationSettings evaluation;
    evaluation.execution = CExecution(run.Threads());
    CSession session(evaluation);
    SShellSettings settings;
    settings.format = options.result.value_or(RESULT_TEXT);
    settings.dialect = options.dialect;
    settings.trace = options.trace;
    CShell shell(session, run.Out(), run.Err(), settings);
    std::string query;
    const bool loaded = !options.tables.empty() ? LoadApart(run, session, shell, query)
                        : options.files.empty() ? true
                                                : shell.Load(options.files[0], &query);
    if (!loaded)
    {
        return 1;
    }
    const bool terminal = &run.In() == &std::cin && isatty(STDIN_FILENO) == 1;
    if (!terminal)
    {
        CStreamLineSource source(run.In());
        shell.Run(source);
        return shell.HasFailed() ? 1 : 0;
    }
    run.Out() << "raeval " << RAEVAL_VERSION
              << " shell: a query runs when its parentheses close; .help lists the commands\n"
              << std::flush;
    std::unique_ptr<CLineSource> source = TerminalSource(run);
    // The file's query is one arrow up, to be run or changed.
    if (!query.empty())
    {
        source->Remember(query);
    }
    shell.Run(*source);
    if (!shell.HasQuit())
    {
        // The end of the input was typed at a prompt: the terminal's next line starts afresh.
        run.Out() << "\n" << std::flush;
    }
    return shell.HasFailed() ? 1 : 0;
}

}  // namespace QueryEvaluator_A7E3F1C2_4B8D_4E19_9F06_2D5C8B1A3E47
