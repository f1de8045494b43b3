// The members of clsMeshCreation that use no instance state: a Bezier curve
// sampler with the argument shape of the outside curve library's sampler, the
// Bernstein evaluation and binomial coefficient it rests on, and the angles of
// a planar direction. clsMeshCreation (mesh target) inherits them, so callers
// without the scene graph's mesh code can use them through this class.
#pragma once

#include <cstdint>
#include <span>
#include <string>

struct clsMeshCreationBezier {
    static inline const std::string kSource = "clsMeshCreation";

    // SampleCount points of the Bezier curve of the first ControlCount control
    // points, at evenly spaced parameters from the curve's start to its end,
    // into OutX/OutY/OutZ(0 .. SampleCount - 1). A single sample is the first
    // control point. Arrays shorter than the counts raise error 9.
    static void SampleBezierCurve(int32_t ControlCount, std::span<const float> X,
                                  std::span<const float> Y, std::span<const float> Z,
                                  int32_t SampleCount, std::span<float> OutX, std::span<float> OutY,
                                  std::span<float> OutZ);

    // The point of the curve at parameter T (0 to 1).
    static void EvaluateBezierPoint(std::span<const float> X, std::span<const float> Y,
                                    std::span<const float> Z, int32_t ControlCount, float& OutX,
                                    float& OutY, float& OutZ, float T);

    // N over K, rounded to Single step by step; 1 for K = 0, K = N, N <= 0,
    // K <= 0 and K > N.
    static float BinomialCoefficient(int32_t N, int32_t K);

    // Angle of the direction (A, B) in radians, 0 up to 2 pi: from +A towards
    // +B; from +B towards +A; from +B towards -A.
    static float AngleFromFirstAxis(float A, float B);
    static float AngleFromSecondAxis(float A, float B);
    static float AngleFromSecondAxisReversed(float A, float B);
};
