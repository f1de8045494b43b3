#include "plugmesh/modZTRMeshDetessellate.h"

#include <meshedit/ModConvexity.h>
#include <meshedit/modColinear.h>
#include <meshedit/modFace.h>

#include <algorithm>
#include <cmath>
#include <span>

namespace modZTRMeshDetessellate {

using modZTRMesh::IndexedFace;

namespace {

const std::string kSource = "modZTRMesh";

// Each join deletes two faces for the one it appends: room for as many as
// are live holds every join after. With spread the faces move to it on
// several threads.
void RoomForJoins(IndexedMesh& mesh, const Spread& spread = {}) {
    auto& faces = mesh.FaceList;
    const size_t room =
        faces.size() + size_t(std::count_if(faces.begin(), faces.end(),
                                            [](const IndexedFace& f) { return !f.Deleted; }));
    if (!spread) return faces.reserve(room);
    modZTRMesh::FaceVector moved;
    moved.reserve(room);
    moved.resize(faces.size());
    spread(faces.size(), [&](size_t i) { moved[i] = std::move(faces[i]); });
    faces.swap(moved);
}

// Which faces of a range are deleted, kept apart from the faces: a walk over
// many faces reads it without touching theirs, which other threads wrote.
struct DeletedFaces {
    size_t from = 0;
    std::vector<char> deleted;
    bool Holds(size_t f) const { return f >= from && f - from < deleted.size(); }
    void Mark(int32_t f) {
        if (Holds(size_t(f))) deleted[size_t(f) - from] = 1;
    }
};

// noted, when given, learns of the two faces deleted.
void AddJoined(IndexedMesh& mesh, int32_t a, int32_t b, const std::vector<int32_t>& points,
               DeletedFaces* noted = nullptr) {
    // Taken only when the list is full: the room it was given often holds
    // the joins.
    if (mesh.FaceList.size() == mesh.FaceList.capacity()) RoomForJoins(mesh);
    const int32_t color = mesh.FaceList[size_t(a)].Color;
    const int32_t status = mesh.FaceList[size_t(a)].Status;
    modZTRMesh::DeleteFace(mesh, a);
    modZTRMesh::DeleteFace(mesh, b);
    if (noted) {
        noted->Mark(a);
        noted->Mark(b);
    }
    modZTRMesh::AddFaceOf(mesh, points, color, status);
}

// list without the entries whose index is s, into out.
template <class T>
const std::vector<T>& Without(const std::vector<T>& list, const std::vector<int32_t>& indexes,
                              int32_t s, std::vector<T>& out) {
    out.clear();
    for (size_t i = 0; i < list.size(); ++i)
        if (indexes[i] != s) out.push_back(list[i]);
    return out;
}

// The corner at b bends by more than any rounding of the straight-line test
// can hide (its cosine above -0.999, where the test asks for -0.9999), with
// lengths single precision normalises without under- or overflow. Most
// corners are plainly bent; only the rest need the test itself.
bool PlainlyBent(const meshedit::ZGXVector& a, const meshedit::ZGXVector& b,
                 const meshedit::ZGXVector& c) {
    const meshedit::ZGXVector u = meshedit::Sub(a, b), v = meshedit::Sub(c, b);
    const double uu = double(u.x) * u.x + double(u.Y) * u.Y + double(u.Z) * u.Z;
    const double vv = double(v.x) * v.x + double(v.Y) * v.Y + double(v.Z) * v.Z;
    if (!(uu > 1e-24 && uu < 1e30 && vv > 1e-24 && vv < 1e30)) return false;
    const double uv = double(u.x) * v.x + double(u.Y) * v.Y + double(u.Z) * v.Z;
    // At most a right angle: its cosine is not negative, whatever the lengths.
    if (uv >= 0) return true;
    // The squared cosine against the bound's square first: a root and a
    // division cost more than all the sums. Its rounding lies far inside
    // the margin, so only a corner at the bound itself needs the cosine.
    constexpr double kBound = -0.999, kMargin = 1e-9;
    const double cos2 = uv * uv, bound2 = kBound * kBound * (uu * vv);
    if (cos2 < bound2 * (1 - kMargin)) return true;
    if (cos2 > bound2 * (1 + kMargin)) return false;
    return uv / std::sqrt(uu * vv) > kBound;
}

// Two corners whose turning normals differ by more than twice the tolerance
// in a coordinate cannot both lie within it of the polygon's normal, so the
// polygon fails the convexity test whatever that normal is; an angle whose
// cosine is below 1 - 1.5 limit^2 between them makes sure of that. Only
// corners whose normal single precision finds to 1e-4 (bent by more than
// half a degree, lengths in range) take part; the rest are left to the test.
// With fromAnyStart, only when every start of the outline gives that
// answer: the angle compared with the first corner's is twice as wide, so
// two corners lie apart by more than the plain angle whichever comes first.
bool PlainlyNotConvex(std::span<const meshedit::ZGXVector> points, float tolerance,
                      bool fromAnyStart = false) {
    const size_t n = points.size();
    if (n < 3) return false;
    const double limit = 2 * double(tolerance) + 2e-4;
    const double plain = 1 - 1.5 * limit * limit;
    // The cosine of twice the angle, a little under it against rounding.
    const double k = fromAnyStart ? 2 * plain * plain - 1 - 1e-9 : plain;
    double first[3] = {}, firstSquared = 0;
    for (size_t i = 0; i < n; ++i) {
        // Wrapped by a test: a division a corner costs more than its sums.
        const meshedit::ZGXVector a = meshedit::Sub(points[i], points[i == 0 ? n - 1 : i - 1]);
        const meshedit::ZGXVector b = meshedit::Sub(points[i + 1 == n ? 0 : i + 1], points[i]);
        const double aa = double(a.x) * a.x + double(a.Y) * a.Y + double(a.Z) * a.Z;
        const double bb = double(b.x) * b.x + double(b.Y) * b.Y + double(b.Z) * b.Z;
        if (!(aa > 1e-12 && aa < 1e12 && bb > 1e-12 && bb < 1e12)) continue;
        const double t[3] = {double(a.Y) * b.Z - double(a.Z) * b.Y,
                             double(a.Z) * b.x - double(a.x) * b.Z,
                             double(a.x) * b.Y - double(a.Y) * b.x};
        const double tt = t[0] * t[0] + t[1] * t[1] + t[2] * t[2];
        if (!(tt > 1e-4 * aa * bb)) continue;
        if (firstSquared == 0) {
            std::copy(t, t + 3, first);
            firstSquared = tt;
            continue;
        }
        const double d = first[0] * t[0] + first[1] * t[1] + first[2] * t[2];
        if (d <= 0 || d * d < k * k * firstSquared * tt) return true;
    }
    return false;
}

bool Convex(meshedit::SceneGraph& sceneGraph, std::span<const meshedit::ZGXVector> points,
            bool loose) {
    return !PlainlyNotConvex(points, loose ? 0.01f : 0.001f) &&
           ModConvexity::IsPolygonConvex(sceneGraph, points, loose);
}

}  // namespace

namespace {

// An outline of two small faces joined, kept on the stack.
using SmallOutline = boost::container::small_vector<int32_t, 8>;

// BuildJoinedPolygon's point indexes alone: a join decided already needs
// no positions.
template <class List>
void JoinedOutline(const IndexedMesh& Mesh, int32_t FaceA, int32_t CornerA, int32_t FaceB,
                   int32_t CornerB, List& PointIndexes) {
    const IndexedFace& a = Mesh.FaceList.at(size_t(FaceA));
    const IndexedFace& b = Mesh.FaceList.at(size_t(FaceB));
    const auto na = int32_t(a.PointList.size()), nb = int32_t(b.PointList.size());
    const int32_t fromA = std::max(na - 1, 0), fromB = std::max(nb - 1, 0);
    // Sized once and written in place: most joins tried are given up.
    PointIndexes.resize(size_t(fromA + fromB));
    int32_t* out = PointIndexes.data();
    // Round each face from the corner after the shared edge, wrapping by a
    // test: a division costs more than the rest of the copy, and the corner
    // given is nearly always one of the face's own.
    auto take = [&out](const IndexedFace& face, int32_t n, int32_t corner, int32_t count) {
        if (count <= 0) return;
        const int32_t after = corner >= -1 && corner + 1 < n ? corner + 1 : (corner + 1) % n;
        for (int32_t k = 0, i = after; k < count; ++k, i = i + 1 == n ? 0 : i + 1)
            *out++ = face.PointList[size_t(i)];
    };
    take(a, na, CornerA, fromA);
    take(b, nb, CornerB, fromB);
}

}  // namespace

void BuildJoinedPolygon(const IndexedMesh& Mesh, int32_t FaceA, int32_t CornerA, int32_t FaceB,
                        int32_t CornerB, std::vector<meshedit::ZGXVector>& Positions,
                        std::vector<int32_t>& PointIndexes) {
    JoinedOutline(Mesh, FaceA, CornerA, FaceB, CornerB, PointIndexes);
    Positions.resize(PointIndexes.size());
    for (size_t i = 0; i < PointIndexes.size(); ++i)
        Positions[i] = Mesh.PointList.at(size_t(PointIndexes[i]));
}

namespace {

// Whether two faces joined across an edge make a polygon the loose test
// finds convex; indexes holds the joined outline after.
bool JoinsLoosely(meshedit::SceneGraph& sceneGraph, const IndexedMesh& Mesh, int32_t FaceA,
                  int32_t CornerA, int32_t FaceB, int32_t CornerB, std::vector<int32_t>& indexes) {
    JoinedOutline(Mesh, FaceA, CornerA, FaceB, CornerB, indexes);
    // On the stack: most outlines tried are of two triangles.
    boost::container::small_vector<meshedit::ZGXVector, 8> positions(indexes.size());
    for (size_t i = 0; i < indexes.size(); ++i)
        positions[i] = Mesh.PointList.at(size_t(indexes[i]));
    // The quad of two triangles: most are convex, which the plain test
    // cannot refuse, so it would only add its own sums to the test's.
    if (positions.size() <= 4)
        return ModConvexity::IsPolygonConvex(sceneGraph, {positions.data(), positions.size()},
                                             true);
    return Convex(sceneGraph, {positions.data(), positions.size()}, true);
}

// The corner of face f whose edge face f + 1 holds the other way, where
// the two join into a polygon the loose test finds convex (d: the corner
// of f + 1), or -1. It depends on the two faces only: while both are live
// neither changes, and no other face can take the edge between them.
int32_t CornerJoiningNext(meshedit::SceneGraph& sceneGraph, const IndexedMesh& Mesh, int32_t f,
                          int32_t& d, std::vector<int32_t>& indexes) {
    const IndexedFace& face = Mesh.FaceList[size_t(f)];
    for (int32_t c = 0; c < int32_t(face.PointList.size()); ++c) {
        std::array<int32_t, 2> edge{};
        modZTRMesh::GetFaceEdge(face, c, edge);
        int32_t g = 0;
        if (!modZTRMesh::FindOppositeEdge(Mesh, edge, g, d) || g != f + 1) continue;
        if (JoinsLoosely(sceneGraph, Mesh, f, c, g, d, indexes)) return c;
    }
    return -1;
}

// A run of faces shorter than this is looked at in turn: deciding ahead
// also decides for faces an earlier join then deletes.
constexpr size_t kPlanFaces = 1024;
// A decision ahead that raised: the face's turn decides, and raises.
constexpr int32_t kAtItsTurn = -2;
// Not decided ahead: the face before it joins it, so its turn seldom comes;
// when it does, the turn decides.
constexpr int32_t kNotPlanned = -3;
// Faces planned in turn by one step.
constexpr size_t kPlanRun = 32;

// The pairs pass's decision for face f, made ahead.
struct Planned {
    int32_t corner = -1;  // of f, where it joins f + 1; -1: no join, kAtItsTurn or kNotPlanned
    int32_t next = 0;     // the corner of f + 1 across it
    // Both faces hold all their own edges, at points of the mesh: deleting
    // them and adding the joined face then repoints their outer edges to
    // it and frees the shared one, and no check of the add refuses it.
    bool plain = false;
};

bool CornersInMesh(const IndexedMesh& mesh, const IndexedFace& face) {
    return std::all_of(face.PointList.begin(), face.PointList.end(),
                       [&](int32_t p) { return p >= 0 && size_t(p) < mesh.PointList.size(); });
}

bool Plain(const IndexedMesh& mesh, int32_t f) {
    return modZTRMesh::HoldsItsEdges(mesh, f) && modZTRMesh::HoldsItsEdges(mesh, f + 1) &&
           CornersInMesh(mesh, mesh.FaceList[size_t(f)]) &&
           CornersInMesh(mesh, mesh.FaceList[size_t(f + 1)]);
}

// Plain joins of f and f + 1 (at corners c and d), in the pass's order:
// what AddJoined would make of each in turn. The joins share no face and no
// edge, so each join's faces are marked deleted and its joined face set up
// and given its edges through spread; the shared edges are freed after.
void ApplyPlainJoins(IndexedMesh& mesh, const std::vector<std::array<int32_t, 3>>& joins,
                     const Spread& spread) {
    const size_t from = mesh.FaceList.size();
    // Each step notes its shared edge: the faces it lies in are far apart in
    // memory and were last seen by another thread.
    std::vector<std::array<int32_t, 2>> shared(joins.size());
    // Each joined face built where it lies by the step that sets it up:
    // built first in one go, its memory would be written twice.
    modZTRMesh::GrowInPlace(mesh.FaceList, joins.size(), spread, [&](size_t k, IndexedFace& face) {
        const auto [f, c, d] = joins[k];
        IndexedFace& a = mesh.FaceList[size_t(f)];
        a.Deleted = -1;
        mesh.FaceList[size_t(f) + 1].Deleted = -1;
        shared[k] = {a.PointList[size_t(c)], a.PointList[size_t(c + 1) % a.PointList.size()]};
        SmallOutline outline;
        JoinedOutline(mesh, f, c, f + 1, d, outline);
        modZTRMesh::SetUpFace(mesh, face, {outline.data(), outline.size()}, a.Color, a.Status);
        const size_t n = outline.size();
        for (size_t i = 0; i < n; ++i)
            mesh.EdgeIndex.Repoint(outline[i], outline[i + 1 == n ? 0 : i + 1],
                                   {int32_t(from + k), int32_t(i)});
    });
    for (size_t k = 0; k < joins.size(); ++k) {
        const auto [p, q] = shared[k];
        mesh.EdgeIndex.Erase(p, q, joins[k][0]);
        mesh.EdgeIndex.Erase(q, p, joins[k][0] + 1);
    }
}

}  // namespace

bool JoinAdjacentFaces(meshedit::SceneGraph& sceneGraph, IndexedMesh& Mesh, int32_t FaceA,
                       int32_t CornerA, int32_t FaceB, int32_t CornerB) {
    thread_local std::vector<int32_t> indexes;
    if (!JoinsLoosely(sceneGraph, Mesh, FaceA, CornerA, FaceB, CornerB, indexes)) return false;
    AddJoined(Mesh, FaceA, FaceB, indexes);
    return true;
}

namespace {

// What the outline of two faces joined across an edge asks for: no join,
// the join as it is, or the join without its one straight corner s
// (between p and n), which the faces beyond decide. Only the two faces and
// their points decide it.
enum class Outline { kNo, kJoin, kOneStraight };

// eitherWay: the answer is the one for B joined to A too. Both outlines
// run round the same corners the same way, from another start: each
// corner's straightness is the same, and so is a plain failure of the
// convexity test that holds from every start. The rest of the test may
// depend on the start.
Outline LookAtOutline(meshedit::SceneGraph& sceneGraph, const IndexedMesh& Mesh, int32_t FaceA,
                      int32_t CornerA, int32_t FaceB, int32_t CornerB,
                      std::vector<meshedit::ZGXVector>& positions, std::vector<int32_t>& indexes,
                      int32_t& p, int32_t& s, int32_t& n, bool& eitherWay) {
    BuildJoinedPolygon(Mesh, FaceA, CornerA, FaceB, CornerB, positions, indexes);
    int32_t straight = 0;
    const auto count = int32_t(positions.size());
    // The outline's corners through a plain pointer: each look at the
    // thread's list by name would find it anew.
    const meshedit::ZGXVector* at = positions.data();
    for (int32_t i = 0; i < count && straight <= 1; ++i) {
        if (count >= 3 &&
            PlainlyBent(at[i == 0 ? count - 1 : i - 1], at[i], at[i + 1 == count ? 0 : i + 1]))
            continue;
        std::array<meshedit::ZGXVector, 3> corner{};
        modFace::GetCornerPoints(positions, i, corner);
        if (!modColinear::IsColinear(sceneGraph, corner)) continue;
        ++straight;
        std::array<int32_t, 3> ends{};
        modFace::GetCornerIndices(indexes, i, ends);
        p = ends[0];
        s = ends[1];
        n = ends[2];
    }
    eitherWay = straight > 0 || PlainlyNotConvex(positions, 0.001f, true);
    if (eitherWay) return straight == 1 ? Outline::kOneStraight : Outline::kNo;
    return Convex(sceneGraph, positions, false) ? Outline::kJoin : Outline::kNo;
}

// The answer for a face's corner looked at ahead, and the neighbour it was
// for (-1: none, or the look raised: the corner's turn looks again).
struct Ahead {
    int32_t face = -1;
    Outline outline = Outline::kNo;
};
constexpr int32_t kAheadCorners = 8;

// Whether face a holds its edge at corner c and face b, across it, runs
// back along it at corner d: b's turn then finds a across at d.
bool HeldBoth(const IndexedMesh& mesh, int32_t a, int32_t c, int32_t b, int32_t d) {
    const IndexedFace& face = mesh.FaceList[size_t(a)];
    const IndexedFace& other = mesh.FaceList[size_t(b)];
    std::array<int32_t, 2> edge{}, back{};
    modZTRMesh::GetFaceEdge(face, c, edge);
    if (size_t(d) >= other.PointList.size()) return false;
    modZTRMesh::GetFaceEdge(other, d, back);
    const modZTRMesh::EdgeRef* held = mesh.EdgeIndex.Find(edge[0], edge[1]);
    return back[0] == edge[1] && back[1] == edge[0] && held && held->Face == a && held->Corner == c;
}

// JoinFaces, telling noted of the faces it deletes.
bool JoinFacesNoting(meshedit::SceneGraph& sceneGraph, IndexedMesh& Mesh, int32_t FaceA,
                     int32_t CornerA, int32_t FaceB, int32_t CornerB, DeletedFaces* noted) {
    // Most tries fail: their lists are kept for the next try.
    thread_local std::vector<meshedit::ZGXVector> positions;
    thread_local std::vector<int32_t> indexes;
    int32_t s = -1, p = -1, n = -1;
    bool eitherWay = false;
    const Outline outline = LookAtOutline(sceneGraph, Mesh, FaceA, CornerA, FaceB, CornerB,
                                          positions, indexes, p, s, n, eitherWay);
    if (outline == Outline::kJoin) AddJoined(Mesh, FaceA, FaceB, indexes, noted);
    if (outline != Outline::kOneStraight) return outline == Outline::kJoin;

    int32_t c = 0, cc = 0, d = 0, dc = 0;
    if (!modZTRMesh::FindOppositeEdge(Mesh, {p, s}, c, cc) ||
        !modZTRMesh::FindOppositeEdge(Mesh, {s, n}, d, dc))
        return false;
    const IndexedFace& faceC = Mesh.FaceList[size_t(c)];
    // A face other than these two across p-n: the straight corner cannot go.
    int32_t g = 0, gc = 0;
    if (!faceC.PointList.empty() && modZTRMesh::FindOppositeEdge(Mesh, {p, n}, g, gc) &&
        g != FaceA && g != FaceB)
        return false;
    bool ok = false;
    int32_t j = 0, e = 0;
    for (int32_t k = 0; k < int32_t(faceC.PointList.size()); ++k) {
        std::array<int32_t, 2> edge{};
        modZTRMesh::GetFaceEdge(faceC, k, edge);
        if (modZTRMesh::FindOppositeEdge(Mesh, edge, g, gc) && g == d) {
            ok = true;
            j = k;
            e = gc;
        }
    }
    if (!ok) return false;
    thread_local std::vector<meshedit::ZGXVector> qPositions, without;
    thread_local std::vector<int32_t> qIndexes, joined;
    if (!Convex(sceneGraph, Without(positions, indexes, s, without), false)) return false;
    BuildJoinedPolygon(Mesh, c, j, d, e, qPositions, qIndexes);
    if (!Convex(sceneGraph, Without(qPositions, qIndexes, s, without), false)) return false;
    AddJoined(Mesh, FaceA, FaceB, Without(indexes, indexes, s, joined), noted);
    AddJoined(Mesh, c, d, Without(qIndexes, qIndexes, s, joined), noted);
    return true;
}

}  // namespace

bool JoinFaces(meshedit::SceneGraph& sceneGraph, IndexedMesh& Mesh, int32_t FaceA, int32_t CornerA,
               int32_t FaceB, int32_t CornerB) {
    return JoinFacesNoting(sceneGraph, Mesh, FaceA, CornerA, FaceB, CornerB, nullptr);
}

void Detessellate(meshedit::SceneGraph& sceneGraph, IndexedMesh& Mesh, bool AdjacentPairsOnly,
                  const Spread& spread) {
    plugmesh::Changing(kSource, [&] {
        // The pairs pass's decisions for the faces [planFrom, planFrom +
        // plan.size()), made ahead: a face's join with the next is decided
        // by the two faces alone, so the decision made ahead is the one its
        // turn would make.
        std::vector<Planned> plan;
        size_t planFrom = 0;
        std::vector<int32_t> indexes;
        auto planAhead = [&](size_t from) {
            planFrom = from;
            plan.assign(Mesh.FaceList.size() - 1 - from, {});
            auto decide = [&](size_t i) {
                const auto f = int32_t(from + i);
                if (Mesh.FaceList[size_t(f)].Deleted) return;
                thread_local std::vector<int32_t> outline;
                try {
                    plan[i].corner = CornerJoiningNext(sceneGraph, Mesh, f, plan[i].next, outline);
                    plan[i].plain = plan[i].corner >= 0 && Plain(Mesh, f);
                } catch (const com::Error&) {
                    plan[i].corner = kAtItsTurn;
                }
            };
            // In runs, each in the pass's order: a face the one before joins
            // is deleted before its turn. Only a run's first face may be
            // one an earlier run's join deletes. Spread over every face, so
            // that the runs spread as the faces would.
            spread(plan.size(), [&](size_t start) {
                if (start % kPlanRun != 0) return;
                const size_t end = std::min(plan.size(), start + kPlanRun);
                for (size_t i = start; i < end; ++i) {
                    decide(i);
                    if (plan[i].corner >= 0 && i + 1 < end) plan[++i].corner = kNotPlanned;
                }
            });
            // Joins the room cannot hold: the room for them all now, while
            // the list is shortest to move.
            const auto joins = size_t(std::count_if(plan.begin(), plan.end(), [](const auto& p) {
                return p.corner != -1 && p.corner != kNotPlanned;
            }));
            if (Mesh.FaceList.size() + joins > Mesh.FaceList.capacity()) RoomForJoins(Mesh, spread);
        };
        // The other pass's answers for the faces [outlinesFrom, outlinesFrom
        // + outlines.size()) and their first corners, with the neighbour
        // then across each: while that neighbour is live the answer holds,
        // unless it depends on the faces beyond. Beside them each face's
        // corner count, and which faces are deleted.
        std::vector<std::array<Ahead, kAheadCorners>> outlines;
        size_t outlinesFrom = 0;
        std::vector<size_t> cornerCounts;
        DeletedFaces gone;
        auto lookAhead = [&](size_t from) {
            outlinesFrom = from;
            outlines.assign(Mesh.FaceList.size() - from, {});
            cornerCounts.assign(outlines.size(), 0);
            gone.from = from;
            gone.deleted.assign(outlines.size(), 0);
            spread(outlines.size(), [&](size_t i) {
                const IndexedFace& face = Mesh.FaceList[from + i];
                if (face.Deleted) {
                    gone.deleted[i] = 1;
                    return;
                }
                cornerCounts[i] = face.PointList.size();
                thread_local std::vector<meshedit::ZGXVector> positions;
                thread_local std::vector<int32_t> outline;
                const auto corners = std::min(int32_t(face.PointList.size()), kAheadCorners);
                const auto self = int32_t(from + i);
                for (int32_t c = 0; c < corners; ++c) {
                    std::array<int32_t, 2> edge{};
                    modZTRMesh::GetFaceEdge(face, c, edge);
                    int32_t g = 0, d = 0, p = 0, s = 0, n = 0;
                    if (!modZTRMesh::FindOppositeEdge(Mesh, edge, g, d) || g == self) continue;
                    // Across from a live face earlier in the range: that
                    // face gives its answer when it holds either way. Only
                    // it writes this corner's answer, and no other face
                    // reads it while the look lasts.
                    const bool live = !Mesh.FaceList[size_t(g)].Deleted;
                    if (live && size_t(g) >= from && g < self) continue;
                    Ahead& seen = outlines[i][size_t(c)];
                    try {
                        bool eitherWay = false;
                        seen.outline = LookAtOutline(sceneGraph, Mesh, self, c, g, d, positions,
                                                     outline, p, s, n, eitherWay);
                        seen.face = g;
                        if (live && g > self && eitherWay && d < kAheadCorners &&
                            HeldBoth(Mesh, self, c, g, d))
                            outlines[size_t(g) - from][size_t(d)] = {self, seen.outline};
                    } catch (const com::Error&) {
                    }
                }
            });
        };
        // Whether face at, looked at ahead, joins none: each corner was
        // answered no, across from a face still live. A live face keeps the
        // edges it holds (a join deletes faces and adds one holding edges
        // no face holds), so the face's turn would find the same faces
        // across and join none.
        auto deletedAt = [&](size_t at) {
            return gone.Holds(at) ? gone.deleted[at - gone.from] != 0
                                  : Mesh.FaceList[at].Deleted != 0;
        };
        auto joinsNone = [&](size_t at) {
            if (at < outlinesFrom || at - outlinesFrom >= outlines.size()) return false;
            const size_t corners = cornerCounts[at - outlinesFrom];
            if (corners > size_t(kAheadCorners)) return false;
            const auto& seen = outlines[at - outlinesFrom];
            for (size_t c = 0; c < corners; ++c)
                if (seen[c].face < 0 || seen[c].outline != Outline::kNo ||
                    deletedAt(size_t(seen[c].face)))
                    return false;
            return true;
        };
        // Plain joins planned, made at once when the pass next looks at the
        // mesh otherwise: until then the faces are only marked deleted.
        std::vector<std::array<int32_t, 3>> plainJoins;
        auto applyPlainJoins = [&] {
            if (plainJoins.empty()) return;
            ApplyPlainJoins(Mesh, plainJoins, spread);
            plainJoins.clear();
        };
        for (int32_t f = 0;;) {
            if (size_t(f) >= Mesh.FaceList.size()) {
                applyPlainJoins();
                if (size_t(f) >= Mesh.FaceList.size()) break;
            }
            bool joined = false;
            if (AdjacentPairsOnly) {
                const auto at = size_t(f);
                const bool planned = at >= planFrom && at - planFrom < plan.size();
                // A face planned is still live at its turn: a join deletes
                // the face at its turn and the next, which the pass then
                // steps over. So the plan alone decides, without a look at
                // the face, which another thread wrote last.
                if (planned && plan[at - planFrom].plain) {
                    plainJoins.push_back({f, plan[at - planFrom].corner, plan[at - planFrom].next});
                    f += 2;
                    continue;
                }
                if ((planned && plan[at - planFrom].corner == -1) || Mesh.FaceList[at].Deleted) {
                    ++f;
                    continue;
                }
                applyPlainJoins();
                int32_t d = 0;
                if (spread && at >= planFrom + plan.size() &&
                    Mesh.FaceList.size() - at > kPlanFaces)
                    planAhead(at);
                const bool planNow = at >= planFrom && at - planFrom < plan.size();
                int32_t c = planNow ? plan[at - planFrom].corner : kAtItsTurn;
                if (c == kAtItsTurn || c == kNotPlanned)
                    c = CornerJoiningNext(sceneGraph, Mesh, f, d, indexes);
                else if (c >= 0)
                    JoinedOutline(Mesh, f, c, f + 1, plan[at - planFrom].next, indexes);
                if (c >= 0) {
                    AddJoined(Mesh, f, f + 1, indexes);
                    f += 2;
                    continue;
                }
            } else {
                const auto at = size_t(f);
                // Looked at ahead from the first face past the last look,
                // deleted or not: the faces after it are told apart from
                // the deleted ones without a look at them.
                if (spread && at >= outlinesFrom + outlines.size() &&
                    Mesh.FaceList.size() - at > kPlanFaces)
                    lookAhead(at);
                if (deletedAt(at)) {
                    ++f;
                    continue;
                }
                if (joinsNone(at)) {
                    ++f;
                    continue;
                }
                const auto corners = int32_t(Mesh.FaceList[at].PointList.size());
                for (int32_t c = 0; c < corners && !joined; ++c) {
                    std::array<int32_t, 2> edge{};
                    modZTRMesh::GetFaceEdge(Mesh.FaceList[at], c, edge);
                    int32_t g = 0, d = 0;
                    if (!modZTRMesh::FindOppositeEdge(Mesh, edge, g, d) || g == f) continue;
                    const Ahead* seen = at >= outlinesFrom && at - outlinesFrom < outlines.size() &&
                                                c < kAheadCorners
                                            ? &outlines[at - outlinesFrom][size_t(c)]
                                            : nullptr;
                    // Looked at ahead with the same neighbour: the same answer.
                    if (seen && seen->face == g && seen->outline == Outline::kNo) continue;
                    if (seen && seen->face == g && seen->outline == Outline::kJoin) {
                        JoinedOutline(Mesh, f, c, g, d, indexes);
                        AddJoined(Mesh, f, g, indexes, &gone);
                        joined = true;
                        continue;
                    }
                    joined = JoinFacesNoting(sceneGraph, Mesh, f, c, g, d, &gone);
                }
            }
            if (!joined) ++f;
        }
    });
}

}  // namespace modZTRMeshDetessellate
