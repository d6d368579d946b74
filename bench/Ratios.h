#pragma once
// Prints, after the usual table, each goal as the ratio of two benchmarks measured in the same
// run, with the processor they ran on.
#include <benchmark/benchmark.h>
#include <cstdio>
#include <fstream>
#include <map>
#include <string>
#include <vector>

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
            const double seconds = run.real_accumulated_time / double(run.iterations);
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median") {
                times_[name] = seconds;
                medians_[name] = true;
            } else if (run.run_type == Run::RT_Iteration && !medians_[name]) {
                times_[name] = seconds;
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
            if (measured == times_.end() || baseline == times_.end() || baseline->second <= 0)
                continue;
            const double ratio = measured->second / baseline->second;
            missed += ratio > goal.atMost;
            std::printf("%-60s %6.2fx  (goal <= %gx) %s\n", goal.what.c_str(), ratio, goal.atMost,
                ratio <= goal.atMost ? "met" : "MISSED");
        }
        return missed == 0 ? 0 : 1;
    }

private:
    static std::string ProcessorModel()
    {
        std::ifstream cpuinfo("/proc/cpuinfo");
        for (std::string line; std::getline(cpuinfo, line);)
            if (line.rfind("model name", 0) == 0)
                return line.substr(line.find(':') + 2);
        return "unknown";
    }

    std::map<std::string, double> times_; // real time per benchmark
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
