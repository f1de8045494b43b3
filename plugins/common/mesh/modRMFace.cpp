/*
 * Removes faces or unused points by building a new mesh and putting its content in place of the
 * old. The copy functions work on a flat array in which a face is its corner count followed by one
 * group of stride numbers per corner, each group starting with a point index, and a 0 ends the
 * list. DeleteFaces and RemoveUnusedPoints finish the copy in a fresh object before they touch the
 * given one, so an error while copying comes before its content is cleared.
 */
#include "modRMFace.h"

namespace plugmesh {

void ReplaceContent(Mesh& mesh, const com::Ref<Mesh>& content) {
    // Read before Clear and set again last, so the mesh keeps its own factor whatever the two
    // calls between do to it.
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
void AddWithAttributes(geometry::Mesh& Target, geometry::Mesh& Source,
                       const std::vector<geometry::ZGXVector>& points,
                       const geometry::MeshGeometry& g, const std::vector<int32_t>& data,
                       const std::vector<int32_t>& kept) {
    com::Ref<ZintraSG::ZintraFaceArray> added;
    Target.AddFaces(int32_t(points.size()), points, g.normalCount, g.normals, data, added);
    geometry::CopyFaceAttributes(Source, kept, Target, *added, true);
}

}  // namespace

void CopyMeshWithoutFaces(geometry::SceneGraph& SceneGraph, geometry::Mesh& Target,
                          geometry::Mesh& Source, const std::vector<int32_t>& FaceIndexList,
                          bool DropUnusedPoints) {
    geometry::Step(kSource, [&] {
        const int32_t faceCount = Source.GetFaceCount();
        // Flags rather than a list, so an index given twice does no harm.
        std::vector<char> marked(size_t(faceCount), 0);
        for (int32_t f : FaceIndexList) {
            if (f < 0 || f >= faceCount) com::Raise(com::err::SubscriptOutOfRange, kSource);
            marked[size_t(f)] = 1;
        }
        const auto g = geometry::ReadMeshGeometry(Source);
        if (g.pointCount == 0) return;
        const size_t stride = size_t(g.Stride());
        std::vector<int32_t> data, kept;
        size_t p = 0;
        for (int32_t f = 0; f < faceCount; ++f) {
            const int32_t n = g.data.at(p);
            // With a stride of 2, a triangle starting at 0 ends at 0 + 1 + 3 * 2 = 7, where the
            // next face begins.
            const size_t end = p + 1 + size_t(n) * stride;
            if (end > g.data.size()) com::Raise(com::err::SubscriptOutOfRange, kSource);
            if (!marked[size_t(f)]) {
                data.insert(data.end(), g.data.begin() + std::ptrdiff_t(p),
                            g.data.begin() + std::ptrdiff_t(end));
                // Records which source face each copied face came from: deleting face 1 of four
                // leaves 0, 2, 3.
                kept.push_back(f);
            }
            p = end;
        }
        // The copied ranges hold faces only, so the closing 0 is added here.
        data.push_back(0);
        if (!DropUnusedPoints) {
            AddWithAttributes(Target, Source, g.points, g, data, kept);
            return;
        }
        // Deleting first and compacting second lets the point renumbering see only the faces that
        // remain. Unlike the branch above, which adds to Target, this one replaces what Target
        // held.
        auto whole = SceneGraph.CreateObject();
        AddWithAttributes(*whole, Source, g.points, g, data, kept);
        auto compact = SceneGraph.CreateObject();
        CopyMeshWithoutUnusedPoints(*compact, *whole);
        plugmesh::ReplaceContent(Target, compact);
    });
}

void CopyMeshWithoutUnusedPoints(geometry::Mesh& Target, geometry::Mesh& Source) {
    geometry::Step(kSource, [&] {
        const auto g = geometry::ReadMeshGeometry(Source);
        if (g.pointCount == 0) return;
        const size_t stride = size_t(g.Stride());
        const int32_t faceCount = Source.GetFaceCount();
        // Holds -1 for an unused point and 0 for a used one, then the new index. If only points 0,
        // 2 and 4 of five are used, it ends as 0, -1, 1, -1, 2.
        std::vector<int32_t> renumber(size_t(g.pointCount), -1);
        std::vector<int32_t> data(g.data.begin(), g.data.begin() + std::max(g.dataCount, 0));
        size_t p = 0;
        for (int32_t f = 0; f < faceCount; ++f) {
            // The checked access in this pass covers the same positions that the rewriting pass
            // below reads unchecked.
            const int32_t n = data.at(p++);
            for (int32_t c = 0; c < n; ++c, p += stride) renumber.at(size_t(data.at(p))) = 0;
        }
        std::vector<geometry::ZGXVector> points;
        for (size_t i = 0; i < renumber.size(); ++i)
            if (renumber[i] == 0) {
                renumber[i] = int32_t(points.size());
                points.push_back(g.points[i]);
            }
        // Faces that use no point leave nothing to hold: the mesh is empty.
        if (points.empty()) return;
        p = 0;
        for (int32_t f = 0; f < faceCount; ++f) {
            const int32_t n = data[p++];
            for (int32_t c = 0; c < n; ++c, p += stride) data[p] = renumber[size_t(data[p])];
        }
        if (data.empty() || data.back() != 0) data.push_back(0);
        // No face is dropped here, so each one takes its attributes from the face with the same
        // index.
        std::vector<int32_t> all(static_cast<size_t>(faceCount));
        for (int32_t f = 0; f < faceCount; ++f) all[size_t(f)] = f;
        AddWithAttributes(Target, Source, points, g, data, all);
    });
}

void DeleteFaces(geometry::SceneGraph& SceneGraph, geometry::Mesh& Object,
                 const std::vector<int32_t>& FaceIndexList, bool DropUnusedPoints) {
    // Returns before any rebuild, so unused points stay as well, even with DropUnusedPoints set.
    if (FaceIndexList.empty()) return;
    auto rebuilt = geometry::Step(kSource, [&] {
        auto made = SceneGraph.CreateObject();
        CopyMeshWithoutFaces(SceneGraph, *made, Object, FaceIndexList, DropUnusedPoints);
        return made;
    });
    plugmesh::Changing(kSource, [&] { plugmesh::ReplaceContent(Object, rebuilt); });
}

// An object whose faces use no point ends up empty, because the copy then adds nothing and
// ReplaceContent still clears the object.
void RemoveUnusedPoints(geometry::SceneGraph& SceneGraph, geometry::Mesh& Object) {
    auto rebuilt = geometry::Step(kSource, [&] {
        auto made = SceneGraph.CreateObject();
        CopyMeshWithoutUnusedPoints(*made, Object);
        return made;
    });
    plugmesh::Changing(kSource, [&] { plugmesh::ReplaceContent(Object, rebuilt); });
}

}  // namespace modRMFace
