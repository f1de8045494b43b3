// Timing helpers of the benchmark programs that print their own figures.
#pragma once

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <utility>
#include <vector>

#include "bench/RunStats.h"

namespace benchtiming {

inline double Ms(std::chrono::steady_clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

// The best of `runs` timings of f, in ms.
template <class F>
double Best(int runs, F&& f) {
    double best = 1e300;
    for (int i = 0; i < runs; ++i) {
        const auto start = std::chrono::steady_clock::now();
        f();
        best = std::min(best, Ms(std::chrono::steady_clock::now() - start));
    }
    return best;
}

// The median, the fastest and the slowest of `runs` timings of f, in ms.
using benchstats::Spread;
using benchstats::SpreadOf;
template <class F>
Spread SpreadMs(int runs, F&& f) {
    std::vector<double> v;
    for (int i = 0; i < runs; ++i) {
        const auto start = std::chrono::steady_clock::now();
        f();
        v.push_back(Ms(std::chrono::steady_clock::now() - start));
    }
    return SpreadOf(std::move(v));
}

// The median of `runs` timings of f, in ms.
template <class F>
double MedianMs(int runs, F&& f) {
    return SpreadMs(runs, f).median;
}

// Prints one figure with its limit; true when it is within.
inline bool Report(const char* what, double ms, double limit) {
    const bool ok = ms < limit;
    std::printf("%-62s %9.1f ms  (limit %.0f ms) %s\n", what, ms, limit, ok ? "ok" : "SLOW");
    return ok;
}

}  // namespace benchtiming
