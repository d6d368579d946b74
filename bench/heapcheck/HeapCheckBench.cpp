// new and delete under the heap checker (this program runs under it) against malloc and
// free of the same sizes, the plain C allocator the checker takes its blocks from.
// "Checker" blocks are asked for by this program, so they are tracked; "Library" blocks
// are asked for as a shared library's code asks, through the same manager: guarded only.
// Argument: how many blocks are live meanwhile. The "threads started" runs come after a
// second thread has existed, as in the editor, whose GUI library starts threads: from then
// on the checker takes its list lock and the C allocator its atomic paths.
// At the end, the cost of each against malloc and free, from the fastest repetition of each
// (--benchmark_repetitions=5 gives steadier figures on a busy machine).

#include <benchmark/benchmark.h>
#include <sys/single_threaded.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <new>
#include <string>
#include <thread>
#include <vector>

#include "heapcheck/RunTimeMemory.h"

namespace {

constexpr std::size_t Sizes[] = {8, 16, 24, 32, 48, 64, 100, 200, 13, 40, 72, 128, 256, 20, 56, 96};
constexpr int BatchSize = 64;

struct TChecker {
    static void* Get(std::size_t Size) { return ::operator new(Size); }
    static void Release(void* Data) { ::operator delete(Data); }
};

struct TLibrary {
    static void* Get(std::size_t Size)
    {
        return RunTime::MemoryManager.GetMem(static_cast<std::int64_t>(Size), nullptr);
    }
    static void Release(void* Data) { RunTime::MemoryManager.FreeMem(Data); }
};

struct TPlain {
    static void* Get(std::size_t Size) { return std::malloc(Size); }
    static void Release(void* Data) { std::free(Data); }
};

void StartAThreadOnce()
{
    static const bool Started = [] {
        std::thread([] {}).join();
        return true;
    }();
    benchmark::DoNotOptimize(Started);
}

template <class TAllocator, bool ThreadsStarted> void NewAndDelete(benchmark::State& State)
{
    if (ThreadsStarted)
        StartAThreadOnce();
    if (!ThreadsStarted && !__libc_single_threaded) {
        State.SkipWithError("a thread was started before this run");
        return;
    }
    std::vector<void*> Live(static_cast<std::size_t>(State.range(0)));
    for (std::size_t At = 0; At < Live.size(); ++At)
        Live[At] = TAllocator::Get(Sizes[At % 16]);

    void* Batch[BatchSize];
    for (auto _ : State) {
        for (int At = 0; At < BatchSize; ++At)
            Batch[At] = TAllocator::Get(Sizes[At % 16]);
        benchmark::DoNotOptimize(Batch);
        for (int At = 0; At < BatchSize; ++At)
            TAllocator::Release(Batch[At]);
    }
    State.SetItemsProcessed(State.iterations() * BatchSize); // one item: one new and its delete

    for (void* Data : Live)
        TAllocator::Release(Data);
}

// Registered in this order: the one-thread runs come before any thread exists.
BENCHMARK(NewAndDelete<TChecker, false>)->Name("Checker/one_thread")->Arg(0)->Arg(100000);
BENCHMARK(NewAndDelete<TLibrary, false>)->Name("Library/one_thread")->Arg(0)->Arg(100000);
BENCHMARK(NewAndDelete<TPlain, false>)->Name("Plain/one_thread")->Arg(0)->Arg(100000);
BENCHMARK(NewAndDelete<TChecker, true>)->Name("Checker/threads_started")->Arg(0)->Arg(100000);
BENCHMARK(NewAndDelete<TLibrary, true>)->Name("Library/threads_started")->Arg(0)->Arg(100000);
BENCHMARK(NewAndDelete<TPlain, true>)->Name("Plain/threads_started")->Arg(0)->Arg(100000);

// Keeps the CPU time per item of every run, by its name without the allocator.
class TRatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& Runs) override
    {
        ConsoleReporter::ReportRuns(Runs);
        for (const Run& Each : Runs) {
            if (Each.run_type != Run::RT_Iteration || Each.error_occurred || Each.iterations == 0)
                continue;
            const std::string Name = Each.benchmark_name();
            const std::size_t Slash = Name.find('/');
            const double PerIteration = Each.GetAdjustedCPUTime();
            double& Fastest = Fastest_[Name.substr(Slash + 1)][Name.substr(0, Slash)];
            Fastest = Fastest == 0 ? PerIteration : std::min(Fastest, PerIteration);
        }
    }

    void PrintRatios() const
    {
        for (const auto& [Case, ByAllocator] : Fastest_) {
            const auto Plain = ByAllocator.find("Plain");
            if (Plain == ByAllocator.end())
                continue;
            for (const char* Allocator : {"Checker", "Library"})
                if (const auto Other = ByAllocator.find(Allocator); Other != ByAllocator.end())
                    std::printf("%s/%s vs Plain: %.2fx\n", Allocator, Case.c_str(), Other->second / Plain->second);
        }
    }

private:
    std::map<std::string, std::map<std::string, double>> Fastest_;
};

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    TRatioReporter Reporter;
    benchmark::RunSpecifiedBenchmarks(&Reporter);
    Reporter.PrintRatios();
    benchmark::Shutdown();
    return 0;
}
