/*
 * Smooths a mesh by moving its points towards averages of the faces and edges around them, on the
 * mesh itself or on a divided copy. SmoothDivide sums face centroids and edge midpoints for each
 * distinct position, turns the sums into new positions and, in a divided copy, finds the points to
 * move by position, not by index. It can then scale the result back to the old box.
 * CentroidSmoothDivide always works on a divided copy and picks its points by the angle to the
 * surrounding face normals.
 */
#include "plugmesh/modSmoothDivide.h"

#include "plugmesh/modDivide.h"
#include "plugmesh/modIndex.h"
#include "plugmesh/modOptimizeGeometry.h"

#include <ZintraSG/modMath.h>

#include <cmath>

namespace modSmoothDivide {

namespace {

const std::string kSource = "clsMeshCreation";

using meshedit::Add;
using meshedit::Sub;
using meshedit::ZGXVector;
using plugmesh::Scale;

// Sums over the face corners that meet at one position; dividing by corners gives the averages.
// directions stays zero when no angle test applies.
struct Accumulator {
    ZGXVector centroids{}, midpoints{}, directions{};
    int32_t corners = 0;
};

}  // namespace

void SmoothDivide(meshedit::SceneGraph& SceneGraph, meshedit::Mesh& Mesh,
                  ZintraSG::ZGXCondition Condition, int32_t Angle, float Level, bool KeepBox,
                  float Tension, int32_t SmoothingMode) {
    // This rebuilds the mesh, so it comes before the box, the face count and the indexes are read.
    modOptimizeGeometry::OptimizeMesh(SceneGraph, Mesh, true);
    // The two weights add up to Level / 10. Level 10 and Tension 0 give 0.5 each; Tension 10 gives
    // wF 1 and wE 0, so just the centroids pull. Dividing uses neither.
    const float a = Level / 10;
    const float wF = (10 + Tension) / 20 * a;
    const float wE = (10 - Tension) / 20 * a;
    // Without an active test every point on a face gets a new position: ZGXLessThan with 180 or
    // more, ZGXGreaterThan with 0 or less, or another condition.
    const bool active = (Condition == ZintraSG::ZGXLessThan && Angle < 180) ||
                        (Condition == ZintraSG::ZGXGreaterThan && Angle > 0);
    const bool divide = SmoothingMode == 1;

    ZintraSG::ZGXBox oldBox{};
    meshedit::Step(kSource, [&] {
        Mesh.GetBox(oldBox);
        if (KeepBox)
            Mesh.Translate(-(oldBox.Min.x + oldBox.Max.x) / 2, -(oldBox.Min.Y + oldBox.Max.Y) / 2,
                           -(oldBox.Min.Z + oldBox.Max.Z) / 2);
    });

    auto working = meshedit::Step(kSource, [&] {
        const auto g = meshedit::ReadMeshGeometry(Mesh);
        const std::vector<ZGXVector>& positions = g.points;
        const int32_t faceCount = g.pointCount ? Mesh.GetFaceCount() : 0;
        std::vector<std::vector<int32_t>> faces(static_cast<size_t>(faceCount));
        std::vector<ZGXVector> centroid(static_cast<size_t>(faceCount));
        std::vector<ZGXVector> mids, unique;
        std::vector<ZGXVector> midSums;
        std::vector<int32_t> midFaces;
        int32_t midCount = 0, uniqueCount = 0;
        modIndex::PointHash midHash, uniqueHash;
        std::vector<Accumulator> acc;
        std::vector<int32_t> uniqueOf(positions.size(), -1);
        const size_t stride = size_t(g.Stride());
        size_t at = 0;
        for (int32_t i = 0; i < faceCount; ++i) {
            const int32_t n = g.data.at(at++);
            auto& c = faces[size_t(i)];
            ZGXVector sum{};
            for (int32_t j = 0; j < n; ++j, at += stride) {
                c.push_back(g.data.at(at));
                sum = Add(sum, positions.at(size_t(c.back())));
            }
            centroid[size_t(i)] = {sum.x / float(n), sum.Y / float(n), sum.Z / float(n)};
            if (!divide) continue;
            for (int32_t j = 0; j < n; ++j) {
                const ZGXVector m = plugmesh::Middle(positions[size_t(c[size_t(j)])],
                                                     positions[size_t(c[size_t((j + 1) % n)])]);
                // mids can grow here, so the sums and counts are resized to match, new entries
                // starting at zero. An edge shared by two faces ends with a count of 2 and the sum
                // of both centroids.
                const int32_t e = modIndex::IndexPoint(m, mids, midCount, midHash);
                midSums.resize(size_t(midCount));
                midFaces.resize(size_t(midCount));
                midSums[size_t(e)] = Add(midSums[size_t(e)], centroid[size_t(i)]);
                ++midFaces[size_t(e)];
            }
        }
        for (int32_t i = 0; i < faceCount; ++i) {
            const auto& c = faces[size_t(i)];
            const auto n = int32_t(c.size());
            for (int32_t j = 0; j < n; ++j) {
                const ZGXVector C = positions[size_t(c[size_t(j)])];
                const ZGXVector D = positions[size_t(c[size_t((j + 1) % n)])];
                // A position's answer never changes once listed: each point asks once.
                int32_t& p = uniqueOf[size_t(c[size_t(j)])];
                if (p < 0) p = modIndex::IndexPoint(C, unique, uniqueCount, uniqueHash);
                acc.resize(size_t(uniqueCount));
                Accumulator& t = acc[size_t(p)];
                // Just the edge leaving the corner is added: where faces close around a point with
                // one winding, this counts each of its edges once.
                t.midpoints = Add(t.midpoints, plugmesh::Middle(C, D));
                ++t.corners;
                t.centroids = Add(t.centroids, centroid[size_t(i)]);
                if (active) {
                    ZGXVector d = Sub(centroid[size_t(i)], C);
                    SceneGraph.VectorNormalize(d);
                    t.directions = Add(t.directions, d);
                }
            }
        }
        const float sinA = std::sin(float(Angle) * meshedit::kPi / 180);
        const int32_t U = uniqueCount;
        std::vector<ZGXVector> moved(static_cast<size_t>(U));
        std::vector<char> isMoved(size_t(U), 0);
        for (int32_t p = 0; p < U; ++p) {
            const Accumulator& t = acc[size_t(p)];
            const float n = float(t.corners);
            if (active) {
                // The mean of unit directions is short when they spread around the point and near
                // 1 when they point one way. With Angle 30 the limit is 0.5, so ZGXLessThan moves
                // a point at 0.2 and leaves one at 0.7.
                const float m = SceneGraph.VectorModulus(Scale(t.directions, 1 / n));
                if (!((Condition == ZintraSG::ZGXLessThan && m < sinA) ||
                      (Condition == ZintraSG::ZGXGreaterThan && m > sinA)))
                    continue;
            }
            const ZGXVector P = unique[size_t(p)];
            const ZGXVector F = {t.centroids.x / n, t.centroids.Y / n, t.centroids.Z / n};
            const ZGXVector R = {t.midpoints.x / n, t.midpoints.Y / n, t.midpoints.Z / n};
            if (!divide) {
                moved[size_t(p)] = Sub(Sub(P, Scale(Sub(P, F), wF)), Scale(Sub(P, R), wE));
            } else {
                // The Catmull-Clark rule for an old vertex with n faces. At n = 4, with P 10, F 4
                // and R 6, it gives 1 + 3 + 2.5 = 6.5; at n = 3, P drops out.
                moved[size_t(p)] = {F.x / n + 2 * R.x / n + (n - 3) * P.x / n,
                                    F.Y / n + 2 * R.Y / n + (n - 3) * P.Y / n,
                                    F.Z / n + 2 * R.Z / n + (n - 3) * P.Z / n};
            }
            isMoved[size_t(p)] = 1;
        }

        // Relaxing keeps the faces: the mesh itself takes the new positions.
        com::Ref<meshedit::Mesh> w(&Mesh);
        // Mesh must still have its old positions here, because the copy's points are recognised by
        // looking them up in unique and mids.
        if (divide) w = modDivide::DivideObject(SceneGraph, Mesh);
        int32_t count = w->GetPointCount();
        std::vector<ZGXVector> points;
        if (count > 0) w->GetPoints(0, count, points);
        for (size_t k = 0; k < points.size(); ++k) {
            ZGXVector& P = points[k];
            // Relaxing keeps the mesh's own points, whose answers are known.
            const int32_t q =
                !divide && uniqueOf[k] >= 0 ? uniqueOf[k] : uniqueHash.Find(P, unique);
            // Old positions are settled first, moved or not; then edge midpoints are tried. A
            // point that matches neither stays where the division put it.
            if (q >= 0) {
                if (q < U && isMoved[size_t(q)]) P = moved[size_t(q)];
                continue;
            }
            if (!divide) continue;
            const int32_t e = midHash.Find(P, mids);
            if (e < 0) continue;
            // The midpoint and the centroids of every face on its edge, averaged.
            const float onEdge = float(midFaces[size_t(e)]);
            const ZGXVector& sum = midSums[size_t(e)];
            // The midpoint counts as one value beside the centroids: midpoint 3 with centroids 4
            // and 8 gives 15 / 3 = 5.
            P = {(P.x + sum.x) / (1 + onEdge), (P.Y + sum.Y) / (1 + onEdge),
                 (P.Z + sum.Z) / (1 + onEdge)};
        }
        if (count > 0) w->SetPoints(0, count, points);
        return w;
    });

    plugmesh::Changing(kSource, [&] {
        // When relaxing, working is Mesh itself, and ReplaceContent would clear the very content
        // it is about to add.
        if (working.Get() != &Mesh) plugmesh::ReplaceContent(Mesh, working);
        if (KeepBox) {
            ZintraSG::ZGXBox box{};
            Mesh.GetBox(box);
            auto factor = [](float oldMin, float oldMax, float newMin, float newMax) {
                // An old extent of 10 and a new one of 8 give 1.25; a flat axis keeps factor 1
                // instead of dividing by zero.
                const float extent = newMax - newMin;
                return extent == 0 ? 1.0f : (oldMax - oldMin) / extent;
            };
            Mesh.Resize(factor(oldBox.Min.x, oldBox.Max.x, box.Min.x, box.Max.x),
                        factor(oldBox.Min.Y, oldBox.Max.Y, box.Min.Y, box.Max.Y),
                        factor(oldBox.Min.Z, oldBox.Max.Z, box.Min.Z, box.Max.Z));
            Mesh.GetBox(box);
            Mesh.Translate(-(box.Min.x + box.Max.x) / 2, -(box.Min.Y + box.Max.Y) / 2,
                           -(box.Min.Z + box.Max.Z) / 2);
            Mesh.Translate((oldBox.Min.x + oldBox.Max.x) / 2, (oldBox.Min.Y + oldBox.Max.Y) / 2,
                           (oldBox.Min.Z + oldBox.Max.Z) / 2);
        }
        Mesh.CreaseApproximate();
    });
}

void CentroidSmoothDivide(meshedit::SceneGraph& SceneGraph, meshedit::Mesh& Mesh,
                          const std::string& Condition, int32_t Angle, int32_t Version) {
    auto w = meshedit::Step(kSource, [&] {
        auto w = modDivide::DivideObject(SceneGraph, Mesh);
        int32_t count = w->GetPointCount();
        const int32_t faceCount = w->GetFaceCount();
        std::vector<ZGXVector> points;
        if (count > 0) w->GetPoints(0, count, points);
        std::vector<ZGXVector> centroid(static_cast<size_t>(faceCount)),
            normal(static_cast<size_t>(faceCount));
        // The faces of each point, one entry a corner, in face and corner order.
        std::vector<std::vector<int32_t>> facesOf(static_cast<size_t>(count));
        for (int32_t i = 0; i < faceCount; ++i) {
            com::Ref<meshedit::Face> face;
            w->GetFace(i, face);
            const int32_t n = face->GetPointCount();
            ZGXVector sum{};
            for (int32_t j = 0; j < n; ++j) {
                ZGXVector at, unused;
                face->GetPoint(j, at, unused);
                sum = Add(sum, at);
                facesOf.at(size_t(face->GetPointIndex(j))).push_back(i);
            }
            centroid[size_t(i)] = {sum.x / float(n), sum.Y / float(n), sum.Z / float(n)};
            face->GetNormal(normal[size_t(i)]);
        }
        // With any other text both flags are false: no point moves, but the divided mesh still
        // replaces the old one.
        const bool less = Condition == "Less Than", more = Condition == "More Than";
        std::vector<ZGXVector> result = points;
        for (int32_t p = 0; p < count; ++p) {
            const auto& faces = facesOf[size_t(p)];
            if (faces.empty()) continue;
            const ZGXVector P = points[size_t(p)];
            ZGXVector sum{};
            for (int32_t f : faces) sum = Add(sum, centroid[size_t(f)]);
            const float n = float(faces.size());
            const ZGXVector A = {sum.x / n, sum.Y / n, sum.Z / n};
            ZGXVector d = Sub(P, A);
            SceneGraph.VectorNormalize(d);
            float angles = 0;
            for (int32_t f : faces)
                angles += float(ZintraSG::modMath::ArcCos(
                    double(SceneGraph.VectorDotProduct(d, normal[size_t(f)]))));
            const float degrees = angles / n / meshedit::kPi * 180;
            // The limit is compared with twice the mean angle, rounded: a mean of 40 degrees gives
            // 80, which passes Less Than 90 but not More Than 90. An equal value passes neither.
            const auto k = int32_t(std::nearbyint(2 * degrees));
            if (!((less && k < Angle) || (more && k > Angle))) continue;
            // Version 100 puts the point on the average A. Other values overshoot it by a fifth of
            // the way: P 10 and A 5 give 10 - 6 = 4.
            if (Version == 100) {
                result[size_t(p)] = A;
            } else {
                result[size_t(p)] = {float(P.x - (P.x - A.x) * 1.2), float(P.Y - (P.Y - A.Y) * 1.2),
                                     float(P.Z - (P.Z - A.Z) * 1.2)};
            }
        }
        if (count > 0) w->SetPoints(0, count, result);
        return w;
    });
    plugmesh::Changing(kSource, [&] { plugmesh::ReplaceContent(Mesh, w); });
}

}  // namespace modSmoothDivide
