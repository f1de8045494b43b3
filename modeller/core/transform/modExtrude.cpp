/*
 * Builds new geometry from selected faces or edges beside the mesh and puts it in at the end. Both
 * entry points first read the mesh into a Faces snapshot, whose point indexes stay valid during
 * the build because new points are only appended. ExtrudeFaces has Individual or Region fill a
 * separate working mesh, copied without the selected faces, and then replaces the content;
 * BuildSideFaces collects flaps in lists and appends them. Neighbouring edges are matched by
 * position rather than by point index, so faces that do not share points still meet.
 */
#include "transform/modExtrude.h"

#include "transform/XformCommon.h"

#include <ZintraSG/modMath.h>
#include <meshedit/modNormal.h>
#include <plugmesh/modRMFace.h>
#include <util/modSort.h>

#include <cmath>

namespace modExtrude {

namespace {

const std::string kSource = "modExtrude";
using meshedit::ZGXVector;

constexpr float kQuarterTurn = 3.141593f / 2;
// Step, in model units, by which Individual moves a cap point off an occupied position; ten times
// the 0.0001 within which PositionIndex takes positions as equal.
constexpr double kNudge = 0.001;
constexpr double kMitreLimit = 3.141593 / 2 - 0.000001;
// Beyond this the mitre of a very sharp corner would throw its point far
// out of the model (a corner of angle 0 has no finite mitre at all).
constexpr float kMitreCap = 10;
constexpr int32_t kWhite = int32_t(0xFFFFFFFFu);

ZGXVector Scaled(const ZGXVector& v, float s) {
    return {v.x * s, v.Y * s, v.Z * s};
}

bool IsZero(const ZGXVector& v) {
    return modVector::VectorEqualsXYZ(v.x, v.Y, v.Z, 0, 0, 0);
}

// The mesh's faces as corner lists of point indexes over its point list.
struct Faces {
    meshedit::MeshGeometry g;
    std::vector<std::vector<int32_t>> corners;

    // The face data is one run of integers: a corner count, then that many records of Stride
    // entries, each starting with a point index. With a stride of 2, the run 3, 5, 0, 6, 0, 7, 0
    // gives corners {5, 6, 7} and moves p on by 7.
    explicit Faces(meshedit::Mesh& mesh) : g(meshedit::ReadMeshGeometry(mesh)) {
        const int32_t count = mesh.GetFaceCount();
        const size_t stride = size_t(g.Stride());
        corners.resize(size_t(count));
        size_t p = 0;
        for (auto& c : corners) {
            const int32_t n = g.data.at(p);
            c.resize(size_t(n));
            for (int32_t j = 0; j < n; ++j) c[size_t(j)] = g.data.at(p + 1 + size_t(j) * stride);
            p += 1 + size_t(n) * stride;
        }
    }
    const ZGXVector& Point(int32_t i) const { return g.points.at(size_t(i)); }
    // Corner j of face f, counted round the face.
    int32_t Corner(int32_t f, int32_t j) const {
        const auto& c = corners.at(size_t(f));
        const auto n = int32_t(c.size());
        // The second remainder brings negative positions into range: in a face of 4 corners, -1
        // gives 3 and 4 gives 0. The face must have a corner, which holds for callers that loop up
        // to Size or check the edge first.
        return c[size_t(((j % n) + n) % n)];
    }
    const ZGXVector& CornerPoint(int32_t f, int32_t j) const { return Point(Corner(f, j)); }
    int32_t Size(int32_t f) const { return int32_t(corners.at(size_t(f)).size()); }
};

// The unit vector in the plane normal to n, at right angles to the edge,
// pointing away from the face's interior.
ZGXVector OutwardPerpendicular(meshedit::SceneGraph& sg, const ZGXVector& n, const ZGXVector& start,
                               const ZGXVector& end) {
    ZGXVector axis = meshedit::Sub(end, start);
    sg.VectorNormalize(axis);
    ZGXVector out;
    // The normal is turned about the edge, which lays it in the face's plane. Exchanging start and
    // end reverses the result, so callers pass edges in the face's own corner order.
    sg.VectorRotate(out, n, axis, kQuarterTurn);
    return out;
}

ZGXVector FaceNormal(meshedit::SceneGraph& sg, meshedit::Mesh& mesh, const Faces& faces, int32_t f,
                     bool fromPoints) {
    if (fromPoints) {
        std::vector<ZGXVector> p;
        for (int32_t c : faces.corners.at(size_t(f))) p.push_back(faces.Point(c));
        return modNormal::GetPolygonNormal(sg, p);
    }
    com::Ref<meshedit::Face> face;
    mesh.GetFace(f, face);
    ZGXVector n;
    face->GetNormal(n);
    return n;
}

// New corners use normal 0: a mesh without normals gets one.
void EnsureNormal(meshedit::Mesh& mesh) {
    if (mesh.GetNormalCount() == 0) mesh.AddNormal(0, 1, 0);
}

// Appends faces (corner lists, normal 0 at every corner) and colours them.
void AddFaces(meshedit::Mesh& mesh, const std::vector<std::vector<int32_t>>& faces,
              const std::vector<int32_t>& colors) {
    if (faces.empty()) return;
    std::vector<int32_t> data;
    for (const auto& f : faces) {
        data.push_back(int32_t(f.size()));
        for (int32_t p : f) data.insert(data.end(), {p, 0});
    }
    // A count of 0 closes the list: a triangle {4, 5, 6} is sent as 3, 4, 0, 5, 0, 6, 0, 0.
    data.push_back(0);
    int32_t first = 0, count = 0;
    mesh.AddFacesIndexed(0, data, first, count);
    if (!colors.empty()) plugmesh::SetFaceColors(mesh, first, colors);
}

// The selected faces' region positions: each affected point moved along its
// averaged normal by the extrusion and along its averaged outward
// perpendicular by the bevel, mitred so the outline's edges keep the bevel.
std::vector<ZGXVector> CalculateRegionPositions(meshedit::SceneGraph& sg, meshedit::Mesh& mesh,
                                                const Faces& faces, const ZintraSG::ZGXSelection& s,
                                                float extrusion, float bevel, bool fromPoints) {
    struct Edge {
        ZGXVector e0, e1, n;
    };
    std::vector<Edge> edges;
    transform::PositionIndex byEnd;
    for (int32_t i = 0; i < s.ActiveFacesCount; ++i) {
        const int32_t f = s.ActiveFaces[size_t(i)];
        const ZGXVector n = FaceNormal(sg, mesh, faces, f, fromPoints);
        for (int32_t j = 0; j < faces.Size(f); ++j) {
            const auto id = int32_t(edges.size());
            edges.push_back({faces.CornerPoint(f, j), faces.CornerPoint(f, j + 1), n});
            byEnd.Add(edges.back().e0, id);
            byEnd.Add(edges.back().e1, id);
        }
    }
    std::vector<ZGXVector> out;
    std::vector<int32_t> touching;
    for (int32_t k = 0; k < s.AffectedPointsCount; ++k) {
        const ZGXVector P = faces.Point(s.AffectedPoints.at(size_t(k)));
        ZGXVector N{}, B{};
        std::vector<ZGXVector> directions;
        touching.clear();
        byEnd.ForEachEqual(P, [&](int32_t id) {
            // Ids come in ascending order, so comparing with the last one is enough to drop the
            // repeat of an edge of no length, entered twice at the same place.
            if (touching.empty() || touching.back() != id) touching.push_back(id);
        });
        for (int32_t id : touching) {
            const Edge& e = edges[size_t(id)];
            if (modVector::VectorEquals(P, e.e0)) {
                ZGXVector d = meshedit::Sub(P, e.e1);
                sg.VectorNormalize(d);
                directions.push_back(d);
            }
            N = meshedit::Add(N, e.n);
            // An edge between two coplanar selected faces is present once from each side, with
            // opposite perpendiculars that cancel, so the bevel direction comes from the outline
            // alone.
            B = meshedit::Add(B, OutwardPerpendicular(sg, e.n, e.e0, e.e1));
        }
        // Inside a flat region the perpendiculars cancel to almost nothing; setting exactly zero
        // keeps rounding remains from being normalised into a full bevel.
        if (IsZero(B))
            B = {};
        else
            sg.VectorNormalize(B);
        sg.VectorNormalize(N);
        double largest = 0;
        for (const auto& d : directions) {
            const double angle = ZintraSG::modMath::ArcCos(double(sg.VectorDotProduct(B, d)));
            if (angle > largest) largest = angle;
        }
        float mitre = 1;
        // At a square corner B lies 45 degrees from the edge direction, the sine is 0.7071 and the
        // mitre 1.414, so a bevel of 1 moves the point 1 along both axes and each edge keeps its
        // distance. At 0.05 radians the plain quotient would be about 20, and the cap holds it at
        // 10.
        if (largest < kMitreLimit) {
            const auto sine = float(std::sin(largest));
            mitre = sine > 1 / kMitreCap ? 1 / sine : kMitreCap;
        }
        out.push_back(
            meshedit::Add(meshedit::Add(P, Scaled(N, extrusion)), Scaled(B, bevel * mitre)));
    }
    return out;
}

// Gives each selected face its own cap and a full ring of sides, even along edges shared with
// another selected face. The working copy has to keep the mesh's points under their old indexes,
// since the sides name them.
com::Ref<meshedit::Mesh> Individual(meshedit::SceneGraph& sg, meshedit::Mesh& mesh,
                                    const Faces& faces, const ZintraSG::ZGXSelection& s,
                                    float extrusion, float bevel, bool fromPoints) {
    auto working = sg.CreateObject();
    const std::vector<int32_t> selected(s.ActiveFaces.begin(),
                                        s.ActiveFaces.begin() + s.ActiveFacesCount);
    modRMFace::CopyMeshWithoutFaces(sg, *working, mesh, selected, false);
    // The running list: the mesh's points, then every cap point made.
    std::vector<ZGXVector> running = faces.g.points;
    modIndex::PointHash hash;
    for (size_t i = 0; i < running.size(); ++i) hash.Insert(running[i], int32_t(i));
    std::vector<std::vector<int32_t>> added;
    std::vector<int32_t> colors;
    for (int32_t f : selected) {
        const ZGXVector n = FaceNormal(sg, mesh, faces, f, fromPoints);
        const ZGXVector step = Scaled(n, float(kNudge));
        // A face without a normal has nowhere to step aside to.
        const bool canNudge = !IsZero(n);
        const int32_t m = faces.Size(f);
        std::vector<int32_t> cap;
        for (int32_t j = 0; j < m; ++j) {
            const ZGXVector& prev = faces.CornerPoint(f, j - 1);
            const ZGXVector& at = faces.CornerPoint(f, j);
            const ZGXVector& next = faces.CornerPoint(f, j + 1);
            // Each edge's perpendicular is added in full: outward directions (-1, 0, 0) and (0,
            // -1, 0) with a bevel of 0.5 give (-0.5, -0.5, 0), moving both edges out by 0.5.
            const ZGXVector offset = Scaled(meshedit::Add(OutwardPerpendicular(sg, n, prev, at),
                                                          OutwardPerpendicular(sg, n, at, next)),
                                            bevel);
            ZGXVector q = meshedit::Add(
                meshedit::Add(running[size_t(faces.Corner(f, j))], Scaled(n, extrusion)), offset);
            // Caps of neighbouring faces can land on the same place, and a cap with no extrusion
            // and no bevel lands on the old points. Each try goes one step further along the
            // normal, for +Z from z = 1 to 1.001 to 1.002; with a zero step the loop would never
            // end, hence the test.
            if (canNudge)
                while (hash.Find(q, running) >= 0) q = meshedit::Add(q, step);
            hash.Insert(q, int32_t(running.size()));
            running.push_back(q);
            cap.push_back(working->AddPoint(q.x, q.Y, q.Z));
        }
        added.push_back(cap);
        colors.push_back(plugmesh::kNewFaceColor);
        for (int32_t j = 0; j < m; ++j) {
            // The side runs the old edge in the removed face's direction, fitting the neighbour
            // beyond it. The remainder closes the ring: for the last corner it names cap 0.
            added.push_back({cap[size_t(j)], faces.Corner(f, j), faces.Corner(f, j + 1),
                             cap[size_t((j + 1) % m)]});
            colors.push_back(kWhite);
        }
    }
    EnsureNormal(*working);
    AddFaces(*working, added, colors);
    return working;
}

// Extrudes the selection as one piece: corners at one place share a cap point, and edges shared
// within the selection get no side.
com::Ref<meshedit::Mesh> Region(meshedit::SceneGraph& sg, meshedit::Mesh& mesh, const Faces& faces,
                                ZintraSG::ZGXSelection& s, float extrusion, float bevel,
                                bool fromPoints) {
    const auto targets = CalculateRegionPositions(sg, mesh, faces, s, extrusion, bevel, fromPoints);
    auto working = sg.CreateObject();
    const std::vector<int32_t> selected(s.ActiveFaces.begin(),
                                        s.ActiveFaces.begin() + s.ActiveFacesCount);
    modRMFace::CopyMeshWithoutFaces(sg, *working, mesh, selected, false);
    const int32_t base = working->GetFaceCount();

    // The selected faces' edges, by their start, to find an edge run the
    // other way by a neighbouring selected face.
    transform::PositionIndex edgeStarts;
    std::vector<ZGXVector> edgeEnds;
    for (int32_t f : selected)
        for (int32_t j = 0; j < faces.Size(f); ++j) {
            edgeStarts.Add(faces.CornerPoint(f, j), int32_t(edgeEnds.size()));
            edgeEnds.push_back(faces.CornerPoint(f, j + 1));
        }
    auto shared = [&](const ZGXVector& start, const ZGXVector& end) {
        bool found = false;
        // Looks among the edges leaving end for one that arrives at start. Faces running P to Q
        // and Q to P thus share the edge.
        edgeStarts.ForEachEqual(end, [&](int32_t id) {
            if (modVector::VectorEquals(edgeEnds[size_t(id)], start)) found = true;
        });
        return found;
    };
    transform::PositionIndex affected;
    for (int32_t k = 0; k < s.AffectedPointsCount; ++k)
        affected.Add(faces.Point(s.AffectedPoints[size_t(k)]), k);

    // The working object's points: the mesh's, then each new target.
    std::vector<ZGXVector> points = faces.g.points;
    auto count = int32_t(points.size());
    modIndex::PointHash hash;
    for (int32_t i = 0; i < count; ++i) hash.Insert(points[size_t(i)], i);

    std::vector<std::vector<int32_t>> caps, sides;
    for (int32_t f : selected) {
        std::vector<int32_t> cap;
        for (int32_t j = 0; j < faces.Size(f); ++j) {
            const ZGXVector& P = faces.CornerPoint(f, j);
            // The smallest entry wins where several affected points lie at one place, so the
            // corners there get the same target. A corner with no entry stays where it is.
            const int32_t k = affected.First(P);
            const ZGXVector target = k >= 0 ? targets[size_t(k)] : P;
            const int32_t before = count;
            const int32_t at = modIndex::IndexPoint(target, points, count, hash);
            // An index equal to the former count marks a position not yet in the list; adding it
            // to the working mesh now keeps both numberings in step.
            if (at == before) working->AddPoint(target.x, target.Y, target.Z);
            float u = 0, v = 0;
            mesh.GetTextureCoordinates(faces.Corner(f, j), u, v);
            working->SetTextureCoordinates(at, u, v);
            cap.push_back(at);
        }
        caps.push_back(cap);
    }
    for (size_t i = 0; i < selected.size(); ++i) {
        const int32_t f = selected[i];
        const auto& cap = caps[i];
        const int32_t m = faces.Size(f);
        for (int32_t j = 0; j < m; ++j) {
            if (shared(faces.CornerPoint(f, j), faces.CornerPoint(f, j + 1))) continue;
            sides.push_back({cap[size_t(j)], faces.Corner(f, j), faces.Corner(f, j + 1),
                             cap[size_t((j + 1) % m)]});
        }
    }
    EnsureNormal(*working);
    // Caps go in before the sides, so cap i is face base + i; ActiveFaces is filled on that
    // footing below.
    AddFaces(*working, caps, std::vector<int32_t>(caps.size(), plugmesh::kNewFaceColor));
    AddFaces(*working, sides, std::vector<int32_t>(sides.size(), kWhite));
    for (int32_t i = 0; i < s.ActiveFacesCount; ++i) s.ActiveFaces[size_t(i)] = base + i;
    return working;
}

}  // namespace

void ExtrudeFaces(meshedit::SceneGraph& SceneGraph, meshedit::Mesh& Mesh,
                  ZintraSG::ZGXSelection& Selection, float ExtrusionAmount, float BevelAmount,
                  bool Compact, int32_t Region, bool NormalsFromPoints) {
    auto result = meshedit::Step(kSource, [&] {
        auto& s = Selection;
        if (s.ActiveFacesCount <= 0 || int64_t(s.ActiveFaces.size()) < s.ActiveFacesCount)
            com::Raise(com::err::SubscriptOutOfRange, "");
        const int32_t faceCount = Mesh.GetFaceCount();
        for (int32_t i = 0; i < s.ActiveFacesCount; ++i)
            if (s.ActiveFaces[size_t(i)] < 0 || s.ActiveFaces[size_t(i)] >= faceCount)
                com::Raise(com::err::SubscriptOutOfRange, "");
        // The order shows in the result: Region numbers its caps by it, so for faces 2 and 5 the
        // cap of 5 gets the first index and that of 2 the next.
        modSort::SortLongsDescending(s);
        const Faces faces(Mesh);
        // Region mode writes the caps into ActiveFaces only once it is done.
        ZintraSG::ZGXSelection work = s;
        // The qualified name is needed because the parameter Region hides the function.
        auto working = Region != 0
                           ? modExtrude::Region(SceneGraph, Mesh, faces, work, ExtrusionAmount,
                                                BevelAmount, NormalsFromPoints)
                           : Individual(SceneGraph, Mesh, faces, work, ExtrusionAmount, BevelAmount,
                                        NormalsFromPoints);
        // Extruding a region can leave its inner points without a face. The new cap indexes are
        // used after this, so compacting has to keep the face order.
        if (Compact) {
            auto compact = SceneGraph.CreateObject();
            modRMFace::CopyMeshWithoutUnusedPoints(*compact, *working);
            working = compact;
        }
        s.ActiveFaces = std::move(work.ActiveFaces);
        return working;
    });
    plugmesh::Changing(kSource, [&] {
        plugmesh::ReplaceContent(Mesh, result);
        Mesh.SetPerspective(1);
    });
}

void BuildSideFaces(meshedit::SceneGraph& SceneGraph, meshedit::Mesh& Mesh,
                    const std::vector<int32_t>& EdgeList, float ExtrusionAmount, float, bool,
                    int32_t Region) {
    struct Flap {
        int32_t i0, i1;
        ZGXVector a, b;  // the new points beyond the edge's start and end
        ZGXVector start, end;
    };
    std::vector<Flap> flaps;
    const auto faces = com::WithSource(kSource, [&] {
        if (EdgeList.size() < 2) com::Raise(com::err::SubscriptOutOfRange, "");
        return Faces(Mesh);
    });
    com::WithSource(kSource, [&] {
        // Every face's edges by their start, to find the faces that hold an
        // edge the other way.
        transform::PositionIndex starts;
        std::vector<std::pair<int32_t, int32_t>> edgeOf;  // id -> (face, edge)
        for (int32_t g = 0; g < int32_t(faces.corners.size()); ++g)
            for (int32_t j = 0; j < faces.Size(g); ++j) {
                starts.Add(faces.CornerPoint(g, j), int32_t(edgeOf.size()));
                edgeOf.push_back({g, j});
            }
        std::vector<std::pair<int32_t, int32_t>> pairs;
        auto checkedEdge = [&](int32_t f, int32_t e) {
            if (f < 0 || f >= int32_t(faces.corners.size()) || e < 0 || e >= faces.Size(f))
                com::Raise(com::err::SubscriptOutOfRange, "");
        };
        for (size_t i = 0; i + 1 < EdgeList.size(); i += 2) {
            const int32_t f = EdgeList[i], e = EdgeList[i + 1];
            // Checked before the corners are read, since Corner would wrap a wrong edge number
            // round instead of refusing it.
            checkedEdge(f, e);
            pairs.push_back({f, e});
            const ZGXVector& e0 = faces.CornerPoint(f, e);
            const ZGXVector& e1 = faces.CornerPoint(f, e + 1);
            // Ids run face by face, edge by edge: the first match of a face
            // is its first edge that runs back.
            int32_t lastFace = -1;
            starts.ForEachEqual(e1, [&](int32_t id) {
                const auto [g, j] = edgeOf[size_t(id)];
                if (g == lastFace || !modVector::VectorEquals(faces.CornerPoint(g, j + 1), e0))
                    return;
                lastFace = g;
                pairs.push_back({g, j});
            });
        }
        for (const auto& [f, e] : pairs) {
            Flap flap;
            flap.i0 = faces.Corner(f, e);
            flap.i1 = faces.Corner(f, e + 1);
            flap.start = faces.Point(flap.i0);
            flap.end = faces.Point(flap.i1);
            // Each end continues the side edge that meets it. In the square (0, 0), (1, 0), (1,
            // 1), (0, 1), edge 0 with an amount of 0.5 gives a = (0, -0.5) and b = (1, -0.5). The
            // amount is measured along the side edges, not at right angles to the flap's edge.
            ZGXVector back = meshedit::Sub(flap.start, faces.CornerPoint(f, e - 1));
            SceneGraph.VectorNormalize(back);
            SceneGraph.VectorScale(back, back, ExtrusionAmount);
            flap.a = meshedit::Add(flap.start, back);
            ZGXVector ahead = meshedit::Sub(flap.end, faces.CornerPoint(f, e + 2));
            SceneGraph.VectorNormalize(ahead);
            SceneGraph.VectorScale(ahead, ahead, ExtrusionAmount);
            flap.b = meshedit::Add(flap.end, ahead);
            flaps.push_back(flap);
        }
    });

    // The new points in the order they are made, and each flap's corners.
    std::vector<ZGXVector> made;
    std::vector<std::vector<int32_t>> added;
    const int32_t first = faces.g.pointCount;
    if (Region == 1) {
        // Flaps meeting at one place share one point at the mean of their ends.
        transform::PositionIndex pool;
        std::vector<ZGXVector> sums;
        std::vector<int32_t> counts;
        // Pools by the old end position and returns the final point index at once, though the mean
        // is known only after the last flap.
        auto pooled = [&](const ZGXVector& base, const ZGXVector& candidate) {
            int32_t k = pool.First(base);
            if (k < 0) {
                k = int32_t(sums.size());
                pool.Add(base, k);
                sums.push_back({});
                counts.push_back(0);
            }
            sums[size_t(k)] = meshedit::Add(sums[size_t(k)], candidate);
            ++counts[size_t(k)];
            return first + k;
        };
        for (const auto& f : flaps) {
            const int32_t a = pooled(f.start, f.a);
            const int32_t b = pooled(f.end, f.b);
            // The flap runs the edge backwards, end to start, so it fits the face it continues as
            // a neighbour would.
            added.push_back({f.i1, f.i0, a, b});
        }
        for (size_t k = 0; k < sums.size(); ++k) {
            // Every entry received a candidate when it was made, so the count is at least 1. Ends
            // (0, -0.5, 0) and (0, 0, 0.5) meet at (0, -0.25, 0.25).
            const auto c = float(counts[k]);
            made.push_back({sums[k].x / c, sums[k].Y / c, sums[k].Z / c});
        }
    } else {
        for (const auto& f : flaps) {
            const auto a = first + int32_t(made.size());
            made.push_back(f.a);
            made.push_back(f.b);
            added.push_back({f.i1, f.i0, a, a + 1});
        }
    }
    plugmesh::Changing(kSource, [&] {
        // Points go in first and in list order, because the faces already name them by the indexes
        // they will get.
        for (const auto& p : made) Mesh.AddPoint(p.x, p.Y, p.Z);
        EnsureNormal(Mesh);
        AddFaces(Mesh, added, {});
    });
}

}  // namespace modExtrude
