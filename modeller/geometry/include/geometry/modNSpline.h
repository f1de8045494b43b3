// Samples of a curve through key points, evaluated by the engine's key-frame
// animation of positions (a spline through the keys, or straight segments).
#pragma once

#include <rm/Engine.h>

#include <cstdint>
#include <span>

namespace modNSpline {

// One position key per element of X/Y/Z and one sample per element of
// OutX/OutY/OutZ; the count arguments are part of the shared sampler call
// shape and are not read. Untimed keys span the times 0 to 1; timed keys sit
// at KeyTimes and the samples span 0 to the largest key time (0 when none is
// above 0). A single key or a single sample is taken at time 0. The
// animation and its frames live only for the call. Errors leave with the
// source "modNSpline" (error 9 for arrays of unequal length).
void EvaluateNSpline(rm::Engine& Engine, int32_t ControlCount, std::span<const float> X,
                     std::span<const float> Y, std::span<const float> Z, int32_t Count,
                     std::span<float> OutX, std::span<float> OutY, std::span<float> OutZ,
                     bool Closed, bool Linear, bool Timed, std::span<const float> KeyTimes);

}  // namespace modNSpline
