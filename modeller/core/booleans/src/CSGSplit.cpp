// Face splitting: each edge of one operand is cast as a ray against the
// other, and where it first passes through a face, that point goes into
// both meshes, each split face becoming a fan of triangles around it.
#include "booleans/modCSG.h"

#include "CSGInternal.h"
#include "FaceTree.h"
#include "Parallel.h"

#include <meshedit/modVector.h>
#include <util/ErrorTrap.h>

#include <boost/container/small_vector.hpp>

#include <algorithm>
#include <array>
#include <cmath>
#include <numeric>
#include <utility>

namespace modCSG {

namespace {

const ZGXVector& PointAt(const IndexedMesh& mesh, int32_t i) {
    if (i < 0 || size_t(i) >= mesh.PointList.size())
        com::Raise(com::err::SubscriptOutOfRange, kSource);
    return mesh.PointList[size_t(i)];
}

IndexedFace& FaceAt(IndexedMesh& mesh, int32_t f) {
    if (f < 0 || size_t(f) >= mesh.FaceList.size())
        com::Raise(com::err::SubscriptOutOfRange, kSource);
    return mesh.FaceList[size_t(f)];
}

int32_t IndexOf(IndexedMesh& mesh, const ZGXVector& p) {
    return modIndex::IndexPoint(p, mesh.PointList, mesh.PointListCount, mesh.PointHash);
}

bool MarkEdge(IndexedMesh& mesh, int32_t face, int32_t edge) {
    FaceAt(mesh, face).EdgeMarkList.at(size_t(edge)) = 1;
    return false;
}

// A cut makes two or three triangles of a triangle, one more of a quad.
using Pieces = boost::container::small_vector<IndexedFace, 4>;

// The faces of one mesh the cut deletes, noted while a pass's look ahead
// needs them.
struct DeletedFaces {
    const IndexedMesh* mesh = nullptr;
    std::vector<int32_t> faces;
};
thread_local DeletedFaces* noting = nullptr;

// Deletes the face and adds its pieces; a piece that would repeat a held
// edge puts the face back (at the end) and raises "Intersection Failure".
// Pieces repeating an edge among themselves (a face that passes through one
// corner twice) are refused the same way, before any is added.
void ReplaceByPieces(IndexedMesh& mesh, int32_t face, Pieces& pieces) {
    // Deleting keeps the face's lists: it is copied only to be put back.
    const int16_t wasDeleted = FaceAt(mesh, face).Deleted;
    modZTRMesh::DeleteFace(mesh, face);
    if (noting && noting->mesh == &mesh) noting->faces.push_back(face);
    // The pieces' directed edges, sorted, so that a repeat lies beside its
    // twin: a cut makes two or three triangles, nine edges at most.
    boost::container::small_vector<std::pair<int32_t, int32_t>, 16> made;
    for (const IndexedFace& piece : pieces) {
        const size_t n = piece.PointList.size();
        for (size_t k = 0; k < n; ++k)
            made.emplace_back(piece.PointList[k], piece.PointList[k + 1 == n ? 0 : k + 1]);
    }
    std::sort(made.begin(), made.end());
    const bool repeats = std::adjacent_find(made.begin(), made.end()) != made.end();
    if (repeats || !std::all_of(pieces.begin(), pieces.end(), [&](const IndexedFace& piece) {
            return modZTRMesh::CanAddFace(mesh, piece);
        })) {
        ++Lost().failedSplits;
        IndexedFace kept = mesh.FaceList[size_t(face)];
        kept.Deleted = wasDeleted;
        modZTRMesh::AddFace(mesh, std::move(kept), true);
        com::Raise(modZTRMesh::kIntersectionFailure, kSource, "Intersection Failure");
    }
    for (IndexedFace& piece : pieces) modZTRMesh::AddFace(mesh, std::move(piece), true);
}

// A piece of from, built in place. A mesh that works out its faces' edge
// planes builds them afresh as it adds the piece: it gets empty ones, and
// zeros in the others, as a face just set up has.
void AddTriangle(Pieces& pieces, const IndexedMesh& mesh, const IndexedFace& from, int32_t a,
                 int32_t b, int32_t c, int32_t markA, int32_t markB, int32_t markC) {
    IndexedFace& t = pieces.emplace_back();
    t.PointList = {a, b, c};
    t.EdgeMarkList = {markA, markB, markC};
    if (!mesh.EdgePlanes) {
        t.EdgeOriginList.assign(3, ZGXVector{});
        t.EdgeNormalList.assign(3, ZGXVector{});
    }
    t.Color = from.Color;
}

// Faces of other in the plane of normal whose bounds reach the edge from a
// to b, among the near ones: a ray along an edge never cuts them, so their
// outlines are cut in here.
void CoplanarFaces(const IndexedMesh& other, const ZGXVector& normal, const ZGXVector& a,
                   const ZGXVector& b, const std::vector<int32_t>& near,
                   const detail::FaceTree* tree, std::vector<int32_t>& out) {
    out.clear();
    if (normal.x == 0 && normal.Y == 0 && normal.Z == 0) return;
    detail::Bounds box;
    box.Take(a);
    box.Take(b);
    for (int32_t g : near) {
        if (tree && !tree->BoundsOf(g).Overlaps(box)) continue;
        const IndexedFace& face = other.FaceList[size_t(g)];
        if (face.Deleted || face.Status == 2 || face.PointList.size() < 3) continue;
        if (std::fabs(Dot(face.Normal, normal)) < 0.99999) continue;
        const ZGXVector& p0 = PointAt(other, face.PointList[0]);
        if (std::fabs(Dot(meshedit::Sub(a, p0), face.Normal)) > 1e-4 ||
            std::fabs(Dot(meshedit::Sub(b, p0), face.Normal)) > 1e-4)
            continue;
        out.push_back(g);
    }
}

// Whether the edge from p to q of a face of the mesh with this normal bounds
// the mesh's faces in that plane: the face across it lies out of the plane,
// or there is none. An edge between two faces of one plane divides nothing
// the other operand's pieces must keep apart.
bool BoundsItsPlane(const IndexedMesh& mesh, int32_t p, int32_t q, const ZGXVector& normal) {
    const modZTRMesh::EdgeRef* across = mesh.EdgeIndex.Find(q, p);
    if (!across || across->Face < 0 || size_t(across->Face) >= mesh.FaceList.size()) return true;
    const IndexedFace& face = mesh.FaceList[size_t(across->Face)];
    return face.Deleted || !(Dot(face.Normal, normal) >= 0.99999);
}

// Where the edge from a (unit direction d, length l) crosses the edges of a
// coplanar face, as hits on that face. Where the edge lies inside its own
// mesh's faces of the plane (bounds false), only the face's edges that
// bound the other's faces of the plane cut it: two edges each inside its
// own mesh's region need no point, and one made there would only spread
// spokes over both meshes, each cutting the other's again.
void InPlaneCrossings(const IndexedMesh& other, int32_t g, const ZGXVector& a, const ZGXVector& d,
                      float l, bool bounds, std::vector<RayHit>& hits) {
    const IndexedFace& face = other.FaceList[size_t(g)];
    const size_t n = face.PointList.size();
    bool proper = false, asked = false;
    for (size_t k = 0; k < n; ++k) {
        const int32_t p0 = face.PointList[k], p1 = face.PointList[(k + 1) % n];
        if (!bounds && !BoundsItsPlane(other, p0, p1, face.Normal)) continue;
        const ZGXVector& q0 = PointAt(other, p0);
        const ZGXVector& q1 = PointAt(other, p1);
        const ZGXVector e = meshedit::Sub(q1, q0);
        const double el = std::sqrt(Dot(e, e));
        const double denom = Dot(Cross(d, e), face.Normal);
        if (!(std::fabs(denom) > 1e-6 * el)) continue;
        const ZGXVector w = meshedit::Sub(q0, a);
        const double t = Dot(Cross(w, e), face.Normal) / denom;
        const double u = Dot(Cross(w, d), face.Normal) / denom;
        if (!(t >= 0.0001 && t <= double(l) + 0.00005)) continue;
        if (!(u * el >= -0.0001 && (u - 1) * el <= 0.0001)) continue;
        if (!asked) {
            proper = IsMeshFaceProper(other, g, detail::TreeOf(other));
            asked = true;
        }
        RayHit hit;
        hit.Face = g;
        hit.Position = {float(a.x + t * d.x), float(a.Y + t * d.Y), float(a.Z + t * d.Z)};
        hit.Distance = float(t);
        hit.Side = 1;
        hit.FaceProper = proper;
        hits.push_back(hit);
    }
}

// A box holding every face of the other operand that a ray along an edge of
// the face, or that edge's box, can reach: the face's box widened by more
// than the ray runs past the edge's end.
detail::Bounds EdgesReach(const IndexedMesh& mesh, const IndexedFace& face) {
    detail::Bounds box;
    for (int32_t p : face.PointList) box.Take(PointAt(mesh, p));
    for (int a = 0; a < 3; ++a) {
        const double slack = 0.002 + 1e-6 * (std::fabs(box.lo[a]) + std::fabs(box.hi[a]));
        box.lo[a] -= slack;
        box.hi[a] += slack;
    }
    return box;
}

// An edge as the cut looks along it: its ends, its length l, the unit
// direction of its ray, the segment the ray's faces are looked for along,
// and the box of the faces the look reads (those in the edge's plane among
// them). The other operand's faces whose bounds miss the box, or both miss
// the segment and lie out of the edge's plane, cannot change the look's
// answer.
struct EdgeLine {
    ZGXVector a, b, direction;
    float l;
    detail::Segment segment;
    detail::Bounds box;
};

EdgeLine LineOf(IndexedMesh& mesh, int32_t face, int32_t edge) {
    std::array<int32_t, 2> ends{};
    modZTRMesh::GetFaceEdge(FaceAt(mesh, face), edge, ends);
    const ZGXVector a = PointAt(mesh, ends[0]), b = PointAt(mesh, ends[1]);
    const float l = Length(meshedit::Sub(b, a));
    const ZGXVector direction = Unit(meshedit::Sub(b, a));
    const float reach = l + 0.0002f;
    EdgeLine line{a, b, direction, l, detail::Segment(a, Unit(direction), double(reach) + 1e-3),
                  {}};
    line.box = line.segment.Box();
    line.box.Take(a);
    line.box.Take(b);
    return line;
}

// The cut along one edge. With change false, nothing is changed: the answer
// is false where the cut would only mark the edge, true where it would put
// points into the meshes, and the meshes may be read from several threads
// meanwhile. clear, where given, is set where none of the near faces is in
// the edge's plane or hit by its ray: the answer then rests on faces added
// to other later only.
bool CrossEdge(IndexedMesh& other, IndexedMesh& mesh, int32_t face, int32_t edge,
               const std::vector<int32_t>* nearFace, bool change, bool* clear = nullptr) {
    if (clear) *clear = false;
    const EdgeLine line = LineOf(mesh, face, edge);
    const ZGXVector &a = line.a, &b = line.b;
    const float l = line.l;
    if (!(l >= 0.001f)) {
        if (clear) *clear = true;
        return change && MarkEdge(mesh, face, edge);
    }
    Ray ray;
    ray.Position = a;
    ray.Direction = line.direction;

    // One look in the other operand's tree finds every face the edge's
    // ray or its box can reach; the in-plane and the ray tests below
    // each keep those their own bounds test passes.
    detail::FaceTree* tree = detail::TreeOf(other);
    const float reach = l + 0.0002f;
    const detail::Segment& segment = line.segment;
    // Kept from call to call: the cut makes many of them, each with a few
    // faces only. Taken by reference once, as each look up of a thread's
    // own variable costs a call.
    struct Scratch {
        std::vector<int32_t> near, coplanar;
        std::vector<RayHit> inPlane, hits;
    };
    thread_local Scratch scratch;
    Scratch& kept = scratch;
    auto& near = kept.near;
    auto& coplanar = kept.coplanar;
    auto& inPlane = kept.inPlane;
    auto& hits = kept.hits;
    const detail::Bounds& box = line.box;
    auto gather = [&] {
        if (tree && nearFace) {
            near.clear();
            // The bounds first: they lie side by side, the faces' records
            // far apart.
            for (int32_t g : *nearFace)
                if (tree->BoundsOf(g).Overlaps(box) && !other.FaceList[size_t(g)].Deleted)
                    near.push_back(g);
            nearFace = nullptr;  // stale once other gains faces
        } else if (tree) {
            tree->InBox(other, box, near);
        } else {
            near.resize(other.FaceList.size());
            std::iota(near.begin(), near.end(), 0);
        }
    };
    gather();

    // Faces of the other operand in this face's plane: the start point of
    // an edge bounding this mesh's faces of the plane goes into the one
    // that holds it, and their edges count as crossings, so that coplanar
    // regions are cut along their outlines.
    inPlane.clear();
    {
        const ZGXVector normal = FaceAt(mesh, face).Normal;
        const size_t faces = other.FaceList.size();
        CoplanarFaces(other, normal, a, b, near, tree, coplanar);
        bool bounds = false;
        if (!coplanar.empty()) {
            std::array<int32_t, 2> ends{};
            modZTRMesh::GetFaceEdge(FaceAt(mesh, face), edge, ends);
            bounds = BoundsItsPlane(mesh, ends[0], ends[1], normal);
        }
        for (int32_t g : coplanar)
            if (bounds && IsPointInFace(other.FaceList[size_t(g)], a)) {
                if (!change) return true;
                InsertPointInFace(g, other, a);
                break;
            }
        // Unless the start point went in, the faces in the plane stay.
        if (other.FaceList.size() != faces) {
            gather();
            CoplanarFaces(other, normal, a, b, near, tree, coplanar);
        }
        for (int32_t g : coplanar) InPlaneCrossings(other, g, a, ray.Direction, l, bounds, inPlane);
    }

    if (tree) std::erase_if(near, [&](int32_t g) { return !segment.Meets(tree->BoundsOf(g)); });
    CastRayAmong(other, ray, false, near, hits, reach, true);
    // The box test that may leave no hit is of other's box, which the cut
    // does not change.
    if (clear) *clear = coplanar.empty() && hits.empty();
    // An end already on the other surface is a point of the cut. A
    // line from it meets the planes of the faces there only at that
    // point, so a ray hit on one of them further on is rounding: the
    // end lies up to 0.001 off this edge's line (it was put on the
    // edge nearest it) and the ray grazes those faces beside it.
    // The point hash is asked only where a hit's face has a corner in the
    // same place as the end: else no corner is the point it finds.
    auto onSurface = [&](const ZGXVector& end) {
        for (const RayHit& hit : hits)
            for (int32_t c : FaceAt(other, hit.Face).PointList)
                if (ZintraSG::PointCells::SamePlace(PointAt(other, c), end))
                    return other.PointHash.Find(end, other.PointList);
        return int32_t(-1);
    };
    const int32_t atA = onSurface(a), atB = onSurface(b);
    if (atA >= 0 || atB >= 0)
        std::erase_if(hits, [&](const RayHit& hit) {
            const auto& corners = FaceAt(other, hit.Face).PointList;
            return std::any_of(corners.begin(), corners.end(),
                               [&](int32_t c) { return c == atA || c == atB; });
        });
    // Whether a ray hit's face is proper is asked for the chosen hit only,
    // or for all of them where they are sorted in among the others.
    auto askProper = [&](RayHit& hit) { hit.FaceProper = IsMeshFaceProper(other, hit.Face, tree); };
    if (!inPlane.empty()) {
        for (RayHit& hit : hits) askProper(hit);
        hits.insert(hits.end(), inPlane.begin(), inPlane.end());
        std::stable_sort(hits.begin(), hits.end(),
                         [](const RayHit& x, const RayHit& y) { return x.Distance < y.Distance; });
    }
    size_t chosen = hits.size();
    for (size_t i = 0; i < hits.size(); ++i)
        if (hits[i].Distance >= 0.0001f && hits[i].Distance <= l + 0.00005f) {
            chosen = i;
            break;
        }
    if (chosen == hits.size()) return change && MarkEdge(mesh, face, edge);
    bool lastCrossing = true;
    for (size_t i = chosen + 1; i < hits.size(); ++i)
        if (hits[i].Distance <= l + 0.00005f &&
            !modVector::VectorEquals(hits[i].Position, hits[chosen].Position))
            lastCrossing = false;
    if (inPlane.empty()) askProper(hits[chosen]);
    // The properness test works in single precision: a small face far from
    // the origin can fail it though it is sound. Left without its crossing,
    // the cut would have a gap there, and the classification would go face
    // by face over everything the gap joins.
    if (!hits[chosen].FaceProper &&
        !TakesCrossingWellInside(other.PointList, FaceAt(other, hits[chosen].Face),
                                 hits[chosen].Position))
        return change && MarkEdge(mesh, face, edge);
    if (!change) return true;
    InsertPointInFace(hits[chosen].Face, other, hits[chosen].Position);
    return InsertPointOnEdge(face, mesh, edge, hits[chosen].Position, lastCrossing);
}

// The faces of a in the box, given near: those found in it when a had
// from faces. Its faces since deleted go, and those appended since are
// looked for among the tree's newer parts only.
void KeepNear(const IndexedMesh& a, detail::FaceTree& tree, const detail::Bounds& box, size_t from,
              std::vector<int32_t>& near) {
    std::erase_if(near, [&](int32_t g) { return a.FaceList[size_t(g)].Deleted != 0; });
    tree.AppendInBoxFrom(a, box, from, near);
}

// The pass's looks along edges worked out ahead, on several threads,
// against a as it is when the pass starts: for each face of b, which of its
// edges the cut would put points in at (the rest it would only mark). A
// face's answers hold until a changes within its edges' reach; a's changes
// are appended faces that cover whatever they replace, so the faces of b
// near those are the ones whose answers are dropped.
class LookAhead {
    // Faces of b to look at from which the look is spread over threads;
    // fewer are left to the pass, as a look on one thread would only come
    // before the same work.
    static constexpr size_t kLookFrom = 64;
    // Faces to look at are handed to the threads in runs of this many: they
    // lie together along the other operand, so longer runs leave a few
    // threads with most of them.
    static constexpr size_t kLookRun = 4;
    // Faces of b still to come up to which a change of a is checked against
    // each of them rather than through b's tree.
    static constexpr size_t kGoOverUpTo = 256;

public:
    LookAhead(IndexedMesh& a, IndexedMesh& b, int32_t first, int32_t last)
        : a_(a), b_(b), looked_(a.FaceList.size()) {
        detail::FaceTree* tree = detail::TreeOf(a);
        tree_ = detail::TreeOf(b);
        // Against a small a each look is quick: one edge after another then.
        // Against a large one it walks a's tree and casts rays: worth
        // spreading from a few faces of b on, when there are threads to
        // spread it over: on one, the look only comes before the same work.
        if (!tree || !tree_ || last + 1 - first < int32_t(kLookFrom) ||
            a.FaceList.size() < detail::kParallelFrom || detail::Workers() < 2)
            return;
        // A face whose edges are all done is passed over, as the pass does.
        std::vector<int32_t>& todo = todo_;
        for (int32_t f = first; f <= last; ++f) {
            const IndexedFace& face = b.FaceList[size_t(f)];
            if (face.Deleted || face.Status == 2 || face.PointList.size() > 32) continue;
            if (face.EdgeMarkList.size() >= face.PointList.size() &&
                std::all_of(face.EdgeMarkList.begin(), face.EdgeMarkList.end(),
                            [](auto mark) { return mark == 1; }))
                continue;
            todo.push_back(f);
        }
        if (todo.size() < kLookFrom) return;
        // a for the look, b for the questions after each cut; both at once.
        detail::BothAtOnce(
            tree != tree_, [&] { tree->Prepare(a); }, [&] { tree_->Prepare(b); });
        changes_.assign(size_t(last + 1), 0);
        clear_.assign(size_t(last + 1), 0);
        holds_.assign(size_t(last + 1), 0);
        near_.resize(todo.size());
        found_.assign(todo.size(), 0);
        reach_.resize(todo.size());
        auto look = [&](size_t i) {
            const auto f = size_t(todo[i]);
            const IndexedFace& face = b.FaceList[f];
            thread_local std::vector<int32_t> nearScratch;
            std::vector<int32_t>& near = nearScratch;
            uint32_t changes = 0, clear = 0;
            try {
                reach_[i] = EdgesReach(b, face);
                tree->InBox(a, reach_[i], near);
                near_[i].assign(near.begin(), near.end());
                found_[i] = 1;
                // With none of a's faces near, all the edges' answers rest
                // on faces added later.
                if (near.empty()) clear = ~0u;
                for (int32_t e = 0; e < int32_t(face.PointList.size()) && !near.empty(); ++e) {
                    bool nothing = false;
                    if (face.EdgeMarkList.at(size_t(e)) != 1 &&
                        CrossEdge(a, b, int32_t(f), e, &near, false, &nothing))
                        changes |= 1u << e;
                    if (nothing) clear |= 1u << e;
                }
            } catch (...) {
                return;  // the pass itself meets it again
            }
            changes_[f] = changes;
            clear_[f] = clear;
            holds_[f] = 1;
        };
        detail::ForEachIndex(todo.size(), look, true, kLookFrom, kLookRun);
        deleted_.mesh = &a;
        noting = &deleted_;
    }
    ~LookAhead() {
        if (noting == &deleted_) noting = nullptr;
    }
    LookAhead(const LookAhead&) = delete;
    LookAhead& operator=(const LookAhead&) = delete;

    // Whether the face's answers hold; if so, whether the cut changes the
    // meshes at the edge.
    bool Holds(int32_t f) const { return size_t(f) < holds_.size() && holds_[size_t(f)]; }
    bool Changes(int32_t f, int32_t e) const { return (changes_[size_t(f)] >> e) & 1; }
    // Whether the look found none of a's faces of then in the edge's plane
    // or on its ray; faces are never changed, only deleted, so this stays
    // true after the face's answers are dropped: the edge is asked again
    // against a's faces added since alone, which are the tail of the face's
    // near list from First() on.
    bool Clear(int32_t f, int32_t e) const {
        return size_t(f) < clear_.size() && ((clear_[size_t(f)] >> e) & 1);
    }
    size_t First() const { return looked_; }

    // The faces of a within reach of the face's edges (the box), from those
    // the look found; false where it found none.
    // Asked once for each face: its list is handed over.
    bool Near(int32_t f, detail::FaceTree& tree, const detail::Bounds& box,
              std::vector<int32_t>& near) {
        const auto at = std::lower_bound(todo_.begin(), todo_.end(), f);
        if (at == todo_.end() || *at != f) return false;
        const auto i = size_t(at - todo_.begin());
        if (i >= found_.size() || !found_[i]) return false;
        found_[i] = 0;
        near.swap(near_[i]);
        KeepNear(a_, tree, box, looked_, near);
        return true;
    }

    // After a cut that may have added faces to a from faceCount on, and
    // deleted those they replace, while the pass is at b's face at.
    void Changed(size_t faceCount, int32_t at) {
        if (holds_.empty() || a_.FaceList.size() == faceCount) {
            deleted_.faces.clear();
            return;
        }
        changed_.clear();
        for (size_t g = faceCount; g < a_.FaceList.size(); ++g) changed_.push_back(int32_t(g));
        changed_.insert(changed_.end(), deleted_.faces.begin(), deleted_.faces.end());
        deleted_.faces.clear();
        detail::Bounds box;
        boxes_.clear();
        for (int32_t g : changed_) {
            detail::Bounds& own = boxes_.emplace_back();
            for (int32_t p : a_.FaceList[size_t(g)].PointList)
                if (p >= 0 && size_t(p) < a_.PointList.size()) own.Take(a_.PointList[size_t(p)]);
            Widen(own);
            box.Take(own);
        }
        // The faces the pass has left behind are not asked again: a few
        // left are gone over one by one, more are looked for in b's tree.
        const auto left = size_t(todo_.end() - std::lower_bound(todo_.begin(), todo_.end(), at));
        if (left <= kGoOverUpTo) {
            for (size_t i = todo_.size() - left; i < todo_.size(); ++i) {
                const int32_t f = todo_[i];
                if (holds_[size_t(f)] && reach_[i].Overlaps(box) && Reaches(f))
                    holds_[size_t(f)] = 0;
            }
            return;
        }
        tree_->InBoxAsPrepared(b_, box, dropped_);
        for (int32_t f : dropped_)
            if (size_t(f) < holds_.size() && holds_[size_t(f)] && Reaches(f)) holds_[size_t(f)] = 0;
    }

private:
    // Wider than the reach of the edges, the faces' bounds and the points'
    // tolerance together.
    static void Widen(detail::Bounds& box) {
        for (int k = 0; k < 3; ++k) {
            const double slack = 0.005 + 1e-5 * (std::fabs(box.lo[k]) + std::fabs(box.hi[k]));
            box.lo[k] -= slack;
            box.hi[k] += slack;
        }
    }

    // Whether a face of a just changed may change the answer of an edge of
    // b's face f still to be asked: its bounds reach the edge's box, and it
    // lies in the edge's plane or its bounds meet the edge's segment.
    // Thin pieces of a large face have boxes spanning much of it, which
    // reach many faces of b whose edges run nowhere near them.
    bool Reaches(int32_t f) {
        const IndexedFace& face = b_.FaceList[size_t(f)];
        if (face.Deleted) return false;
        for (int32_t e = 0; e < int32_t(face.PointList.size()); ++e) {
            if (face.EdgeMarkList.at(size_t(e)) == 1) continue;
            const EdgeLine line = LineOf(b_, f, e);
            // A short edge is only marked, whatever a holds.
            if (!(line.l >= 0.001f)) continue;
            for (size_t i = 0; i < changed_.size(); ++i) {
                const detail::Bounds& bounds = boxes_[i];
                if (!bounds.Overlaps(line.box)) continue;
                const ZGXVector& normal = a_.FaceList[size_t(changed_[i])].Normal;
                if (!(std::fabs(Dot(normal, face.Normal)) < 0.9999) || line.segment.Meets(bounds))
                    return true;
            }
        }
        return false;
    }

    IndexedMesh& a_;
    IndexedMesh& b_;
    detail::FaceTree* tree_ = nullptr;
    // a's faces when the look was made.
    size_t looked_;
    std::vector<uint32_t> changes_, clear_;
    std::vector<char> holds_;
    // Each looked at face's near faces of a, where found_, in todo_'s order.
    std::vector<std::vector<int32_t>> near_;
    std::vector<char> found_;
    std::vector<int32_t> dropped_;
    // The faces looked at (ascending), and the reach of each one's edges.
    std::vector<int32_t> todo_;
    std::vector<detail::Bounds> reach_;
    // The faces of a the last cut added or deleted, and their boxes.
    DeletedFaces deleted_;
    std::vector<int32_t> changed_;
    std::vector<detail::Bounds> boxes_;
};

}  // namespace

void SplitPass(IndexedMesh& a, IndexedMesh& b) {
    size_t from = 0;
    SplitPass(a, b, from);
}

void SplitPass(IndexedMesh& a, IndexedMesh& b, size_t& from) {
    util::Trapped(kSource, [&] {
        detail::FaceTree* tree = detail::TreeOf(a);
        const auto last = int32_t(b.FaceList.size()) - 1;
        const auto first = int32_t(std::min(from, b.FaceList.size()));
        LookAhead ahead(a, b, first, last);
        // The faces of a near each face of b, looked for once for all its
        // edges, and again when a gains faces.
        std::vector<int32_t> near, added;
        size_t nearOf = 0;
        for (int32_t f = first; f <= last; ++f) {
            if (b.FaceList[size_t(f)].Deleted || b.FaceList[size_t(f)].Status == 2) continue;
            bool looked = false;
            for (int32_t e = 0; e < int32_t(b.FaceList[size_t(f)].PointList.size()); ++e) {
                if (b.FaceList[size_t(f)].EdgeMarkList.at(size_t(e)) == 1) continue;
                if (ahead.Holds(f) && !ahead.Changes(f, e)) {
                    MarkEdge(b, f, e);
                    continue;
                }
                if (tree && (!looked || a.FaceList.size() != nearOf)) {
                    const detail::Bounds reach = EdgesReach(b, b.FaceList[size_t(f)]);
                    if (looked)
                        KeepNear(a, *tree, reach, nearOf, near);
                    else if (!ahead.Near(f, *tree, reach, near))
                        tree->InBox(a, reach, near);
                    nearOf = a.FaceList.size();
                    looked = true;
                }
                // Nothing of a within reach: no edge of the face can cross it.
                if (tree && near.empty()) {
                    MarkEdge(b, f, e);
                    continue;
                }
                const size_t faces = a.FaceList.size();
                // Against the faces added since the look alone where that
                // gives the same answer: the near list is ascending, and the
                // look's faces gave nothing.
                const std::vector<int32_t>* among = tree ? &near : nullptr;
                if (tree && ahead.Clear(f, e)) {
                    added.assign(std::lower_bound(near.begin(), near.end(), int32_t(ahead.First())),
                                 near.end());
                    if (added.empty()) {
                        MarkEdge(b, f, e);
                        continue;
                    }
                    among = &added;
                }
                const bool split = SplitAtEdgeCrossing(a, b, f, e, among);
                ahead.Changed(faces, f);
                if (split) break;
            }
        }
        from = size_t(last + 1);
    });
}

bool SplitAtEdgeCrossing(IndexedMesh& other, IndexedMesh& mesh, int32_t face, int32_t edge) {
    return SplitAtEdgeCrossing(other, mesh, face, edge, nullptr);
}

bool SplitAtEdgeCrossing(IndexedMesh& other, IndexedMesh& mesh, int32_t face, int32_t edge,
                         const std::vector<int32_t>* nearFace) {
    return util::Trapped(kSource,
                         [&] { return CrossEdge(other, mesh, face, edge, nearFace, true); });
}

bool InsertPointInFace(int32_t face, IndexedMesh& mesh, const ZGXVector& point) {
    return util::Trapped(kSource, [&] {
        const int32_t before = mesh.PointListCount;
        const int32_t s = IndexOf(mesh, point);
        if (s < before) return false;
        const IndexedFace& f = FaceAt(mesh, face);
        // The straight-line test allows a few degrees, so in a long thin
        // face a point well inside can pass for one on an edge, or a point
        // on one edge for one on another: the edge nearest the point
        // carries it, and only when the point lies within 0.001 of it.
        std::array<int32_t, 2> ends{};
        int32_t carrier = -1;
        double nearest = 0;
        for (int32_t k = 0; k < int32_t(f.PointList.size()); ++k) {
            std::array<int32_t, 2> e{};
            modZTRMesh::GetFaceEdge(f, k, e);
            const ZGXVector &a = PointAt(mesh, e[0]), &b = PointAt(mesh, e[1]);
            if (!IsStraightCorner({a, point, b})) continue;
            const ZGXVector ab = meshedit::Sub(b, a);
            const ZGXVector off = Cross(meshedit::Sub(point, a), ab);
            const double distance = std::sqrt(Dot(off, off) / std::max(Dot(ab, ab), 1e-30));
            if (distance > 0.001) continue;
            if (carrier < 0 || distance < nearest) {
                carrier = k;
                nearest = distance;
                ends = e;
            }
        }
        if (carrier < 0) {
            SplitFaceAroundPoint(face, mesh, s);
            return true;
        }
        SplitFaceAtEdgePoint(face, mesh, carrier, s, true, false);
        int32_t across = -1, position = -1;
        if (modZTRMesh::FindOppositeEdge(mesh, ends, across, position))
            SplitFaceAtEdgePoint(across, mesh, position, s, true, false);
        return true;
    });
}

bool InsertPointOnEdge(int32_t face, IndexedMesh& mesh, int32_t edge, const ZGXVector& point,
                       bool lastCrossing) {
    return util::Trapped(kSource, [&] {
        std::array<int32_t, 2> ends{};
        modZTRMesh::GetFaceEdge(FaceAt(mesh, face), edge, ends);
        int32_t before = mesh.PointListCount;
        int32_t s = IndexOf(mesh, point);
        if (s == ends[0] || s == ends[1]) return MarkEdge(mesh, face, edge);
        if (s < before) {
            // The crossing is some other point of the mesh: it moves along
            // the edge towards its end in steps of 0.001 to a free place.
            const ZGXVector e0 = PointAt(mesh, ends[0]), e1 = PointAt(mesh, ends[1]);
            const float d = Length(meshedit::Sub(e1, point));
            if (!std::isfinite(d) || d > 1e6f) return MarkEdge(mesh, face, edge);
            ZGXVector step = Unit(meshedit::Sub(e1, e0));
            step = {step.x / 1000, step.Y / 1000, step.Z / 1000};
            const auto n = int32_t(std::nearbyint(double(d) * 1000)) - 1;
            if (n <= 0) return MarkEdge(mesh, face, edge);
            ZGXVector p = point;
            for (int32_t attempt = 1;; ++attempt) {
                p = meshedit::Add(p, step);
                before = mesh.PointListCount;
                s = IndexOf(mesh, p);
                if (s == ends[0] || s == ends[1]) return MarkEdge(mesh, face, edge);
                if (s >= before) break;
                if (attempt == n + 1) return MarkEdge(mesh, face, edge);
            }
        }
        SplitFaceAtEdgePoint(face, mesh, edge, s, true, lastCrossing);
        int32_t across = -1, position = -1;
        if (modZTRMesh::FindOppositeEdge(mesh, ends, across, position))
            SplitFaceAtEdgePoint(across, mesh, position, s, true, true);
        return true;
    });
}

void SplitFaceAroundPoint(int32_t face, IndexedMesh& mesh, int32_t point) {
    util::Trapped(kSource, [&] {
        // The pieces are made before the face list changes.
        const IndexedFace& f = FaceAt(mesh, face);
        const size_t n = f.PointList.size();
        Pieces pieces;
        for (size_t i = 0; i < n; ++i)
            AddTriangle(pieces, mesh, f, f.PointList[i], f.PointList[(i + 1) % n], point,
                        f.EdgeMarkList.at(i), 1, 0);
        ReplaceByPieces(mesh, face, pieces);
    });
}

void SplitFaceAtEdgePoint(int32_t face, IndexedMesh& mesh, int32_t edge, int32_t point,
                          bool markSpokes, bool markFarHalf) {
    util::Trapped(kSource, [&] {
        const IndexedFace& f = FaceAt(mesh, face);
        const auto n = int32_t(f.PointList.size());
        if (edge < 0 || edge >= n) com::Raise(com::err::SubscriptOutOfRange, kSource);
        const int32_t after = edge + 1 == n ? 0 : edge + 1;
        Pieces pieces;
        for (int32_t i = 0; i < n; ++i) {
            if (i == edge) continue;
            AddTriangle(pieces, mesh, f, f.PointList[size_t(i)], f.PointList[size_t((i + 1) % n)],
                        point, f.EdgeMarkList.at(size_t(i)), markSpokes ? 1 : 0,
                        markSpokes && markFarHalf && i == after ? 1 : 0);
        }
        ReplaceByPieces(mesh, face, pieces);
    });
}

}  // namespace modCSG
