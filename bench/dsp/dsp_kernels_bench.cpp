// Time of each form of the high-frequency enhancer's loops, from the same
// table the module and its differential test use: 16-tap band filter and
// wet/dry mix over 2^20 samples, median (min-max) of seven runs, in ns per
// sample.
#include "dsp/HighFreqKernels.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <random>
#include <vector>

using Clock = std::chrono::steady_clock;

namespace {

template <class F>
void report(const char* what, const char* name, size_t n, F f) {
    std::vector<double> ns;
    for (int r = 0; r < 7; ++r) {
        auto start = Clock::now();
        f();
        ns.push_back(std::chrono::duration<double, std::nano>(Clock::now() - start).count() /
                     double(n));
    }
    std::sort(ns.begin(), ns.end());
    std::printf("%-6s %-8s %8.3f (%.3f-%.3f) ns/sample\n", what, name, ns[3], ns.front(),
                ns.back());
}

}  // namespace

int main() {
    constexpr uint32_t kN = 1u << 20, kTaps = 16;
    std::mt19937 rng(1);
    std::uniform_int_distribution<int> d(-20000, 20000);
    std::vector<int16_t> x(kN + kTaps), y(kN), dry(kN), q(kTaps);
    for (auto& v : x) v = static_cast<int16_t>(d(rng));
    for (auto& v : dry) v = static_cast<int16_t>(d(rng));
    for (auto& v : q) v = static_cast<int16_t>(d(rng) / 20);
    int count = 0;
    const dsp::HighFreqVariant* v = dsp::HighFreqVariants(&count);
    for (int i = 0; i < count; ++i) {
        if (!v[i].usable()) {
            std::printf("%-15s skipped: not on this processor\n", v[i].name);
            continue;
        }
        dsp::HighFreqDsp t{};
        v[i].fill(&t);
        report("fir16", v[i].name, kN,
               [&] { t.fir16(y.data(), x.data(), q.data(), kTaps, kN, 14); });
        report("mix", v[i].name, kN,
               [&] { t.mixWet16(y.data(), x.data(), dry.data(), 1.5f, int(kN)); });
    }
    return 0;
}
