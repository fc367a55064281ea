#pragma once
// A benchmark's own iteration count or minimum time, or the fewest that
// still run it once while the benchmarks run only to show that they run
// (TARKU_BENCH_BRIEF set, as cmake/RunBenchmark.cmake sets it for its
// brief runs).
#include <benchmark/benchmark.h>

#include <cstdlib>

inline bool BenchBrief() { return std::getenv("TARKU_BENCH_BRIEF") != nullptr; }

// `fewest`: for a benchmark whose iterations must come in rounds.
inline benchmark::IterationCount BenchIterations(benchmark::IterationCount count,
                                                 benchmark::IterationCount fewest = 1)
{
    return BenchBrief() ? fewest : count;
}

// Seconds; in a brief run so short that the first iteration is enough.
inline double BenchMinTime(double seconds) { return BenchBrief() ? 1e-9 : seconds; }
