/*
 * Compares vectors axis by axis within a tolerance and twists a vector round an axis by a share of
 * a number of turns.
 */
#include "meshedit/modVector.h"

#include <cmath>

namespace modVector {

namespace {
const std::string kSource = "modVector";
constexpr float kTolerance = 0.0001f;

// Strictly less, so values exactly a tolerance apart differ, as does anything compared with NaN.
// Equality does not chain: 0 equals 0.00008 and that equals 0.00016, but 0 does not equal 0.00016.
bool Within(float a, float b, float tolerance) {
    return std::fabs(double(a) - double(b)) < double(tolerance);
}
}  // namespace

bool VectorEqualsXYZ(float x1, float y1, float z1, float x2, float y2, float z2) {
    const bool x = Within(x1, x2, kTolerance), y = Within(y1, y2, kTolerance),
               z = Within(z1, z2, kTolerance);
    return x && y && z;
}

bool VectorEquals(const ZGXVector& Vector1, const ZGXVector& Vector2) {
    return VectorEqualsWithin(Vector1, Vector2, kTolerance);
}

bool VectorEqualsWithin(const ZGXVector& a, const ZGXVector& b, float Tolerance) {
    const bool x = Within(a.x, b.x, Tolerance), y = Within(a.Y, b.Y, Tolerance),
               z = Within(a.Z, b.Z, Tolerance);
    return x && y && z;
}

bool VectorListsEqual(std::span<const ZGXVector> List1, std::span<const ZGXVector> List2,
                      bool Reversed) {
    return com::WithSource(kSource, [&] {
        // An empty list raises an error even if both are empty; only lists of different length
        // simply compare as unequal.
        if (List1.empty() || List2.empty()) com::Raise(com::err::SubscriptOutOfRange, kSource);
        if (List1.size() != List2.size()) return false;
        const size_t last = List2.size() - 1;
        for (size_t i = 0; i < List1.size(); ++i)
            if (!VectorEquals(List1[i], List2[Reversed ? last - i : i])) return false;
        return true;
    });
}

// Step 1 of 4 with Turns 1 is a quarter turn. Result may be the same object as Vector: the
// rotation goes to a local, and the length is read before Result is written.
void TwistVector(meshedit::SceneGraph& SceneGraph, ZGXVector& Result, const ZGXVector& Vector,
                 int32_t Step, int32_t Steps, const ZGXVector& Axis, float Turns) {
    com::WithSource(kSource, [&] {
        if (Vector.x == 0 && Vector.Y == 0 && Vector.Z == 0) {
            Result = {};
            return;
        }
        const auto angle =
            float(double(Step) / double(Steps) * double(meshedit::kTwoPi) * double(Turns));
        ZGXVector turned;
        SceneGraph.VectorRotate(turned, Vector, Axis, angle);
        SceneGraph.VectorScale(Result, turned, SceneGraph.VectorModulus(Vector));
    });
}

}  // namespace modVector
