/*
 * Replaces a small patch of triangles with a fan of triangles about one new point. The patch's
 * directed border is gathered and chained into a single loop, candidate points are tried inside
 * its thick faces, and the best one is joined to each border edge. Every test comes before the
 * first face is deleted, so a refusal leaves the faces as they were. The edge index must be up to
 * date on entry, since the border is read from it.
 */
#include "FlatFan.h"

#include "Exact3.h"
#include "MeshCorners.h"
#include "SliverCut.h"

#include <plugmesh/modIndex.h>

#include <algorithm>
#include <array>
#include <utility>
#include <vector>

namespace modCSG::detail {

namespace {

using meshedit::ZGXVector;
using modZTRMesh::IndexedFace;
using modZTRMesh::IndexedMesh;

}  // namespace

bool FanFlatRegion(IndexedMesh& mesh, const std::vector<int32_t>& region, double thin, int steps) {
    std::vector<std::pair<int32_t, int32_t>> outline;
    for (int32_t f : region) {
        const IndexedFace& face = mesh.FaceList[size_t(f)];
        if (!LiveTriangle(mesh, face)) return false;
        for (size_t i = 0; i < 3; ++i) {
            const int32_t from = face.PointList[i], to = face.PointList[(i + 1) % 3];
            const modZTRMesh::EdgeRef* across = mesh.EdgeIndex.Find(to, from);
            if (!across) return false;
            if (std::find(region.begin(), region.end(), across->Face) == region.end())
                outline.push_back({from, to});
        }
    }
    // One loop, each corner once.
    std::vector<int32_t> loop{outline.front().first};
    // With n outline edges this takes n steps, so a closed loop ends on the corner it began with:
    // edges ab, bc, ca give a, b, c, a, and the last is dropped below.
    for (size_t i = 0; i < outline.size(); ++i) {
        const auto next = std::find_if(outline.begin(), outline.end(),
                                       [&](const auto& e) { return e.first == loop.back(); });
        // A corner that two outline edges leave gives no single way on, so it is refused.
        if (next == outline.end() ||
            std::count_if(outline.begin(), outline.end(),
                          [&](const auto& e) { return e.first == loop.back(); }) != 1)
            return false;
        loop.push_back(next->second);
    }
    if (loop.back() != loop.front()) return false;
    loop.pop_back();
    {
        // Two separate loops of three edges pass the closing test, as six steps go round the first
        // one twice; the repeated corners show it here.
        std::vector<int32_t> sorted = loop;
        std::sort(sorted.begin(), sorted.end());
        if (std::adjacent_find(sorted.begin(), sorted.end()) != sorted.end()) return false;
    }
    Vec3d way{0, 0, 0};
    std::vector<int32_t> thick;
    int32_t largest = -1;
    double most = -1;
    for (int32_t f : region) {
        const auto c = CornersOf(mesh, mesh.FaceList[size_t(f)]);
        const Spans spans = SpansOf(c);
        if (Thinner(spans, thin)) continue;
        const Vec3d n = Cross(Sub(c[1], c[0]), Sub(c[2], c[0]));
        // A cross product grows with its triangle's area, so large faces weigh most in the
        // direction the fan must face.
        way = {way[0] + n[0], way[1] + n[1], way[2] + n[2]};
        thick.push_back(f);
        if (spans.area2 > most) {
            most = spans.area2;
            largest = f;
        }
    }
    if (thick.empty()) return false;
    // The fan's least square height about s, or -1 when a piece of it is
    // thin or turned.
    auto fanAt = [&](const Vec3d& s) {
        double least = 1e300;
        for (size_t i = 0; i < loop.size(); ++i) {
            const std::array<Vec3d, 3> c = {At(mesh, loop[i]),
                                            At(mesh, loop[(i + 1) % loop.size()]), s};
            const Spans spans = SpansOf(c);
            if (Thinner(spans, thin) || !(Dot(Cross(Sub(c[1], c[0]), Sub(c[2], c[0])), way) > 0))
                return -1.0;
            least = std::min(least, spans.area2 / spans.longest2);
        }
        return least;
    };
    double best = -1;
    ZGXVector at{};
    for (int32_t f : thick) {
        const auto c = CornersOf(mesh, mesh.FaceList[size_t(f)]);
        // All three weights stay above zero, so the point is inside the face: steps of 4 tries
        // three places, 3 only the middle, and fewer none.
        for (int u = 1; u < steps; ++u)
            for (int v = 1; u + v < steps; ++v) {
                const double wa = double(u) / steps, wb = double(v) / steps, wc = 1 - wa - wb;
                const ZGXVector s{float(wa * c[0][0] + wb * c[1][0] + wc * c[2][0]),
                                  float(wa * c[0][1] + wb * c[1][1] + wc * c[2][1]),
                                  float(wa * c[0][2] + wb * c[1][2] + wc * c[2][2])};
                // Asked where the point will really lie.
                const double height = fanAt(ToDouble(s));
                if (height > best) {
                    best = height;
                    at = s;
                }
            }
    }
    if (best < 0) return false;
    const int32_t before = mesh.PointListCount;
    const int32_t s = modIndex::IndexPoint(at, mesh.PointList, mesh.PointListCount, mesh.PointHash);
    // An index below the old count is a point the mesh already had, whose edges might be in use.
    if (s < before) return false;
    const int32_t color = mesh.FaceList[size_t(largest)].Color,
                  status = mesh.FaceList[size_t(largest)].Status;
    // The old faces go first because the fan's pieces run along the same outline edges in the same
    // direction.
    for (int32_t f : region) modZTRMesh::DeleteFace(mesh, f);
    for (size_t i = 0; i < loop.size(); ++i) {
        IndexedFace piece;
        modZTRMesh::InitFace(piece, 2);
        piece.PointList = {loop[i], loop[(i + 1) % loop.size()], s};
        piece.Color = color;
        piece.Status = status;
        modZTRMesh::AddFace(mesh, std::move(piece), true);
    }
    return true;
}

}  // namespace modCSG::detail
