#include "CornerSlide.h"

#include "Exact3.h"
#include "MeshCorners.h"
#include "SliverCut.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <vector>

namespace modCSG::detail {

namespace {

using meshedit::ZGXVector;
using modZTRMesh::IndexedFace;
using modZTRMesh::IndexedMesh;

// Faces about one corner a slide looks at, at most, as a collapse does.
constexpr size_t kFanMost = 64;
// Places tried along a crease on each side, and across a plane on each
// side of each of its two ways: spaced closer near the corner, where a
// small move often does.
constexpr int kAlong = 40, kAcross = 12;
// Each pass may free a corner another one's faces were waiting on.
constexpr int kPasses = 4;

Vec3d Unit(const Vec3d& v) {
    const double length = std::sqrt(Dot(v, v));
    return {v[0] / length, v[1] / length, v[2] / length};
}

// The face's corners with point v at at.
std::array<Vec3d, 3> CornersMoved(const IndexedMesh& mesh, const IndexedFace& f, int32_t v,
                                  const Vec3d& at) {
    std::array<Vec3d, 3> c{};
    for (size_t i = 0; i < 3; ++i) c[i] = f.PointList[i] == v ? at : At(mesh, f.PointList[i]);
    return c;
}

Vec3d NormalOf(const std::array<Vec3d, 3>& c) {
    return Cross(Sub(c[1], c[0]), Sub(c[2], c[0]));
}

struct Plane {
    Vec3d normal, at;
};

bool Within(const Plane& plane, const std::array<Vec3d, 3>& c, double thin) {
    return std::all_of(c.begin(), c.end(), [&](const Vec3d& p) {
        return std::fabs(Dot(plane.normal, Sub(p, plane.at))) <= thin;
    });
}

// Moves corner v, of the faces fan, to the best place it may take; false
// when it may take none.
bool Slide(IndexedMesh& mesh, int32_t v, const std::vector<int32_t>& fan, double thin) {
    if (fan.empty() || fan.size() > kFanMost) return false;
    const Vec3d from = At(mesh, v);
    std::vector<Vec3d> was;
    std::vector<char> thinBefore;
    for (int32_t f : fan) {
        const auto c = CornersMoved(mesh, mesh.FaceList[size_t(f)], v, from);
        was.push_back(NormalOf(c));
        thinBefore.push_back(Thinner(SpansOf(c), thin));
    }
    // The planes of the thick faces, the largest first.
    std::vector<size_t> order(fan.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::sort(order.begin(), order.end(),
              [&](size_t a, size_t b) { return Dot(was[a], was[a]) > Dot(was[b], was[b]); });
    std::vector<Plane> planes;
    for (size_t i : order) {
        if (thinBefore[i]) continue;
        const auto c = CornersMoved(mesh, mesh.FaceList[size_t(fan[i])], v, from);
        if (std::any_of(planes.begin(), planes.end(),
                        [&](const Plane& p) { return Within(p, c, thin); }))
            continue;
        if (planes.size() == 2) return false;
        planes.push_back({Unit(was[i]), from});
    }
    if (planes.empty()) return false;
    std::vector<Vec3d> ways;
    if (planes.size() == 2) {
        const Vec3d crease = Cross(planes[0].normal, planes[1].normal);
        if (!(Dot(crease, crease) > 1e-12)) return false;
        ways.push_back(Unit(crease));
    } else {
        const Vec3d& n = planes[0].normal;
        const Vec3d other = std::fabs(n[0]) < 0.9 ? Vec3d{1, 0, 0} : Vec3d{0, 1, 0};
        ways.push_back(Unit(Cross(n, other)));
        ways.push_back(Unit(Cross(n, ways[0])));
    }
    double reach = 0;
    for (int32_t f : fan)
        for (int32_t p : mesh.FaceList[size_t(f)].PointList)
            if (p != v)
                reach =
                    std::max(reach, std::sqrt(Dot(Sub(At(mesh, p), from), Sub(At(mesh, p), from))));
    // The least square height of the fan with v at to, or -1 when a face
    // of it would be thin, turn, leave its plane or, thin before, lie in
    // neither plane. A face thin before has no way of its own to keep.
    auto fanAt = [&](const Vec3d& to) {
        double least = 1e300;
        for (size_t i = 0; i < fan.size(); ++i) {
            const auto c = CornersMoved(mesh, mesh.FaceList[size_t(fan[i])], v, to);
            const Spans s = SpansOf(c);
            if (Thinner(s, thin)) return -1.0;
            const Vec3d now = NormalOf(c);
            if (thinBefore[i]) {
                if (std::none_of(planes.begin(), planes.end(),
                                 [&](const Plane& p) { return Within(p, c, thin); }))
                    return -1.0;
            } else {
                const double size = std::sqrt(Dot(was[i], was[i]));
                if (!(Dot(was[i], now) > 0) ||
                    !(std::fabs(Dot(was[i], Sub(to, from))) <= thin * size))
                    return -1.0;
            }
            least = std::min(least, s.area2 / s.longest2);
        }
        return least;
    };
    double best = -1;
    ZGXVector place{};
    auto consider = [&](const Vec3d& offset) {
        const ZGXVector to{float(from[0] + offset[0]), float(from[1] + offset[1]),
                           float(from[2] + offset[2])};
        // Asked where the point will really lie, and not onto another.
        if (mesh.PointHash.Find(to, mesh.PointList) >= 0) return;
        const double height = fanAt(ToDouble(to));
        if (height > best) {
            best = height;
            place = to;
        }
    };
    auto step = [&](int i, int n) {
        const double x = double(i) / n;
        return reach * x * x * x;
    };
    if (ways.size() == 1) {
        for (int i = -kAlong; i <= kAlong; ++i) {
            const double d = step(i, kAlong);
            consider({d * ways[0][0], d * ways[0][1], d * ways[0][2]});
        }
    } else {
        for (int i = -kAcross; i <= kAcross; ++i)
            for (int j = -kAcross; j <= kAcross; ++j) {
                const double d = step(i, kAcross), e = step(j, kAcross);
                consider({d * ways[0][0] + e * ways[1][0], d * ways[0][1] + e * ways[1][1],
                          d * ways[0][2] + e * ways[1][2]});
            }
    }
    if (best < 0) return false;
    mesh.PointList[size_t(v)] = place;
    for (int32_t f : fan) modZTRMesh::SetPlaneData(mesh, mesh.FaceList[size_t(f)]);
    return true;
}

}  // namespace

int32_t SlideThinCorners(IndexedMesh& mesh, const std::vector<int32_t>& faces, double thin) {
    if (faces.empty()) return 0;
    // Every face about each point, whatever shell it belongs to: a moved
    // point moves them all.
    std::vector<std::vector<int32_t>> about(mesh.PointList.size());
    for (size_t f = 0; f < mesh.FaceList.size(); ++f) {
        const IndexedFace& face = mesh.FaceList[f];
        if (face.Deleted) continue;
        for (int32_t p : face.PointList)
            if (p >= 0 && size_t(p) < about.size()) about[size_t(p)].push_back(int32_t(f));
    }
    auto isThin = [&](int32_t t) {
        const IndexedFace& face = mesh.FaceList[size_t(t)];
        if (!LiveTriangle(mesh, face)) return false;
        return Thinner(SpansOf(CornersOf(mesh, face)), thin);
    };
    auto thinLeft = [&] {
        return int32_t(std::count_if(faces.begin(), faces.end(), [&](int32_t t) {
            return t >= 0 && size_t(t) < mesh.FaceList.size() && isThin(t);
        }));
    };
    const int32_t before = thinLeft();
    // A point moves once: each move keeps within thin of where the faces
    // lay, and a second would add to the first.
    std::vector<char> moved(mesh.PointList.size(), 0);
    for (int pass = 0; pass < kPasses; ++pass) {
        bool any = false;
        for (int32_t t : faces) {
            if (t < 0 || size_t(t) >= mesh.FaceList.size() || !isThin(t)) continue;
            const auto corners = mesh.FaceList[size_t(t)].PointList;
            for (int32_t v : corners) {
                const auto& fan = about[size_t(v)];
                if (moved[size_t(v)] || !std::all_of(fan.begin(), fan.end(), [&](int32_t f) {
                        return LiveTriangle(mesh, mesh.FaceList[size_t(f)]);
                    }))
                    continue;
                if (!Slide(mesh, v, fan, thin)) continue;
                moved[size_t(v)] = 1;
                any = true;
                // The points' table files the point where it lies now.
                mesh.PointHash.Clear();
                for (int32_t p = 0; p < mesh.PointListCount; ++p)
                    mesh.PointHash.Insert(mesh.PointList[size_t(p)], p);
                break;
            }
        }
        if (!any) break;
    }
    return before - thinLeft();
}

}  // namespace modCSG::detail
