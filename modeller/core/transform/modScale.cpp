#include "transform/modScale.h"

#include "transform/XformCommon.h"

#include <meshedit/modTransform.h>
#include <meshedit/modVector.h>

#include <algorithm>
#include <cmath>

namespace modScale {

namespace {

const std::string kSource = "modScale";
using meshedit::ZGXVector;

bool NearZero(const ZGXVector& v) {
    return modVector::VectorEqualsXYZ(v.x, v.Y, v.Z, 0, 0, 0);
}

template <class Worker>
void Front(meshedit::Mesh& Object, int32_t SelectionType, const std::vector<int32_t>& SelectionData,
           int32_t CoordinateMode, const std::vector<float>& EditCoordinateData, Worker&& worker) {
    const auto selection = meshedit::Step(kSource, [&] {
        return transform::MakeSelection(Object, SelectionType, SelectionData, CoordinateMode,
                                        EditCoordinateData);
    });
    worker(selection);
}

}  // namespace

void ScaleSelection(meshedit::Mesh& Object, ZintraSG::ZintraGroup2& ObjectFrame,
                    int32_t SelectionType, const std::vector<int32_t>& SelectionData, int32_t Type,
                    int32_t CoordinateMode, const std::vector<float>& EditCoordinateData, float& X,
                    float& Y, float& Z, int32_t LockX, int32_t LockY, int32_t LockZ,
                    int32_t SnapFlag, float SnapInterval, bool SkipConversion) {
    Front(Object, SelectionType, SelectionData, CoordinateMode, EditCoordinateData,
          [&](const ZintraSG::ZGXSelection& s) {
              ScaleSelectedPoints(Object, ObjectFrame, s, Type, X, Y, Z, LockX, LockY, LockZ,
                                  SnapFlag, SnapInterval, SkipConversion);
          });
}

void ChamferSelection(meshedit::Mesh& Object, ZintraSG::ZintraGroup2& ObjectFrame,
                      int32_t SelectionType, const std::vector<int32_t>& SelectionData,
                      int32_t /*Type*/, int32_t CoordinateMode,
                      const std::vector<float>& EditCoordinateData, float& X, float& Y, float& Z,
                      int32_t LockX, int32_t LockY, int32_t LockZ, int32_t SnapFlag,
                      float SnapInterval, bool SkipConversion) {
    Front(Object, SelectionType, SelectionData, CoordinateMode, EditCoordinateData,
          [&](const ZintraSG::ZGXSelection& s) {
              ChamferSelectedPoints(Object, ObjectFrame, s, X, Y, Z, LockX, LockY, LockZ, SnapFlag,
                                    SnapInterval, SkipConversion);
          });
}

void ScaleSelectedPoints(meshedit::Mesh& Object, ZintraSG::ZintraGroup2& ObjectFrame,
                         const ZintraSG::ZGXSelection& Selection, int32_t Type, float& X, float& Y,
                         float& Z, int32_t LockX, int32_t LockY, int32_t LockZ, int32_t SnapFlag,
                         float SnapInterval, bool SkipConversion) {
    const float fx = LockX == 1 ? 1 : X, fy = LockY == 1 ? 1 : Y, fz = LockZ == 1 ? 1 : Z;
    // Not retried on "resume": part of the mesh may have moved already, and
    // the same arithmetic would fail the same way.
    plugmesh::Changing(kSource, [&] {
        transform::EditSpace space(ObjectFrame, Selection);
        const auto before = space.Enter(Object, SkipConversion);
        const auto box = transform::SelectionBounds(Object, Selection, before);
        const ZGXVector n{(box.Min.x + box.Max.x) / -2, (box.Min.Y + box.Max.Y) / -2,
                          (box.Min.Z + box.Max.Z) / -2};
        const bool centred = !NearZero(n);
        if (centred) Object.Translate(n.x, n.Y, n.Z);
        if (Type == 0) {
            Object.Resize(fx, fy, fz);
        } else {
            ZintraSG::ZGXBox whole;
            Object.GetBox(whole);
            auto size = [](float s) { return s == 0 ? 1.0f : s; };
            const float sx = size(whole.Max.x - whole.Min.x), sy = size(whole.Max.Y - whole.Min.Y),
                        sz = size(whole.Max.Z - whole.Min.Z);
            if (X == 0) X = 1;
            if (Y == 0) Y = 1;
            if (Z == 0) Z = 1;
            Object.Resize(1 / (sx / X), 1 / (sy / Y), 1 / (sz / Z));
        }
        if (centred) Object.Translate(-n.x, -n.Y, -n.Z);
        transform::KeepAffected(Object, Selection, before, SnapFlag, SnapInterval);
        space.Leave(Object);
    });
}

void ChamferSelectedPoints(meshedit::Mesh& Object, ZintraSG::ZintraGroup2& ObjectFrame,
                           const ZintraSG::ZGXSelection& Selection, float X, float Y, float Z,
                           int32_t, int32_t, int32_t, int32_t, float, bool SkipConversion) {
    const bool objectMode = Selection.CoordinateMode == ZintraSG::ZGXCoordinateObject;
    plugmesh::Changing(kSource, [&] {
        if (!objectMode && !SkipConversion) modTransform::TransformObject(Object, ObjectFrame);
        const auto g = meshedit::ReadMeshGeometry(Object);
        const std::vector<ZGXVector>& a = g.points;
        std::vector<ZGXVector> b = a;
        auto& sg = meshedit::SharedSceneGraph();
        // Every face's edges, corner by corner, and where each face's run begins.
        struct Edge {
            ZGXVector s, t;
        };
        std::vector<Edge> edges;
        std::vector<size_t> firstEdge;
        const int32_t faceCount = Object.GetFaceCount();
        const size_t stride = size_t(g.Stride());
        size_t p = 0;
        for (int32_t f = 0; f < faceCount; ++f) {
            firstEdge.push_back(edges.size());
            const int32_t m = g.data.at(p);
            for (int32_t j = 0; j < m; ++j) {
                const auto at = [&](int32_t c) {
                    return a.at(size_t(g.data.at(p + 1 + size_t(c) * stride)));
                };
                edges.push_back({at(j), at((j + 1) % m)});
            }
            p += 1 + size_t(m) * stride;
        }
        firstEdge.push_back(edges.size());
        // Only starts that can equal a corner of the selection are indexed:
        // those within the tolerance of the box of its corners.
        ZGXVector lo{}, hi{};
        bool any = false;
        for (int32_t i = 0; i < Selection.ActiveFacesCount; ++i) {
            const int32_t f = Selection.ActiveFaces.at(size_t(i));
            if (f < 0 || f >= faceCount) continue;
            for (size_t k = firstEdge[size_t(f)]; k < firstEdge[size_t(f) + 1]; ++k) {
                const ZGXVector& v = edges[k].s;
                if (!std::isfinite(v.x) || !std::isfinite(v.Y) || !std::isfinite(v.Z)) continue;
                lo = any ? ZGXVector{std::min(lo.x, v.x), std::min(lo.Y, v.Y), std::min(lo.Z, v.Z)}
                         : v;
                hi = any ? ZGXVector{std::max(hi.x, v.x), std::max(hi.Y, v.Y), std::max(hi.Z, v.Z)}
                         : v;
                any = true;
            }
        }
        auto nearBox = [&](const ZGXVector& v) {
            constexpr double reach = 2e-4;
            auto in = [&](float c, float l, float h) {
                return double(c) >= double(l) - reach && double(c) <= double(h) + reach;
            };
            return any && in(v.x, lo.x, hi.x) && in(v.Y, lo.Y, hi.Y) && in(v.Z, lo.Z, hi.Z);
        };
        transform::PositionIndex starts;
        for (size_t e = 0; e < edges.size(); ++e)
            if (nearBox(edges[e].s)) starts.Add(edges[e].s, int32_t(e));

        std::vector<int32_t> startMatches(edges.size(), 0), edgeMatches(edges.size(), 0);
        for (int32_t i = 0; i < Selection.ActiveFacesCount; ++i) {
            const int32_t f = Selection.ActiveFaces.at(size_t(i));
            if (f < 0 || f >= faceCount) com::Raise(com::err::SubscriptOutOfRange, "");
            for (size_t k = firstEdge[size_t(f)]; k < firstEdge[size_t(f) + 1]; ++k) {
                const Edge own = edges[k];
                starts.ForEachEqual(own.s, [&](int32_t e) {
                    ++startMatches[size_t(e)];
                    if (modVector::VectorEquals(own.t, edges[size_t(e)].t))
                        ++edgeMatches[size_t(e)];
                });
                starts.ForEachEqual(own.t, [&](int32_t e) {
                    if (modVector::VectorEquals(own.s, edges[size_t(e)].t))
                        ++edgeMatches[size_t(e)];
                });
            }
        }

        const float slide = (X + Y + Z) / 3 - 1;
        transform::PositionIndex affected;
        for (int32_t i = 0; i < Selection.AffectedPointsCount; ++i) {
            const int32_t k = Selection.AffectedPoints.at(size_t(i));
            if (k < 0 || size_t(k) >= a.size()) com::Raise(com::err::SubscriptOutOfRange, "");
            affected.Add(a[size_t(k)], i);
        }
        auto moveAffected = [&](const ZGXVector& at, const ZGXVector& by) {
            affected.ForEachEqual(at, [&](int32_t i) {
                auto& q = b[size_t(Selection.AffectedPoints[size_t(i)])];
                q = {q.x + slide * by.x, q.Y + slide * by.Y, q.Z + slide * by.Z};
            });
        };

        transform::PositionIndex leaving;
        int32_t leavingCount = 0;
        for (size_t e = 0; e < edges.size(); ++e) {
            if (startMatches[e] == 0 || edgeMatches[e] != 0) continue;
            leaving.Add(edges[e].s, leavingCount++);
            ZGXVector u = meshedit::Sub(edges[e].t, edges[e].s);
            sg.VectorNormalize(u);
            moveAffected(edges[e].s, u);
        }

        // Boundary starts in order, each with the sum of its boundary edges'
        // unit directions.
        std::vector<ZGXVector> boundaryStarts, sums;
        transform::PositionIndex boundary;
        for (size_t e = 0; e < edges.size(); ++e) {
            if (edgeMatches[e] != 1 || leaving.First(edges[e].s) >= 0) continue;
            int32_t first = boundary.First(edges[e].s);
            if (first < 0) {
                first = int32_t(boundaryStarts.size());
                boundaryStarts.push_back(edges[e].s);
                sums.push_back({});
                boundary.Add(edges[e].s, first);
            }
            // Every boundary edge starting at this place adds to the sum of
            // the first start it equals.
            ZGXVector u = meshedit::Sub(edges[e].t, edges[e].s);
            sg.VectorNormalize(u);
            sums[size_t(first)] = meshedit::Add(sums[size_t(first)], u);
        }
        for (size_t i = 0; i < boundaryStarts.size(); ++i) moveAffected(boundaryStarts[i], sums[i]);

        if (!b.empty()) Object.SetPoints(0, int32_t(b.size()), b);
        if (!objectMode) modTransform::InverseTransformObject(Object, ObjectFrame);
    });
}

}  // namespace modScale
