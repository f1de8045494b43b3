/*
 * Converts an orientation held as direction and up vectors into three axis angles and back, or
 * into a quaternion, and picks an up vector for a face. The angles are applied about Z, then X,
 * then Y, so reading them undoes Y first, then X, and takes Z from what is left. These conversions
 * turn both vectors together, and the rest pose they share is direction (0, 0, 1) with up (0, 1,
 * 0).
 */
#include "meshedit/modOrientation.h"

#include <ZintraSG/ZintraFace2.h>
#include <ZintraSG/modMath.h>

#include <cmath>

namespace modMath {

// Deals with a zero x before dividing, then moves the arctangent into the right quadrant. For y =
// 1 and x = -1 the quotient gives -pi/4, and adding pi makes it 3pi/4. Two zeros give 0.
double ArcTan2(double y, double x) {
    const double pi = 4 * std::atan(1.0);
    if (x == 0) return y > 0 ? pi / 2 : y < 0 ? -pi / 2 : 0;
    if (y == 0) return x > 0 ? 0 : pi;
    const double a = std::atan(y / x);
    if (x > 0) return a;
    return y > 0 ? a + pi : a - pi;
}

}  // namespace modMath

namespace modOrientation {

namespace {

const std::string kSource = "modOrientation";

void TurnBoth(meshedit::SceneGraph& sg, ZGXVector& d, ZGXVector& u, const ZGXVector& axis,
              float angle) {
    sg.VectorRotate(d, d, axis, angle);
    sg.VectorRotate(u, u, axis, angle);
}

bool Near(const ZGXVector& a, const ZGXVector& b) {
    return std::fabs(a.x - b.x) < 0.0001f && std::fabs(a.Y - b.Y) < 0.0001f &&
           std::fabs(a.Z - b.Z) < 0.0001f;
}

}  // namespace

ZGXVector OrientationToAngles(meshedit::SceneGraph& SceneGraph, const ZGXVector& Direction,
                              const ZGXVector& Up) {
    auto d = Direction;
    auto u = Up;
    double y = 0;
    // With almost no x the heading is 0 or a half turn. Direction (0, 0, -1) with up (0, 1, 0)
    // gives y = pi; with up (0, -1, 0) y stays 0 and the next step finds x = pi instead.
    if (std::fabs(d.x) >= 0.001f)
        y = modMath::ArcTan2(d.x, d.Z);
    else if (std::fabs(d.Z - 1) < 0.0001f)
        y = 0;
    else if (std::fabs(d.Z + 1) < 0.0001f && std::fabs(u.Y + 1) > 0.0001f)
        y = meshedit::kPi;
    TurnBoth(SceneGraph, d, u, {0, 1, 0}, float(-y));
    double x = 0;
    if (std::fabs(d.Y) >= 0.001f)
        x = -modMath::ArcTan2(d.Y, d.Z);
    else
        x = d.Z > 0 ? 0 : meshedit::kPi;
    TurnBoth(SceneGraph, d, u, {1, 0, 0}, float(-x));
    double z = 0;
    if (std::fabs(u.x) >= 0.0001f)
        z = -modMath::ArcTan2(u.x, u.Y);
    else
        z = u.Y > 0 ? 0 : meshedit::kPi;
    return {float(x), float(y), float(z)};
}

void AnglesToOrientation(meshedit::SceneGraph& SceneGraph, const ZGXVector& Angles,
                         ZGXVector& Direction, ZGXVector& Up) {
    Direction = {0, 0, 1};
    Up = {0, 1, 0};
    if (Angles.Z != 0) TurnBoth(SceneGraph, Direction, Up, {0, 0, 1}, Angles.Z);
    if (Angles.x != 0) TurnBoth(SceneGraph, Direction, Up, {1, 0, 0}, Angles.x);
    if (Angles.Y != 0) TurnBoth(SceneGraph, Direction, Up, {0, 1, 0}, Angles.Y);
}

// Direction and Up are working storage: on return they have been turned by the first rotation
// only. Up must be perpendicular to Direction, or the second turn would move the direction off the
// Z axis again.
rm::Quaternion OrientationToQuaternion(meshedit::SceneGraph& SceneGraph, ZGXVector& Direction,
                                       ZGXVector& Up) {
    return meshedit::Step(kSource, [&] {
        auto& d = Direction;
        auto& u = Up;
        const ZGXVector forward{0, 0, 1}, back{0, 0, -1}, up{0, 1, 0}, down{0, -1, 0};
        const auto a1 =
            float(ZintraSG::modMath::ArcCos(double(SceneGraph.VectorDotProduct(d, forward))));
        // When d already lies along Z its cross product with forward vanishes and gives no axis,
        // so u is used: a half turn about it reverses d and leaves u alone.
        ZGXVector axis1 = u;
        if (!Near(d, back) && !Near(d, forward)) {
            SceneGraph.VectorCrossProduct(axis1, d, forward);
            SceneGraph.VectorNormalize(axis1);
        }
        rm::Quaternion q1, q2, result;
        SceneGraph.QuaternionFromRotation(q1, axis1, a1);
        TurnBoth(SceneGraph, d, u, axis1, a1);
        const auto a2 =
            float(ZintraSG::modMath::ArcCos(double(SceneGraph.VectorDotProduct(u, up))));
        ZGXVector axis2 = d;
        if (!Near(u, down) && !Near(u, up)) {
            SceneGraph.VectorCrossProduct(axis2, u, up);
            SceneGraph.VectorNormalize(axis2);
        }
        SceneGraph.QuaternionFromRotation(q2, axis2, a2);
        SceneGraph.QuaternionMultiply(result, q2, q1);
        return result;
    });
}

// Looks from the mean of the corners towards each edge's midpoint and keeps the direction leaning
// furthest along each axis. A face without points gives the zero vector.
ZGXVector GetFaceUpVector(meshedit::SceneGraph& SceneGraph, meshedit::Face& Face) {
    return meshedit::Step(kSource, [&] {
        const int32_t count = Face.GetPointCount();
        if (count <= 0) return ZGXVector{};
        std::vector<ZGXVector> p(static_cast<size_t>(count));
        ZGXVector c;
        for (int32_t i = 0; i < count; ++i) {
            ZGXVector normal;
            Face.GetPoint(i, p[size_t(i)], normal);
            c = meshedit::Add(c, p[size_t(i)]);
        }
        c = {c.x / float(count), c.Y / float(count), c.Z / float(count)};
        ZGXVector bx, by, bz;
        for (int32_t k = 0; k < count; ++k) {
            const auto& s = p[size_t(k)];
            const auto& e = p[size_t((k + 1) % count)];
            ZGXVector m{(s.x + e.x) / 2 - c.x, (s.Y + e.Y) / 2 - c.Y, (s.Z + e.Z) / 2 - c.Z};
            SceneGraph.VectorNormalize(m);
            if (std::fabs(bx.x) < std::fabs(m.x)) bx = m;
            if (std::fabs(by.Y) < std::fabs(m.Y)) by = m;
            if (std::fabs(bz.Z) < std::fabs(m.Z)) bz = m;
        }
        auto positive = [](ZGXVector v, float along) {
            return along < 0 ? ZGXVector{-v.x, -v.Y, -v.Z} : v;
        };
        // Y is preferred, then Z, then X, with the sign made positive. An upright square gives (0,
        // 1, 0); a level one has no Y part and falls through to Z.
        if (std::fabs(by.Y) > 0.0001f) return positive(by, by.Y);
        if (std::fabs(bz.Z) > 0.0001f) return positive(bz, bz.Z);
        return positive(bx, bx.x);
    });
}

}  // namespace modOrientation
