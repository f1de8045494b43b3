#include "geometry/clsMeshCreationBezier.h"

#include <com/Error.h>

#include <cmath>

namespace {

// One step above the Singles nearest to 2 pi and pi, as the modeller's
// geometry uses throughout.
constexpr float kTwoPi = 6.283186f;
constexpr float kPi = kTwoPi / 2;
constexpr float kHalfPi = kTwoPi / 4;
constexpr float kThreeHalfPi = kTwoPi * 3 / 4;

void RequireRoom(std::span<const float> a, int32_t n) {
    if (n > 0 && a.size() < size_t(n))
        com::Raise(com::err::SubscriptOutOfRange, clsMeshCreationBezier::kSource);
}

float Theta(float A, float B) {
    return float(std::atan(double(std::fabs(B)) / std::fabs(A)));
}

}  // namespace

void clsMeshCreationBezier::SampleBezierCurve(int32_t ControlCount, std::span<const float> X,
                                              std::span<const float> Y, std::span<const float> Z,
                                              int32_t SampleCount, std::span<float> OutX,
                                              std::span<float> OutY, std::span<float> OutZ) {
    com::WithSource(kSource, [&] {
        for (auto out : {OutX, OutY, OutZ}) RequireRoom(out, SampleCount);
        for (int32_t i = 0; i < SampleCount; ++i) {
            // One sample would be 0/0: take the curve's start instead.
            const float t = SampleCount > 1 ? float(i) / float(SampleCount - 1) : 0.0f;
            EvaluateBezierPoint(X, Y, Z, ControlCount, OutX[size_t(i)], OutY[size_t(i)],
                                OutZ[size_t(i)], t);
        }
    });
}

void clsMeshCreationBezier::EvaluateBezierPoint(std::span<const float> X, std::span<const float> Y,
                                                std::span<const float> Z, int32_t ControlCount,
                                                float& OutX, float& OutY, float& OutZ, float T) {
    com::WithSource(kSource, [&] {
        for (auto in : {X, Y, Z}) RequireRoom(in, ControlCount);
        OutX = OutY = OutZ = 0;
        const int32_t n = ControlCount;
        auto basis = [&](int32_t i) {
            // std::pow gives 1 for 0 to the power 0, as the curve's ends need.
            return double(BinomialCoefficient(n - 1, i)) * std::pow(1.0 - double(T), n - 1 - i) *
                   std::pow(double(T), i);
        };
        for (int32_t i = 0; i < n; ++i) {
            const auto k = size_t(i);
            OutX = float(OutX + basis(i) * X[k]);
            OutY = float(OutY + basis(i) * Y[k]);
            OutZ = float(OutZ + basis(i) * Z[k]);
        }
    });
}

float clsMeshCreationBezier::BinomialCoefficient(int32_t N, int32_t K) {
    float result = 1;
    if (N > 0 && K > 0 && N != K)
        for (int32_t i = 1; i <= N - K; ++i) result = float((double(K) / i + 1) * result);
    return result;
}

float clsMeshCreationBezier::AngleFromFirstAxis(float A, float B) {
    if (A == 0) return B > 0 ? kHalfPi : kThreeHalfPi;
    const float t = Theta(A, B);
    if (B >= 0) return A > 0 ? t : float(double(kPi) - t);
    return A > 0 ? float(double(kTwoPi) - t) : float(double(kPi) + t);
}

float clsMeshCreationBezier::AngleFromSecondAxis(float A, float B) {
    if (A == 0) return B > 0 ? 0.0f : kPi;
    const float t = Theta(A, B);
    if (B >= 0) return A > 0 ? float(double(kHalfPi) - t) : float(double(kThreeHalfPi) + t);
    return A > 0 ? float(double(kHalfPi) + t) : float(double(kThreeHalfPi) - t);
}

float clsMeshCreationBezier::AngleFromSecondAxisReversed(float A, float B) {
    if (A == 0) return B > 0 ? 0.0f : kPi;
    const float t = Theta(A, B);
    if (B >= 0) return A > 0 ? float(double(kThreeHalfPi) + t) : float(double(kHalfPi) - t);
    return A > 0 ? float(double(kThreeHalfPi) - t) : float(double(kHalfPi) + t);
}
