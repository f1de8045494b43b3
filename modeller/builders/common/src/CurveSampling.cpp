#include "buildercommon/CurveSampling.h"

#include <geometry/clsMeshCreationBezier.h>
#include <geometry/modBSpline.h>
#include <geometry/modNSpline.h>
#include <meshedit/GeometryTrap.h>

#include <cmath>

namespace buildercommon {
namespace {

int32_t RoundEven(double v) {
    return int32_t(std::nearbyint(v));
}

}  // namespace

int32_t GetCurveSampleCount(std::span<const float> x, std::span<const float> y,
                            std::span<const float> z, int32_t quality) {
    const auto n = int32_t(x.size());
    if (n <= 2) return 1;
    float length = 0;
    for (int32_t i = 0; i + 1 < n; ++i) {
        const float dx = x[i + 1] - x[i], dy = y[i + 1] - y[i], dz = z[i + 1] - z[i];
        length += std::sqrt(dx * dx + dy * dy + dz * dz);
    }
    int32_t c = RoundEven(4.0 * std::sqrt(double(n) + 1.5 * double(length)));
    if (c > 100) c = 100;
    c = RoundEven(double(quality) * double(quality) * double(c) / 100.0);
    if (c < n) c = n;
    if (c < 3) c = 3;
    return c;
}

int32_t SegmentIntervals(int32_t curveType, std::span<const float> x, std::span<const float> y,
                         std::span<const float> z, int32_t quality) {
    const int32_t k = GetCurveSampleCount(x, y, z, quality);
    if ((curveType == 1 || curveType == 2) && k != 1) return RoundEven(k * 1.5);
    return k;
}

std::vector<Run> SplitRuns(std::span<const uint8_t> subPath) {
    std::vector<Run> runs;
    const auto n = int32_t(subPath.size());
    int32_t start = 0;
    for (int32_t i = 0; i < n; ++i) {
        if (subPath[i] || i == n - 1) {
            runs.push_back({start, i});
            start = i;
        }
    }
    return runs;
}

Samples EvaluateRun(int32_t curveType, std::span<const float> x, std::span<const float> y,
                    std::span<const float> z, int32_t intervals, std::span<const float> weights) {
    const auto m = int32_t(x.size());
    Samples s;
    const auto count = size_t(intervals) + 1;
    s.x.assign(count, 0.0f);
    s.y.assign(count, 0.0f);
    s.z.assign(count, 0.0f);
    if (curveType == 1) {
        const float keyTimes[1] = {0.0f};
        modNSpline::EvaluateNSpline(meshedit::SharedSceneGraph().Engine(), m, x, y, z,
                                    int32_t(count), s.x, s.y, s.z, false, false, false, keyTimes);
    } else if (curveType == 2) {
        const std::vector<float> unit(size_t(m), 1.0f);
        modBSpline::EvaluateRationalBSpline(
            m, x, y, z, weights.empty() ? std::span<const float>(unit) : weights, int32_t(count),
            s.x, s.y, s.z);
    } else {
        clsMeshCreationBezier::SampleBezierCurve(m, x, y, z, int32_t(count), s.x, s.y, s.z);
    }
    return s;
}

}  // namespace buildercommon
