// The seam trim of a blend or a bridge: every point where the operands met
// is cut out of the faces that use it, in the result's point order, and
// each opening closed again. Each point is trimmed on a small mesh of the
// faces around it (the faces that use it and those that share a point
// with them), which is all the cut and the closing look at, and the result
// is rebuilt once at the end.
#include "SeamTrim.h"

#include "CSGInternal.h"
#include "SliverCut.h"

#include <meshedit/modBounding.h>
#include <meshedit/modVector.h>
#include <plugmesh/PlugMesh.h>
#include <plugmesh/modTrim.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <utility>

namespace modCSG::detail {

namespace {

struct HeldFace {
    std::vector<int32_t> corners;
    int32_t color = 0;
    bool live = true;
};

// The result's faces, with the faces at each point. New faces are
// appended, so face order is index order.
class HeldFaces {
public:
    HeldFaces(meshedit::Mesh& mesh, int32_t points) : atPoint_(size_t(points)) {
        const auto g = meshedit::ReadMeshGeometry(mesh);
        const auto stride = size_t(g.Stride());
        size_t p = 0;
        for (int32_t f = 0; g.pointCount > 0 && f < mesh.GetFaceCount(); ++f) {
            HeldFace face;
            const int32_t n = g.data.at(p++);
            for (int32_t k = 0; k < n; ++k, p += stride) face.corners.push_back(g.data.at(p));
            face.color = plugmesh::FaceColor(mesh, f);
            Add(std::move(face));
        }
    }

    void Add(HeldFace face) {
        const auto index = int32_t(faces_.size());
        for (int32_t c : face.corners) atPoint_.at(size_t(c)).push_back(index);
        faces_.push_back(std::move(face));
    }

    void Remove(int32_t f) { faces_[size_t(f)].live = false; }

    // Live faces that use the point, in face order.
    std::vector<int32_t> Using(int32_t point) {
        auto& list = atPoint_.at(size_t(point));
        list.erase(std::remove_if(list.begin(), list.end(),
                                  [&](int32_t f) { return !faces_[size_t(f)].live; }),
                   list.end());
        std::sort(list.begin(), list.end());
        list.erase(std::unique(list.begin(), list.end()), list.end());
        return list;
    }

    // Live faces outside the given ones that share a point with them, in
    // order.
    std::vector<int32_t> Around(const std::vector<int32_t>& faces) {
        std::vector<int32_t> out;
        for (int32_t f : faces)
            for (int32_t c : faces_[size_t(f)].corners)
                for (int32_t g : Using(c))
                    if (!std::binary_search(faces.begin(), faces.end(), g)) out.push_back(g);
        std::sort(out.begin(), out.end());
        out.erase(std::unique(out.begin(), out.end()), out.end());
        return out;
    }

    const HeldFace& operator[](int32_t f) const { return faces_[size_t(f)]; }

    com::Ref<meshedit::Mesh> Build(meshedit::SceneGraph& sg,
                                   const std::vector<ZGXVector>& points) const {
        std::vector<int32_t> data, colors;
        for (const HeldFace& f : faces_)
            if (f.live) {
                data.push_back(int32_t(f.corners.size()));
                data.insert(data.end(), f.corners.begin(), f.corners.end());
                colors.push_back(f.color);
            }
        return Made(sg, points, data, colors);
    }

    static com::Ref<meshedit::Mesh> Made(meshedit::SceneGraph& sg,
                                         const std::vector<ZGXVector>& points,
                                         std::vector<int32_t> data,
                                         const std::vector<int32_t>& colors) {
        auto made = sg.CreateObject();
        if (colors.empty()) return made;
        data.push_back(0);
        made->ReserveSpace(int32_t(points.size()), 0, int32_t(colors.size()));
        com::Ref<ZintraSG::ZintraFaceArray> added;
        made->AddFaces(int32_t(points.size()), points, 0, {}, data, added);
        plugmesh::SetFaceColors(*made, 0, colors);
        return made;
    }

private:
    std::vector<HeldFace> faces_;
    std::vector<std::vector<int32_t>> atPoint_;
};

std::map<std::pair<int32_t, int32_t>, int> EdgeUses(const std::vector<const HeldFace*>& faces) {
    std::map<std::pair<int32_t, int32_t>, int> uses;
    for (const HeldFace* f : faces)
        for (size_t k = 0; k < f->corners.size(); ++k)
            ++uses[{f->corners[k], f->corners[(k + 1) % f->corners.size()]}];
    return uses;
}

// The faces after hold every directed edge at most once, and each without
// its reverse only where one was without it before (an edge towards the
// faces outside these).
bool KeepsEdgeUse(const std::vector<const HeldFace*>& before,
                  const std::vector<const HeldFace*>& after) {
    const auto was = EdgeUses(before), is = EdgeUses(after);
    for (const auto& [edge, n] : is) {
        if (n > 1) return false;
        if (is.count({edge.second, edge.first})) continue;
        const auto it = was.find(edge);
        if (it == was.end() || was.count({edge.second, edge.first})) return false;
    }
    return true;
}

// Whether a triangle of the points is a sliver: less high than thin.
bool Sliver(const HeldFace& face, const std::vector<ZGXVector>& points, double thin) {
    if (face.corners.size() != 3) return false;
    std::array<std::array<double, 3>, 3> c{};
    for (size_t k = 0; k < 3; ++k) {
        const ZGXVector& p = points[size_t(face.corners[k])];
        c[k] = {p.x, p.Y, p.Z};
    }
    return Thinner(SpansOf(c), thin);
}

double Diagonal(const std::vector<ZGXVector>& points) {
    const meshedit::ZGXBox box = modBounding::GetBoundingBox(points);
    return std::hypot(double(box.Max.x) - box.Min.x, double(box.Max.Y) - box.Min.Y,
                      double(box.Max.Z) - box.Min.Z);
}

// Cuts the point out of its faces on a mesh of just those faces and the
// faces around them (listed first, so they stay in place); the faces made
// replace the point's faces.
void TrimPoint(meshedit::SceneGraph& sg, HeldFaces& held, const std::vector<ZGXVector>& points,
               int32_t point, double thin) {
    const std::vector<int32_t> star = held.Using(point);
    if (star.empty()) return;
    const std::vector<int32_t> around = held.Around(star);
    std::vector<int32_t> local(points.size(), -1), global;
    std::vector<ZGXVector> localPoints;
    std::vector<int32_t> data, colors;
    auto take = [&](int32_t f) {
        const HeldFace& face = held[f];
        data.push_back(int32_t(face.corners.size()));
        for (int32_t c : face.corners) {
            if (local[size_t(c)] < 0) {
                local[size_t(c)] = int32_t(localPoints.size());
                localPoints.push_back(points[size_t(c)]);
                global.push_back(c);
            }
            data.push_back(local[size_t(c)]);
        }
        colors.push_back(face.color);
    };
    for (int32_t f : around) take(f);
    for (int32_t f : star) take(f);
    auto patch = HeldFaces::Made(sg, localPoints, data, colors);

    ZintraSG::ZGXSelection selection;
    selection.AffectedPoints = {local[size_t(point)]};
    selection.AffectedPointsCount = 1;
    for (size_t k = 0; k < star.size(); ++k)
        selection.ActiveFaces.push_back(int32_t(around.size() + k));
    selection.ActiveFacesCount = int32_t(star.size());
    modTrim::TrimPoints(sg, selection, *patch, true, false);

    if (patch->GetPointCount() != int32_t(localPoints.size()))
        com::Raise(com::err::InvalidProcedureCall, kSource, "The seam trim changed the points");
    HeldFaces trimmed(*patch, int32_t(localPoints.size()));
    std::vector<HeldFace> made;
    for (int32_t f = int32_t(around.size()); f < patch->GetFaceCount(); ++f) {
        made.push_back(trimmed[f]);
        for (int32_t& c : made.back().corners) c = global.at(size_t(c));
    }
    // A cut whose closing would run an edge twice the same way, leave open
    // what was closed, or span an opening along a line with a sliver, is
    // not made: the point stays.
    if (std::any_of(made.begin(), made.end(),
                    [&](const HeldFace& f) { return Sliver(f, points, thin); }))
        return;
    std::vector<const HeldFace*> before, after;
    for (int32_t f : around) {
        before.push_back(&held[f]);
        after.push_back(&held[f]);
    }
    for (int32_t f : star) before.push_back(&held[f]);
    for (const HeldFace& f : made) after.push_back(&f);
    if (!KeepsEdgeUse(before, after)) return;
    for (int32_t f : star) held.Remove(f);
    for (HeldFace& f : made) held.Add(std::move(f));
}

}  // namespace

std::vector<int32_t> SeamPoints(const std::vector<ZGXVector>& points, const IndexedMesh& target,
                                const IndexedMesh& tool) {
    auto sortedByX = [](const IndexedMesh& m) {
        std::vector<ZGXVector> v(m.PointList.begin(), m.PointList.begin() + m.PointListCount);
        std::sort(v.begin(), v.end(),
                  [](const ZGXVector& a, const ZGXVector& b) { return a.x < b.x; });
        return v;
    };
    const auto a = sortedByX(target), b = sortedByX(tool);
    auto near = [](const std::vector<ZGXVector>& list, const ZGXVector& p) {
        auto it = std::lower_bound(list.begin(), list.end(), p.x - 0.001f,
                                   [](const ZGXVector& q, float x) { return q.x < x; });
        for (; it != list.end() && it->x <= p.x + 0.001f; ++it)
            if (modVector::VectorEqualsWithin(*it, p, 0.001f)) return true;
        return false;
    };
    std::vector<int32_t> seam;
    for (size_t i = 0; i < points.size(); ++i)
        if (near(a, points[i]) && near(b, points[i])) seam.push_back(int32_t(i));
    return seam;
}

void TrimSeam(meshedit::Mesh& result, const IndexedMesh& target, const IndexedMesh& tool) {
    int32_t count = result.GetPointCount();
    if (count == 0) return;
    std::vector<ZGXVector> points;
    result.GetPoints(0, count, points);
    const std::vector<int32_t> seam = SeamPoints(points, target, tool);
    if (seam.empty()) return;
    auto& sg = meshedit::SharedSceneGraph();
    HeldFaces held(result, count);
    const double thin = kSliverHeight * Diagonal(points);
    for (int32_t point : seam) TrimPoint(sg, held, points, point, thin);
    plugmesh::ReplaceContent(result, held.Build(sg, points));
}

}  // namespace modCSG::detail
