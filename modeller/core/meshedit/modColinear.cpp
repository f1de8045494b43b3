#include "meshedit/modColinear.h"

#include <cmath>

namespace modColinear {

namespace {

const std::string kSource = "modColinear";

float CornerCosine(meshedit::SceneGraph& sg, std::span<const meshedit::ZGXVector> p) {
    if (p.size() < 3) com::Raise(com::err::SubscriptOutOfRange, kSource);
    auto u = meshedit::Sub(p[0], p[1]);
    auto v = meshedit::Sub(p[2], p[1]);
    sg.VectorNormalize(u);
    sg.VectorNormalize(v);
    return sg.VectorDotProduct(u, v);
}

}  // namespace

bool IsNearlyColinear(meshedit::SceneGraph& SceneGraph,
                      std::span<const meshedit::ZGXVector> Points) {
    return meshedit::Step(kSource,
                          [&] { return double(CornerCosine(SceneGraph, Points)) < -0.98; });
}

bool IsColinear(meshedit::SceneGraph& SceneGraph, std::span<const meshedit::ZGXVector> Points) {
    return meshedit::Step(
        kSource, [&] { return std::fabs(CornerCosine(SceneGraph, Points) + 1.0f) < 0.0001f; });
}

}  // namespace modColinear
