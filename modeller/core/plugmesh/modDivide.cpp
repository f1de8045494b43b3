/*
 * Refines meshes by putting new points on their edges. To cut whole faces, DivideFaces fills a
 * Pieces with points, face data and source indexes, Assemble turns that into a new mesh and copies
 * the attributes over, and Merge joins the points that coincide. A single edge is divided through
 * face records instead: the face is rebuilt with more corners and goes to the end of the face
 * order. The public Divide functions return a new mesh, while SplitUnmatchedEdges changes the mesh
 * it is given.
 */
#include "plugmesh/modDivide.h"

#include "FaceRecords.h"
#include "plugmesh/modEdge.h"
#include "plugmesh/modIndex.h"

#include <meshedit/modOptimize.h>
#include <meshedit/modVector.h>

#include <algorithm>
#include <cmath>
#include <unordered_set>

namespace modDivide {

using meshedit::ZGXVector;

namespace {

const std::string kSource = "modDivide";

// The faces of a division before they are added: face data with normal 0 at
// every corner, and for each face the source face it takes its attributes
// from.
struct Pieces {
    // Held by reference: the caller's list grows as pieces are made, and it must outlive this
    // struct.
    std::vector<ZGXVector>& points;
    // Flat face data: a corner count, then a point index and a normal index for each corner. A
    // triangle on points 4, 5 and 6 is 3, 4, 0, 5, 0, 6, 0.
    std::vector<int32_t> data;
    // One entry for each face in data, in the same order, because Assemble pairs the two by
    // position.
    std::vector<int32_t> source;

    void Add(int32_t from, std::initializer_list<int32_t> corners) {
        data.push_back(int32_t(corners.size()));
        for (int32_t c : corners) {
            data.push_back(c);
            data.push_back(0);
        }
        source.push_back(from);
    }
    // The index is the place in the list, so points added in a row get consecutive indexes. The b
    // + i arithmetic of the dividing functions depends on that.
    int32_t AddPoint(const ZGXVector& p) {
        points.push_back(p);
        return int32_t(points.size()) - 1;
    }
};

float Length(const ZGXVector& v) {
    return std::sqrt(v.x * v.x + v.Y * v.Y + v.Z * v.Z);
}

// A triangle's pieces in corner order, the one opposite the shortest edge as
// two triangles (the fan the tessellation of that piece gives).
void DivideTriangle(Pieces& out, int32_t from, const int32_t (&c)[3]) {
    ZGXVector pos[3];
    // The corners are copied out first, since AddPoint may move the list's storage.
    for (int i = 0; i < 3; ++i) pos[i] = out.points[size_t(c[i])];
    ZGXVector m[3];
    // The edge middles land at b, b + 1 and b + 2, with b + i on the edge from corner i to the
    // next one. The inner point follows at b + 3.
    int32_t b = int32_t(out.points.size());
    int s = 0;
    float shortest = 0;
    for (int i = 0; i < 3; ++i) {
        m[i] = plugmesh::Middle(pos[i], pos[(i + 1) % 3]);
        out.AddPoint(m[i]);
        const float length = Length(meshedit::Sub(pos[(i + 1) % 3], pos[i]));
        // Strictly less, so the first of several equally short edges is kept.
        if (i == 0 || length < shortest) {
            shortest = length;
            s = i;
        }
    }
    // Halfway between the middles of the two longer edges; with s = 0 that is between m[1] and
    // m[2].
    const int32_t inner = out.AddPoint(plugmesh::Middle(m[(s + 1) % 3], m[(s + 2) % 3]));
    // Edge s runs from corner s to s + 1, so the corner opposite it is s + 2. As one piece it
    // would have a straight corner at inner, which lies on the line between its two edge middles.
    // With s = 0 the split corner is 2, giving (c[2], b + 2, inner) and (c[2], inner, b + 1).
    const int split = (s + 2) % 3;
    for (int i = 0; i < 3; ++i) {
        const int32_t previous = i == 0 ? b + 2 : b + i - 1;
        if (i == split) {
            out.Add(from, {c[i], b + i, inner});
            out.Add(from, {c[i], inner, previous});
        } else {
            out.Add(from, {c[i], b + i, inner, previous});
        }
    }
}

// Gives one quadrilateral for each corner: the corner, the middle of the edge leaving it, the
// average of all corners, and the middle of the edge arriving at it. With four corners the middles
// are b to b + 3 and the average is b + 4, so the first piece is c[0], b, b + 4, b + 3.
void DividePolygon(Pieces& out, int32_t from, const std::vector<int32_t>& c) {
    const auto n = int32_t(c.size());
    const int32_t b = int32_t(out.points.size());
    ZGXVector sum{};
    for (int32_t i = 0; i < n; ++i) {
        const ZGXVector a = out.points[size_t(c[size_t(i)])];
        sum = meshedit::Add(sum, a);
        out.AddPoint(plugmesh::Middle(a, out.points[size_t(c[size_t((i + 1) % n)])]));
    }
    out.AddPoint({sum.x / float(n), sum.Y / float(n), sum.Z / float(n)});
    for (int32_t i = 0; i < n; ++i)
        out.Add(from, {c[size_t(i)], b + i, b + n, i == 0 ? b + n - 1 : b + i - 1});
}

// The corner lists of every face of a read mesh.
std::vector<std::vector<int32_t>> FaceCorners(const meshedit::MeshGeometry& g, int32_t faces) {
    std::vector<std::vector<int32_t>> out(static_cast<size_t>(faces));
    const size_t stride = size_t(g.Stride());
    // p walks the flat data: a count, then stride integers for each corner, of which only the
    // first, the point index, is kept. With a stride of 2 a triangle takes 7 entries. Data that
    // ends too early makes at() throw.
    size_t p = 0;
    for (auto& corners : out) {
        const int32_t n = g.data.at(p++);
        for (int32_t k = 0; k < n; ++k, p += stride) corners.push_back(g.data.at(p));
    }
    return out;
}

// Divides the listed faces: triangles' pieces first, in list order, then the
// quadrilaterals of the larger faces. Faces of fewer corners vanish.
void DivideFaces(Pieces& out, const std::vector<std::vector<int32_t>>& corners,
                 const std::vector<int32_t>& faces) {
    // Two passes fix the face order of the result. If face 0 has four corners and face 1 has
    // three, the four pieces of face 1 come before the four of face 0.
    for (int32_t f : faces)
        if (corners[size_t(f)].size() == 3) {
            const auto& c = corners[size_t(f)];
            const int32_t tri[3] = {c[0], c[1], c[2]};
            DivideTriangle(out, f, tri);
        }
    for (int32_t f : faces)
        if (corners[size_t(f)].size() >= 4) DividePolygon(out, f, corners[size_t(f)]);
}

// Merges the points that agree to four decimals, carrying every face's
// attributes across.
void Merge(meshedit::SceneGraph& sg, const com::Ref<meshedit::Mesh>& made) {
    modOptimize::OptimizeObject(sg, *made, true, true, true);
}

// The pieces as a new mesh with the one normal (0, 1, 0). The first
// `divided` faces take their source face's attributes without texture
// coordinates (in the marker colour with markNew); the rest are copies and
// keep their coordinates too.
com::Ref<meshedit::Mesh> Assemble(meshedit::SceneGraph& sg, meshedit::Mesh& Object, Pieces& out,
                                  int32_t divided, bool markNew) {
    auto made = sg.CreateObject();
    // The zero ends the face data. It is appended to the caller's Pieces, so a Pieces can be
    // assembled only once.
    out.data.push_back(0);
    com::Ref<ZintraSG::ZintraFaceArray> added;
    made->AddFaces(int32_t(out.points.size()), out.points, 1, {ZGXVector{0, 1, 0}}, out.data,
                   added);
    for (size_t k = 0; k < out.source.size(); ++k) {
        com::Ref<meshedit::Face> from;
        Object.GetFace(out.source[k], from);
        auto to = added->GetElement(int32_t(k));
        // Divided pieces come first in the list, so the index alone tells them from the copies.
        const bool copy = int32_t(k) >= divided;
        meshedit::CopyFaceAttributes(*from, *to, copy);
        if (!copy && markNew) to->SetColor(kNewFaceColor);
    }
    return made;
}

}  // namespace

com::Ref<meshedit::Mesh> DivideObject(meshedit::SceneGraph& SceneGraph, meshedit::Mesh& Object) {
    return meshedit::Step(kSource, [&] {
        const auto g = meshedit::ReadMeshGeometry(Object);
        // A mesh without points is taken to have no faces, and the result is then a mesh without
        // faces.
        const int32_t faceCount = g.pointCount ? Object.GetFaceCount() : 0;
        const auto corners = FaceCorners(g, faceCount);
        std::vector<ZGXVector> points(g.points.begin(), g.points.begin() + g.pointCount);
        Pieces out{points, {}, {}};
        std::vector<int32_t> all(static_cast<size_t>(faceCount));
        for (int32_t f = 0; f < faceCount; ++f) all[size_t(f)] = f;
        DivideFaces(out, corners, all);

        // Every piece counts as divided here, so none keeps texture coordinates.
        auto made = Assemble(SceneGraph, Object, out, int32_t(out.source.size()), false);
        Merge(SceneGraph, made);
        return made;
    });
}

// Divides the selected faces and copies the rest behind them. An empty selection or an index
// outside the mesh raises an error before anything is built; a repeated index is divided once, at
// its first place in the list.
com::Ref<meshedit::Mesh> DivideSelectedFaces(meshedit::SceneGraph& SceneGraph,
                                             meshedit::Mesh& Object,
                                             const std::vector<int32_t>& SelectedFaces) {
    return meshedit::Step(kSource, [&] {
        if (SelectedFaces.empty()) com::Raise(com::err::SubscriptOutOfRange, kSource);
        const auto g = meshedit::ReadMeshGeometry(Object);
        const int32_t faceCount = g.pointCount ? Object.GetFaceCount() : 0;
        const auto corners = FaceCorners(g, faceCount);
        std::vector<int32_t> selected;
        std::vector<char> isSelected(size_t(faceCount), 0);
        for (int32_t f : SelectedFaces) {
            if (f < 0 || f >= faceCount) com::Raise(com::err::SubscriptOutOfRange, kSource);
            if (!isSelected[size_t(f)]) selected.push_back(f);
            isSelected[size_t(f)] = 1;
        }
        std::vector<ZGXVector> points(g.points.begin(), g.points.begin() + g.pointCount);
        Pieces out{points, {}, {}};
        DivideFaces(out, corners, selected);
        // From this index on the faces are plain copies. Assemble and SplitUnmatchedEdges both
        // rely on this boundary.
        const auto firstCopy = int32_t(out.source.size());
        for (int32_t f = 0; f < faceCount; ++f) {
            if (isSelected[size_t(f)]) continue;
            out.data.push_back(int32_t(corners[size_t(f)].size()));
            for (int32_t c : corners[size_t(f)]) {
                out.data.push_back(c);
                out.data.push_back(0);
            }
            out.source.push_back(f);
        }

        auto made = Assemble(SceneGraph, Object, out, firstCopy, true);
        // A copied face beside a divided one still has a whole edge where its neighbour now has
        // two halves. The split runs on the mesh just as assembled, while firstCopy still marks
        // the first copied face.
        SplitUnmatchedEdges(SceneGraph, *made, firstCopy);
        Merge(SceneGraph, made);
        return made;
    });
}

// Works on a copy, so Object keeps its faces. The edge gets Divisions - 1 evenly spaced new
// corners, and the face moves to the end of the face order, so the faces that followed it move
// down by one.
com::Ref<meshedit::Mesh> DivideFaceEdge(meshedit::SceneGraph& SceneGraph, meshedit::Mesh& Object,
                                        int32_t FaceIndex, int32_t EdgeIndex, int32_t Divisions) {
    return meshedit::Step(kSource, [&] {
        auto copy = SceneGraph.CreateObject();
        copy->AddObject(com::Ref<meshedit::Mesh>(&Object));
        auto records = plugmesh::ReadFaceRecords(*copy);
        auto& faces = records.faces;
        if (FaceIndex < 0 || size_t(FaceIndex) >= faces.size())
            com::Raise(com::err::SubscriptOutOfRange, kSource);
        const auto n = int32_t(faces[size_t(FaceIndex)].corners.size());
        if (EdgeIndex < 0 || EdgeIndex >= n) com::Raise(com::err::SubscriptOutOfRange, kSource);
        // Tested after the range checks, so a bad index raises an error even when there is nothing
        // to divide.
        if (Divisions < 2) return copy;
        const auto& g = records.geometry;
        std::vector<ZGXVector> points(g.points.begin(), g.points.begin() + g.pointCount);
        plugmesh::BeginRebuild(*copy, faces[size_t(FaceIndex)]);
        plugmesh::FaceRecord r = faces[size_t(FaceIndex)];
        const size_t e = size_t(EdgeIndex), next = (e + 1) % size_t(n);
        const ZGXVector p1 = points.at(size_t(r.corners[e])),
                        p2 = points.at(size_t(r.corners[next]));
        const auto u1 = r.uv[e], u2 = r.uv[next];
        // Runs from the far end back because each new corner goes in directly after EdgeIndex.
        // With Divisions = 4 the corners at 0.75, 0.5 and 0.25 are inserted in that order and end
        // up as 0.25, 0.5, 0.75 along the edge. Texture coordinates get the same t, which keeps
        // both lists in step.
        for (int32_t k = Divisions - 1; k >= 1; --k) {
            const float t = float(k) / float(Divisions);
            points.push_back(
                {p1.x + t * (p2.x - p1.x), p1.Y + t * (p2.Y - p1.Y), p1.Z + t * (p2.Z - p1.Z)});
            r.corners.insert(r.corners.begin() + EdgeIndex + 1, int32_t(points.size()) - 1);
            r.uv.insert(r.uv.begin() + EdgeIndex + 1, {u1.first + t * (u2.first - u1.first),
                                                       u1.second + t * (u2.second - u1.second)});
        }
        r.normals.assign(r.corners.size(), 0);
        std::vector<int32_t> order;
        for (int32_t f = 0; f < int32_t(faces.size()); ++f)
            if (f != FaceIndex) order.push_back(f);
        // The old record stays in faces but is left out of order, so only the rebuilt one reaches
        // the new mesh.
        order.push_back(int32_t(faces.size()));
        faces.push_back(std::move(r));
        auto made = plugmesh::BuildFromRecords(SceneGraph, *copy, points, records, order);
        made->SetCreasingFactor(Object.CreasingFactor());
        return made;
    });
}

// Divides the edge in the given face, then the same edge in the first other face that runs along
// it the opposite way. Even spacing puts the new corners of both sides at the same places. Without
// such a neighbour only the one face is changed.
com::Ref<meshedit::Mesh> DivideEdge(meshedit::SceneGraph& SceneGraph, meshedit::Mesh& Object,
                                    int32_t FaceIndex, int32_t EdgeIndex, int32_t Divisions) {
    return meshedit::Step(kSource, [&] {
        std::array<ZGXVector, 2> p{};
        com::Ref<meshedit::Face> face;
        Object.GetFace(FaceIndex, face);
        plugmesh::modEdge::GetFaceEdgePositions(*face, EdgeIndex, p);
        auto once = DivideFaceEdge(SceneGraph, Object, FaceIndex, EdgeIndex, Divisions);
        if (Divisions < 2) return once;
        const int32_t faces = once->GetFaceCount();
        std::array<ZGXVector, 2> q{};
        for (int32_t g = 0; g < faces; ++g) {
            once->GetFace(g, face);
            for (int32_t j = 0; j < face->GetPointCount(); ++j) {
                plugmesh::modEdge::GetFaceEdgePositions(*face, j, q);
                // Neighbours are matched by position and in reverse, p[1] to p[0], so they need
                // not share point indexes.
                if (modVector::VectorEquals(q[0], p[1]) && modVector::VectorEquals(q[1], p[0]))
                    return DivideFaceEdge(SceneGraph, *once, g, j, Divisions);
            }
        }
        return once;
    });
}

// Puts a middle corner into each edge, of the faces from FirstFace on, that no face runs along in
// reverse. This closes the gap beside divided faces; an edge on an open border has no partner
// either and is split too.
void SplitUnmatchedEdges(meshedit::SceneGraph& SceneGraph, meshedit::Mesh& Object,
                         int32_t FirstFace) {
    auto rebuilt = meshedit::Step(kSource, [&]() -> com::Ref<meshedit::Mesh> {
        auto records = plugmesh::ReadFaceRecords(Object);
        const auto& g = records.geometry;
        auto& faces = records.faces;
        const auto faceCount = int32_t(faces.size());
        std::vector<ZGXVector> points(g.points.begin(), g.points.begin() + g.pointCount);
        // Returns a copy, so the value stays good when points grows in the loop below.
        auto pos = [&](int32_t p) { return points.at(size_t(p)); };
        auto positions = [&](const plugmesh::FaceRecord& r) {
            std::vector<ZGXVector> out;
            for (int32_t c : r.corners) out.push_back(pos(c));
            return out;
        };
        plugmesh::modEdge::EdgeFinder finder;
        for (int32_t f = 0; f < faceCount; ++f) finder.Add(f, f, positions(faces[size_t(f)]));
        std::vector<std::array<int32_t, 2>> unmatched;
        // The search covers every face, but only edges of faces from FirstFace on are collected,
        // last face first. A negative FirstFace counts as 0.
        for (int32_t f = faceCount - 1; f >= std::max(FirstFace, 0); --f) {
            const auto& c = faces[size_t(f)].corners;
            for (size_t e = 0; e < c.size(); ++e) {
                const int32_t a = c[e], b = c[(e + 1) % c.size()];
                int32_t gf = 0, ge = 0;
                if (!finder.Find(pos(b), pos(a), gf, ge)) unmatched.push_back({a, b});
            }
        }
        if (unmatched.empty()) return {};

        modIndex::PointHash hash;
        for (size_t i = 0; i < points.size(); ++i) hash.Insert(points[i], int32_t(i));
        std::vector<int32_t> order(static_cast<size_t>(faceCount));
        for (int32_t f = 0; f < faceCount; ++f) order[size_t(f)] = f;
        for (const auto& [a, b] : unmatched) {
            int32_t gf = 0, e = 0;
            // Searched anew each time, because a face with several unmatched edges has been
            // replaced by a rebuilt record after its first split.
            if (!finder.Find(pos(a), pos(b), gf, e)) continue;
            const ZGXVector m = plugmesh::Middle(pos(a), pos(b));
            // A divided neighbour has already put a point here, as (1, 0, 0) for the edge from (0,
            // 0, 0) to (2, 0, 0). Reusing it avoids a second point at the same place.
            int32_t k = hash.Find(m, points);
            if (k < 0) {
                k = int32_t(points.size());
                points.push_back(m);
                hash.Insert(m, k);
            }
            plugmesh::BeginRebuild(Object, faces[size_t(gf)]);
            plugmesh::FaceRecord r = faces[size_t(gf)];
            const auto u0 = r.uv[size_t(e)];
            const auto u1 = r.uv[(size_t(e) + 1) % r.uv.size()];
            r.uv.insert(r.uv.begin() + e + 1,
                        {(u0.first + u1.first) / 2, (u0.second + u1.second) / 2});
            r.corners.insert(r.corners.begin() + e + 1, k);
            r.normals.push_back(0);
            finder.Remove(gf);
            // The replaced face leaves a gap marked -1, which keeps later positions valid until
            // the loop ends. With five faces and face 2 split, order is 0, 1, -1, 3, 4, 5 and then
            // 0, 1, 3, 4, 5.
            order[size_t(gf)] = -1;
            const auto id = int32_t(faces.size());
            finder.Add(id, int32_t(order.size()), positions(r));
            faces.push_back(std::move(r));
            order.push_back(id);
        }
        std::erase(order, -1);
        return plugmesh::BuildFromRecords(SceneGraph, Object, points, records, order);
    });
    // An empty result means that every edge had its partner, and Object is left as it was.
    if (rebuilt) plugmesh::Changing(kSource, [&] { plugmesh::ReplaceContent(Object, rebuilt); });
}

}  // namespace modDivide
