// The geometric questions of the boolean operations: plane crossings, face
// shape, point in face, the ray query, and the bridge pull.
#include "booleans/modCSG.h"
#include "booleans/modZTRMeshSolidify.h"

#include "CSGInternal.h"
#include "ClosestPoints.h"
#include "Exact3.h"
#include "FaceTree.h"

#include <meshedit/modDeform.h>
#include <meshedit/modVector.h>
#include <util/ErrorTrap.h>

#include <cmath>
#include <limits>
#include <numeric>

namespace modCSG {

namespace {

const ZGXVector& PointOf(const std::vector<ZGXVector>& points, int32_t i) {
    if (i < 0 || size_t(i) >= points.size()) com::Raise(com::err::SubscriptOutOfRange, kSource);
    return points[size_t(i)];
}

// The hit of one face, when the ray meets it within the distance; whether
// the face is proper is left to the caller, which asks only where it counts.
bool HitFace(const IndexedMesh& mesh, int32_t f, const Ray& ray, float greatest, RayHit& hit) {
    const IndexedFace& face = mesh.FaceList[size_t(f)];
    if (face.PointList.empty()) return false;
    ZGXVector at;
    if (PlaneCrossing(PointOf(mesh.PointList, face.PointList[0]), face.Normal, ray.Position,
                      ray.Direction, at) != 1)
        return false;
    const float distance = Length(meshedit::Sub(at, ray.Position));
    if (!(distance <= greatest)) return false;
    if (!IsPointInFace(face, at)) return false;
    hit.Face = f;
    hit.Position = at;
    hit.Distance = distance;
    hit.Side = Dot(face.Normal, ray.Direction) < 0 ? 2 : 1;
    return true;
}

}  // namespace

float Length(const ZGXVector& v) {
    return float(std::sqrt(Dot(v, v)));
}

ZGXVector Unit(const ZGXVector& v) {
    if (v.x == 0 && v.Y == 0 && v.Z == 0) return v;
    const double l = std::sqrt(Dot(v, v));
    return {float(v.x / l), float(v.Y / l), float(v.Z / l)};
}

int32_t PlaneCrossing(const ZGXVector& planePoint, const ZGXVector& planeNormal,
                      const ZGXVector& origin, const ZGXVector& direction, ZGXVector& meeting) {
    const double denom = Dot(direction, planeNormal);
    // Parallel within what Singles can tell: no single meeting point, also
    // when the plane holds the origin.
    const double scale = std::sqrt(Dot(direction, direction) * Dot(planeNormal, planeNormal));
    if (!(std::fabs(denom) > 1e-6 * scale)) return 0;
    const double t = Dot(meshedit::Sub(planePoint, origin), planeNormal) / denom;
    if (!(t >= 0)) return 0;
    meeting = {float(origin.x + t * direction.x), float(origin.Y + t * direction.Y),
               float(origin.Z + t * direction.Z)};
    return 1;
}

void BridgeOperands(meshedit::Mesh& target, meshedit::Mesh& tool, float bridgeRange) {
    util::Trapped(kSource, [&] {
        // The pull divides by the range: none, or a negative one, moves nothing.
        if (!(bridgeRange > 0)) return;
        int32_t nTarget = target.GetPointCount(), nTool = tool.GetPointCount();
        if (nTarget == 0 || nTool == 0) return;
        std::vector<ZGXVector> a, b;
        target.GetPoints(0, nTarget, a);
        tool.GetPoints(0, nTool, b);
        const auto [bi, bj] = detail::ClosestPair(a, b);
        if (bi < 0) return;
        const ZGXVector p = a[size_t(bi)], q = b[size_t(bj)];
        const ZGXVector toTool{(q.x - p.x) / bridgeRange, (q.Y - p.Y) / bridgeRange,
                               (q.Z - p.Z) / bridgeRange};
        modDeform::DeformPoints(target, bridgeRange, p, toTool);
        const ZGXVector toTarget{(p.x - q.x) / bridgeRange, (p.Y - q.Y) / bridgeRange,
                                 (p.Z - q.Z) / bridgeRange};
        modDeform::DeformPoints(tool, bridgeRange, q, toTarget);
    });
}

bool IsSolid(const IndexedMesh& mesh) {
    modZTRMeshSolidify::OpenEdges open;
    modZTRMeshSolidify::CollectOpenEdges(mesh, open);
    return open.Count() == 0;
}

ZGXVector GetFaceNormal(const std::vector<ZGXVector>& points, const IndexedFace& face) {
    ZGXVector sum{};
    const size_t n = face.PointList.size();
    for (size_t i = 0; i < n; ++i) {
        const ZGXVector c = Cross(PointOf(points, face.PointList[(i + n - 1) % n]),
                                  PointOf(points, face.PointList[i]));
        sum = meshedit::Add(sum, c);
    }
    return Unit(sum);
}

void GetCorner(const std::vector<ZGXVector>& points, const IndexedFace& face, int32_t corner,
               std::array<ZGXVector, 3>& three) {
    const auto n = int32_t(face.PointList.size());
    if (corner < 0 || corner >= n) com::Raise(com::err::SubscriptOutOfRange, kSource);
    three[0] = PointOf(points, face.PointList[size_t((corner + n - 1) % n)]);
    three[1] = PointOf(points, face.PointList[size_t(corner)]);
    three[2] = PointOf(points, face.PointList[size_t((corner + 1) % n)]);
}

bool IsFaceProper(const std::vector<ZGXVector>& points, const IndexedFace& face) {
    const ZGXVector n = GetFaceNormal(points, face);
    // The normal's sum checked every corner's index: the corners are read
    // in place.
    const size_t count = face.PointList.size();
    auto at = [&](size_t k) -> const ZGXVector& { return points[size_t(face.PointList[k])]; };
    for (size_t i = 0; i < count; ++i) {
        const ZGXVector &before = at((i + count - 1) % count), &corner = at(i),
                        &after = at((i + 1) % count);
        const ZGXVector c =
            Unit(Cross(meshedit::Sub(corner, before), meshedit::Sub(after, corner)));
        if (!(std::fabs(c.x - n.x) <= 0.001f && std::fabs(c.Y - n.Y) <= 0.001f &&
              std::fabs(c.Z - n.Z) <= 0.001f))
            return false;
    }
    return !modVector::VectorEqualsXYZ(n.x, n.Y, n.Z, 0, 0, 0);
}

bool TakesCrossingWellInside(const std::vector<ZGXVector>& points, const IndexedFace& face,
                             const ZGXVector& at) {
    using detail::Cross, detail::Dot, detail::Vec3d;
    const size_t n = face.PointList.size();
    if (n < 3) return false;
    for (int32_t p : face.PointList)
        if (p < 0 || size_t(p) >= points.size()) return false;
    // Differences first, in double: about the origin the products of
    // coordinates near 1 would cancel to the small normal.
    auto from = [&](const ZGXVector& origin, const ZGXVector& p) {
        return detail::Sub(detail::ToDouble(p), detail::ToDouble(origin));
    };
    auto corner = [&](size_t k) -> const ZGXVector& {
        return points[size_t(face.PointList[k % n])];
    };
    Vec3d normal{};
    for (size_t i = 1; i + 1 < n; ++i) {
        const Vec3d c = Cross(from(corner(0), corner(i)), from(corner(0), corner(i + 1)));
        for (size_t a = 0; a < 3; ++a) normal[a] += c[a];
    }
    const double size = std::sqrt(Dot(normal, normal));
    if (!(size > 0)) return false;
    double longest = 0;
    for (size_t i = 0; i < n; ++i) {
        const Vec3d after = from(corner(i), corner(i + 1)),
                    before = from(corner(i), corner(i + n - 1));
        longest = std::max(longest, std::sqrt(Dot(after, after)));
        // Each corner turns the face's way, its normal within the tolerance.
        const Vec3d turn = Cross(after, before);
        const double t = std::sqrt(Dot(turn, turn));
        if (!(t > 0)) return false;
        for (size_t a = 0; a < 3; ++a)
            if (!(std::fabs(turn[a] / t - normal[a] / size) <= 0.001)) return false;
    }
    // Inside every edge, by the share of the longest.
    for (size_t i = 0; i < n; ++i) {
        const Vec3d edge = from(corner(i), corner(i + 1)), to = from(corner(i), at);
        const double inside = Dot(Cross(edge, to), normal) / size;
        if (!(inside >= kWellInside * longest * std::sqrt(Dot(edge, edge)))) return false;
    }
    return true;
}

bool IsMeshFaceProper(const IndexedMesh& mesh, int32_t face, detail::FaceTree* tree) {
    if (tree) return tree->IsProper(mesh, face);
    return IsFaceProper(mesh.PointList, mesh.FaceList.at(size_t(face)));
}

bool IsStraightCorner(const std::array<ZGXVector, 3>& p) {
    const ZGXVector a = Unit(meshedit::Sub(p[0], p[1]));
    const ZGXVector b = Unit(meshedit::Sub(p[2], p[1]));
    return std::fabs(Dot(a, b) + 1) < 0.001;
}

bool IsPointInFace(const IndexedFace& face, const ZGXVector& point) {
    const size_t n = std::min(face.EdgeNormalList.size(), face.EdgeOriginList.size());
    for (size_t i = 0; i < n; ++i) {
        // PlaneCrossing of the edge's plane against the normal (inside
        // when it meets it) and along it (on the edge when it meets it at
        // the point), their common terms worked out once.
        // d is a sum of squares of Singles: |d| > 1e-6 * sqrt(d * d) holds
        // just where it is above 0 and finite, and x / -d is -(x / d).
        const ZGXVector& normal = face.EdgeNormalList[i];
        const double d = Dot(normal, normal);
        if (d > 0 && d < std::numeric_limits<double>::infinity()) {
            const double x = Dot(meshedit::Sub(face.EdgeOriginList[i], point), normal);
            const double t = x / d;
            if (-t >= 0) continue;
            if (t >= 0 && modVector::VectorEquals(
                              {float(point.x + t * normal.x), float(point.Y + t * normal.Y),
                               float(point.Z + t * normal.Z)},
                              point))
                continue;
        }
        return false;
    }
    return n > 0;
}

bool RayMeetsBox(const IndexedMesh& mesh, const Ray& ray) {
    for (const IndexedFace& side : mesh.BoxFaceList) {
        ZGXVector at;
        if (side.PointList.empty()) continue;
        const int32_t corner = side.PointList[0];
        if (corner < 0 || size_t(corner) >= mesh.BoxPointList.size())
            com::Raise(com::err::SubscriptOutOfRange, kSource);
        if (PlaneCrossing(mesh.BoxPointList[size_t(corner)], side.Normal, ray.Position,
                          ray.Direction, at) == 1 &&
            IsPointInFace(side, at))
            return true;
    }
    return false;
}

void CastRay(const IndexedMesh& mesh, const Ray& ray, bool includeOutside,
             std::vector<RayHit>& hits, float greatestDistance) {
    util::Trapped(kSource, [&] {
        std::vector<int32_t> candidates;
        if (detail::FaceTree* tree = detail::TreeOf(mesh)) {
            const ZGXVector d = Unit(ray.Direction);
            tree->AlongRay(mesh, ray.Position, d, double(greatestDistance) + 1e-3, candidates);
        } else {
            candidates.resize(mesh.FaceList.size());
            std::iota(candidates.begin(), candidates.end(), 0);
        }
        CastRayAmong(mesh, ray, includeOutside, candidates, hits, greatestDistance);
    });
}

void CastRayAmong(const IndexedMesh& mesh, const Ray& ray, bool includeOutside,
                  const std::vector<int32_t>& candidates, std::vector<RayHit>& hits,
                  float greatestDistance, bool forCut) {
    hits.clear();
    // With no face to look at, the box test cannot change the answer.
    const bool boxTest = mesh.FaceList.size() > 10;
    if (candidates.empty() || (boxTest && !forCut && !RayMeetsBox(mesh, ray))) return;
    // Whether a face is proper is asked only where two hits tie, and for
    // the hits kept: -1 until asked.
    struct Found {
        RayHit hit;
        int8_t proper = -1;
    };
    thread_local std::vector<Found> scratch;
    std::vector<Found>& found = scratch;
    found.clear();
    for (int32_t f : candidates) {
        const IndexedFace& face = mesh.FaceList[size_t(f)];
        if (face.Deleted || (!includeOutside && face.Status == 2)) continue;
        RayHit hit;
        if (HitFace(mesh, f, ray, greatestDistance, hit)) found.push_back({hit});
    }
    if (found.empty() || (boxTest && forCut && !RayMeetsBox(mesh, ray))) return;
    detail::FaceTree* const tree = detail::TreeOf(mesh);
    auto proper = [&](Found& x) {
        if (x.proper < 0) x.proper = IsMeshFaceProper(mesh, x.hit.Face, tree);
        return x.proper == 1;
    };
    // Nearest first; among hits within 0.0001 of each other a proper
    // face goes first.
    for (size_t i = 0; i + 1 < found.size(); ++i) {
        size_t m = i;
        for (size_t j = i + 1; j < found.size(); ++j) {
            if (std::fabs(found[j].hit.Distance - found[m].hit.Distance) < 0.0001f &&
                proper(found[j]) && !proper(found[m]))
                m = j;
            else if (found[j].hit.Distance < found[m].hit.Distance)
                m = j;
        }
        std::swap(found[i], found[m]);
    }
    for (Found& h : found)
        if (hits.empty() || std::fabs(h.hit.Distance - hits.back().Distance) > 0.0001f) {
            h.hit.FaceProper = !forCut && proper(h);
            hits.push_back(h.hit);
        }
}

}  // namespace modCSG
