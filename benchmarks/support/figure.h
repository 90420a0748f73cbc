#pragma once
// Side-by-side measurement helpers for the benchmark executables. Each executable prints its
// figures as lines "FIGURE name: value unit"; ./bench keeps those lines.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

namespace bench {

// Median wall time of one call of fn, in nanoseconds, over rounds of at least min_seconds.
template <class F>
double median_ns(F&& fn, double min_seconds = 0.3, int min_rounds = 15) {
    using clock = std::chrono::steady_clock;
    std::vector<double> samples;
    auto start = clock::now();
    while (static_cast<int>(samples.size()) < min_rounds ||
           std::chrono::duration<double>(clock::now() - start).count() < min_seconds) {
        auto t0 = clock::now();
        fn();
        benchmark::ClobberMemory();
        samples.push_back(std::chrono::duration<double, std::nano>(clock::now() - t0).count());
        if (samples.size() > 100000) break;
    }
    std::nth_element(samples.begin(), samples.begin() + samples.size() / 2, samples.end());
    return samples[samples.size() / 2];
}

inline void figure(const char* name, double value, const char* unit) {
    std::printf("FIGURE %s: %.3f %s\n", name, value, unit);
    std::fflush(stdout);
}

}  // namespace bench
