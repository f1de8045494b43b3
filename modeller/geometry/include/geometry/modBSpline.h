// Samples of a rational B-spline of order 3 (quadratic) on an open uniform
// knot vector, one weight per control point.
#pragma once

#include <cstdint>
#include <span>

namespace modBSpline {

// Writes Count samples into OutX/OutY/OutZ(0 .. Count - 1), at parameters
// evenly spaced over the whole curve: the first sample is the first control
// point, the last one the last control point. Fewer than three control
// points lower the order to their number (two give the weighted segment, one
// a constant). A sample whose weighted basis sums to 0 is the origin.
// Arrays shorter than the counts raise error 9; errors leave with the source
// "modBSpline".
void EvaluateRationalBSpline(int32_t ControlCount, std::span<const float> X,
                             std::span<const float> Y, std::span<const float> Z,
                             std::span<const float> Weights, int32_t Count, std::span<float> OutX,
                             std::span<float> OutY, std::span<float> OutZ);

// The sampling loop over interleaved control coordinates (x, y, z per
// point); result receives three Singles per sample. Exposed for tests.
void SampleRationalBSpline(int32_t ControlCount, int32_t Order, int32_t Count,
                           std::span<const float> Control, std::span<const float> Weights,
                           std::span<float> Result);

}  // namespace modBSpline
