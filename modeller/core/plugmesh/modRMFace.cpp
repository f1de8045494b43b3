/*
 * Rebuilds meshes with some faces or points left out, keeping the attributes of the faces that
 * stay. The copying functions read a mesh as a flat run of face data, where each face is a corner
 * count followed by its corners and a 0 ends the run, and add the surviving part to another mesh.
 * Deleting faces or unused points goes through these copies: the result is made in a fresh object
 * first, and ReplaceContent then empties the original and puts it in. ReplaceWithFacesFirst works
 * out its joined arrays before clearing the mesh it refills.
 */
#include "plugmesh/modRMFace.h"

#include <optional>

namespace plugmesh {

void ReplaceContent(Mesh& mesh, const com::Ref<Mesh>& content) {
    // Saved before Clear and set again last, so the mesh keeps its own creasing factor whatever
    // emptying it and adding content do to it.
    const float creasing = mesh.CreasingFactor();
    mesh.Clear();
    mesh.AddObject(content);
    mesh.SetCreasingFactor(creasing);
}

}  // namespace plugmesh

namespace modRMFace {

namespace {

const std::string kSource = "modRMFace";

// Adds points, normals and face data to Target and gives face k of it the
// attributes of Source's face kept[k].
void AddWithAttributes(meshedit::Mesh& Target, meshedit::Mesh& Source,
                       const std::vector<meshedit::ZGXVector>& points,
                       const meshedit::MeshGeometry& g, const std::vector<int32_t>& data,
                       const std::vector<int32_t>& kept) {
    com::Ref<ZintraSG::ZintraFaceArray> added;
    Target.AddFaces(int32_t(points.size()), points, g.normalCount, g.normals, data, added);
    meshedit::CopyFaceAttributes(Source, kept, Target, *added, true);
}

}  // namespace

void CopyMeshWithoutFaces(meshedit::SceneGraph& SceneGraph, meshedit::Mesh& Target,
                          meshedit::Mesh& Source, const std::vector<int32_t>& FaceIndexList,
                          bool DropUnusedPoints) {
    meshedit::Step(kSource, [&] {
        const int32_t faceCount = Source.GetFaceCount();
        std::vector<char> marked(size_t(faceCount), 0);
        // Marking the faces makes the order of the list and its duplicates irrelevant, and a bad
        // index raises before Target is touched.
        for (int32_t f : FaceIndexList) {
            if (f < 0 || f >= faceCount) com::Raise(com::err::SubscriptOutOfRange, kSource);
            marked[size_t(f)] = 1;
        }
        const auto g = meshedit::ReadMeshGeometry(Source);
        if (g.pointCount == 0) return;
        const size_t stride = size_t(g.Stride());
        std::vector<int32_t> data, kept;
        size_t p = 0;
        for (int32_t f = 0; f < faceCount; ++f) {
            const int32_t n = g.data.at(p);
            // A face takes one entry for its count and stride entries a corner: with a stride of
            // 2, a triangle at p = 0 ends at 7, where the next face begins.
            const size_t end = p + 1 + size_t(n) * stride;
            if (end > g.data.size()) com::Raise(com::err::SubscriptOutOfRange, kSource);
            if (!marked[size_t(f)]) {
                data.insert(data.end(), g.data.begin() + std::ptrdiff_t(p),
                            g.data.begin() + std::ptrdiff_t(end));
                kept.push_back(f);
            }
            p = end;
        }
        data.push_back(0);
        // With every point passed on, the corner indexes stay valid as they are. This path adds to
        // what Target already holds, while the one below clears Target first.
        if (!DropUnusedPoints) {
            AddWithAttributes(Target, Source, g.points, g, data, kept);
            return;
        }
        auto whole = SceneGraph.CreateObject();
        AddWithAttributes(*whole, Source, g.points, g, data, kept);
        auto compact = SceneGraph.CreateObject();
        CopyMeshWithoutUnusedPoints(*compact, *whole);
        plugmesh::ReplaceContent(Target, compact);
    });
}

void CopyMeshWithoutUnusedPoints(meshedit::Mesh& Target, meshedit::Mesh& Source) {
    meshedit::Step(kSource, [&] {
        const auto g = meshedit::ReadMeshGeometry(Source);
        if (g.pointCount == 0) return;
        const size_t stride = size_t(g.Stride());
        const int32_t faceCount = Source.GetFaceCount();
        // -1 stands for unused and 0 for used, until the numbering pass turns each 0 into a new
        // index. With points 1, 3 and 4 of five in use, the entries go from -1 0 -1 0 0 to -1 0 -1
        // 1 2.
        std::vector<int32_t> renumber(size_t(g.pointCount), -1);
        std::vector<int32_t> data(g.data.begin(), g.data.begin() + std::max(g.dataCount, 0));
        size_t p = 0;
        for (int32_t f = 0; f < faceCount; ++f) {
            const int32_t n = data.at(p++);
            for (int32_t c = 0; c < n; ++c, p += stride) renumber.at(size_t(data.at(p))) = 0;
        }
        std::vector<meshedit::ZGXVector> points;
        for (size_t i = 0; i < renumber.size(); ++i)
            if (renumber[i] == 0) {
                renumber[i] = int32_t(points.size());
                points.push_back(g.points[i]);
            }
        // Faces that use no point leave nothing to hold: the mesh is empty.
        if (points.empty()) return;
        // The marking pass has already read these same entries through at(), so plain indexing is
        // enough here. Just the point of each corner changes; the normals are passed on whole, so
        // their indexes still fit.
        p = 0;
        for (int32_t f = 0; f < faceCount; ++f) {
            const int32_t n = data[p++];
            for (int32_t c = 0; c < n; ++c, p += stride) data[p] = renumber[size_t(data[p])];
        }
        if (data.empty() || data.back() != 0) data.push_back(0);
        std::vector<int32_t> all(static_cast<size_t>(faceCount));
        for (int32_t f = 0; f < faceCount; ++f) all[size_t(f)] = f;
        AddWithAttributes(Target, Source, points, g, data, all);
    });
}

namespace {

// The joined faces of ReplaceWithFacesFirst, ready to replace Object's.
struct Joined {
    // Just the points in use, but the normals of both meshes whole, Front's before Object's.
    std::vector<meshedit::ZGXVector> points, normals;
    std::vector<int32_t> data;
    // Faces below this number come from Front; face frontFaces + k comes from kept[k].
    int32_t frontFaces = 0;
    // Object's kept faces, and its texture coordinates, which they lose
    // when it is emptied.
    rm::FaceArray kept;
    std::vector<float> uv;
};

// Nothing when the meshes are not plain (no points or normals, a face
// without corners): the joining step by step then decides.
std::optional<Joined> Join(meshedit::Mesh& Object, meshedit::Mesh& Front,
                           const std::vector<int32_t>& FaceIndexList) {
    const int32_t faceCount = Object.GetFaceCount();
    std::vector<char> listed(size_t(faceCount), 0);
    for (int32_t f : FaceIndexList) {
        if (f < 0 || f >= faceCount) com::Raise(com::err::SubscriptOutOfRange, kSource);
        listed[size_t(f)] = 1;
    }
    if (&Object == &Front) return std::nullopt;
    auto back = meshedit::ReadMeshGeometry(Object);
    const auto front = meshedit::ReadMeshGeometry(Front);
    const auto& builder = Object.CurrentMeshBuilder();
    if (front.pointCount <= 0 || front.normalCount <= 0 || back.pointCount <= 0 ||
        back.normalCount <= 0 || !builder)
        return std::nullopt;
    // Point p of Front, and point pointCount + p of Object: the joined
    // numbering, renumbered over the points used.
    const size_t frontPoints = size_t(front.pointCount);
    std::vector<int32_t> renumber(frontPoints + size_t(back.pointCount), -1);
    Joined j;
    j.frontFaces = Front.GetFaceCount();
    // Corner entries of the kept faces, each (joined point, joined normal).
    std::vector<int32_t> corners;
    // Collects the faces of one mesh, all of them when skip is null. Both meshes have normals by
    // now, so a corner is a fixed two entries. On false the caller gives up on j, so
    // half-collected corners do not matter.
    auto take = [&](const meshedit::MeshGeometry& g, int32_t faces, size_t pointBase,
                    int32_t normalBase, const std::vector<char>* skip) {
        size_t p = 0;
        for (int32_t f = 0; f < faces; ++f) {
            const int32_t n = g.data.at(p);
            // A negative count is held at 0 here, as it would wrap to a huge size_t; the next line
            // then turns it down.
            const size_t end = p + 1 + size_t(std::max(n, 0)) * 2;
            if (n < 1 || end > g.data.size()) return false;
            if (!skip || !(*skip)[size_t(f)]) {
                corners.push_back(n);
                for (size_t c = p + 1; c < end; c += 2) {
                    const size_t point = pointBase + size_t(g.data[c]);
                    if (point >= renumber.size()) return false;
                    renumber[point] = 0;
                    // Object's points and normals are shifted past Front's: with 4 Front points
                    // and 6 Front normals, its corner (2, 1) becomes (6, 7).
                    corners.insert(corners.end(), {int32_t(point), g.data[c + 1] + normalBase});
                }
                if (skip) j.kept.push_back(builder->GetFace(f));
            }
            p = end;
        }
        return true;
    };
    if (!take(front, j.frontFaces, 0, 0, nullptr) ||
        !take(back, faceCount, frontPoints, front.normalCount, &listed))
        return std::nullopt;
    for (size_t i = 0; i < renumber.size(); ++i)
        if (renumber[i] == 0) {
            renumber[i] = int32_t(j.points.size());
            j.points.push_back(i < frontPoints ? front.points[i] : back.points[i - frontPoints]);
        }
    for (size_t p = 0; p < corners.size();) {
        const int32_t n = corners[p++];
        j.data.push_back(n);
        for (int32_t c = 0; c < n; ++c, p += 2)
            j.data.insert(j.data.end(), {renumber[size_t(corners[p])], corners[p + 1]});
    }
    j.data.push_back(0);
    j.normals = front.normals;
    j.normals.insert(j.normals.end(), back.normals.begin(), back.normals.end());
    j.uv = std::move(back.uv);
    return j;
}

}  // namespace

// Leaves Object with all of Front's faces followed by its own unlisted ones, in order, and without
// unused points.
void ReplaceWithFacesFirst(meshedit::SceneGraph& SceneGraph, meshedit::Mesh& Object,
                           meshedit::Mesh& Front, const std::vector<int32_t>& FaceIndexList) {
    auto joined = meshedit::Step(kSource, [&] { return Join(Object, Front, FaceIndexList); });
    if (!joined) {
        // Here Front itself takes on Object's kept faces behind its own, so it is changed, and
        // Object can be emptied and refilled from it.
        CopyMeshWithoutFaces(SceneGraph, Front, Object, FaceIndexList, false);
        Object.Clear();
        CopyMeshWithoutUnusedPoints(Object, Front);
        return;
    }
    Object.Clear();
    meshedit::Step(kSource, [&] {
        const Joined& j = *joined;
        // Faces that use no point leave nothing to hold: the mesh is empty.
        if (j.points.empty()) return;
        com::Ref<ZintraSG::ZintraFaceArray> added;
        Object.AddFaces(int32_t(j.points.size()), j.points, int32_t(j.normals.size()), j.normals,
                        j.data, added);
        const auto& to = added->RMFaceArray();
        const auto& front = Front.CurrentMeshBuilder();
        // The attributes are matched to the new faces by position, so a differing count would put
        // them on the wrong face or run off the end.
        if (to.size() != size_t(j.frontFaces) + j.kept.size() || !front)
            com::Raise(com::err::SubscriptOutOfRange, kSource);
        if (!to.empty()) Object.ResetBuildFlags();
        for (int32_t k = 0; k < j.frontFaces; ++k)
            meshedit::CopyFaceAttributes(*front->GetFace(k), *to[size_t(k)], true);
        for (size_t k = 0; k < j.kept.size(); ++k)
            meshedit::CopyFaceAttributes(*j.kept[k], *to[size_t(j.frontFaces) + k], true, j.uv);
    });
}

void DeleteFaces(meshedit::SceneGraph& SceneGraph, meshedit::Mesh& Object,
                 const std::vector<int32_t>& FaceIndexList, bool DropUnusedPoints) {
    // An empty list ends the call even with DropUnusedPoints set, so unused points then stay.
    if (FaceIndexList.empty()) return;
    auto rebuilt = meshedit::Step(kSource, [&] {
        auto made = SceneGraph.CreateObject();
        CopyMeshWithoutFaces(SceneGraph, *made, Object, FaceIndexList, DropUnusedPoints);
        return made;
    });
    plugmesh::Changing(kSource, [&] { plugmesh::ReplaceContent(Object, rebuilt); });
}

// When no face uses a point, the copy stays empty and Object ends up empty too.
void RemoveUnusedPoints(meshedit::SceneGraph& SceneGraph, meshedit::Mesh& Object) {
    auto rebuilt = meshedit::Step(kSource, [&] {
        auto made = SceneGraph.CreateObject();
        CopyMeshWithoutUnusedPoints(*made, Object);
        return made;
    });
    plugmesh::Changing(kSource, [&] { plugmesh::ReplaceContent(Object, rebuilt); });
}

}  // namespace modRMFace
