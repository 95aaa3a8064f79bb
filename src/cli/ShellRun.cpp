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
#include <dlfcn.h>
#include <editline/readline.h>
#endif

namespace QueryEvaluator_A7E3F1C2_4B8D_4E19_9F06_2D5C8B1A3E47
{

namespace
{

#ifdef RAEVAL_LINE_EDITING
// The terminal's lines through libedit: editing, and a history that the up arrow recalls.
// libedit, and the terminal libraries it needs, are loaded only when a session at a terminal
// starts: linked in, they would cost every run of the program a millisecond of its start.
class CEditLineSource : public CLineSource
{
public:
    // Null when the library or one of its functions cannot be found; the library then stays
    // loaded, as it does after a session, for the rest of the process.
    static std::unique_ptr<CLineSource> Open()
    {
        for (const char* name : {"libedit.so.2", "libedit.so"})
        {
            if (void* library = dlopen(name, RTLD_NOW | RTLD_LOCAL))
            {
                std::unique_ptr<CEditLineSource> source(new CEditLineSource(library));
                if (source->m_Read == nullptr || source->m_Add == nullptr ||
                    source->m_Start == nullptr)
                {
                    return nullptr;
                }
                source->m_Start();
                return source;
            }
        }
        return nullptr;
    }

    bool ReadLine(const std::string& prompt, std::string& line) override
    {
        char* read = m_Read(prompt.c_str());
        if (read == nullptr)
        {
            return false;
        }
        line = read;
        std::free(read);
        return true;
    }
    void Remember(const std::string& entry) override { m_Add(entry.c_str()); }

private:
    template <typename Function>
    static Function Find(void* library, const char* name)
    {
        return reinterpret_cast<Function>(dlsym(library, name));
    }

    explicit CEditLineSource(void* library)
        : m_Read(Find<decltype(&readline)>(library, "readline")),
          m_Add(Find<decltype(&add_history)>(library, "add_history")),
          m_Start(Find<decltype(&using_history)>(library, "using_history"))
    {
    }

    decltype(&readline) m_Read;
    decltype(&add_history) m_Add;
    decltype(&using_history) m_Start;
};
#endif

// The lines of a person at a terminal: edited where libedit is built in and can be loaded,
// else read plainly after a prompt.
std::unique_ptr<CLineSource> TerminalSource(CRun& run)
{
#ifdef RAEVAL_LINE_EDITING
    if (std::unique_ptr<CLineSource> edited = CEditLineSource::Open())
    {
        return edited;
    }
#endif
    return std::make_unique<CStreamLineSource>(run.In(), &run.Out());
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
