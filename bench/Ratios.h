#pragma once
// Prints, after the usual table, each goal as the ratio of two benchmarks measured in the same
// run, with the processor they ran on.
#include <benchmark/benchmark.h>
#include <cstdio>
#include <fstream>
#include <map>
#include <string>
#include <vector>

// The processor's model name, as lscpu shows it: ratios measured on one processor have not held
// on another, so every figure goes with it.
inline std::string ProcessorModel()
{
    std::ifstream cpuinfo("/proc/cpuinfo");
    for (std::string line; std::getline(cpuinfo, line);)
        if (line.rfind("model name", 0) == 0)
            return line.substr(line.find(':') + 2);
    return "unknown";
}

struct TRatioGoal {
    std::string what, measured, baseline;
    double atMost; // the goal: measured / baseline <= atMost
};

class TRatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        // Seconds per iteration; the median when the run has repetitions.
        for (const Run& run : runs) {
            if (run.error_occurred || run.iterations <= 0)
                continue;
            const std::string& name = run.run_name.function_name;
            const TTimes times{
                run.real_accumulated_time / double(run.iterations), run.cpu_accumulated_time / double(run.iterations)};
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median") {
                times_[name] = times;
                medians_[name] = true;
            } else if (run.run_type == Run::RT_Iteration && !medians_[name]) {
                times_[name] = times;
            }
        }
    }

    // Prints every goal whose two benchmarks ran; the exit code of a run that missed none is 0.
    int PrintRatios(const std::vector<TRatioGoal>& goals) const
    {
        int missed = 0;
        std::printf("\nprocessor: %s\n", ProcessorModel().c_str());
        for (const TRatioGoal& goal : goals) {
            const auto measured = times_.find(goal.measured), baseline = times_.find(goal.baseline);
            if (measured == times_.end() || baseline == times_.end() || baseline->second.real <= 0)
                continue;
            // The goal is on wall time; processor time alone is shown beside it, since on a busy
            // machine waiting for the processor inflates the wall time of short benchmarks.
            const double ratio = measured->second.real / baseline->second.real;
            const double cpuRatio = baseline->second.cpu > 0 ? measured->second.cpu / baseline->second.cpu : 0;
            missed += ratio > goal.atMost;
            std::printf("%-55s %6.2fx  (goal <= %gx) %-6s  processor time alone: %.2fx\n", goal.what.c_str(), ratio,
                goal.atMost, ratio <= goal.atMost ? "met" : "MISSED", cpuRatio);
        }
        return missed == 0 ? 0 : 1;
    }

private:
    struct TTimes {
        double real, cpu; // seconds per iteration
    };
    std::map<std::string, TTimes> times_;
    std::map<std::string, bool> medians_;
};

// The main of a benchmark program that reports goals.
inline int RunWithRatios(int argc, char** argv, const std::vector<TRatioGoal>& goals)
{
    benchmark::Initialize(&argc, argv);
    TRatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    reporter.PrintRatios(goals);
    return 0;
}
