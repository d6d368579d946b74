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

#include "../Ratios.h"
#include "heapcheck/RunTimeMemory.h"

namespace {

constexpr std::size_t Sizes[] = {8, 16, 24, 32, 48, 64, 100, 200, 13, 40, 72, 128, 256, 20, 56, 96};
constexpr int BatchSize = 64;

struct TChecker {
    static void* Get(std::size_t size) { return ::operator new(size); }
    static void Release(void* data) { ::operator delete(data); }
};

struct TLibrary {
    static void* Get(std::size_t size)
    {
        return RunTime::MemoryManager.getMem(static_cast<std::int64_t>(size), nullptr);
    }
    static void Release(void* data) { RunTime::MemoryManager.freeMem(data); }
};

struct TPlain {
    static void* Get(std::size_t size) { return std::malloc(size); }
    static void Release(void* data) { std::free(data); }
};

void StartAThreadOnce()
{
    static const bool started = [] {
        std::thread([] {}).join();
        return true;
    }();
    benchmark::DoNotOptimize(started);
}

template <class TAllocator, bool ThreadsStarted> void NewAndDelete(benchmark::State& state)
{
    if (ThreadsStarted)
        StartAThreadOnce();
    if (!ThreadsStarted && !__libc_single_threaded) {
        state.SkipWithError("a thread was started before this run");
        return;
    }
    std::vector<void*> live(static_cast<std::size_t>(state.range(0)));
    for (std::size_t at = 0; at < live.size(); ++at)
        live[at] = TAllocator::Get(Sizes[at % 16]);

    void* batch[BatchSize];
    for (auto _ : state) {
        for (int at = 0; at < BatchSize; ++at)
            batch[at] = TAllocator::Get(Sizes[at % 16]);
        benchmark::DoNotOptimize(batch);
        for (int at = 0; at < BatchSize; ++at)
            TAllocator::Release(batch[at]);
    }
    state.SetItemsProcessed(state.iterations() * BatchSize); // one item: one new and its delete

    for (void* data : live)
        TAllocator::Release(data);
}

// Registered in this order: the one-thread runs come before any thread exists.
BENCHMARK(NewAndDelete<TChecker, false>)->Name("Checker/one_thread")->Arg(0)->Arg(100000);
BENCHMARK(NewAndDelete<TLibrary, false>)->Name("Library/one_thread")->Arg(0)->Arg(100000);
BENCHMARK(NewAndDelete<TPlain, false>)->Name("Plain/one_thread")->Arg(0)->Arg(100000);
BENCHMARK(NewAndDelete<TChecker, true>)->Name("Checker/threads_started")->Arg(0)->Arg(100000);
BENCHMARK(NewAndDelete<TLibrary, true>)->Name("Library/threads_started")->Arg(0)->Arg(100000);
BENCHMARK(NewAndDelete<TPlain, true>)->Name("Plain/threads_started")->Arg(0)->Arg(100000);

// Keeps the CPU time per item of every run, by its name without the allocator.
class TFastestRunReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& each : runs) {
            if (each.run_type != Run::RT_Iteration || each.error_occurred || each.iterations == 0)
                continue;
            const std::string name = each.benchmark_name();
            const std::size_t slash = name.find('/');
            const double perIteration = each.GetAdjustedCPUTime();
            double& fastest = fastest_[name.substr(slash + 1)][name.substr(0, slash)];
            fastest = fastest == 0 ? perIteration : std::min(fastest, perIteration);
        }
    }

    void PrintRatios() const
    {
        std::printf("\nprocessor: %s\n", ProcessorModel().c_str());
        for (const auto& [runName, byAllocator] : fastest_) {
            const auto plain = byAllocator.find("Plain");
            if (plain == byAllocator.end())
                continue;
            for (const char* allocator : {"Checker", "Library"})
                if (const auto other = byAllocator.find(allocator); other != byAllocator.end())
                    std::printf("%s/%s vs Plain: %.2fx\n", allocator, runName.c_str(), other->second / plain->second);
        }
    }

private:
    std::map<std::string, std::map<std::string, double>> fastest_;
};

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    TFastestRunReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintRatios();
    benchmark::Shutdown();
    return 0;
}
