// How the builder windows turn a run of control points into curve samples:
// the interval count from the control polygon and the quality, the cut into
// runs at sub-path points, and the evaluation by curve type (0 Bezier, 1
// N-Spline, 2 B-Spline with unit weights). Evaluation errors keep the curve
// module's source.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace buildercommon {

// Intervals for a run of control points at quality 1 to 10: 1 for two
// points or fewer; otherwise 4 × √(n + 1.5 × polygon length) rounded (at
// most 100), times quality² / 100 rounded, never below n nor 3.
int32_t GetCurveSampleCount(std::span<const float> x, std::span<const float> y,
                            std::span<const float> z, int32_t quality);

// The intervals of a segment for the curve type: the spline types take 1.5
// times the count (rounded half to even) unless it is 1.
int32_t SegmentIntervals(int32_t curveType, std::span<const float> x, std::span<const float> y,
                         std::span<const float> z, int32_t quality);

// A run of control points [first, last] (inclusive).
struct Run {
    int32_t first = 0, last = 0;
};
// Runs end at a flagged point and at the last point; the next starts on the
// point that ended the one before. A one-point run stands for a flag on the
// first point and is kept, for callers to skip.
std::vector<Run> SplitRuns(std::span<const uint8_t> subPath);

struct Samples {
    std::vector<float> x, y, z;
};
// k + 1 samples of the run's curve, first and last on its end points. The
// B-Spline takes `weights` when given (one a point), else unit weights.
Samples EvaluateRun(int32_t curveType, std::span<const float> x, std::span<const float> y,
                    std::span<const float> z, int32_t intervals,
                    std::span<const float> weights = {});

}  // namespace buildercommon
