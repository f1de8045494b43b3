/*
 * Deforms mesh points by a layer's stored orientation and control curve. DeformObject drives the
 * work: it unpacks the 21 values, samples the curve at a density that follows the point count,
 * turns the whole mesh into the layer's frame, hands the points and their box to DeformVertices,
 * and turns the result back. The curve arrays hold one more entry than the sample count, and the
 * same count must reach both BuildDeformCurve and DeformVertices, because a point's height is
 * turned into an index with it.
 */
#include "plugdeform/modMain.h"

#include <ZintraSG/ZintraGroup2.h>
#include <geometry/clsMeshCreationBezier.h>
#include <geometry/modBSpline.h>
#include <meshedit/modVector.h>

#include <cmath>

namespace plugdeform::modMain {

namespace {

const std::string kSource = "modMain";

// Rounds to the nearest whole number, halves to even.
int32_t RoundEven(double v) {
    // With the default rounding mode, 22.5 gives 22 and 23.5 gives 24.
    return int32_t(std::nearbyint(v));
}

// Turns v in place; the amount is in whole turns, so 0.25 is a right angle.
void Turn(meshedit::SceneGraph& sg, ZGXVector& v, const ZGXVector& axis, float turns) {
    modVector::TwistVector(sg, v, v, 1, 1, axis, turns);
}

}  // namespace

void WriteDeformData(std::vector<float>& DataSingles, float DirX, float DirY, float DirZ, float UpX,
                     float UpY, float UpZ, const Controls& X, const Controls& Y,
                     const Controls& Z) {
    DataSingles = {DirX, DirY, DirZ, UpX, UpY, UpZ};
    for (size_t k = 0; k < 5; ++k) DataSingles.insert(DataSingles.end(), {X[k], Y[k], Z[k]});
}

void ReadDeformData(const std::vector<float>& DataSingles, float& DirX, float& DirY, float& DirZ,
                    float& UpX, float& UpY, float& UpZ, Controls& X, Controls& Y, Controls& Z) {
    meshedit::Step(kSource, [&] {
        // The controls are cleared before the size check, so after a failed read they are zero
        // while the direction and up values keep what the caller had.
        X.fill(0), Y.fill(0), Z.fill(0);
        if (DataSingles.size() < size_t(kDataCount)) com::Raise(com::err::SubscriptOutOfRange, "");
        const float* d = DataSingles.data();
        DirX = d[0], DirY = d[1], DirZ = d[2], UpX = d[3], UpY = d[4], UpZ = d[5];
        for (size_t k = 0; k < 5; ++k)
            X[k] = d[6 + 3 * k], Y[k] = d[7 + 3 * k], Z[k] = d[8 + 3 * k];
    });
}

void BuildDeformCurve(const Controls& X, const Controls& Y, const Controls& Z, int32_t SampleCount,
                      std::vector<float>& CurveX, std::vector<float>& CurveY,
                      std::vector<float>& CurveZ, int32_t Version) {
    meshedit::Step(kSource, [&] {
        if (SampleCount < 0) com::Raise(com::err::SubscriptOutOfRange, "");
        // One more than SampleCount, so that index SampleCount, the top of the box, is a valid
        // sample.
        const size_t n = size_t(SampleCount) + 1;
        CurveX.assign(n, 0), CurveY.assign(n, 0), CurveZ.assign(n, 0);
        if (Version == 100) {
            clsMeshCreationBezier::SampleBezierCurve(5, X, Y, Z, int32_t(n), CurveX, CurveY,
                                                     CurveZ);
        } else {
            // Equal weights reduce the rational curve to the plain B-spline.
            const Controls weights{1, 1, 1, 1, 1};
            modBSpline::EvaluateRationalBSpline(5, X, Y, Z, weights, int32_t(n), CurveX, CurveY,
                                                CurveZ);
        }
    });
}

void DeformVertices(meshedit::SceneGraph& SceneGraph, int32_t DeformType,
                    std::vector<ZGXVector>& Points, const std::vector<int32_t>& VertexIndexList,
                    const ZintraSG::ZGXBox& Box, const std::vector<float>& CurveX,
                    const std::vector<float>& CurveY, const std::vector<float>& CurveZ,
                    int32_t SampleCount) {
    meshedit::Step(kSource, [&] {
        const ZGXVector S{Box.Max.x - Box.Min.x, Box.Max.Y - Box.Min.Y, Box.Max.Z - Box.Min.Z};
        const ZGXVector C{(Box.Max.x + Box.Min.x) / 2, (Box.Max.Y + Box.Min.Y) / 2,
                          (Box.Max.Z + Box.Min.Z) / 2};
        const auto last = size_t(SampleCount);
        if (SampleCount < 0 || CurveX.size() <= last || CurveY.size() <= last ||
            CurveZ.size() <= last)
            com::Raise(com::err::SubscriptOutOfRange, "");
        const bool flat = S.Y == 0;
        // A box without height has no heights to shear by or to flatten to.
        if (flat && DeformType != Bend && DeformType != Taper && DeformType != Twist) return;
        for (int32_t h : VertexIndexList) {
            // The check runs as the loop reaches each index, so points listed before a bad one
            // have already moved. An index listed twice is deformed twice, the second time from
            // its new place.
            if (h < 0 || size_t(h) >= Points.size()) com::Raise(com::err::SubscriptOutOfRange, "");
            ZGXVector& P = Points[size_t(h)];
            // With a box from Y -2 to 2 and 30 samples, a point at Y 1 has t = 0.75 and 22.5
            // rounds to sample 22.
            const float t = flat ? 0.5f : (P.Y - Box.Min.Y) / S.Y;
            int32_t k = RoundEven(t * float(SampleCount));
            // Points above or below the passed box take the end samples.
            if (k > SampleCount) k = SampleCount;
            if (k < 0) k = 0;
            ZGXVector V = meshedit::Sub(P, C);
            const float cx = CurveX[size_t(k)], cy = CurveY[size_t(k)], cz = CurveZ[size_t(k)];
            switch (DeformType) {
                case Bend:
                    // The X turn comes first and the Z turn acts on its result; swapping them
                    // changes the shape when both are set. A value of 5 is a quarter turn.
                    if (cx != 0) Turn(SceneGraph, V, {0, 0, -1}, cx / 20);
                    if (cz != 0) Turn(SceneGraph, V, {1, 0, 0}, cz / 20);
                    break;
                case Taper:
                    // A value of 0 keeps the width, 5 doubles it and -5 collapses it onto the
                    // centre.
                    V.x = (cx / 5 + 1) * V.x;
                    V.Z = (cz / 5 + 1) * V.Z;
                    break;
                case Twist:
                    if (cx != 0) Turn(SceneGraph, V, {0, -1, 0}, cx / 5);
                    if (cz != 0) Turn(SceneGraph, V, {0, -1, 0}, cz / 5);
                    break;
                case Shear:
                    // Equals cx * S.Y / 10: at height 4 a value of 5 shifts by 2. The division by
                    // S.Y relies on the early return for flat boxes.
                    V.x = cx / (10 / S.Y) + V.x;
                    V.Z = cz / (10 / S.Y) + V.Z;
                    break;
                default:
                    // The point's own height cancels out. In a box from -2 to 2 with cy = 0, a
                    // point at Y 1 gets 4 * (0.5 - 0.75) + 1 = 0, the middle.
                    V.Y = S.Y * ((cy + 5) / 10 - (P.Y - Box.Min.Y) / S.Y) + P.Y - C.Y;
                    break;
            }
            P = meshedit::Add(V, C);
        }
    });
}

int32_t SampleCountFor(int32_t PointCount) {
    // 9 points give 30 samples. The count becomes a float before the multiplication, so a large
    // mesh can't overflow the integer.
    return RoundEven(std::sqrt(float(PointCount) * 100));
}

void DeformObject(meshedit::SceneGraph& SceneGraph, meshedit::Mesh& Mesh, int32_t DeformType,
                  const std::vector<float>& DataSingles,
                  const std::vector<int32_t>& VertexIndexList, int32_t Version) {
    float dx = 0, dy = 0, dz = 0, ux = 0, uy = 0, uz = 0;
    Controls x{}, y{}, z{};
    ReadDeformData(DataSingles, dx, dy, dz, ux, uy, uz, x, y, z);
    int32_t n = meshedit::Step(kSource, [&] { return Mesh.GetPointCount(); });
    // The layer's values are read before this, so a short array raises an error even for an empty
    // mesh.
    if (n <= 0) return;
    const int32_t samples = SampleCountFor(n);
    std::vector<float> cx, cy, cz;
    BuildDeformCurve(x, y, z, samples, cx, cy, cz, Version);
    const auto original = meshedit::Step(kSource, [&] {
        std::vector<ZGXVector> p;
        Mesh.GetPoints(0, n, p);
        return p;
    });
    // Run again after "resume", the step starts over from the points as read.
    meshedit::Step(kSource, [&] {
        auto root = SceneGraph.CreateGroup(com::Nothing);
        auto frame = SceneGraph.CreateGroup(root);
        frame->SetOrientation(root, dx, dy, dz, ux, uy, uz);
        std::vector<ZGXVector> p = original;
        frame->TransformVectors(root, n, p, p);
        // The turned points go into the mesh first so that GetBox measures them along the deform
        // axis. The box is that of the whole mesh, so a partial selection is deformed by its
        // height within the entire object.
        Mesh.SetPoints(0, n, p);
        ZintraSG::ZGXBox box;
        Mesh.GetBox(box);
        DeformVertices(SceneGraph, DeformType, p, VertexIndexList, box, cx, cy, cz, samples);
        // All n points are turned back, not just the listed ones, since all were turned above.
        root->TransformVectors(frame, n, p, p);
        Mesh.SetPoints(0, n, p);
        root->DeleteChild(frame);
    });
}

}  // namespace plugdeform::modMain
