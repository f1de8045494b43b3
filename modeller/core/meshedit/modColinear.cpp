#include "modColinear.h"

#include <cmath>

namespace modColinear {

namespace {

const std::string kSource = "modColinear";

float CornerCosine(geometry::SceneGraph& sg, std::span<const geometry::ZGXVector> p) {
    if (p.size() < 3) com::Raise(com::err::SubscriptOutOfRange, kSource);
    auto u = geometry::Sub(p[0], p[1]);
    auto v = geometry::Sub(p[2], p[1]);
    sg.VectorNormalize(u);
    sg.VectorNormalize(v);
    return sg.VectorDotProduct(u, v);
}

}  // namespace

bool IsNearlyColinear(geometry::SceneGraph& SceneGraph,
                      std::span<const geometry::ZGXVector> Points) {
    return geometry::Step(kSource,
                          [&] { return double(CornerCosine(SceneGraph, Points)) < -0.98; });
}

bool IsColinear(geometry::SceneGraph& SceneGraph, std::span<const geometry::ZGXVector> Points) {
    return geometry::Step(
        kSource, [&] { return std::fabs(CornerCosine(SceneGraph, Points) + 1.0f) < 0.0001f; });
}

}  // namespace modColinear
