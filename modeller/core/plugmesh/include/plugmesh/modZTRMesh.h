// The indexed mesh: merged points, faces with their plane data, and an
// index of directed edges that finds the face across an edge without a
// search. Built from a mesh object, edited by adding and deleting faces,
// written back as a new mesh object. Every failure is raised with the
// source "modZTRMesh".
#pragma once

#include <plugmesh/modIndex.h>

#include <boost/container/small_vector.hpp>

#include <array>
#include <functional>
#include <memory>
#include <new>
#include <span>
#include <utility>
#include <vector>

namespace modZTRMesh {

using meshedit::ZGXVector;

// A face's per-corner lists: a triangle or a quad keeps them in the face,
// so that setting up the many faces a cut makes allocates nothing.
template <typename T>
using CornerList = boost::container::small_vector<T, 4>;

struct IndexedFace {
    // Moves that cannot throw, so that a growing face list moves its faces
    // rather than copying them. Built member by member, not zeroed first:
    // a list grown by thousands of faces at once writes each face once.
    IndexedFace() noexcept {}
    IndexedFace(const IndexedFace&) = default;
    IndexedFace(IndexedFace&&) noexcept = default;
    IndexedFace& operator=(const IndexedFace&) = default;
    IndexedFace& operator=(IndexedFace&&) noexcept = default;

    CornerList<int32_t> PointList;
    CornerList<int32_t> EdgeMarkList;
    CornerList<ZGXVector> EdgeOriginList;
    CornerList<ZGXVector> EdgeNormalList;
    ZGXVector Normal{};
    int16_t Deleted = 0;
    int32_t Status = 0;
    int32_t Color = -1;
};

// Where a directed edge is held: the face and the corner it starts at.
struct EdgeRef {
    int32_t Face = 0;
    int32_t Corner = 0;
};

// The directed edges of the faces, each held once, looked up by its start
// point: no limit on faces or corners. A point's edges lie in its own slot
// of one array, a usual fan of them without a list of its own, so adding
// the edges of a mesh allocates only as the array grows, and the edges of
// points near in number lie near in memory.
class EdgeTable {
public:
    // Inline: the cut, the classification and the repair look edges up
    // in their inner loops.
    const EdgeRef* Find(int32_t start, int32_t end) const {
        if (start < 0 || size_t(start) >= byStart_.size()) return nullptr;
        for (const Entry& e : byStart_[size_t(start)])
            if (e.end == end) return &e.ref;
        return nullptr;
    }
    bool Contains(int32_t start, int32_t end) const { return Find(start, end) != nullptr; }
    // False (and nothing held) when the edge is already held.
    bool Insert(int32_t start, int32_t end, EdgeRef ref);
    // Insert of an edge known not to be held. Inline: every face added
    // goes through it once an edge.
    void InsertNew(int32_t start, int32_t end, EdgeRef ref) {
        if (start < 0 || size_t(start) >= byStart_.size()) Grow(start);
        byStart_[size_t(start)].push_back({end, ref});
        ++size_;
    }
    // The edges of a face of these corners, none twice, each held at its
    // corner by ref's face, when no edge of it is held already; false (and
    // nothing filed) when one is.
    bool InsertAllNew(std::span<const int32_t> corners, EdgeRef ref);
    // Frees the edge when face holds it.
    void Erase(int32_t start, int32_t end, int32_t face);
    // Gives the held edge start-end to ref; false when it is not held. Only
    // the edge's reference changes: threads may repoint distinct edges at
    // once while no edge is added or erased.
    bool Repoint(int32_t start, int32_t end, EdgeRef ref) {
        if (start < 0 || size_t(start) >= byStart_.size()) return false;
        for (Entry& e : byStart_[size_t(start)])
            if (e.end == end) {
                e.ref = ref;
                return true;
            }
        return false;
    }
    // Room for the edges of points below this number, taken at once.
    void Reserve(int32_t points);
    size_t size() const { return size_; }
    // Calls visit(start, end, ref) for every edge held, by start point.
    template <class Visit>
    void ForEach(Visit&& visit) const {
        for (size_t start = 0; start < byStart_.size(); ++start)
            for (const Entry& e : byStart_[start]) visit(int32_t(start), e.end, e.ref);
    }

private:
    // Room for the edges of start; a negative start raised.
    void Grow(int32_t start);
    static constexpr size_t kFan = 6;
    struct Entry {
        int32_t end;
        EdgeRef ref;
    };
    std::vector<boost::container::small_vector<Entry, kFan>> byStart_;
    size_t size_ = 0;
};

// Calls body(i) for every i in [0, n), perhaps on several threads.
using Spread = std::function<void(size_t n, const std::function<void(size_t)>& body)>;

// The face list's allocator: std::allocator, except that the faces
// GrowInPlace adds are left for its steps to build in place, so that a
// batch of thousands of faces is built by the threads that set them up.
// Built first one after another, each face's memory would be written
// twice, the second time from another core.
template <class T>
class FaceListAllocator : public std::allocator<T> {
public:
    FaceListAllocator() noexcept = default;
    template <class U>
    FaceListAllocator(const FaceListAllocator<U>&) noexcept {}
    template <class U>
    struct rebind {
        using other = FaceListAllocator<U>;
    };
    template <class U, class... Args>
    void construct(U* at, Args&&... args) {
        if constexpr (sizeof...(Args) == 0)
            if (unbuilt_) return;
        ::new (static_cast<void*>(at)) U(std::forward<Args>(args)...);
    }

private:
    friend void GrowInPlace(std::vector<IndexedFace, FaceListAllocator<IndexedFace>>& faces,
                            size_t count, const Spread& spread,
                            const std::function<void(size_t, IndexedFace&)>& setUp,
                            const std::function<void()>& beside);
    static inline thread_local bool unbuilt_ = false;
};

using FaceVector = std::vector<IndexedFace, FaceListAllocator<IndexedFace>>;

// Grows faces by count faces, the k-th of them built where it lies and set
// up by setUp(k, face) as a step of spread (in turn without it); beside,
// when given, runs as one more step, the first. Every face is built even when a step
// fails, so that the list stays whole; the first failure is raised after.
void GrowInPlace(FaceVector& faces, size_t count, const Spread& spread,
                 const std::function<void(size_t, IndexedFace&)>& setUp,
                 const std::function<void()>& beside = {});

struct IndexedMesh {
    FaceVector FaceList;
    std::vector<ZGXVector> PointList;
    int32_t PointListCount = 0;
    std::array<IndexedFace, 6> BoxFaceList;
    std::array<ZGXVector, 8> BoxPointList{};
    ZGXVector BoxMin{}, BoxMax{};
    EdgeTable EdgeIndex;
    modIndex::PointHash PointHash;
    ZGXVector Center{};
    float Radius = 0;
    // Whether AddFace works out each face's edge planes, which only the
    // point-in-face test reads; a mesh that is never asked it goes without.
    bool EdgePlanes = true;
};

// The error a refused face raises (the suite's own error base plus 1).
inline constexpr int32_t kIntersectionFailure = -2147221503;

// Corner's point and the next corner's (the last corner wraps to 0).
// A corner outside the face, raised (out of line, so that GetFaceEdge can be
// inline).
[[noreturn]] void RaiseCornerOutside();
inline void GetFaceEdge(const IndexedFace& face, int32_t corner, std::array<int32_t, 2>& edge) {
    const auto n = int32_t(face.PointList.size());
    if (corner < 0 || corner >= n) RaiseCornerOutside();
    edge[0] = face.PointList[size_t(corner)];
    edge[1] = face.PointList[size_t(corner + 1 == n ? 0 : corner + 1)];
}
// False when a directed edge of the face (ends distinct) is already held.
bool CanAddFace(const IndexedMesh& mesh, const IndexedFace& face);
// The face and corner holding the reverse of edge; false (outputs kept) when
// none. Inline: the re-join asks it of every corner it looks at.
inline bool FindOppositeEdge(const IndexedMesh& mesh, const std::array<int32_t, 2>& edge,
                             int32_t& faceIndex, int32_t& cornerIndex) {
    const EdgeRef* held = mesh.EdgeIndex.Find(edge[1], edge[0]);
    if (!held) return false;
    faceIndex = held->Face;
    cornerIndex = held->Corner;
    return true;
}

// Per-corner lists of upperCorner + 1 zeros; Color -1.
void InitFace(IndexedFace& face, int32_t upperCorner);
// Unit (P1 - P0) x (P2 - P1) of corners 0 to 2; zero stays zero.
ZGXVector FaceNormal(const std::vector<ZGXVector>& pointList, const IndexedFace& face);
void SetFaceNormal(const std::vector<ZGXVector>& pointList, IndexedFace& face);
void SetFaceEdgePlanes(const std::vector<ZGXVector>& pointList, IndexedFace& face);

// Stores a copy of face with its plane data (its edge planes only where the
// mesh keeps them) and registers its edges; returns its index. Checked
// first, so that a refused face changes nothing: fewer than three corners
// or a directed edge twice in the face raise error 5, and with checkFlag an
// edge already held raises "Intersection Failure".
// Without checkFlag a face that runs along a held edge is stored with none
// of its edges registered, and the duplicate-key error 457 is raised.
int32_t AddFace(IndexedMesh& mesh, IndexedFace&& face, bool checkFlag);
int32_t AddFace(IndexedMesh& mesh, const IndexedFace& face, bool checkFlag);
// AddFace(mesh, face, false) of a face of these corners (not the mesh's
// own), its other lists InitFace's, with this colour and status: built in
// place, which spares setting up and moving a face.
int32_t AddFaceOf(IndexedMesh& mesh, std::span<const int32_t> corners, int32_t color,
                  int32_t status);
// The face AddFaceOf and AddCheckedFace store, set up in a face of the list
// fresh from its default: its lists, colour, status and plane data
// (SetPlaneData). Its edges are not registered.
void SetUpFace(const IndexedMesh& mesh, IndexedFace& face, std::span<const int32_t> corners,
               int32_t color, int32_t status);
// Files the edges of face faceIndex, of these corners, none of them held
// and none twice.
void InsertFaceEdges(IndexedMesh& mesh, std::span<const int32_t> corners, int32_t faceIndex);
// Whether the mesh holds every edge of the face as the face's own, at its
// corner: deleting it frees exactly its edges.
bool HoldsItsEdges(const IndexedMesh& mesh, int32_t faceIndex);
// Whether the mesh holds an edge of the closed outline of corners.
bool HoldsAnEdge(const IndexedMesh& mesh, std::span<const int32_t> corners);
// AddFace of a face it would take as it is: three or more corners, points of
// the mesh and none twice, no edge held. Built in place, which spares
// copying its lists.
int32_t AddCheckedFace(IndexedMesh& mesh, std::span<const int32_t> corners, int32_t color,
                       int32_t status = 0);
// A face's normal and edge planes (the zeros InitFace gives where the mesh
// keeps none), from its own points only: for many faces, on several threads.
void SetPlaneData(const IndexedMesh& mesh, IndexedFace& face);
// Marks the face deleted and frees its edges; indexes do not change.
void DeleteFace(IndexedMesh& mesh, int32_t faceIndex);

// Reads object into the fresh model mesh: coincident corners merged, each
// face's corners as the model's capture keeps them (ZintraSG/CornerLoop.h:
// repeats of the previous corner and of the first dropped, a face left with
// fewer than three corners or meeting a point twice left out); a face that
// AddFace refuses is left out, then the bounds.
// An object without points gives an empty model.
void BuildFromObject(meshedit::Mesh& object, IndexedMesh& mesh, bool checkFlag);
// The same from the object's geometry as already read out of it; with
// spread, the work on each face apart from adding it goes through spread.
void BuildFromGeometry(meshedit::Mesh& object, const meshedit::MeshGeometry& geometry,
                       IndexedMesh& mesh, bool checkFlag, const Spread& spread = {});
void ComputeBounds(IndexedMesh& mesh);
// A new mesh object of the faces not deleted, over only the points they use,
// with their colours; no faces or no used points give an empty mesh.
com::Ref<meshedit::Mesh> BuildObject(meshedit::SceneGraph& sceneGraph, const IndexedMesh& mesh);

}  // namespace modZTRMesh
