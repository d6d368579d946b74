#pragma once
// What must keep up with the screen has a display frame (16 ms) as its goal: this benchmark is
// that frame, the baseline of a ratio goal of 1 ("under a frame"). Include it in one file of a
// benchmark program.
#include <benchmark/benchmark.h>
#include <chrono>
#include <thread>

inline void BM_DisplayFrame(benchmark::State& state)
{
    for (auto _ : state)
        std::this_thread::sleep_for(std::chrono::milliseconds(16));
}
BENCHMARK(BM_DisplayFrame)->Unit(benchmark::kMillisecond)->UseRealTime();
