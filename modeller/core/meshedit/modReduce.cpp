/*
 * Thins a triangle mesh by merging one point after another into a neighbour, the least harmful
 * merge first, until a target number of points is left. ReduceMesh reads the mesh, cuts its faces
 * into triangles, passes them to CollapseEdges and writes back what survives under new point and
 * normal indices. Collapser does the merging: every point gets a quadric of the planes around it,
 * its cheapest merge goes on a heap, and Run takes candidates from there. Each merge changes the
 * adjacency, the quadrics and the stamps together, so Collapse brings the whole neighbourhood up
 * to date before Run takes the next one. Surviving points keep their original positions.
 */
#include "meshedit/modReduce.h"

#include <ZintraSG/ZintraFace2.h>
#include <ZintraSG/ZintraMaterialTwo.h>
#include <ZintraSG/ZintraTexture2.h>

#include <algorithm>
#include <cmath>
#include <queue>
#include <unordered_map>

namespace modReduce {

namespace {

using meshedit::ZGXVector;
using Vec = std::array<double, 3>;

Vec Minus(const Vec& a, const Vec& b) {
    return {a[0] - b[0], a[1] - b[1], a[2] - b[2]};
}
Vec Cross(const Vec& a, const Vec& b) {
    return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}
double Dot(const Vec& a, const Vec& b) {
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}

// The squared distance to a set of weighted planes, as a symmetric 4 x 4
// matrix: a2 ab ac ad b2 bc bd c2 cd d2.
struct Quadric {
    std::array<double, 10> q{};
    // The normal must have length 1, or the result is no longer a squared distance. For normal
    // (0,0,1) through (0,0,2) with weight 1, d is -2 and the terms c*c, c*d, d*d are 1, -2, 4; At
    // for z = 5 then gives 25 - 20 + 4 = 9, the square of the distance 3.
    void AddPlane(const Vec& unitNormal, const Vec& through, double weight) {
        const double a = unitNormal[0], b = unitNormal[1], c = unitNormal[2];
        const double d = -Dot(unitNormal, through);
        const double terms[10] = {a * a, a * b, a * c, a * d, b * b,
                                  b * c, b * d, c * c, c * d, d * d};
        for (int i = 0; i < 10; ++i) q[size_t(i)] += weight * terms[i];
    }
    // Adding the terms gives the sum of both error functions, so merged points can pool their
    // planes without keeping a list of them.
    Quadric& operator+=(const Quadric& o) {
        for (size_t i = 0; i < 10; ++i) q[i] += o.q[i];
        return *this;
    }
    // The products off the diagonal are stored once but occur twice in the symmetric matrix, hence
    // the factors of 2.
    double At(const Vec& v) const {
        const double x = v[0], y = v[1], z = v[2];
        return q[0] * x * x + 2 * q[1] * x * y + 2 * q[2] * x * z + 2 * q[3] * x + q[4] * y * y +
               2 * q[5] * y * z + 2 * q[6] * y + q[7] * z * z + 2 * q[8] * z + q[9];
    }
};

// The cheapest allowed-looking collapse of point u, onto point v; `stamp`
// is u's version when it was found (a newer one replaces it).
struct Candidate {
    double cost;
    int32_t u, v;
    uint32_t stamp;
    // Ties in cost go to the lower u, then the lower v, which makes the order of collapses
    // repeatable for the same input.
    bool operator>(const Candidate& o) const {
        if (cost != o.cost) return cost > o.cost;
        if (u != o.u) return u > o.u;
        return v > o.v;
    }
};

// Holds the triangles and adjacency while points are merged. Triangles are marked dead rather than
// removed, so their indices in the adjacency lists stay valid throughout.
class Collapser {
public:
    // Point indices in the triangles must lie within `points`; they are not checked here. The
    // quadrics have to be complete before the first Update, because costs are computed from them.
    Collapser(const std::vector<ZGXVector>& points, std::vector<Triangle> triangles)
        : tris_(std::move(triangles)) {
        pos_.reserve(points.size());
        for (const auto& p : points) pos_.push_back({double(p.x), double(p.Y), double(p.Z)});
        alive_.assign(tris_.size(), 1);
        around_.resize(points.size());
        for (size_t t = 0; t < tris_.size(); ++t)
            for (const Corner& c : tris_[t]) around_[size_t(c.point)].push_back(int32_t(t));
        // Points that no triangle uses are not counted, so the target is compared with used points
        // only.
        for (const auto& list : around_) live_ += list.empty() ? 0 : 1;
        quadrics_.resize(points.size());
        stamps_.assign(points.size(), 0);
        refused_.resize(points.size());
        BuildQuadrics();
        for (int32_t p = 0; p < int32_t(points.size()); ++p) Update(p);
    }

    // Ends at the target or when no candidate is left, so the count may stay above the target. It
    // may also fall below: one collapse removes u and possibly far corners too, so from 10 points
    // with a target of 9 it can leave 8.
    void Run(int32_t target) {
        while (live_ > target && !heap_.empty()) {
            const Candidate c = heap_.top();
            heap_.pop();
            // Each Update raises the point's stamp but leaves its older entries in the heap. They
            // are recognised and dropped here.
            if (around_[size_t(c.u)].empty() || stamps_[size_t(c.u)] != c.stamp) continue;
            if (around_[size_t(c.v)].empty()) {
                Update(c.u);
                continue;
            }
            if (!Allowed(c.u, c.v)) {
                // Remembering the refusal makes Update offer the next cheapest neighbour. Without
                // it the same candidate would come straight back and the loop would not end.
                refused_[size_t(c.u)].push_back(c.v);
                Update(c.u);
                continue;
            }
            Collapse(c.u, c.v);
        }
    }

    // Survivors come out in input order and winding, each corner still with the normal index it
    // came with.
    std::vector<Triangle> Result() const {
        std::vector<Triangle> kept;
        for (size_t t = 0; t < tris_.size(); ++t)
            if (alive_[t]) kept.push_back(tris_[t]);
        return kept;
    }

private:
    // Not normalised: the length is twice the triangle's area, and the direction follows the
    // winding. Callers rely on both.
    Vec Normal(const Triangle& t) const {
        const Vec& a = pos_[size_t(t[0].point)];
        return Cross(Minus(pos_[size_t(t[1].point)], a), Minus(pos_[size_t(t[2].point)], a));
    }
    bool Has(const Triangle& t, int32_t p) const {
        return t[0].point == p || t[1].point == p || t[2].point == p;
    }

    void BuildQuadrics() {
        // Counts how many triangles use each edge, in whichever direction. The lower index goes in
        // the upper 32 bits, so 7-2 and 2-7 share one key.
        std::unordered_map<uint64_t, int32_t> edgeUses;
        edgeUses.reserve(tris_.size() * 2);
        auto key = [](int32_t a, int32_t b) {
            if (a > b) std::swap(a, b);
            return (uint64_t(uint32_t(a)) << 32) | uint32_t(b);
        };
        for (const Triangle& t : tris_)
            for (int k = 0; k < 3; ++k)
                ++edgeUses[key(t[size_t(k)].point, t[size_t(k + 1) % 3].point)];
        for (const Triangle& t : tris_) {
            const Vec n = Normal(t);
            const double twiceArea = std::sqrt(Dot(n, n));
            // A triangle without area has no direction to normalise, so it adds no plane, though
            // its edges were counted above.
            if (twiceArea <= 0) continue;
            const Vec unit = {n[0] / twiceArea, n[1] / twiceArea, n[2] / twiceArea};
            for (const Corner& c : t)
                quadrics_[size_t(c.point)].AddPlane(unit, pos_[size_t(c.point)], twiceArea / 2);
            // An open edge keeps its place: a plane through it, upright on
            // the face, weighs on both its ends.
            for (int k = 0; k < 3; ++k) {
                const int32_t a = t[size_t(k)].point, b = t[size_t(k + 1) % 3].point;
                // Exactly one use means a border. Edges shared by two or more triangles get no
                // extra plane.
                if (edgeUses[key(a, b)] != 1) continue;
                const Vec edge = Minus(pos_[size_t(b)], pos_[size_t(a)]);
                Vec side = Cross(edge, unit);
                const double length = std::sqrt(Dot(side, side));
                if (length <= 0) continue;
                side = {side[0] / length, side[1] / length, side[2] / length};
                // The squared length makes this grow like an area, as the face weights do: an edge
                // of length 2 weighs 40.
                const double weight = 10 * Dot(edge, edge);
                quadrics_[size_t(a)].AddPlane(side, pos_[size_t(a)], weight);
                quadrics_[size_t(b)].AddPlane(side, pos_[size_t(a)], weight);
            }
        }
    }

    // The result is ascending and without duplicates. Allowed needs that order to walk two lists
    // side by side, and Update to settle ties by index.
    void Neighbours(int32_t p, std::vector<int32_t>& n) const {
        n.clear();
        for (int32_t t : around_[size_t(p)])
            if (alive_[size_t(t)])
                for (const Corner& c : tris_[size_t(t)])
                    if (c.point != p) n.push_back(c.point);
        std::sort(n.begin(), n.end());
        n.erase(std::unique(n.begin(), n.end()), n.end());
    }

    // u's cheapest collapse onto a neighbour it has not been refused, equal
    // costs to the lowest index.
    void Update(int32_t u) {
        // Raised before anything else, so that older heap entries for u become stale even when no
        // new one is pushed.
        ++stamps_[size_t(u)];
        if (around_[size_t(u)].empty()) return;
        Neighbours(u, scratch_);
        const auto& refused = refused_[size_t(u)];
        Candidate best{0, u, -1, stamps_[size_t(u)]};
        for (int32_t q : scratch_) {
            if (std::find(refused.begin(), refused.end(), q) != refused.end()) continue;
            Quadric sum = quadrics_[size_t(u)];
            sum += quadrics_[size_t(q)];
            // The cost is the pooled error at q's position, since u moves there. Rounding can
            // bring a sum near zero slightly below it, hence the lower bound.
            const double cost = std::max(0.0, sum.At(pos_[size_t(q)]));
            // The strict comparison over an ascending list keeps the lowest index among equals.
            if (best.v < 0 || cost < best.cost) best.cost = cost, best.v = q;
        }
        // If every neighbour has been refused nothing is pushed, and u rests until a change nearby
        // calls Update again.
        if (best.v >= 0) heap_.push(best);
    }

    // u onto v keeps the surface a surface and turns no triangle over.
    bool Allowed(int32_t u, int32_t v) const {
        int32_t shared = 0;
        for (int32_t t : around_[size_t(u)])
            if (alive_[size_t(t)] && Has(tris_[size_t(t)], v)) ++shared;
        // No triangle holds both points, so there is no edge to collapse.
        if (shared == 0) return false;
        // A piece whose last triangles would go (a lone triangle) stays.
        int32_t kept = 0;
        for (int32_t t : around_[size_t(u)])
            if (alive_[size_t(t)] && !Has(tris_[size_t(t)], v)) ++kept;
        for (int32_t t : around_[size_t(v)])
            if (alive_[size_t(t)] && !Has(tris_[size_t(t)], u)) ++kept;
        if (kept == 0) return false;
        // The points next to both may only be the far corners of the
        // triangles that go; any other would pinch the surface.
        Neighbours(u, nu_);
        Neighbours(v, nv_);
        int32_t common = 0;
        // Counts the entries found in both sorted lists: {2, 5, 9} and {1, 5, 9, 12} have 2 in
        // common. Neither u nor v is counted, as no point is in its own list.
        for (size_t i = 0, j = 0; i < nu_.size() && j < nv_.size();) {
            if (nu_[i] < nv_[j])
                ++i;
            else if (nv_[j] < nu_[i])
                ++j;
            else
                ++common, ++i, ++j;
        }
        // An inner edge with two triangles may have two common neighbours; a third one would be
        // joined to the merged point without a triangle that goes.
        if (common > shared) return false;
        // Only triangles that outlive the collapse and change shape are tested, each with u put in
        // v's place.
        for (int32_t t : around_[size_t(u)]) {
            if (!alive_[size_t(t)] || Has(tris_[size_t(t)], v)) continue;
            Triangle moved = tris_[size_t(t)];
            for (Corner& c : moved)
                if (c.point == u) c.point = v;
            const Vec before = Normal(tris_[size_t(t)]);
            const Vec after = Normal(moved);
            const Vec& a = pos_[size_t(moved[0].point)];
            const Vec e1 = Minus(pos_[size_t(moved[1].point)], a);
            const Vec e2 = Minus(pos_[size_t(moved[2].point)], a);
            // The length of the cross product is |e1||e2| times the sine of the angle between
            // them, so this refuses a sine of about 1e-6 or less. Being relative, the test works
            // alike for tiny and huge models.
            if (Dot(after, after) <= 1e-12 * Dot(e1, e1) * Dot(e2, e2)) return false;
            // Refuses a turn of 90 degrees or more. A triangle that had no area before gives 0 and
            // is refused too.
            if (Dot(before, after) <= 0) return false;
        }
        return true;
    }

    // Call only after Allowed has passed: it guarantees that v keeps at least one triangle, so the
    // count drops by one for u and not for v.
    void Collapse(int32_t u, int32_t v) {
        std::vector<int32_t> merged, lone;
        for (int32_t t : around_[size_t(v)])
            if (alive_[size_t(t)]) merged.push_back(t);
        for (int32_t t : around_[size_t(u)]) {
            if (!alive_[size_t(t)]) continue;
            Triangle& tri = tris_[size_t(t)];
            if (Has(tri, v)) {
                alive_[size_t(t)] = 0;
                // The far corner loses a triangle and may be left with none; that is settled at
                // the end.
                for (const Corner& c : tri)
                    if (c.point != u && c.point != v) lone.push_back(c.point);
                continue;
            }
            // Only the point index changes; the corner keeps its own normal.
            for (Corner& c : tri)
                if (c.point == u) c.point = v;
            merged.push_back(t);
        }
        std::sort(merged.begin(), merged.end());
        // The triangles on the edge were copied from v's list before they were marked dead, so
        // they have to come out again.
        merged.erase(std::remove_if(merged.begin(), merged.end(),
                                    [&](int32_t t) { return !alive_[size_t(t)]; }),
                     merged.end());
        around_[size_t(u)].clear();
        around_[size_t(u)].shrink_to_fit();
        around_[size_t(v)] = std::move(merged);
        --live_;
        // Taken after the merge, so it includes the neighbours v has inherited from u.
        Neighbours(v, near_);
        for (int32_t q : near_) {
            auto& list = around_[size_t(q)];
            list.erase(std::remove_if(list.begin(), list.end(),
                                      [&](int32_t t) { return !alive_[size_t(t)]; }),
                       list.end());
        }
        // v now answers for u's planes as well, so later costs still measure the distance to the
        // original faces.
        quadrics_[size_t(v)] += quadrics_[size_t(u)];
        // The neighbourhood changed: what was refused may pass now.
        refused_[size_t(u)].clear();
        refused_[size_t(v)].clear();
        Update(v);
        for (int32_t q : near_) {
            refused_[size_t(q)].clear();
            Update(q);
        }
        // A far corner whose every triangle went is gone as well.
        for (int32_t w : lone) {
            auto& list = around_[size_t(w)];
            // A corner can be listed twice if two dead triangles shared it. Once emptied it is
            // skipped, so it is not subtracted twice.
            if (list.empty()) continue;
            list.erase(std::remove_if(list.begin(), list.end(),
                                      [&](int32_t t) { return !alive_[size_t(t)]; }),
                       list.end());
            if (list.empty())
                --live_;
            else
                Update(w);
        }
    }

    std::vector<Vec> pos_;
    std::vector<Triangle> tris_;
    std::vector<char> alive_;
    // Triangle indices per point. An empty list means that the point is gone or was never used.
    std::vector<std::vector<int32_t>> around_;
    std::vector<Quadric> quadrics_;
    std::vector<uint32_t> stamps_;
    std::vector<std::vector<int32_t>> refused_;
    // Working space for Allowed, mutable because that method is const.
    mutable std::vector<int32_t> nu_, nv_;
    // Two buffers are needed: Collapse walks near_ while the Update calls inside that loop
    // overwrite scratch_.
    std::vector<int32_t> near_, scratch_;
    // std::greater puts the cheapest candidate on top.
    std::priority_queue<Candidate, std::vector<Candidate>, std::greater<Candidate>> heap_;
    int32_t live_ = 0;
};

}  // namespace

// The percentage is the share to keep, with a floor of 3 points. In the default rounding mode
// halves go to the even number: 25 percent of 50 is 12.5 and gives 12.
int32_t TargetPointCount(int32_t percentage, int32_t pointCount) {
    const float exact = float(percentage) * float(pointCount) / 100.0f;
    return std::max(3, int32_t(std::nearbyint(exact)));
}

std::vector<Triangle> CollapseEdges(const std::vector<ZGXVector>& points,
                                    std::vector<Triangle> triangles, int32_t target) {
    // The adjacency counts rely on three distinct points; a repeated one would enter the same
    // triangle twice in that point's list.
    std::erase_if(triangles, [](const Triangle& t) {
        return t[0].point == t[1].point || t[1].point == t[2].point || t[0].point == t[2].point;
    });
    Collapser collapser(points, std::move(triangles));
    collapser.Run(target);
    return collapser.Result();
}

// Returns true whenever triangles were written back, even if none could be collapsed. The colour,
// material and texture of face 0 are applied to the whole mesh, also when the geometry is left as
// it was.
bool ReduceMesh(meshedit::Mesh& mesh, int32_t percentage) {
    return meshedit::Step(kSource, [&] {
        if (mesh.GetFaceCount() == 0) return false;
        com::Ref<meshedit::Face> first;
        mesh.GetFace(0, first);
        const auto material = first->GetMaterial();
        const auto texture = first->GetTexture();
        const int32_t colour = first->GetColor();
        const meshedit::MeshGeometry g = meshedit::ReadMeshGeometry(mesh);
        const int32_t stride = g.Stride();

        std::vector<Triangle> triangles;
        // Each face is a corner count followed by that many entries of `stride` integers, and a
        // count of 0 ends the data. Corner indices are read with at(), so data that breaks off
        // throws.
        for (size_t at = 0; at < g.data.size() && g.data[at] > 0;) {
            const int32_t n = g.data[at++];
            auto corner = [&](int32_t k) {
                const size_t i = at + size_t(k) * size_t(stride);
                return Corner{g.data.at(i), stride == 2 ? g.data.at(i + 1) : -1};
            };
            // Cuts the face into a fan around its first corner: five corners give (0,1,2), (0,2,3)
            // and (0,3,4). Fewer than three give nothing.
            for (int32_t k = 0; k + 2 < n; ++k)
                triangles.push_back({corner(0), corner(k + 1), corner(k + 2)});
            at += size_t(n) * size_t(stride);
        }
        // One infinite or NaN coordinate, even in an unused point, skips the reduction, since
        // costs and normals would be meaningless.
        const bool finite = std::all_of(g.points.begin(), g.points.end(), [](const ZGXVector& p) {
            return std::isfinite(p.x) && std::isfinite(p.Y) && std::isfinite(p.Z);
        });
        bool reduced = false;
        if (!triangles.empty() && finite)
            triangles = CollapseEdges(g.points, std::move(triangles),
                                      TargetPointCount(percentage, g.pointCount));
        else
            triangles.clear();
        if (!triangles.empty()) {
            // The points and normals still used, in their old order.
            std::vector<int32_t> pointAt(size_t(g.pointCount), -1),
                normalAt(size_t(g.normalCount), -1);
            for (const Triangle& t : triangles)
                for (const Corner& c : t) {
                    // Here 0 only marks the point as used; the loop below replaces it with the new
                    // index. If points 0, 2 and 5 are used they become 0, 1 and 2.
                    pointAt.at(size_t(c.point)) = 0;
                    if (c.normal >= 0) normalAt.at(size_t(c.normal)) = 0;
                }
            std::vector<ZGXVector> points, normals;
            std::vector<float> uv;
            for (size_t p = 0; p < pointAt.size(); ++p) {
                if (pointAt[p] < 0) continue;
                pointAt[p] = int32_t(points.size());
                points.push_back(g.points[p]);
                // Points without stored texture coordinates get 0, so that uv always holds two
                // values per kept point.
                uv.push_back(2 * p < g.uv.size() ? g.uv[2 * p] : 0.0f);
                uv.push_back(2 * p + 1 < g.uv.size() ? g.uv[2 * p + 1] : 0.0f);
            }
            for (size_t i = 0; i < normalAt.size(); ++i) {
                if (normalAt[i] < 0) continue;
                normalAt[i] = int32_t(normals.size());
                normals.push_back(g.normals[i]);
            }
            std::vector<int32_t> data;
            // One count plus three corners per triangle, 7 integers with normals or 4 without, and
            // the closing 0.
            data.reserve(triangles.size() * size_t(1 + 3 * stride) + 1);
            for (const Triangle& t : triangles) {
                data.push_back(3);
                for (const Corner& c : t) {
                    data.push_back(pointAt[size_t(c.point)]);
                    if (stride == 2) data.push_back(normalAt[size_t(c.normal)]);
                }
            }
            data.push_back(0);
            // Everything needed from the old mesh has been copied by now; clearing it earlier
            // would lose it.
            mesh.Clear();
            com::Ref<ZintraSG::ZintraFaceArray> faces;
            mesh.AddFaces(int32_t(points.size()), points, int32_t(normals.size()), normals, data,
                          faces);
            for (size_t p = 0; p < points.size(); ++p)
                mesh.SetTextureCoordinates(int32_t(p), uv[2 * p], uv[2 * p + 1]);
            reduced = true;
        }
        mesh.SetColor(colour);
        if (material) mesh.SetMaterial(material);
        if (texture) mesh.SetTexture(texture);
        return reduced;
    });
}

}  // namespace modReduce
