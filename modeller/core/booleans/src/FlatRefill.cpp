#include "FlatRefill.h"

#include "Exact3.h"
#include "MeshCorners.h"
#include "SliverCut.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <set>
#include <unordered_map>
#include <utility>
#include <vector>

namespace modCSG::detail {

namespace {

using modZTRMesh::IndexedFace;
using modZTRMesh::IndexedMesh;

// Faces and outline corners a region may have: the region is laid anew in
// time cubic in its outline at worst, and a fold is a few faces wide.
constexpr size_t kRegionMost = 2048;
constexpr size_t kOutlineMost = 256;

bool Live(const IndexedMesh& mesh, int32_t f) {
    return LiveTriangle(mesh, mesh.FaceList[size_t(f)]);
}

Spans SpansOfFace(const IndexedMesh& mesh, int32_t f) {
    return SpansOf(CornersOf(mesh, mesh.FaceList[size_t(f)]));
}

struct Plane {
    Vec3d normal{0, 0, 0}, at{0, 0, 0};
};

// The plane of a thick triangle.
Plane PlaneOf(const IndexedMesh& mesh, int32_t a, int32_t b, int32_t c) {
    Plane plane;
    plane.at = At(mesh, a);
    const Vec3d normal = Cross(Sub(At(mesh, b), plane.at), Sub(At(mesh, c), plane.at));
    const double length = std::sqrt(Dot(normal, normal));
    plane.normal = {normal[0] / length, normal[1] / length, normal[2] / length};
    return plane;
}

bool InPlane(const IndexedMesh& mesh, int32_t f, const Plane& plane, double thin) {
    for (int32_t p : mesh.FaceList[size_t(f)].PointList)
        if (!(std::fabs(Dot(plane.normal, Sub(At(mesh, p), plane.at))) <= thin)) return false;
    return true;
}

// The face across edge from -> to of a face, -1 when none.
int32_t Across(const IndexedMesh& mesh, int32_t from, int32_t to) {
    const modZTRMesh::EdgeRef* held = mesh.EdgeIndex.Find(to, from);
    return held ? held->Face : -1;
}

using Point2 = std::array<double, 2>;

double Area2(const Point2& a, const Point2& b, const Point2& c) {
    return (b[0] - a[0]) * (c[1] - a[1]) - (b[1] - a[1]) * (c[0] - a[0]);
}

// Whether segments ab and cd meet, touching included.
bool Meet(const Point2& a, const Point2& b, const Point2& c, const Point2& d) {
    const double d1 = Area2(c, d, a), d2 = Area2(c, d, b), d3 = Area2(a, b, c), d4 = Area2(a, b, d);
    if (((d1 > 0 && d2 < 0) || (d1 < 0 && d2 > 0)) && ((d3 > 0 && d4 < 0) || (d3 < 0 && d4 > 0)))
        return true;
    auto on = [](const Point2& p, const Point2& q, const Point2& r) {
        return std::min(p[0], q[0]) <= r[0] && r[0] <= std::max(p[0], q[0]) &&
               std::min(p[1], q[1]) <= r[1] && r[1] <= std::max(p[1], q[1]);
    };
    return (d1 == 0 && on(c, d, a)) || (d2 == 0 && on(c, d, b)) || (d3 == 0 && on(a, b, c)) ||
           (d4 == 0 && on(a, b, d));
}

// Whether p lies in the closed triangle abc, wound anticlockwise.
bool InTriangle(const Point2& a, const Point2& b, const Point2& c, const Point2& p) {
    return Area2(a, b, p) >= 0 && Area2(b, c, p) >= 0 && Area2(c, a, p) >= 0;
}

// A loop of the outline: the mesh's points and where they lie in the plane.
struct Loop {
    std::vector<int32_t> points;
    std::vector<Point2> at;
};

double AreaOf(const Loop& loop) {
    double area = 0;
    const size_t n = loop.at.size();
    for (size_t i = 0; i < n; ++i) {
        const Point2 &a = loop.at[i], &b = loop.at[(i + 1) % n];
        area += a[0] * b[1] - a[1] * b[0];
    }
    return area / 2;
}

bool Inside(const Loop& loop, const Point2& p) {
    bool in = false;
    const size_t n = loop.at.size();
    for (size_t i = 0, j = n - 1; i < n; j = i++) {
        const Point2 &a = loop.at[i], &b = loop.at[j];
        if ((a[1] > p[1]) != (b[1] > p[1]) &&
            p[0] < (b[0] - a[0]) * (p[1] - a[1]) / (b[1] - a[1]) + a[0])
            in = !in;
    }
    return in;
}

// Whether the way from corner i of an anticlockwise polygon to q starts
// inside the polygon's angle at i.
bool InCone(const Loop& poly, size_t i, const Point2& q) {
    const size_t n = poly.at.size();
    const Point2 &a0 = poly.at[(i + n - 1) % n], &v = poly.at[i], &a1 = poly.at[(i + 1) % n];
    if (Area2(v, a1, a0) >= 0) return Area2(v, q, a0) > 0 && Area2(q, v, a1) > 0;
    return !(Area2(v, q, a1) >= 0 && Area2(q, v, a0) >= 0);
}

// Whether segment pq meets an edge of the loops other than at the corners
// given (by their mesh points).
bool Blocked(const std::vector<const Loop*>& loops, const Point2& p, const Point2& q, int32_t pp,
             int32_t qp) {
    for (const Loop* loop : loops) {
        const size_t n = loop->at.size();
        for (size_t i = 0; i < n; ++i) {
            const size_t j = (i + 1) % n;
            const int32_t a = loop->points[i], b = loop->points[j];
            if (a == pp || a == qp || b == pp || b == qp) continue;
            if (Meet(p, q, loop->at[i], loop->at[j])) return true;
        }
    }
    return false;
}

// The holes joined to the outer loop, each by a bridge from its corner
// furthest along the first axis to the nearest corner it sees; false when
// one sees none.
bool Bridge(Loop& outer, std::vector<Loop>& holes) {
    std::vector<std::pair<double, size_t>> order;
    for (size_t h = 0; h < holes.size(); ++h) {
        double most = -1e300;
        for (const Point2& p : holes[h].at) most = std::max(most, p[0]);
        order.push_back({-most, h});
    }
    std::sort(order.begin(), order.end());
    std::vector<bool> joined(holes.size(), false);
    for (const auto& [key, h] : order) {
        Loop& hole = holes[h];
        size_t m = 0;
        for (size_t i = 1; i < hole.at.size(); ++i)
            if (hole.at[i][0] > hole.at[m][0]) m = i;
        const Point2 mp = hole.at[m];
        std::vector<const Loop*> walls{&outer};
        for (size_t o = 0; o < holes.size(); ++o)
            if (!joined[o]) walls.push_back(&holes[o]);
        std::vector<std::pair<double, size_t>> near;
        for (size_t i = 0; i < outer.at.size(); ++i) {
            const double du = outer.at[i][0] - mp[0], dv = outer.at[i][1] - mp[1];
            near.push_back({du * du + dv * dv, i});
        }
        std::sort(near.begin(), near.end());
        size_t to = outer.at.size();
        for (const auto& [d, i] : near)
            if (InCone(outer, i, mp) && InCone(hole, m, outer.at[i]) &&
                !Blocked(walls, mp, outer.at[i], hole.points[m], outer.points[i])) {
                to = i;
                break;
            }
        if (to == outer.at.size()) return false;
        // outer to, hole m .. m, outer to again.
        Loop merged;
        for (size_t i = 0; i <= to; ++i) {
            merged.points.push_back(outer.points[i]);
            merged.at.push_back(outer.at[i]);
        }
        const size_t n = hole.at.size();
        for (size_t k = 0; k <= n; ++k) {
            merged.points.push_back(hole.points[(m + k) % n]);
            merged.at.push_back(hole.at[(m + k) % n]);
        }
        for (size_t i = to; i < outer.at.size(); ++i) {
            merged.points.push_back(outer.points[i]);
            merged.at.push_back(outer.at[i]);
        }
        outer = std::move(merged);
        joined[h] = true;
    }
    return true;
}

// Ears of an anticlockwise polygon, the best shaped first, each thicker
// than thin in space; false when the polygon runs out of ears.
bool ClipEars(const IndexedMesh& mesh, const Loop& poly, double thin,
              std::vector<std::array<int32_t, 3>>& out) {
    std::vector<size_t> left(poly.at.size());
    for (size_t i = 0; i < left.size(); ++i) left[i] = i;
    // The shape of the ear at each place of left, -1 for none; an ear stays
    // one while others go, so only a place whose neighbours changed, or all
    // when none is left, is asked again.
    auto shape = [&](size_t k) {
        const size_t n = left.size();
        const size_t a = left[(k + n - 1) % n], b = left[k], c = left[(k + 1) % n];
        const Point2 &pa = poly.at[a], &pb = poly.at[b], &pc = poly.at[c];
        const double area = Area2(pa, pb, pc);
        if (!(area > 0)) return -1.0;
        const int32_t ia = poly.points[a], ib = poly.points[b], ic = poly.points[c];
        if (ia == ib || ib == ic || ia == ic) return -1.0;
        const Spans s = SpansOf({At(mesh, ia), At(mesh, ib), At(mesh, ic)});
        if (Thinner(s, thin)) return -1.0;
        for (size_t j : left) {
            const int32_t ij = poly.points[j];
            if (ij == ia || ij == ib || ij == ic) continue;
            if (InTriangle(pa, pb, pc, poly.at[j])) return -1.0;
        }
        return s.area2 / (s.longest2 * s.longest2);
    };
    std::vector<double> shapes(left.size());
    for (size_t k = 0; k < left.size(); ++k) shapes[k] = shape(k);
    while (left.size() > 3) {
        auto best = size_t(std::max_element(shapes.begin(), shapes.end()) - shapes.begin());
        if (shapes[best] < 0) {
            for (size_t k = 0; k < left.size(); ++k) shapes[k] = shape(k);
            best = size_t(std::max_element(shapes.begin(), shapes.end()) - shapes.begin());
            if (shapes[best] < 0) return false;
        }
        const size_t n = left.size();
        out.push_back({poly.points[left[(best + n - 1) % n]], poly.points[left[best]],
                       poly.points[left[(best + 1) % n]]});
        left.erase(left.begin() + std::ptrdiff_t(best));
        shapes.erase(shapes.begin() + std::ptrdiff_t(best));
        const size_t m = left.size();
        const size_t before = (best + m - 1) % m, after = best % m;
        shapes[before] = shape(before);
        shapes[after] = shape(after);
    }
    if (shape(1) < 0) return false;
    out.push_back({poly.points[left[0]], poly.points[left[1]], poly.points[left[2]]});
    return true;
}

enum class Laid { kYes, kNo, kOutlineTooLong };

// Lays the region anew from its outline in the plane; nothing changes when
// its outline is too long, not loops it can be laid in, or a triangle of
// it would be thin or repeat an edge.
Laid Refill(IndexedMesh& mesh, const std::vector<int32_t>& region, const std::vector<char>& in,
            const Plane& plane, double thin) {
    // The plane's own axes, the right way round about its normal, the
    // second turned over when the region's faces, all told, face the other
    // way: the region then lies left of its outline, whose outer loops run
    // anticlockwise and holes clockwise, and faces laid anticlockwise run
    // the outline's way.
    const Vec3d& n = plane.normal;
    size_t axis = 0;
    for (size_t k = 1; k < 3; ++k)
        if (std::fabs(n[k]) > std::fabs(n[axis])) axis = k;
    const size_t u = (axis + 1) % 3, v = (axis + 2) % 3;
    std::vector<double> facings;
    double facing = 0;
    for (int32_t f : region) {
        const auto& c = mesh.FaceList[size_t(f)].PointList;
        const Vec3d a = At(mesh, c[0]), b = At(mesh, c[1]), d = At(mesh, c[2]);
        facings.push_back(Area2({a[u], a[v]}, {b[u], b[v]}, {d[u], d[v]}));
        facing += facings.back();
    }
    const double turn = facing < 0 ? -1 : 1;
    // Only a region that folds: a face of it that turns back or has no
    // area at all. A region whose thin faces all keep its way is left to
    // the joins after, which take them into their neighbours' polygons.
    if (std::none_of(facings.begin(), facings.end(), [&](double a) { return !(turn * a > 0); }))
        return Laid::kNo;
    auto flat = [&](int32_t p) {
        const Vec3d at = At(mesh, p);
        return Point2{at[u], turn * at[v]};
    };
    // The outline: edges of the region whose faces across are outside it.
    std::unordered_map<int32_t, std::vector<int32_t>> next;
    size_t edges = 0;
    for (int32_t f : region) {
        const auto& c = mesh.FaceList[size_t(f)].PointList;
        for (size_t i = 0; i < 3; ++i) {
            const int32_t a = c[i], b = c[(i + 1) % 3];
            const int32_t g = Across(mesh, a, b);
            if (g < 0) return Laid::kNo;
            if (in[size_t(g)]) continue;
            next[a].push_back(b);
            if (++edges > kOutlineMost) return Laid::kOutlineTooLong;
        }
    }
    if (edges < 3) return Laid::kNo;
    // Its loops. Where loops touch at a corner the way on turns furthest
    // left, so that each loop keeps to its own side of the corner.
    std::vector<Loop> loops;
    for (auto& [start, starts] : next)
        while (!starts.empty()) {
            Loop loop;
            int32_t from = start, at = starts.back();
            starts.pop_back();
            loop.points.push_back(start);
            loop.at.push_back(flat(start));
            while (at != start) {
                const auto ways = next.find(at);
                if (ways == next.end() || ways->second.empty() || loop.points.size() > edges)
                    return Laid::kNo;
                auto& on = ways->second;
                const Point2 p = flat(from), q = flat(at);
                size_t best = 0;
                double most = -10;
                for (size_t k = 0; k < on.size(); ++k) {
                    const Point2 r = flat(on[k]);
                    const double dx = q[0] - p[0], dy = q[1] - p[1], ex = r[0] - q[0],
                                 ey = r[1] - q[1];
                    const double angle = std::atan2(dx * ey - dy * ex, dx * ex + dy * ey);
                    if (angle > most) {
                        most = angle;
                        best = k;
                    }
                }
                loop.points.push_back(at);
                loop.at.push_back(q);
                from = at;
                at = on[best];
                on.erase(on.begin() + std::ptrdiff_t(best));
            }
            if (loop.points.size() < 3) return Laid::kNo;
            loops.push_back(std::move(loop));
        }
    // No two edges of the outline meet but at a shared corner, and none
    // run from one corner the same way (a fold straight back).
    // Edges in order of where they start along the first axis: each is
    // checked only against those whose spans along it overlap its own.
    struct Side {
        double lo, hi;
        size_t loop, at;
    };
    std::vector<Side> sides;
    for (size_t l = 0; l < loops.size(); ++l)
        for (size_t i = 0; i < loops[l].at.size(); ++i) {
            const double a = loops[l].at[i][0], b = loops[l].at[(i + 1) % loops[l].at.size()][0];
            sides.push_back({std::min(a, b), std::max(a, b), l, i});
        }
    std::sort(sides.begin(), sides.end(), [](const Side& a, const Side& b) { return a.lo < b.lo; });
    for (size_t e = 0; e < sides.size(); ++e)
        for (size_t g = e + 1; g < sides.size() && sides[g].lo <= sides[e].hi; ++g) {
            const Loop &le = loops[sides[e].loop], &lg = loops[sides[g].loop];
            const size_t ie = sides[e].at, ig = sides[g].at;
            const size_t je = (ie + 1) % le.at.size(), jg = (ig + 1) % lg.at.size();
            const int32_t a = le.points[ie], b = le.points[je], c = lg.points[ig],
                          d = lg.points[jg];
            if (a != c && a != d && b != c && b != d) {
                if (Meet(le.at[ie], le.at[je], lg.at[ig], lg.at[jg])) return Laid::kNo;
                continue;
            }
            const Point2& o = (a == c || a == d) ? le.at[ie] : le.at[je];
            const Point2& p = (a == c || a == d) ? le.at[je] : le.at[ie];
            const Point2& q = (c == a || c == b) ? lg.at[jg] : lg.at[ig];
            if (Area2(o, p, q) == 0 &&
                (p[0] - o[0]) * (q[0] - o[0]) + (p[1] - o[1]) * (q[1] - o[1]) > 0)
                return Laid::kNo;
        }
    // Each hole goes with the least outer loop around it.
    std::vector<double> areas;
    for (const Loop& loop : loops) areas.push_back(AreaOf(loop));
    std::vector<std::vector<Loop>> holes(loops.size());
    for (size_t l = 0; l < loops.size(); ++l) {
        if (!(areas[l] < 0)) continue;
        const Point2 &a = loops[l].at[0], &b = loops[l].at[1];
        const Point2 mid{(a[0] + b[0]) / 2, (a[1] + b[1]) / 2};
        size_t around = loops.size();
        for (size_t o = 0; o < loops.size(); ++o)
            if (areas[o] > 0 && Inside(loops[o], mid) &&
                (around == loops.size() || areas[o] < areas[around]))
                around = o;
        if (around == loops.size()) return Laid::kNo;
        holes[around].push_back(loops[l]);
    }
    std::vector<std::array<int32_t, 3>> triangles;
    for (size_t l = 0; l < loops.size(); ++l) {
        if (!(areas[l] > 0)) continue;
        Loop poly = loops[l];
        if (!Bridge(poly, holes[l]) || !ClipEars(mesh, poly, thin, triangles)) return Laid::kNo;
    }
    // The faces laid lie where the outline does: every point of the region
    // stays within thin of the largest of them, as a low tent's peak must of
    // the face it gives way to, or the volume would change.
    {
        size_t largest = 0;
        double most = -1;
        for (size_t i = 0; i < triangles.size(); ++i) {
            const auto& t = triangles[i];
            const double a = SpansOf({At(mesh, t[0]), At(mesh, t[1]), At(mesh, t[2])}).area2;
            if (a > most) {
                most = a;
                largest = i;
            }
        }
        if (triangles.empty()) return Laid::kNo;
        const auto& t = triangles[largest];
        const Plane laid = PlaneOf(mesh, t[0], t[1], t[2]);
        for (int32_t f : region)
            if (!InPlane(mesh, f, laid, thin)) return Laid::kNo;
    }
    // Each edge once, and none held outside the region but the outline's.
    std::set<std::pair<int32_t, int32_t>> made;
    for (const auto& t : triangles)
        for (size_t i = 0; i < 3; ++i) {
            const int32_t a = t[i], b = t[(i + 1) % 3];
            if (!made.insert({a, b}).second) return Laid::kNo;
            const modZTRMesh::EdgeRef* held = mesh.EdgeIndex.Find(a, b);
            if (held && !in[size_t(held->Face)]) return Laid::kNo;
        }
    // Each new face takes the colour of the region's face its middle lies
    // in, or of the region's largest face.
    std::vector<std::pair<int32_t, int32_t>> looks;
    int32_t largest = region[0];
    double most = -1;
    for (int32_t f : region) {
        const double a = SpansOfFace(mesh, f).area2;
        if (a > most) {
            most = a;
            largest = f;
        }
    }
    for (const auto& t : triangles) {
        const Point2 a = flat(t[0]), b = flat(t[1]), c = flat(t[2]);
        const Point2 mid{(a[0] + b[0] + c[0]) / 3, (a[1] + b[1] + c[1]) / 3};
        int32_t from = largest;
        for (int32_t f : region) {
            const auto& k = mesh.FaceList[size_t(f)].PointList;
            Point2 x = flat(k[0]), y = flat(k[1]), z = flat(k[2]);
            if (Area2(x, y, z) < 0) std::swap(y, z);
            if (Area2(x, y, z) > 0 && InTriangle(x, y, z, mid)) {
                from = f;
                break;
            }
        }
        looks.push_back({mesh.FaceList[size_t(from)].Color, mesh.FaceList[size_t(from)].Status});
    }
    for (int32_t f : region) modZTRMesh::DeleteFace(mesh, f);
    for (size_t i = 0; i < triangles.size(); ++i) {
        IndexedFace face;
        modZTRMesh::InitFace(face, 2);
        face.PointList = {triangles[i][0], triangles[i][1], triangles[i][2]};
        face.Color = looks[i].first;
        face.Status = looks[i].second;
        modZTRMesh::AddFace(mesh, std::move(face), true);
    }
    return Laid::kYes;
}

}  // namespace

int32_t RefillFlatRegions(IndexedMesh& mesh, double thin) {
    int32_t removed = 0;
    std::vector<char> in(mesh.FaceList.size(), 0);
    const size_t faces = mesh.FaceList.size();
    for (size_t t = 0; t < faces; ++t) {
        const auto seed = int32_t(t);
        if (!Live(mesh, seed) || !Thinner(SpansOfFace(mesh, seed), thin)) continue;
        // The planes of the thick faces near the thin one, the largest
        // first: a thin face has no plane of its own. Thin faces beside it
        // are walked through to find them.
        std::vector<std::pair<double, int32_t>> thick;
        std::vector<int32_t> walked{seed};
        for (size_t w = 0; w < walked.size() && walked.size() < 16; ++w) {
            const auto& c = mesh.FaceList[size_t(walked[w])].PointList;
            for (size_t i = 0; i < 3; ++i) {
                const int32_t g = Across(mesh, c[i], c[(i + 1) % 3]);
                if (g < 0 || !Live(mesh, g) ||
                    std::find(walked.begin(), walked.end(), g) != walked.end())
                    continue;
                const Spans s = SpansOfFace(mesh, g);
                if (Thinner(s, thin))
                    walked.push_back(g);
                else if (std::none_of(thick.begin(), thick.end(),
                                      [&](const auto& k) { return k.second == g; }))
                    thick.push_back({-s.area2, g});
            }
        }
        std::sort(thick.begin(), thick.end());
        for (const auto& [size, g] : thick) {
            const auto& c = mesh.FaceList[size_t(g)].PointList;
            const Plane plane = PlaneOf(mesh, c[0], c[1], c[2]);
            if (!InPlane(mesh, seed, plane, thin)) continue;
            // The region grows ring by ring round the thin face, its rings
            // doubled after each try: a fold is mostly a few faces wide,
            // and a small outline is laid in little time.
            in.resize(mesh.FaceList.size(), 0);
            std::vector<int32_t> region{seed};
            in[t] = 1;
            size_t ring = 0, rings = 0, tried = 0;
            bool done = false, full = false;
            for (size_t most = 1; !done && !full; most *= 2) {
                for (; rings < most && ring < region.size() && !full; ++rings) {
                    const size_t end = region.size();
                    for (size_t r = ring; r < end && !full; ++r) {
                        const auto& k = mesh.FaceList[size_t(region[r])].PointList;
                        for (size_t i = 0; i < 3; ++i) {
                            const int32_t h = Across(mesh, k[i], k[(i + 1) % 3]);
                            if (h < 0 || in[size_t(h)] || !Live(mesh, h) ||
                                !InPlane(mesh, h, plane, thin))
                                continue;
                            if (region.size() == kRegionMost) {
                                full = true;
                                break;
                            }
                            in[size_t(h)] = 1;
                            region.push_back(h);
                        }
                    }
                    ring = end;
                }
                if (region.size() == tried) break;
                tried = region.size();
                int32_t thinIn = 0;
                for (int32_t f : region) thinIn += Thinner(SpansOfFace(mesh, f), thin);
                const Laid laid = full ? Laid::kNo : Refill(mesh, region, in, plane, thin);
                done = laid == Laid::kYes;
                if (done) removed += thinIn;
                // A larger region's outline is seldom shorter.
                if (laid == Laid::kOutlineTooLong) break;
            }
            for (int32_t f : region) in[size_t(f)] = 0;
            if (done) break;
        }
    }
    return removed;
}

}  // namespace modCSG::detail
