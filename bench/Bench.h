// What every benchmark shares: the smoke run's sizes and the table of
// figures against their references that the full run prints at its end.
#pragma once
#include <benchmark/benchmark.h>

namespace bench {

// True in the smoke run (--smoke), which runs every benchmark once on a tiny
// input so that the benchmarks keep compiling and working.
bool Smoke();

// The input size: `full` when measuring, `tiny` in the smoke run.
template <typename T>
T Size(T full, T tiny)
{
    return Smoke() ? tiny : full;
}

// One line of the closing table for every run whose name starts with `run`:
// its `figure` over `reference`, and the ratio the work aims at (0: none).
// A figure is a counter of the run, or "time" for its time per iteration in
// seconds; a reference is a figure of the same run, "<run>:<figure>" for a
// figure of another run, or a fixed number in the figure's unit (0: none yet,
// the figure alone is printed).
int Compare(const char* run, const char* figure, const char* reference, double aim = 0);
int Compare(const char* run, const char* figure, double reference = 0, double aim = 0);

}   // namespace bench

#define SORN_BENCH_JOIN2(a, b) a##b
#define SORN_BENCH_JOIN(a, b) SORN_BENCH_JOIN2(a, b)
// Declares a line of the closing table next to the benchmark it compares.
#define SORN_BENCH_COMPARE(...) \
    [[maybe_unused]] static const int SORN_BENCH_JOIN(sornBenchCompare, __LINE__) = bench::Compare(__VA_ARGS__)
