#include "plugmesh/modZTRMesh.h"
#include "plugmesh/FaceBatch.h"

#include <ZintraSG/CornerLoop.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <exception>
#include <functional>
#include <mutex>
#include <new>

namespace modZTRMesh {

namespace {

const std::string kSource = "modZTRMesh";

uint64_t KeyOf(int32_t a, int32_t b) {
    return uint64_t(uint32_t(a)) << 32 | uint32_t(b);
}

// Whether the outline runs twice along one directed edge.
bool RepeatsAnEdge(std::span<const int32_t> p) {
    const size_t n = p.size();
    if (n <= 16) {
        for (size_t i = 0; i < n; ++i)
            for (size_t j = i + 1; j < n; ++j)
                if (p[i] == p[j] && p[(i + 1) % n] == p[(j + 1) % n]) return true;
        return false;
    }
    std::vector<uint64_t> keys;
    for (size_t k = 0; k < n; ++k) keys.push_back(KeyOf(p[k], p[k + 1 == n ? 0 : k + 1]));
    std::sort(keys.begin(), keys.end());
    return std::adjacent_find(keys.begin(), keys.end()) != keys.end();
}

ZGXVector Cross(const ZGXVector& a, const ZGXVector& b) {
    return {a.Y * b.Z - a.Z * b.Y, a.Z * b.x - a.x * b.Z, a.x * b.Y - a.Y * b.x};
}

ZGXVector Unit(const ZGXVector& v) {
    if (v.x == 0 && v.Y == 0 && v.Z == 0) return v;
    const float length = std::sqrt(v.x * v.x + v.Y * v.Y + v.Z * v.Z);
    return {v.x / length, v.Y / length, v.Z / length};
}

std::span<const int32_t> CornersOf(const IndexedFace& face) {
    return {face.PointList.data(), face.PointList.size()};
}

const ZGXVector& At(const std::vector<ZGXVector>& list, int32_t i) {
    if (i < 0 || size_t(i) >= list.size()) com::Raise(com::err::SubscriptOutOfRange, kSource);
    return list[size_t(i)];
}

// FaceNormal of a face of three or more corners known to be in the list.
ZGXVector CheckedFaceNormal(const std::vector<ZGXVector>& pointList, const IndexedFace& face) {
    const ZGXVector& p0 = pointList[size_t(face.PointList[0])];
    const ZGXVector& p1 = pointList[size_t(face.PointList[1])];
    const ZGXVector& p2 = pointList[size_t(face.PointList[2])];
    return Unit(Cross(meshedit::Sub(p1, p0), meshedit::Sub(p2, p1)));
}

// SetFaceEdgePlanes for a face whose corners are known to be in the list.
void SetCheckedFaceEdgePlanes(const std::vector<ZGXVector>& pointList, IndexedFace& face) {
    const size_t n = face.PointList.size();
    face.EdgeOriginList.resize(n);
    face.EdgeNormalList.resize(n);
    for (size_t k = 0; k < n; ++k) {
        const ZGXVector& a = pointList[size_t(face.PointList[k])];
        const ZGXVector& b = pointList[size_t(face.PointList[k + 1 == n ? 0 : k + 1])];
        face.EdgeOriginList[k] = a;
        face.EdgeNormalList[k] = Unit(Cross(face.Normal, meshedit::Sub(b, a)));
    }
}

}  // namespace

bool EdgeTable::InsertAllNew(std::span<const int32_t> corners, EdgeRef ref) {
    const size_t n = corners.size();
    for (size_t k = 0; k < n; ++k) {
        const int32_t start = corners[k];
        if (Contains(start, corners[k + 1 == n ? 0 : k + 1])) {
            // Each edge filed is the last of its own start point's.
            for (size_t i = 0; i < k; ++i) byStart_[size_t(corners[i])].pop_back();
            size_ -= k;
            return false;
        }
        InsertNew(start, corners[k + 1 == n ? 0 : k + 1], EdgeRef{ref.Face, int32_t(k)});
    }
    return true;
}

bool EdgeTable::Insert(int32_t start, int32_t end, EdgeRef ref) {
    if (start < 0) com::Raise(com::err::SubscriptOutOfRange, kSource);
    if (Contains(start, end)) return false;
    InsertNew(start, end, ref);
    return true;
}

void EdgeTable::Grow(int32_t start) {
    if (start < 0) com::Raise(com::err::SubscriptOutOfRange, kSource);
    // Grown by halves: meshes add points one by one.
    if (size_t(start) >= byStart_.size())
        byStart_.resize(std::max(size_t(start) + 1, byStart_.size() + byStart_.size() / 2));
}

void EdgeTable::Reserve(int32_t points) {
    if (points > 0 && size_t(points) > byStart_.size()) byStart_.resize(size_t(points));
}

void EdgeTable::Erase(int32_t start, int32_t end, int32_t face) {
    if (start < 0 || size_t(start) >= byStart_.size()) return;
    auto& list = byStart_[size_t(start)];
    for (auto it = list.begin(); it != list.end(); ++it)
        if (it->end == end) {
            if (it->ref.Face != face) return;
            // A start point's edges have distinct ends, so their order
            // answers nothing: the last fills the gap, nothing shifts.
            *it = list.back();
            list.pop_back();
            --size_;
            return;
        }
}

void GrowInPlace(FaceVector& faces, size_t count, const Spread& spread,
                 const std::function<void(size_t, IndexedFace&)>& setUp,
                 const std::function<void()>& beside) {
    {
        struct Unbuilt {
            Unbuilt() { FaceListAllocator<IndexedFace>::unbuilt_ = true; }
            ~Unbuilt() { FaceListAllocator<IndexedFace>::unbuilt_ = false; }
        } unbuilt;
        faces.resize(faces.size() + count);
    }
    IndexedFace* const added = faces.data() + (faces.size() - count);
    std::mutex failing;
    std::exception_ptr failed;
    // beside first: the one long step, started at once rather than last.
    const size_t first = beside ? 1 : 0;
    auto step = [&](size_t k) {
        IndexedFace* const face =
            k >= first ? ::new (static_cast<void*>(added + (k - first))) IndexedFace : nullptr;
        try {
            if (face)
                setUp(k - first, *face);
            else
                beside();
        } catch (...) {
            const std::lock_guard<std::mutex> lock(failing);
            if (!failed) failed = std::current_exception();
        }
    };
    const size_t steps = count + first;
    if (spread)
        spread(steps, step);
    else
        for (size_t k = 0; k < steps; ++k) step(k);
    if (failed) std::rethrow_exception(failed);
}

void RaiseCornerOutside() {
    com::Raise(com::err::SubscriptOutOfRange, kSource);
}

namespace {

bool HoldsNoEdgeOf(const IndexedMesh& mesh, std::span<const int32_t> corners) {
    const size_t n = corners.size();
    for (size_t k = 0; k < n; ++k) {
        const int32_t a = corners[k], b = corners[k + 1 == n ? 0 : k + 1];
        if (a != b && mesh.EdgeIndex.Contains(a, b)) return false;
    }
    return true;
}

}  // namespace

bool CanAddFace(const IndexedMesh& mesh, const IndexedFace& face) {
    return HoldsNoEdgeOf(mesh, CornersOf(face));
}

void InitFace(IndexedFace& face, int32_t upperCorner) {
    const size_t n = size_t(std::max(upperCorner, 0) + 1);
    face.PointList.assign(n, 0);
    face.EdgeMarkList.assign(n, 0);
    face.EdgeOriginList.assign(n, ZGXVector{});
    face.EdgeNormalList.assign(n, ZGXVector{});
    face.Color = -1;
}

ZGXVector FaceNormal(const std::vector<ZGXVector>& pointList, const IndexedFace& face) {
    if (face.PointList.size() < 3) com::Raise(com::err::SubscriptOutOfRange, kSource);
    for (size_t k = 0; k < 3; ++k) At(pointList, face.PointList[k]);
    return CheckedFaceNormal(pointList, face);
}

void SetFaceNormal(const std::vector<ZGXVector>& pointList, IndexedFace& face) {
    face.Normal = FaceNormal(pointList, face);
}

void SetFaceEdgePlanes(const std::vector<ZGXVector>& pointList, IndexedFace& face) {
    for (int32_t p : face.PointList) At(pointList, p);
    SetCheckedFaceEdgePlanes(pointList, face);
}

namespace {

// AddFace's checks of a face of these corners, which raise before anything
// changes; whether the mesh holds an edge of it.
bool CheckNewFace(const IndexedMesh& mesh, std::span<const int32_t> corners, bool checkFlag) {
    const auto n = int32_t(corners.size());
    if (n < 3) com::Raise(com::err::InvalidProcedureCall, kSource, "A face needs three corners");
    const size_t points = mesh.PointList.size();
    bool held = false;
    for (int32_t k = 0; k < n; ++k) {
        const int32_t a = corners[size_t(k)];
        if (a < 0 || size_t(a) >= points) com::Raise(com::err::SubscriptOutOfRange, kSource);
        held = held || mesh.EdgeIndex.Contains(a, corners[size_t(k + 1 == n ? 0 : k + 1)]);
    }
    if (RepeatsAnEdge(corners))
        com::Raise(com::err::InvalidProcedureCall, kSource, "A face runs twice along one edge");
    // No edge held: nothing for the check to refuse.
    if (checkFlag && held && !HoldsNoEdgeOf(mesh, corners))
        com::Raise(kIntersectionFailure, "modCSG", "Intersection Failure");
    return held;
}

// The plane data of a face whose corners are known to be in the list.
void SetCheckedPlanes(const IndexedMesh& mesh, IndexedFace& face) {
    face.Normal = CheckedFaceNormal(mesh.PointList, face);
    if (mesh.EdgePlanes) SetCheckedFaceEdgePlanes(mesh.PointList, face);
}

// The rest of AddFace for the face just stored last, its plane data set:
// its edges, unless one is held, which raises.
int32_t RegisterNewFace(IndexedMesh& mesh, bool held) {
    const auto index = int32_t(mesh.FaceList.size()) - 1;
    if (held) com::Raise(457, kSource);
    // No edge of the face is held, and none repeats: each goes in new.
    InsertFaceEdges(mesh, CornersOf(mesh.FaceList.back()), index);
    return index;
}

}  // namespace

int32_t AddFace(IndexedMesh& mesh, IndexedFace&& face, bool checkFlag) {
    return plugmesh::Changing(kSource, [&] {
        const bool held = CheckNewFace(mesh, CornersOf(face), checkFlag);
        const auto n = face.PointList.size();
        // Built in place from the face's lists: a corner list kept in the
        // face moves corner by corner, so each moves once. The edge planes
        // and the normal are set below.
        IndexedFace& stored = mesh.EdgePlanes ? mesh.FaceList.emplace_back()
                                              : mesh.FaceList.emplace_back(std::move(face));
        if (mesh.EdgePlanes) {
            stored.PointList = std::move(face.PointList);
            stored.EdgeMarkList = std::move(face.EdgeMarkList);
            stored.Deleted = face.Deleted;
            stored.Status = face.Status;
            stored.Color = face.Color;
        }
        stored.EdgeMarkList.resize(n);
        // Every corner was looked up by CheckNewFace.
        SetCheckedPlanes(mesh, stored);
        return RegisterNewFace(mesh, held);
    });
}

int32_t AddFaceOf(IndexedMesh& mesh, std::span<const int32_t> corners, int32_t color,
                  int32_t status) {
    return plugmesh::Changing(kSource, [&] {
        const bool held = CheckNewFace(mesh, corners, false);
        SetUpFace(mesh, mesh.FaceList.emplace_back(), corners, color, status);
        return RegisterNewFace(mesh, held);
    });
}

void SetUpFace(const IndexedMesh& mesh, IndexedFace& face, std::span<const int32_t> corners,
               int32_t color, int32_t status) {
    face.PointList.assign(corners.begin(), corners.end());
    face.EdgeMarkList.assign(corners.size(), 0);
    face.Status = status;
    face.Color = color;
    SetPlaneData(mesh, face);
}

void InsertFaceEdges(IndexedMesh& mesh, std::span<const int32_t> corners, int32_t faceIndex) {
    const size_t n = corners.size();
    for (size_t k = 0; k < n; ++k)
        mesh.EdgeIndex.InsertNew(corners[k], corners[k + 1 == n ? 0 : k + 1],
                                 EdgeRef{faceIndex, int32_t(k)});
}

bool HoldsItsEdges(const IndexedMesh& mesh, int32_t faceIndex) {
    const IndexedFace& face = mesh.FaceList.at(size_t(faceIndex));
    const auto& p = face.PointList;
    const size_t n = p.size();
    for (size_t k = 0; k < n; ++k) {
        const EdgeRef* held = mesh.EdgeIndex.Find(p[k], p[k + 1 == n ? 0 : k + 1]);
        if (!held || held->Face != faceIndex || held->Corner != int32_t(k)) return false;
    }
    return true;
}

int32_t AddFace(IndexedMesh& mesh, const IndexedFace& face, bool checkFlag) {
    return AddFace(mesh, IndexedFace(face), checkFlag);
}

bool HoldsAnEdge(const IndexedMesh& mesh, std::span<const int32_t> corners) {
    const size_t n = corners.size();
    for (size_t k = 0; k < n; ++k)
        if (mesh.EdgeIndex.Contains(corners[k], corners[k + 1 == n ? 0 : k + 1])) return true;
    return false;
}

void SetPlaneData(const IndexedMesh& mesh, IndexedFace& face) {
    SetFaceNormal(mesh.PointList, face);
    if (mesh.EdgePlanes) {
        SetCheckedFaceEdgePlanes(mesh.PointList, face);
    } else {
        // The zeros InitFace gives a face that AddFace stores as it is.
        face.EdgeOriginList.assign(face.PointList.size(), ZGXVector{});
        face.EdgeNormalList.assign(face.PointList.size(), ZGXVector{});
    }
}

int32_t AddCheckedFace(IndexedMesh& mesh, std::span<const int32_t> corners, int32_t color,
                       int32_t status) {
    const auto index = int32_t(mesh.FaceList.size());
    SetUpFace(mesh, mesh.FaceList.emplace_back(), corners, color, status);
    InsertFaceEdges(mesh, corners, index);
    return index;
}

void DeleteFace(IndexedMesh& mesh, int32_t faceIndex) {
    plugmesh::Changing(kSource, [&] {
        if (faceIndex < 0 || size_t(faceIndex) >= mesh.FaceList.size())
            com::Raise(com::err::SubscriptOutOfRange, kSource);
        IndexedFace& face = mesh.FaceList[size_t(faceIndex)];
        face.Deleted = -1;
        const auto& p = face.PointList;
        const size_t n = p.size();
        for (size_t k = 0; k < n; ++k)
            mesh.EdgeIndex.Erase(p[k], p[k + 1 == n ? 0 : k + 1], faceIndex);
    });
}

namespace {

// The weld of a fresh mesh's first points while each is apart from those
// before it, as is usual: each its own, filed as IndexPoint files it, and
// copied into the mesh at once. The number of points welded so.
size_t WeldApart(const meshedit::MeshGeometry& g, IndexedMesh& mesh,
                 std::vector<int32_t>& translation) {
    const auto n = size_t(std::max(g.pointCount, 0));
    if (mesh.PointListCount != 0 || !mesh.PointList.empty() || g.points.size() < n) return 0;
    size_t i = 0;
    // A point that is not a number is found by nothing, not even itself.
    for (; i < n && mesh.PointHash.Find(g.points[i], g.points) < 0; ++i) {
        mesh.PointHash.Insert(g.points[i], int32_t(i));
        translation[i] = int32_t(i);
    }
    mesh.PointList.assign(g.points.begin(), g.points.begin() + ptrdiff_t(i));
    mesh.PointListCount = int32_t(i);
    return i;
}

// Build's triangles from the first on while each keeps its corners and
// runs along no edge of one before it, as is usual, into a mesh without
// faces: stored at once through spread, their edges filed in order by one
// more step beside them; alongside(j) runs in triangle j's step. The first
// triangle not taken (faces when all are); the mesh then holds those
// before it and their edges only, as adding them one by one leaves it.
// Every corner is a point of the data.
size_t AddTrianglesApart(meshedit::Mesh& object, const meshedit::MeshGeometry& g,
                         const std::vector<int32_t>& translation, IndexedMesh& mesh, size_t faces,
                         const Spread& spread, const std::function<void(size_t)>& alongside) {
    const auto stride = size_t(g.Stride());
    // The capture keeps a triangle's three corners when they are distinct,
    // none when not.
    auto cornersOf = [&](size_t j, std::array<int32_t, 3>& c) {
        const int32_t* d = g.data.data() + j * (1 + 3 * stride) + 1;
        for (size_t i = 0; i < 3; ++i) c[i] = translation[size_t(d[i * stride])];
        return c[0] != c[1] && c[1] != c[2] && c[0] != c[2];
    };
    // The triangles before the first not taken: those after go again.
    std::atomic<size_t> stored{faces};
    GrowInPlace(
        mesh.FaceList, faces, spread,
        [&](size_t j, IndexedFace& face) {
            alongside(j);
            std::array<int32_t, 3> c;
            if (j < stored.load(std::memory_order_relaxed) && cornersOf(j, c))
                SetUpFace(mesh, face, c, plugmesh::FaceColor(object, int32_t(j)), 0);
        },
        [&] {
            std::array<int32_t, 3> c;
            for (size_t j = 0; j < faces; ++j)
                if (!cornersOf(j, c) || !mesh.EdgeIndex.InsertAllNew(c, EdgeRef{int32_t(j), 0})) {
                    stored = j;
                    return;
                }
        });
    const size_t kept = stored;
    mesh.FaceList.erase(mesh.FaceList.begin() + ptrdiff_t(kept), mesh.FaceList.end());
    return kept;
}

// Build's points and first triangles for the usual operand through spread:
// triangles only, each corner a point of the data, into a fresh mesh. The
// points are filed as they are, each its own, and the triangles stored as
// AddTrianglesApart stores them, while their steps check that no point
// equals one before it. The first triangle not taken goes to from; false,
// with the mesh as fresh as it was, when some point equals one before it.
bool BuildApart(meshedit::Mesh& object, const meshedit::MeshGeometry& g, IndexedMesh& mesh,
                std::vector<int32_t>& translation, size_t faces, const Spread& spread,
                size_t& from) {
    const size_t n = translation.size();
    for (size_t i = 0; i < n; ++i) {
        mesh.PointHash.Insert(g.points[i], int32_t(i));
        translation[i] = int32_t(i);
    }
    mesh.PointList.assign(g.points.begin(), g.points.begin() + ptrdiff_t(n));
    mesh.PointListCount = int32_t(n);
    mesh.EdgeIndex.Reserve(mesh.PointListCount);
    std::atomic<bool> apart{true};
    from = AddTrianglesApart(object, g, translation, mesh, faces, spread, [&](size_t j) {
        // This step's share of the points: each finds itself first. A
        // point that is not a number is found by nothing, not even itself.
        for (size_t i = j * n / faces;
             i < (j + 1) * n / faces && apart.load(std::memory_order_relaxed); ++i) {
            const int32_t found = mesh.PointHash.Find(g.points[i], g.points);
            if (found >= 0 && size_t(found) != i) apart = false;
        }
    });
    if (apart) return true;
    from = 0;
    mesh.FaceList.clear();
    mesh.EdgeIndex = EdgeTable();
    mesh.PointHash.Clear();
    mesh.PointHash.Reserve(n);
    mesh.PointList.clear();
    mesh.PointListCount = 0;
    return false;
}

// BuildFromObject's work, inside its caller's error step. The faces' corners
// are read and kept, and their normals and edge planes set, face by face
// through spread; only adding them to the mesh goes in turn.
void Build(meshedit::Mesh& object, const meshedit::MeshGeometry& g, IndexedMesh& mesh,
           bool checkFlag, const Spread& spread) {
    auto each = [&](size_t n, const std::function<void(size_t)>& body) {
        if (spread)
            spread(n, body);
        else
            for (size_t i = 0; i < n; ++i) body(i);
    };
    mesh.PointHash.Clear();
    mesh.PointHash.Reserve(size_t(std::max(g.pointCount, 0)));
    std::vector<int32_t> translation(static_cast<size_t>(g.pointCount));
    const auto faces = size_t(g.pointCount > 0 ? std::max(object.GetFaceCount(), 0) : 0);
    const size_t stride = size_t(g.Stride());
    mesh.FaceList.reserve(mesh.FaceList.size() + faces);
    const size_t triangle = 1 + 3 * stride;
    bool triangles = g.data.size() >= faces * triangle, inRange = true;
    for (size_t j = 0; triangles && j < faces; ++j) {
        const int32_t* d = g.data.data() + j * triangle;
        triangles = d[0] == 3;
        for (size_t i = 0; i < 3; ++i)
            inRange =
                inRange && d[1 + i * stride] >= 0 && size_t(d[1 + i * stride]) < translation.size();
    }
    // One after another the check of the points would cost what it saves.
    const bool usual = spread && triangles && inRange && faces > 0 && mesh.FaceList.empty() &&
                       mesh.EdgeIndex.size() == 0 && mesh.PointListCount == 0 &&
                       mesh.PointList.empty() && g.points.size() >= translation.size();
    size_t from = 0;
    if (!usual || !BuildApart(object, g, mesh, translation, faces, spread, from)) {
        for (auto i = int32_t(WeldApart(g, mesh, translation)); i < g.pointCount; ++i)
            translation[size_t(i)] = modIndex::IndexPoint(g.points[size_t(i)], mesh.PointList,
                                                          mesh.PointListCount, mesh.PointHash);
        mesh.EdgeIndex.Reserve(mesh.PointListCount);
    }
    if (from == faces) {
        ComputeBounds(mesh);
        return;
    }
    // Where each face's corner count lies in the data, and where its kept
    // corners go in one list. Triangles only, as usual, are found by looks
    // that do not wait for each other; other faces take a walk from count
    // to count.
    std::vector<size_t> at(faces), room(faces + 1, 0);
    for (size_t j = 0, p = 0; j < faces; ++j) {
        at[j] = p = triangles ? j * triangle : p;
        const auto c = size_t(triangles ? 3 : std::max(g.data.at(p++), 0));
        p += c * stride;
        room[j + 1] = room[j] + c;
    }
    std::vector<int32_t> outlines(room[faces]), keptCount(faces, 0), colors(faces, -1);
    each(faces - from, [&](size_t r) {
        const size_t j = from + r;
        const int32_t c = g.data[at[j]];
        int32_t* corners = outlines.data() + room[j];
        for (int32_t i = 0; i < c; ++i)
            corners[i] = translation.at(size_t(g.data.at(at[j] + 1 + size_t(i) * stride)));
        // The capture's rule, so that this weld and the model's keep the
        // same faces.
        thread_local std::vector<int32_t> kept;
        if (!ZintraSG::KeepCorners(
                c, [&](int32_t i) { return corners[i]; }, kept))
            return;
        // Kept positions rise, each at or past its place: moved down in order.
        for (size_t i = 0; i < kept.size(); ++i) corners[i] = corners[kept[i]];
        keptCount[j] = int32_t(kept.size());
        colors[j] = plugmesh::FaceColor(object, j);
    });
    IndexedFace work;
    FaceBatch batch(mesh, spread);
    if (from < faces) batch.Reserve(faces - from, room[faces] - room[from]);
    for (size_t j = from; j < faces; ++j) {
        const std::span<const int32_t> outline{outlines.data() + room[j], size_t(keptCount[j])};
        if (outline.empty()) continue;
        // Distinct points, all in the mesh: only a held edge stops the face.
        if (!HoldsAnEdge(mesh, outline)) {
            batch.Add(outline, colors[j], 0);
            continue;
        }
        // AddFace stores the face after those before it.
        batch.Flush();
        InitFace(work, int32_t(outline.size()) - 1);
        std::copy(outline.begin(), outline.end(), work.PointList.begin());
        work.Color = colors[j];
        // A face the model cannot hold is left out; building goes on.
        try {
            AddFace(mesh, std::move(work), checkFlag);
        } catch (const com::Error&) {
        }
    }
    batch.Flush();
    ComputeBounds(mesh);
}

}  // namespace

void BuildFromObject(meshedit::Mesh& object, IndexedMesh& mesh, bool checkFlag) {
    meshedit::Step(kSource,
                   [&] { Build(object, meshedit::ReadMeshGeometry(object), mesh, checkFlag, {}); });
}

void BuildFromGeometry(meshedit::Mesh& object, const meshedit::MeshGeometry& geometry,
                       IndexedMesh& mesh, bool checkFlag, const Spread& spread) {
    meshedit::Step(kSource, [&] { Build(object, geometry, mesh, checkFlag, spread); });
}

void ComputeBounds(IndexedMesh& mesh) {
    for (int32_t i = 0; i < mesh.PointListCount; ++i) {
        const ZGXVector& p = mesh.PointList[size_t(i)];
        if (i == 0) {
            mesh.BoxMin = mesh.BoxMax = p;
            continue;
        }
        float* mins[] = {&mesh.BoxMin.x, &mesh.BoxMin.Y, &mesh.BoxMin.Z};
        float* maxs[] = {&mesh.BoxMax.x, &mesh.BoxMax.Y, &mesh.BoxMax.Z};
        const float c[] = {p.x, p.Y, p.Z};
        for (int a = 0; a < 3; ++a) {
            if (c[a] < *mins[a])
                *mins[a] = c[a];
            else if (c[a] > *maxs[a])
                *maxs[a] = c[a];
        }
    }
    const ZGXVector& lo = mesh.BoxMin;
    const ZGXVector& hi = mesh.BoxMax;
    mesh.BoxPointList = {ZGXVector{lo.x, lo.Y, lo.Z}, {lo.x, lo.Y, hi.Z}, {hi.x, lo.Y, hi.Z},
                         {hi.x, lo.Y, lo.Z},          {lo.x, hi.Y, lo.Z}, {lo.x, hi.Y, hi.Z},
                         {hi.x, hi.Y, hi.Z},          {hi.x, hi.Y, lo.Z}};
    static const int32_t kBoxFaces[6][4] = {{3, 2, 1, 0}, {4, 5, 6, 7}, {0, 4, 7, 3},
                                            {2, 6, 5, 1}, {5, 4, 0, 1}, {7, 6, 2, 3}};
    std::vector<ZGXVector> box(mesh.BoxPointList.begin(), mesh.BoxPointList.end());
    for (int f = 0; f < 6; ++f) {
        IndexedFace& face = mesh.BoxFaceList[size_t(f)];
        InitFace(face, 3);
        for (int k = 0; k < 4; ++k) face.PointList[size_t(k)] = kBoxFaces[f][k];
        face.Color = 0;
        face.Deleted = 0;
        face.Status = 0;
        SetFaceNormal(box, face);
        SetFaceEdgePlanes(box, face);
    }
    mesh.Center = {(lo.x + hi.x) / 2, (lo.Y + hi.Y) / 2, (lo.Z + hi.Z) / 2};
    mesh.Radius = -1;
    for (int32_t i = 0; i < mesh.PointListCount; ++i) {
        const ZGXVector d = meshedit::Sub(mesh.PointList[size_t(i)], mesh.Center);
        const float length = std::sqrt(d.x * d.x + d.Y * d.Y + d.Z * d.Z);
        if (length > mesh.Radius) mesh.Radius = length;
    }
}

com::Ref<meshedit::Mesh> BuildObject(meshedit::SceneGraph& sceneGraph, const IndexedMesh& mesh) {
    return meshedit::Step(kSource, [&] {
        auto made = sceneGraph.CreateObject();
        // The faces' corners and colours in one pass over the faces, which
        // are large; the corners are renumbered in the data after.
        std::vector<int32_t> renumber(mesh.PointList.size(), -1), data, colors;
        data.reserve(4 * mesh.FaceList.size() + 1);
        colors.reserve(mesh.FaceList.size());
        for (const IndexedFace& face : mesh.FaceList) {
            if (face.Deleted) continue;
            data.push_back(int32_t(face.PointList.size()));
            data.insert(data.end(), face.PointList.begin(), face.PointList.end());
            for (int32_t p : face.PointList) renumber.at(size_t(p)) = 0;
            colors.push_back(face.Color);
        }
        std::vector<ZGXVector> points;
        for (size_t i = 0; i < renumber.size(); ++i)
            if (renumber[i] == 0) {
                renumber[i] = int32_t(points.size());
                points.push_back(mesh.PointList[i]);
            }
        if (points.empty()) return made;
        for (size_t at = 0; at < data.size(); at += 1 + size_t(data[at]))
            for (size_t k = 1; k <= size_t(data[at]); ++k)
                data[at + k] = renumber[size_t(data[at + k])];
        data.push_back(0);
        const auto faces = int32_t(colors.size());
        // Each face given without normals gets one of its own.
        made->ReserveSpace(int32_t(points.size()), faces, faces);
        made->AddFaces(int32_t(points.size()), points, 0, {}, data);
        plugmesh::SetFaceColors(*made, 0, colors);
        return made;
    });
}

}  // namespace modZTRMesh
