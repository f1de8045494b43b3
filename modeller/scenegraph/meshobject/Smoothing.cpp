// Smoothing of a freshly divided level by the subdivision rules for vertex
// and edge points; face points stay where the division put them.
#include "ObjectTrap.h"
#include "ZintraSG/Prefetch.h"
#include "ZintraSG/SGTrap.h"
#include "ZintraSG/ZintraObject2.h"
#include "ZintraSG/ZintraSceneGraph.h"
#include "ZintraSG/modMath.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>

namespace ZintraSG {

namespace {

// Degrees to radians with the Single 3.141593 the whole library uses.
float ToRadians(float degrees) {
    return degrees / 180.0f * 3.141593f;
}

ZGXVector Add(const ZGXVector& a, const ZGXVector& b) {
    return {a.x + b.x, a.Y + b.Y, a.Z + b.Z};
}

ZGXVector Over(const ZGXVector& a, float n) {
    return {a.x / n, a.Y / n, a.Z / n};
}

// Twice the mean angle between the mean direction from centre to the
// face points and each of those directions: pi where they lie flat around
// the centre, small at a sharp tip, 0 for a single one.
class SpreadAngle {
public:
    // The scene graph is held by reference and has to outlive this object; SmoothLevelPart makes
    // one per call and only when a condition needs it.
    explicit SpreadAngle(ZintraSceneGraph& sg) : sg_(sg) {}

    // Takes two passes, because the mean direction must be complete before an angle to it can be
    // measured. Four directions that each lean 45 degrees from their mean give a mean angle of 45
    // and a result of 90 degrees, in radians. k must be at least 1, since the sum is divided by
    // it; both callers deal with a count of zero before they get here.
    float Of(const ZGXVector& centre, const std::vector<ZGXVector>& points, int32_t k) {
        dirs_.resize(size_t(k));
        ZGXVector D;
        for (int32_t j = 0; j < k; ++j) {
            const ZGXVector& q = points[size_t(j)];
            ZGXVector u{q.x - centre.x, q.Y - centre.Y, q.Z - centre.Z};
            sg_.VectorNormalize(u);
            dirs_[size_t(j)] = u;
            D = Add(D, u);
        }
        sg_.VectorNormalize(D);
        float S = 0;
        for (int32_t j = 0; j < k; ++j)
            S = float(double(S) +
                      modMath::ArcCos(double(sg_.VectorDotProduct(D, dirs_[size_t(j)]))));
        return S / float(k) * 2.0f;
    }

private:
    ZintraSceneGraph& sg_;
    // Kept between calls so that measuring one centre after another reuses the same memory; the
    // contents matter only within one call.
    std::vector<ZGXVector> dirs_;
};

}  // namespace

// Null lists stand for the whole level, so each vertex and edge of Source is visited.
void ZintraObject2::SmoothLevel(const ZGXObject& Source, ZGXObject& Destination,
                                ZGXCondition Condition, float Angle, float Tension) {
    SmoothLevelPart(Source, Destination, Condition, Angle, Tension, nullptr, nullptr);
}

// Source supplies the connections and stays unchanged; the smoothed positions go into Destination,
// where point i must be the successor of Source point i and the ApplicationData of a Source face
// or edge gives the number of its new point. A null list means all vertices or all edges. An index
// listed twice is smoothed twice, the second time from the position the first left, so the lists
// should hold no duplicates.
void ZintraObject2::SmoothLevelPart(const ZGXObject& Source, ZGXObject& Destination,
                                    ZGXCondition Condition, float Angle, float Tension,
                                    const std::vector<int32_t>* Vertices,
                                    const std::vector<int32_t>* Edges) {
    ObjectTrap([&] {
        // Must come before the first write: if Destination is level 0, its positions no longer
        // match what the mesh builder was given.
        LevelEdited(Destination);
        const float angleRad = ToRadians(Angle);
        // The spread lies between 0 and 180 degrees, so limits at or beyond those ends switch the
        // test off. Less-than with 180 therefore also takes a perfectly flat vertex, which a
        // strict comparison would turn down.
        const bool filter = (Condition == ZGXLessThan && Angle < 180.0f) ||
                            (Condition == ZGXGreaterThan && Angle > 0.0f);
        ZGXObject& D = Destination;
        std::optional<SpreadAngle> spread;
        if (filter) spread.emplace(Deref(sceneGraph_));
        auto passes = [&](const ZGXVector& centre, const std::vector<ZGXVector>& around,
                          int32_t k) {
            if (!filter) return true;
            const float S = spread->Of(centre, around, k);
            return Condition == ZGXLessThan ? S < angleRad : S > angleRad;
        };
        // Links count from 1: link 5 is PointList[4].
        auto pointOf = [&](int32_t link) -> ZGXVector& {
            return Used(D.PointList, D.PointListCount, link - 1).Point;
        };
        // Tension blends the rule with the old position: 0 applies the rule in full, 1 leaves the
        // point where it is.
        const double keep = double(Tension), apply = 1.0 - keep;
        // The face points of the first count faces of a list, into around;
        // returns their sum.
        std::vector<ZGXVector> around;
        // Each call overwrites around, so passes has to be asked before the next call.
        auto facePoints = [&](const auto& faces, int32_t count) {
            around.resize(size_t(count));
            ZGXVector sum;
            for (int32_t j = 0; j < count; ++j) {
                const int32_t f = Element(faces, j);
                around[size_t(j)] =
                    pointOf(Used(Source.FaceList, Source.FaceListCount, f).ApplicationData);
                sum = Add(sum, around[size_t(j)]);
            }
            return sum;
        };

        // Reads the face points, the edge points and its own point in Destination, but no other
        // vertex point, so the order among vertices does not matter.
        auto vertexPoint = [&](int32_t i) {
            const ZGXPoint& point = Used(Source.PointList, Source.PointListCount, i);
            const int32_t n = point.FaceCount;
            // A vertex without faces stays where it is, which also keeps the divisions by n below
            // from a zero.
            if (n <= 0) return;
            const ZGXVector SF = facePoints(point.FaceList, n);
            if (!passes(point.Point, around, n)) return;
            const float fn = float(n);
            const ZGXVector F = Over(SF, fn);
            ZGXVector SE;
            for (int32_t j = 0; j < point.EdgeCount; ++j) {
                const int32_t e = Element(point.EdgeList, j);
                SE = Add(SE,
                         pointOf(Used(Source.EdgeList, Source.EdgeListCount, e).ApplicationData));
            }
            const ZGXVector R = Over(SE, fn);
            ZGXVector& P = Used(D.PointList, D.PointListCount, i).Point;
            auto rule = [&](float r, float f, float p) {
                const double dn = double(n);
                // The weights 2/n, 1/n and (n - 3)/n add up to 1. With n = 4, r = 1, f = 2 and p =
                // 0 this gives 0.5 + 0.5 + 0 = 1, and a tension of 0.25 then makes it 0.75. With
                // three faces the old position has no weight here.
                const double full = 2.0 * r / dn + f / dn + (dn - 3.0) * p / dn;
                return float(full * apply + double(p) * keep);
            };
            P = {rule(R.x, F.x, P.x), rule(R.Y, F.Y, P.Y), rule(R.Z, F.Z, P.Z)};
        };
        // The point starts as the edge's midpoint and moves towards the mean of its face points.
        // With a single face the spread is 0, so a less-than limit above 0 lets the edge through
        // and an active greater-than limit holds it back.
        auto edgePoint = [&](int32_t e) {
            const ZGXEdge& edge = Used(Source.EdgeList, Source.EdgeListCount, e);
            const int32_t c = edge.FaceCount;
            ZGXVector& point = pointOf(edge.ApplicationData);
            const ZGXVector E = point;
            // Unlike a vertex without faces, which is passed over, an edge without faces raises an
            // error.
            if (c <= 0) RaiseObjectBadIndex();
            const ZGXVector SF = facePoints(edge.FaceList, c);
            if (!passes(E, around, c)) return;
            const ZGXVector A = Over(SF, float(c));
            auto rule = [&](float a, float x) {
                // With a = 4, x = 0 and tension 0.5 the halfway value 2 is weighted to 1.
                return float((double(a) + double(x)) / 2.0 * apply + double(x) * keep);
            };
            point = {rule(A.x, E.x), rule(A.Y, E.Y), rule(A.Z, E.Z)};
        };

        // Over a large level the faces and edges a point or edge names, and
        // the new points they name, lie far apart: their memory is asked for
        // ahead, the records some steps before and the points nearer.
        constexpr int32_t far = 16, near = 8;
        // Checks each index itself and skips bad ones silently, because it runs ahead of the real
        // work: an invalid link must not be followed here, and it is left to vertexPoint or
        // edgePoint to deal with. The points pass reads the ApplicationData that the records pass
        // asked for some steps earlier.
        auto ask = [&](const auto& list, int32_t count, const auto& records, int32_t recordCount,
                       bool points) {
            const size_t n = std::min(size_t(std::max(count, 0)), list.size());
            for (size_t j = 0; j < n; ++j) {
                const int32_t r = list[j];
                if (r < 0 || r >= recordCount || size_t(r) >= records.size()) continue;
                if (!points) {
                    PrefetchRead(&records[size_t(r)].ApplicationData);
                    continue;
                }
                const int32_t link = records[size_t(r)].ApplicationData;
                if (link > 0 && link <= D.PointListCount && size_t(link) <= D.PointList.size())
                    PrefetchRead(&D.PointList[size_t(link - 1)].Point);
            }
        };
        // The look-ahead runs past the end during the last steps of the loop, hence the range
        // check.
        auto askVertex = [&](int32_t i, bool points) {
            if (i >= Source.PointListCount || size_t(i) >= Source.PointList.size()) return;
            const ZGXPoint& point = Source.PointList[size_t(i)];
            ask(point.FaceList, point.FaceCount, Source.FaceList, Source.FaceListCount, points);
            ask(point.EdgeList, point.EdgeCount, Source.EdgeList, Source.EdgeListCount, points);
        };
        auto askEdge = [&](int32_t e, bool points) {
            if (e >= Source.EdgeListCount || size_t(e) >= Source.EdgeList.size()) return;
            const ZGXEdge& edge = Source.EdgeList[size_t(e)];
            ask(edge.FaceList, edge.FaceCount, Source.FaceList, Source.FaceListCount, points);
            // An edge also rewrites its own midpoint, so that point is asked for along with the
            // face points.
            const std::array<int32_t, 1> own{e};
            if (points) ask(own, 1, Source.EdgeList, Source.EdgeListCount, true);
        };

        // Vertex points first, so that they see the edge points at their
        // midpoints.
        if (Vertices)
            for (int32_t i : *Vertices) vertexPoint(i);
        else
            for (int32_t i = 0; i < Source.PointListCount; ++i) {
                askVertex(i + far, false);
                askVertex(i + near, true);
                vertexPoint(i);
                // Reports once per 4096 vertices, first after i = 4095; the mask keeps the test
                // cheap.
                if ((i & 4095) == 4095) ReportWork();
            }
        if (Edges)
            for (int32_t e : *Edges) edgePoint(e);
        else
            for (int32_t e = 0; e < Source.EdgeListCount; ++e) {
                askEdge(e + far, false);
                askEdge(e + near, true);
                edgePoint(e);
                if ((e & 4095) == 4095) ReportWork();
            }
    });
}

}  // namespace ZintraSG
