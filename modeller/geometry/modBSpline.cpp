#include "geometry/modBSpline.h"

#include <com/Error.h>

#include <algorithm>
#include <string>
#include <vector>

namespace modBSpline {

namespace {

const std::string kSource = "modBSpline";

void RequireRoom(size_t have, int64_t need) {
    if (need > 0 && int64_t(have) < need) com::Raise(com::err::SubscriptOutOfRange, kSource);
}

// Knots x[1 .. n + k] (index 0 unused): k equal knots at each end, whole
// numbers in between, so the parameter runs from 0 to n - k + 1.
std::vector<int32_t> BuildKnotVector(int32_t n, int32_t k) {
    std::vector<int32_t> x(size_t(n + k) + 1, 0);
    for (int32_t i = 2; i <= n + k; ++i)
        x[size_t(i)] = x[size_t(i - 1)] + ((k < i && i < n + 2) ? 1 : 0);
    return x;
}

// Rational basis R[1 .. n] at t (Cox-de Boor, in place).
void ComputeRationalBasis(int32_t k, float t, int32_t n, const std::vector<int32_t>& x,
                          std::span<const float> w, std::vector<float>& r) {
    std::vector<float> N(size_t(n + k) + 1, 0.0f);
    for (int32_t i = 1; i <= n + k - 1; ++i)
        N[size_t(i)] = (float(x[size_t(i)]) <= t && t < float(x[size_t(i + 1)])) ? 1.0f : 0.0f;
    for (int32_t q = 2; q <= k; ++q) {
        for (int32_t i = 1; i <= n + k - q; ++i) {
            double d = 0, e = 0;
            if (N[size_t(i)] != 0)
                d = (double(t) - x[size_t(i)]) * N[size_t(i)] /
                    (x[size_t(i + q - 1)] - x[size_t(i)]);
            if (N[size_t(i + 1)] != 0)
                e = (x[size_t(i + q)] - double(t)) * N[size_t(i + 1)] /
                    (x[size_t(i + q)] - x[size_t(i + 1)]);
            N[size_t(i)] = float(d + e);
        }
    }
    // The half-open spans never reach the end knot: pick up the last point.
    if (t == float(x[size_t(n + k)])) N[size_t(n)] = 1.0f;
    float sum = 0;
    for (int32_t i = 1; i <= n; ++i) sum += N[size_t(i)] * w[size_t(i - 1)];
    r.assign(size_t(n) + 1, 0.0f);
    if (sum == 0) return;
    for (int32_t i = 1; i <= n; ++i) r[size_t(i)] = N[size_t(i)] * w[size_t(i - 1)] / sum;
}

}  // namespace

void SampleRationalBSpline(int32_t ControlCount, int32_t Order, int32_t Count,
                           std::span<const float> Control, std::span<const float> Weights,
                           std::span<float> Result) {
    com::WithSource(kSource, [&] {
        const int32_t n = ControlCount, k = Order;
        if (n < 1 || k < 1 || Count < 1) return;
        RequireRoom(Control.size(), 3 * int64_t(n));
        RequireRoom(Weights.size(), n);
        RequireRoom(Result.size(), 3 * int64_t(Count));
        const auto x = BuildKnotVector(n, k);
        const float end = float(x[size_t(n + k)]);
        const float step = Count > 1 ? end / float(Count - 1) : 0.0f;
        std::vector<float> r;
        float t = 0;
        for (int32_t s = 0; s < Count; ++s) {
            if (end - t < 5e-6f) t = end;
            ComputeRationalBasis(k, t, n, x, Weights, r);
            for (int32_t c = 0; c < 3; ++c) {
                float v = 0;
                for (int32_t i = 1; i <= n; ++i)
                    v += r[size_t(i)] * Control[size_t(3 * (i - 1) + c)];
                Result[size_t(3 * s + c)] = v;
            }
            t += step;
        }
    });
}

void EvaluateRationalBSpline(int32_t ControlCount, std::span<const float> X,
                             std::span<const float> Y, std::span<const float> Z,
                             std::span<const float> Weights, int32_t Count, std::span<float> OutX,
                             std::span<float> OutY, std::span<float> OutZ) {
    com::WithSource(kSource, [&] {
        const int32_t n = ControlCount;
        if (Count < 1) return;
        for (auto* out : {&OutX, &OutY, &OutZ}) RequireRoom(out->size(), Count);
        if (n < 1) {
            std::fill_n(OutX.begin(), Count, 0.0f);
            std::fill_n(OutY.begin(), Count, 0.0f);
            std::fill_n(OutZ.begin(), Count, 0.0f);
            return;
        }
        for (auto* in : {&X, &Y, &Z, &Weights}) RequireRoom(in->size(), n);
        std::vector<float> control(size_t(3 * n));
        for (int32_t j = 0; j < n; ++j) {
            control[size_t(3 * j)] = X[size_t(j)];
            control[size_t(3 * j + 1)] = Y[size_t(j)];
            control[size_t(3 * j + 2)] = Z[size_t(j)];
        }
        std::vector<float> result(size_t(3 * Count));
        // A quadratic needs three control points; with fewer the knot vector
        // collapses, so the order drops to the point count.
        SampleRationalBSpline(n, std::min(n, 3), Count, control, Weights.first(size_t(n)), result);
        for (int32_t s = 0; s < Count; ++s) {
            OutX[size_t(s)] = result[size_t(3 * s)];
            OutY[size_t(s)] = result[size_t(3 * s + 1)];
            OutZ[size_t(s)] = result[size_t(3 * s + 2)];
        }
    });
}

}  // namespace modBSpline
