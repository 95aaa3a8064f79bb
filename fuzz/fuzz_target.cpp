// Runs the whole program on the fuzzer's bytes as its input file, as main does: the bytes are
// written to a file, the program runs on the two file names and any report goes to a stream.
// The playground's evaluation (WebApi.h) then runs on the same bytes and must agree.
//
// The heap is bounded here, so that an input that legitimately asks for more memory than the
// budget (a huge char(N), a vast product) takes the program's "Not enough memory." path, as it
// would on a smaller machine, instead of reaching the sanitizer's allocator, which dies rather
// than throw. The budget is small, so that even filling all of it stays far inside the time
// limit. Everything still goes through malloc and free, so leaks and misuse stay visible to
// the sanitizers.
#include <sanitizer/allocator_interface.h>

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <new>
#include <sstream>
#include <string>

#include "cli/Driver.h"
#include "web/EvaluationJson.h"
#include "web/WebApi.h"

// The linker sends the program's own calls of the C allocation functions here (--wrap), so that
// they count against the budget too; the __real_ functions are the sanitizer's.
extern "C"
{
    void* __real_malloc(std::size_t size);
    void* __real_calloc(std::size_t count, std::size_t size);
    void* __real_realloc(void* memory, std::size_t size);
    void* __real_aligned_alloc(std::size_t alignment, std::size_t size);
    int __real_posix_memalign(void** memory, std::size_t alignment, std::size_t size);
}

namespace
{

// Heap bytes that one run may hold live, on top of what was live when it started (the
// fuzzer's own corpus and state). Between runs the heap is not bounded.
const std::size_t kHeapBudget = std::size_t(64) << 20;
std::size_t g_HeapLimit = SIZE_MAX;

// Set while this thread asks the sanitizer for the live bytes. The fuzzer's timeout report runs
// in a signal handler and allocates: landing inside that question, it would wait forever for
// the lock the question holds, and a timeout would hang instead of being reported. Such an
// allocation is let through unchecked.
thread_local bool t_Measuring = false;

bool WithinBudget(std::size_t size)
{
    if (t_Measuring)
    {
        return true;
    }
    t_Measuring = true;
    const std::size_t live = __sanitizer_get_current_allocated_bytes();
    t_Measuring = false;
    return size <= g_HeapLimit && live <= g_HeapLimit - size;
}

void* Allocate(std::size_t size) noexcept
{
    return WithinBudget(size) ? __real_malloc(size == 0 ? 1 : size) : nullptr;
}

void* AllocateOrThrow(std::size_t size)
{
    void* memory = Allocate(size);
    if (memory == nullptr)
    {
        throw std::bad_alloc();
    }
    return memory;
}

std::filesystem::path g_Folder;
std::string g_InputName;
std::string g_OutputName;

[[noreturn]] void Fail(const char* what, const std::string& detail)
{
    std::fprintf(stderr, "raeval_fuzz: %s\n%s\n", what, detail.c_str());
    std::abort();
}

}  // namespace

void* operator new(std::size_t size)
{
    return AllocateOrThrow(size);
}
void* operator new[](std::size_t size)
{
    return AllocateOrThrow(size);
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept
{
    return Allocate(size);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept
{
    return Allocate(size);
}
void operator delete(void* memory) noexcept
{
    std::free(memory);
}
void operator delete[](void* memory) noexcept
{
    std::free(memory);
}
void operator delete(void* memory, std::size_t) noexcept
{
    std::free(memory);
}
void operator delete[](void* memory, std::size_t) noexcept
{
    std::free(memory);
}
void operator delete(void* memory, const std::nothrow_t&) noexcept
{
    std::free(memory);
}
void operator delete[](void* memory, const std::nothrow_t&) noexcept
{
    std::free(memory);
}

extern "C"
{
    void* __wrap_malloc(std::size_t size)
    {
        return WithinBudget(size) ? __real_malloc(size) : nullptr;
    }
    void* __wrap_calloc(std::size_t count, std::size_t size)
    {
        if (size != 0 && count > g_HeapLimit / size)
        {
            return nullptr;
        }
        return WithinBudget(count * size) ? __real_calloc(count, size) : nullptr;
    }
    void* __wrap_realloc(void* memory, std::size_t size)
    {
        return WithinBudget(size) ? __real_realloc(memory, size) : nullptr;
    }
    void* __wrap_aligned_alloc(std::size_t alignment, std::size_t size)
    {
        return WithinBudget(size) ? __real_aligned_alloc(alignment, size) : nullptr;
    }
    int __wrap_posix_memalign(void** memory, std::size_t alignment, std::size_t size)
    {
        return WithinBudget(size) ? __real_posix_memalign(memory, alignment, size) : ENOMEM;
    }
}

namespace
{

std::string ReadFile(const std::string& name)
{
    std::ifstream file(name, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

// The program on the input and output files, on threads threads, its report going to err.
int RunProgram(int threads, std::ostream& err)
{
    std::string words[] = {"raeval", "--threads", std::to_string(threads), g_InputName,
                           g_OutputName};
    char* argv[] = {words[0].data(), words[1].data(), words[2].data(),
                    words[3].data(), words[4].data(), nullptr};
    std::istringstream in;
    std::ostringstream out;
    return QueryEvaluator::RunProgram(5, argv, in, out, err, false);
}

// Two threads must give the same exit code, report and output as one. Memory is the exception:
// two threads hold other buffers, so either run may meet the budget where the other did not.
void CompareWithTwoThreads(int status, const std::string& report)
{
    const std::string output = status == 0 ? ReadFile(g_OutputName) : std::string();
    std::ostringstream err;
    g_HeapLimit = __sanitizer_get_current_allocated_bytes() + kHeapBudget;
    const int twoStatus = RunProgram(2, err);
    g_HeapLimit = SIZE_MAX;
    const char kMemory[] = "Not enough memory.";
    if (report.find(kMemory) != std::string::npos || err.str().find(kMemory) != std::string::npos)
    {
        return;
    }
    if (twoStatus != status || err.str() != report)
    {
        Fail("two threads report otherwise than one", report + "----\n" + err.str());
    }
    if (status == 0 && ReadFile(g_OutputName) != output)
    {
        Fail("two threads write another output than one", g_OutputName);
    }
}

// The playground's evaluation of the same bytes must fail where the run fails, with its report,
// and its JSON must be written whole, whatever bytes the texts hold.
void CompareWithPage(const std::string& input, int status, const std::string& report)
{
    const char kMemory[] = "Not enough memory.";
    std::string json;
    g_HeapLimit = __sanitizer_get_current_allocated_bytes() + kHeapBudget;
    QueryEvaluator::SEvaluation evaluation = QueryEvaluator::EvaluateInput(input, 100);
    try
    {
        json = QueryEvaluator::EvaluationJson(evaluation);
    }
    catch (const std::bad_alloc&)
    {
        evaluation.report = kMemory;
    }
    g_HeapLimit = SIZE_MAX;
    if (report.find(kMemory) != std::string::npos ||
        evaluation.report.find(kMemory) != std::string::npos)
    {
        return;
    }
    if (evaluation.failed != (status != 0) || evaluation.report != report)
    {
        Fail("the page's evaluation reports otherwise than the run",
             report + "----\n" + evaluation.report);
    }
    if (json.rfind("{\"version\":1,\"kind\":\"evaluation\",", 0) != 0 || json.back() != '}')
    {
        Fail("the page's evaluation is not written whole", json.substr(0, 200));
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    std::string pattern = (std::filesystem::temp_directory_path() / "raeval_fuzz.XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr)
    {
        Fail("cannot create a temporary folder", pattern);
    }
    g_Folder = pattern;
    g_InputName = (g_Folder / "input.txt").string();
    g_OutputName = (g_Folder / "output.txt").string();
    std::atexit(
        []
        {
            std::error_code error;
            std::filesystem::remove_all(g_Folder, error);
        });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    {
        std::ofstream input(g_InputName, std::ios::binary | std::ios::trunc);
        input.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
        if (!input.flush())
        {
            Fail("cannot write the input file", g_InputName);
        }
    }
    std::error_code error;
    std::filesystem::remove(g_OutputName, error);

    std::ostringstream err;
    g_HeapLimit = __sanitizer_get_current_allocated_bytes() + kHeapBudget;
    int status = RunProgram(1, err);
    g_HeapLimit = SIZE_MAX;
    CompareWithTwoThreads(status, err.str());
    CompareWithPage(std::string(reinterpret_cast<const char*>(data), size), status, err.str());

    // A run ends in a result and silence, or in exactly one report.
    const std::string report = err.str();
    if (status == 0 && !report.empty())
    {
        Fail("exit code 0 with a report", report);
    }
    if (status == 1 && report.rfind("Exception description:\n", 0) != 0)
    {
        Fail("exit code 1 without a report", report);
    }
    if (status != 0 && status != 1)
    {
        Fail("unexpected exit code", std::to_string(status));
    }
    if (status == 0 && !std::filesystem::exists(g_OutputName, error))
    {
        Fail("exit code 0 without an output file", g_OutputName);
    }
    return 0;
}
