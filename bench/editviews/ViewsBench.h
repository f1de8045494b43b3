// What the edit views' benchmarks share: the median of timed runs, and a
// views host that draws and keeps one selection for all five views.
#pragma once

#include <ZintraEditport/EditportHost.h>

#include <algorithm>
#include <chrono>
#include <vector>

namespace viewsbench {

template <class F>
double MedianMs(int runs, F&& f) {
    using Clock = std::chrono::steady_clock;
    std::vector<double> v;
    for (int i = 0; i < runs; ++i) {
        const auto t0 = Clock::now();
        f();
        v.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
    }
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

class ViewHost : public ZintraEditport::EditportHost {
public:
    ZintraEditport::EditSelectionState* SelectionState() override { return &state; }
    std::optional<bool> Fill() override { return true; }
    ZintraEditport::EditSelectionState state;
};

}  // namespace viewsbench
