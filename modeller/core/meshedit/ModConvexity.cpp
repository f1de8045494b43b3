#include "meshedit/ModConvexity.h"

#include <rm/Math.h>

#include <cmath>

namespace ModConvexity {

namespace {

using meshedit::ZGXVector;

// The scene graph's cross product and normalisation, inline: the re-join
// asks this of many outlines, and a trapped call costs more than the sums.
// The same operations in the same order, so the same answers.
ZGXVector Cross(const ZGXVector& a, const ZGXVector& b) {
    const rm::Vector c = rm::VectorCrossProduct({a.x, a.Y, a.Z}, {b.x, b.Y, b.Z});
    return {c.x, c.y, c.z};
}

ZGXVector UnitUnlessZero(const ZGXVector& v) {
    if (v.x == 0 && v.Y == 0 && v.Z == 0) return v;
    const rm::Vector u = rm::VectorNormalize({v.x, v.Y, v.Z});
    return {u.x, u.y, u.z};
}

// modNormal::GetPolygonNormal's sum: each edge's cross product added in
// double, kept as float.
ZGXVector PolygonNormal(std::span<const ZGXVector> points) {
    ZGXVector sum;
    size_t previous = points.size() - 1;
    for (size_t i = 0; i < points.size(); ++i) {
        const ZGXVector c = Cross(points[previous], points[i]);
        sum = {float(double(sum.x) + c.x), float(double(sum.Y) + c.Y), float(double(sum.Z) + c.Z)};
        previous = i;
    }
    return UnitUnlessZero(sum);
}

}  // namespace

bool IsPolygonConvex(meshedit::SceneGraph&, std::span<const meshedit::ZGXVector> Points,
                     bool Loose) {
    // No corner of an empty outline turns the wrong way.
    if (Points.empty()) return true;
    const float tolerance = Loose ? 0.01f : 0.001f;
    const ZGXVector n = PolygonNormal(Points);
    const size_t last = Points.size() - 1;
    for (size_t i = 0; i <= last; ++i) {
        const ZGXVector& before = Points[i == 0 ? last : i - 1];
        const ZGXVector& at = Points[i];
        const ZGXVector& after = Points[i == last ? 0 : i + 1];
        const ZGXVector t =
            UnitUnlessZero(Cross(meshedit::Sub(at, before), meshedit::Sub(after, at)));
        if (std::fabs(t.x - n.x) > tolerance || std::fabs(t.Y - n.Y) > tolerance ||
            std::fabs(t.Z - n.Z) > tolerance)
            return false;
    }
    return true;
}

}  // namespace ModConvexity
