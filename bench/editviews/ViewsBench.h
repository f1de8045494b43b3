// What the edit views' benchmarks share: the median of timed runs, and a
// views host that draws and keeps one selection for all five views.
#pragma once

#include "bench/BenchTiming.h"

#include <ZintraEditport/EditportHost.h>
#include <ZintraEditport/testing/EmptyEditportHost.h>

#include <algorithm>
#include <vector>

namespace viewsbench {

using benchtiming::MedianMs;

class ViewHost : public ZintraEditport::testing::EmptyEditportHost {
public:
    ZintraEditport::EditSelectionState* SelectionState() override { return &state; }
    std::optional<bool> Fill() override { return true; }
    ZintraEditport::EditSelectionState state;
};

}  // namespace viewsbench
