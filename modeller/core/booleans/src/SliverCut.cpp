#include "SliverCut.h"

#include "CornerSlide.h"
#include "Exact3.h"
#include "FlatFan.h"
#include "FlatRefill.h"
#include "MeshCorners.h"
#include "Parallel.h"

#include <com/Error.h>
#include <plugmesh/modIndex.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <optional>
#include <set>
#include <utility>
#include <vector>

namespace modCSG::detail {

namespace {

using meshedit::ZGXVector;
using modZTRMesh::IndexedFace;
using modZTRMesh::IndexedMesh;

// New pieces can be thin in their turn: a crack closed along many points of
// one edge leaves one more thin piece each round. The rounds go on while
// they remove some, up to a bound against cuts that would undo each other.
constexpr int kRounds = 64;
// Slides and the fans they open, at most.
constexpr int kSlidePasses = 3;

// Twice the triangle's area over its longest edge, squares compared, more
// than twice thin: the height over any of its edges is then well over thin
// whatever the rounding (far below 1e-6 of the mesh's size, where thin is).
bool PlainlyThick(const Spans& s, double thin) {
    return s.area2 > 4 * thin * thin * s.longest2;
}

// The diagonal of the box of the live faces' points, and each face's spans
// (none asked of a face that is not), in one go over the faces from first
// on; those before it are ahead's, whose points' box is taken in one go
// over their points. Bounds of runs of faces on several threads, then of
// the runs: least and greatest do not depend on the order they are taken
// in. Short runs, so that every thread gets some; threads only from 32
// runs, as for a light loop.
double DiagonalAndSpans(const IndexedMesh& mesh, const SliverAhead* ahead,
                        std::vector<Spans>& spans) {
    constexpr size_t kRun = 128;
    const size_t first = ahead ? ahead->faces.size() : 0, n = mesh.FaceList.size() - first;
    if (ahead)
        spans = ahead->faces;
    else
        spans.clear();
    spans.resize(mesh.FaceList.size());
    const size_t runs = (n + kRun - 1) / kRun;
    std::vector<std::array<double, 6>> bounds(runs + 1,
                                              {1e300, 1e300, 1e300, -1e300, -1e300, -1e300});
    auto take = [](std::array<double, 6>& b, const std::array<double, 3>& c) {
        for (size_t a = 0; a < 3; ++a) {
            b[a] = std::min(b[a], c[a]);
            b[3 + a] = std::max(b[3 + a], c[a]);
        }
    };
    for (int32_t p = 0; ahead && p < ahead->points; ++p) take(bounds[runs], At(mesh, p));
    ForEachIndex(
        runs,
        [&](size_t r) {
            auto& b = bounds[r];
            const size_t end = first + std::min(n, (r + 1) * kRun);
            for (size_t i = first + r * kRun; i < end; ++i) {
                const IndexedFace& f = mesh.FaceList[i];
                if (f.Deleted) continue;
                for (int32_t p : f.PointList) take(b, At(mesh, p));
                if (LiveTriangle(mesh, f)) spans[i] = SpansOf(CornersOf(mesh, f));
            }
        },
        true, kLightLoopFrom / kRun, 1);
    double lo[3] = {1e300, 1e300, 1e300}, hi[3] = {-1e300, -1e300, -1e300};
    for (const auto& b : bounds)
        for (size_t a = 0; a < 3; ++a) {
            lo[a] = std::min(lo[a], b[a]);
            hi[a] = std::max(hi[a], b[3 + a]);
        }
    return hi[0] < lo[0] ? 0 : std::hypot(hi[0] - lo[0], hi[1] - lo[1], hi[2] - lo[2]);
}

// The corner of triangle t over its longest edge when t is thinner than
// thin, as (edge start corner k, so the edge runs k to k + 1 and the corner
// is k + 2); -1 otherwise.
int32_t SliverCorner(const IndexedMesh& mesh, const IndexedFace& t, double thin) {
    double longest = 0;
    int32_t k = -1;
    const std::array<std::array<double, 3>, 3> c = CornersOf(mesh, t);
    if (PlainlyThick(SpansOf(c), thin)) return -1;
    for (int32_t i = 0; i < 3; ++i) {
        const auto &a = c[size_t(i)], &b = c[size_t((i + 1) % 3)];
        const double l = std::hypot(b[0] - a[0], b[1] - a[1], b[2] - a[2]);
        if (l > longest) {
            longest = l;
            k = i;
        }
    }
    if (k < 0) return -1;
    const auto &a = c[size_t(k)], &b = c[size_t((k + 1) % 3)], &p = c[size_t((k + 2) % 3)];
    const Vec3d ab = Sub(b, a), ap = Sub(p, a), cross = Cross(ab, ap);
    const double height = std::hypot(cross[0], cross[1], cross[2]) / longest;
    if (!(height < thin)) return -1;
    // Over the edge, not beyond an end of it.
    const double along = Dot(ab, ap) / (longest * longest);
    return along > 0 && along < 1 ? k : -1;
}

// Whether a face other than those given holds the edge.
bool HeldBeside(const IndexedMesh& mesh, int32_t from, int32_t to,
                const std::vector<int32_t>& faces) {
    const modZTRMesh::EdgeRef* held = mesh.EdgeIndex.Find(from, to);
    return held && std::find(faces.begin(), faces.end(), held->Face) == faces.end();
}

// Thin triangle t's corners from corner k, its long edge a b and far
// corner p, and the face f that holds the reverse of that edge.
struct LongEdge {
    int32_t a = -1, b = -1, p = -1, f = -1;
};
std::optional<LongEdge> AcrossLongEdge(const IndexedMesh& mesh, int32_t t, int32_t k) {
    const IndexedFace& triangle = mesh.FaceList[size_t(t)];
    LongEdge e{triangle.PointList[size_t(k)], triangle.PointList[size_t((k + 1) % 3)],
               triangle.PointList[size_t((k + 2) % 3)]};
    const modZTRMesh::EdgeRef* across = mesh.EdgeIndex.Find(e.b, e.a);
    if (!across || across->Face == t) return std::nullopt;
    e.f = across->Face;
    return e;
}

// Deletes triangle t and cuts face f, which holds the reverse of t's edge
// at corner k, at t's far corner; neither changes when a piece would repeat
// an edge held by another face.
bool CutAcross(IndexedMesh& mesh, int32_t t, int32_t k) {
    const auto across = AcrossLongEdge(mesh, t, k);
    if (!across) return false;
    const auto [a, b, p, f] = *across;
    const IndexedFace& triangle = mesh.FaceList[size_t(t)];
    const IndexedFace face = mesh.FaceList[size_t(f)];
    const auto n = int32_t(face.PointList.size());
    int32_t edge = -1;
    for (int32_t i = 0; i < n; ++i)
        if (face.PointList[size_t(i)] == b && face.PointList[size_t((i + 1) % n)] == a) edge = i;
    if (edge < 0 || std::count(face.PointList.begin(), face.PointList.end(), p) > 0) return false;

    std::vector<IndexedFace> pieces;
    for (int32_t i = 0; i < n; ++i) {
        if (i == edge) continue;
        IndexedFace piece;
        modZTRMesh::InitFace(piece, 2);
        piece.PointList = {face.PointList[size_t(i)], face.PointList[size_t((i + 1) % n)], p};
        piece.Color = face.Color;
        piece.Status = face.Status;
        const auto& c = piece.PointList;
        if (c[0] == c[1] || c[1] == c[2] || c[0] == c[2]) return false;
        pieces.push_back(std::move(piece));
    }
    // A cut that leaves a piece no thicker than the faces it takes only
    // trades one sliver for another: near points on a line with a far
    // corner past them would be cut back and forth until the rounds run
    // out. A tent or a collapse is tried instead.
    auto squareHeight = [&](const auto& c) {
        const Spans s = SpansOf({At(mesh, c[0]), At(mesh, c[1]), At(mesh, c[2])});
        return s.longest2 > 0 ? s.area2 / s.longest2 : 0.0;
    };
    double before = squareHeight(triangle.PointList);
    if (n == 3) before = std::min(before, squareHeight(face.PointList));
    for (const IndexedFace& piece : pieces)
        if (!(squareHeight(piece.PointList) > before)) return false;
    // Each piece's edges free once t and f are gone, and none twice.
    std::set<std::pair<int32_t, int32_t>> made;
    for (const IndexedFace& piece : pieces)
        for (size_t i = 0; i < 3; ++i) {
            const int32_t from = piece.PointList[i], to = piece.PointList[(i + 1) % 3];
            if (HeldBeside(mesh, from, to, {t, f}) || !made.insert({from, to}).second) return false;
        }
    modZTRMesh::DeleteFace(mesh, t);
    modZTRMesh::DeleteFace(mesh, f);
    for (IndexedFace& piece : pieces) modZTRMesh::AddFace(mesh, std::move(piece), true);
    return true;
}

// When corner v of triangle t has only three faces around it and lies
// within thin of the plane of their outline, the three give way to that
// outline: where the corner across the thin triangle's long edge is already
// joined to the thin corner, cutting is no way out, and the three faces
// stand around v as a low tent.
bool FlattenTent(IndexedMesh& mesh, int32_t t, int32_t v, double thin) {
    std::vector<int32_t> fan{t};
    std::vector<std::array<int32_t, 2>> outline;
    for (int32_t face = t; fan.size() <= 4;) {
        const auto& c = mesh.FaceList[size_t(face)].PointList;
        const auto n = int32_t(c.size());
        if (n != 3) return false;
        int32_t at = -1;
        for (int32_t i = 0; i < n; ++i)
            if (c[size_t(i)] == v) at = i;
        if (at < 0) return false;
        const int32_t next = c[size_t((at + 1) % n)], before = c[size_t((at + 2) % n)];
        outline.push_back({next, before});
        const modZTRMesh::EdgeRef* across = mesh.EdgeIndex.Find(next, v);
        if (!across) return false;
        face = across->Face;
        if (face == t) break;
        if (mesh.FaceList[size_t(face)].Deleted) return false;
        fan.push_back(face);
    }
    // The faces come round v against the way their outline runs; the new
    // face keeps the outline's way, so its neighbours still pair with it.
    if (fan.size() != 3 || outline[1][1] != outline[0][0] || outline[2][1] != outline[1][0] ||
        outline[0][1] != outline[2][0])
        return false;
    IndexedFace flat;
    modZTRMesh::InitFace(flat, 2);
    flat.PointList = {outline[0][0], outline[0][1], outline[1][0]};
    const auto& c = flat.PointList;
    if (c[0] == c[1] || c[1] == c[2] || c[0] == c[2]) return false;
    const auto p0 = At(mesh, c[0]), p1 = At(mesh, c[1]), p2 = At(mesh, c[2]), q = At(mesh, v);
    const Vec3d normal = Cross(Sub(p1, p0), Sub(p2, p0));
    const double size = std::hypot(normal[0], normal[1], normal[2]);
    const double off = std::fabs(Dot(normal, Sub(q, p0)));
    if (!(size > 0) || !(off <= thin * size)) return false;
    const IndexedFace& from = mesh.FaceList[size_t(fan[1])];
    flat.Color = from.Color;
    flat.Status = from.Status;
    for (size_t i = 0; i < 3; ++i)
        if (HeldBeside(mesh, c[i], c[(i + 1) % 3], fan)) return false;
    for (int32_t f : fan) modZTRMesh::DeleteFace(mesh, f);
    modZTRMesh::AddFace(mesh, flat, true);
    return true;
}

// Faces around one corner a collapse looks at, at most: more is no cluster.
constexpr size_t kFanMost = 64;

// Moves corner v of triangle t onto w, its neighbour in t, when every face
// around v then lies within thin of where it lay: the two faces on the edge
// v w go and the others take w for v. Where thin triangles sit among near
// points, the corner across one is often joined to its thin corner already,
// so no cut fits; taking away the short edge does.
bool CollapseOnto(IndexedMesh& mesh, int32_t t, int32_t v, int32_t w, double thin) {
    std::vector<int32_t> fan;
    for (int32_t face = t;;) {
        const IndexedFace& f = mesh.FaceList[size_t(face)];
        const auto& c = f.PointList;
        if (f.Deleted || c.size() != 3 || fan.size() == kFanMost) return false;
        const auto at = size_t(std::find(c.begin(), c.end(), v) - c.begin());
        if (at == 3) return false;
        fan.push_back(face);
        const modZTRMesh::EdgeRef* across = mesh.EdgeIndex.Find(c[(at + 1) % 3], v);
        if (!across) return false;
        face = across->Face;
        if (face == t) break;
        if (std::find(fan.begin(), fan.end(), face) != fan.end()) return false;
    }
    const Vec3d from = At(mesh, v), to = At(mesh, w);
    // The fan's own way, for faces too thin to tell theirs.
    Vec3d way{0, 0, 0};
    std::vector<Vec3d> before;
    for (int32_t face : fan) {
        const auto& c = mesh.FaceList[size_t(face)].PointList;
        const auto at = size_t(std::find(c.begin(), c.end(), v) - c.begin());
        const Vec3d n =
            Cross(Sub(At(mesh, c[(at + 1) % 3]), from), Sub(At(mesh, c[(at + 2) % 3]), from));
        before.push_back(n);
        way = {way[0] + n[0], way[1] + n[1], way[2] + n[2]};
    }
    std::vector<IndexedFace> pieces;
    int32_t gone = 0;
    for (size_t i = 0; i < fan.size(); ++i) {
        const IndexedFace& f = mesh.FaceList[size_t(fan[i])];
        const auto& c = f.PointList;
        if (std::count(c.begin(), c.end(), w) > 0) {
            ++gone;
            continue;
        }
        const auto at = size_t(std::find(c.begin(), c.end(), v) - c.begin());
        const Vec3d x = At(mesh, c[(at + 1) % 3]), y = At(mesh, c[(at + 2) % 3]);
        const Vec3d& was = before[i];
        const Vec3d now = Cross(Sub(x, to), Sub(y, to));
        const double was2 = Dot(was, was), now2 = Dot(now, now);
        // Thick, the face keeps its way and stays within thin of its plane
        // both ways; thin, it has no way of its own and turns the fan's.
        const bool thick = !Thinner(SpansOf({from, x, y}), thin);
        const double swept = std::fabs(Dot(was, Sub(to, from)));
        const double area = std::sqrt(thick ? std::min(was2, now2) : std::max(was2, now2));
        if (!(swept <= thin * area) || !(thick ? Dot(was, now) > 0 : Dot(way, now) >= 0))
            return false;
        IndexedFace piece;
        modZTRMesh::InitFace(piece, 2);
        piece.PointList = c;
        piece.PointList[at] = w;
        piece.Color = f.Color;
        piece.Status = f.Status;
        pieces.push_back(std::move(piece));
    }
    if (gone != 2) return false;
    std::set<std::pair<int32_t, int32_t>> made;
    for (const IndexedFace& piece : pieces)
        for (size_t i = 0; i < 3; ++i) {
            const int32_t a = piece.PointList[i], b = piece.PointList[(i + 1) % 3];
            if (HeldBeside(mesh, a, b, fan) || !made.insert({a, b}).second) return false;
        }
    for (int32_t f : fan) modZTRMesh::DeleteFace(mesh, f);
    for (IndexedFace& piece : pieces) modZTRMesh::AddFace(mesh, std::move(piece), true);
    return true;
}

// Collapses one edge of thin triangle t, the shortest first, either way.
bool CollapseShortEdge(IndexedMesh& mesh, int32_t t, double thin) {
    const auto c = mesh.FaceList[size_t(t)].PointList;
    std::array<std::pair<double, size_t>, 3> edges{};
    for (size_t i = 0; i < 3; ++i) {
        const Vec3d d = Sub(At(mesh, c[(i + 1) % 3]), At(mesh, c[i]));
        edges[i] = {Dot(d, d), i};
    }
    std::sort(edges.begin(), edges.end());
    for (const auto& [length, i] : edges) {
        const int32_t a = c[i], b = c[(i + 1) % 3];
        if (CollapseOnto(mesh, t, a, b, thin) || CollapseOnto(mesh, t, b, a, thin)) return true;
    }
    return false;
}

// Whether every corner of the faces lies within thin of the plane of the
// largest of them.
bool InOnePlane(const IndexedMesh& mesh, const std::vector<int32_t>& faces, double thin) {
    int32_t largest = -1;
    double most = -1;
    for (int32_t f : faces) {
        const double area2 = SpansOf(CornersOf(mesh, mesh.FaceList[size_t(f)])).area2;
        if (area2 > most) {
            most = area2;
            largest = f;
        }
    }
    const auto c = CornersOf(mesh, mesh.FaceList[size_t(largest)]);
    const Vec3d normal = Cross(Sub(c[1], c[0]), Sub(c[2], c[0]));
    const double size = std::sqrt(Dot(normal, normal));
    for (int32_t f : faces)
        for (int32_t p : mesh.FaceList[size_t(f)].PointList)
            if (!(std::fabs(Dot(normal, Sub(At(mesh, p), c[0]))) <= thin * size)) return false;
    return true;
}

// Where two layers of one plane meet at the thin triangle's corners, the
// cut's edge is often held by the other layer already, and the corner sits
// on a crease that no collapse may move along. The triangle and the face
// across its long edge then go to a fan about a new point of that face;
// failing that, the triangle and some of the thick faces across its edges
// that lie in one plane with it, the most first, the point sought closer to
// their edges: a long thin fan whose short edges lie on a crease takes a
// point near it.
bool FanAcross(IndexedMesh& mesh, int32_t t, int32_t k, double thin) {
    const auto across = AcrossLongEdge(mesh, t, k);
    if (across && FanFlatRegion(mesh, {t, across->f}, thin, 8)) return true;
    const IndexedFace& triangle = mesh.FaceList[size_t(t)];
    std::vector<int32_t> near;
    for (size_t i = 0; i < 3; ++i) {
        const modZTRMesh::EdgeRef* held =
            mesh.EdgeIndex.Find(triangle.PointList[(i + 1) % 3], triangle.PointList[i]);
        if (!held || held->Face == t || !LiveTriangle(mesh, mesh.FaceList[size_t(held->Face)]) ||
            Thinner(SpansOf(CornersOf(mesh, mesh.FaceList[size_t(held->Face)])), thin) ||
            std::find(near.begin(), near.end(), held->Face) != near.end())
            continue;
        near.push_back(held->Face);
    }
    // Every choice of them, the most first, that lies in one plane with
    // the triangle.
    for (size_t take = near.size(); take >= 1; --take)
        for (uint32_t mask = 1; mask < (1u << near.size()); ++mask) {
            if (size_t(std::popcount(mask)) != take) continue;
            std::vector<int32_t> region{t};
            for (size_t i = 0; i < near.size(); ++i)
                if (mask & (1u << i)) region.push_back(near[i]);
            if (InOnePlane(mesh, region, thin) && FanFlatRegion(mesh, region, thin, 32))
                return true;
        }
    return false;
}

// Rounds of cuts, tents and collapses (and fans, when asked) of the faces
// whose sliver corner corner holds, the faces appended since it was filled
// asked first; the number of triangles removed.
int32_t Rounds(IndexedMesh& mesh, std::vector<int32_t>& corner, double thin, bool fan) {
    int32_t removed = 0;
    // Each face's sliver corner found ahead: a cut or a collapse deletes
    // and appends faces but moves no point and changes no face, so a face
    // keeps its answer, and each round asks only the faces the one before
    // appended, on several threads.
    for (int round = 0; round < kRounds; ++round) {
        int32_t now = 0;
        const size_t asked = corner.size(), n = mesh.FaceList.size();
        corner.resize(n, -1);
        ForEachIndex(
            n - asked,
            [&](size_t i) {
                const size_t t = asked + i;
                const IndexedFace& face = mesh.FaceList[t];
                if (!LiveTriangle(mesh, face)) return;
                corner[t] = SliverCorner(mesh, face, thin);
            },
            true, kLightLoopFrom);
        for (size_t t = 0; t < n; ++t) {
            const int32_t k = corner[t];
            if (k < 0) continue;
            const IndexedFace& face = mesh.FaceList[t];
            if (face.Deleted) continue;
            const int32_t a = face.PointList[size_t(k)], b = face.PointList[size_t((k + 1) % 3)];
            try {
                if (CutAcross(mesh, int32_t(t), k) || FlattenTent(mesh, int32_t(t), b, thin) ||
                    FlattenTent(mesh, int32_t(t), a, thin) ||
                    CollapseShortEdge(mesh, int32_t(t), thin) ||
                    (fan && FanAcross(mesh, int32_t(t), k, thin)))
                    ++now;
            } catch (const com::Error&) {
                // Checked before anything is deleted; a face that still
                // cannot be handled is left as it is.
            }
        }
        removed += now;
        if (now == 0) break;
    }
    return removed;
}

}  // namespace

Spans SpansOf(const std::array<std::array<double, 3>, 3>& c) {
    const Vec3d e[3] = {Sub(c[1], c[0]), Sub(c[2], c[0]), Sub(c[2], c[1])};
    const Vec3d n = Cross(e[0], e[1]);
    double longest = 0;
    for (const Vec3d& v : e) longest = std::max(longest, Dot(v, v));
    return {Dot(n, n), longest, true};
}

int32_t CutAtSliverCorners(IndexedMesh& mesh, const SliverAhead* ahead) {
    if (ahead && (ahead->faces.size() > mesh.FaceList.size() || ahead->points < 0 ||
                  size_t(ahead->points) > mesh.PointList.size()))
        com::Raise(com::err::SubscriptOutOfRange, "modCSG");
    // The faces there are now are looked at with the box: nearly all are
    // plainly thick, and the others are asked after, on several threads
    // when they are many.
    std::vector<Spans> spans;
    const double thin = kSliverHeight * DiagonalAndSpans(mesh, ahead, spans);
    std::vector<int32_t> corner(spans.size(), -1), thinner;
    for (size_t t = 0; t < spans.size(); ++t)
        if (spans[t].asked && !PlainlyThick(spans[t], thin)) thinner.push_back(int32_t(t));
    ForEachIndex(thinner.size(), [&](size_t i) {
        const auto t = size_t(thinner[i]);
        corner[t] = SliverCorner(mesh, mesh.FaceList[t], thin);
    });
    int32_t removed = Rounds(mesh, corner, thin, false);
    // What no cut, tent or collapse took lies in a folded flat region.
    removed += RefillFlatRegions(mesh, thin);
    // What is left lies where layers of one plane meet: the rounds again,
    // fans about new points now among the ways out. A mesh the rounds and
    // the refill left no thin face in has none to ask.
    // What even a fan does not take has its corners among faces of two
    // layers bound to one crease: a corner slides along it, and what that
    // frees may open a fan to another.
    for (int pass = 0; pass < kSlidePasses; ++pass) {
        removed += Rounds(mesh, corner, thin, true);
        std::vector<int32_t> left;
        for (size_t t = 0; t < corner.size() && t < mesh.FaceList.size(); ++t)
            if (corner[t] >= 0 && !mesh.FaceList[t].Deleted) left.push_back(int32_t(t));
        const int32_t slid = SlideThinCorners(mesh, left, thin);
        if (slid == 0) break;
        removed += slid;
        // A slide moves points: the faces it freed are thin no more.
        for (int32_t t : left)
            corner[size_t(t)] = SliverCorner(mesh, mesh.FaceList[size_t(t)], thin);
    }
    return removed;
}

}  // namespace modCSG::detail
