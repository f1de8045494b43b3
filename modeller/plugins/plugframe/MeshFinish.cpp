/*
 * Finishes a cut by replacing the mesh's content with a cleaned copy of itself. The copy is built
 * in a separate object: points are merged, faces are rewritten on the merged points, unused points
 * are left out, and attributes are carried over from the source faces. The mesh stays as it was
 * during the build, because its faces are still read by their old indexes. Creasing and normals
 * follow the swap.
 */
#include "plugframe/MeshFinish.h"

#include <plugmesh/modIndex.h>

#include <algorithm>
#include <utility>

namespace plugframe {

namespace {

const std::string kSource = "modOptimizeGeometry";

// A face's corners after the weld, with the corner each came from.
struct WeldedFace {
    int32_t face;
    std::vector<int32_t> points;   // merged point indexes
    // Runs parallel to points: both are pushed and popped together, so corners[k] is the source of
    // points[k].
    std::vector<int32_t> corners;  // corner positions in the source face
};

// Sorting brings equal edges side by side. Direction counts: 1,2,3,1,2,4 holds 1-2 twice and is
// caught, while 1,2,1,3 holds 1-2 and 2-1, which differ.
bool RunsAlongAnEdgeTwice(const std::vector<int32_t>& points) {
    std::vector<std::pair<int32_t, int32_t>> edges;
    for (size_t k = 0; k < points.size(); ++k)
        edges.emplace_back(points[k], points[(k + 1) % points.size()]);
    std::sort(edges.begin(), edges.end());
    return std::adjacent_find(edges.begin(), edges.end()) != edges.end();
}

}  // namespace

void WeldKeepingFaces(meshedit::SceneGraph& SceneGraph, meshedit::Mesh& Mesh) {
    auto rebuilt = meshedit::Step(kSource, [&] {
        auto made = SceneGraph.CreateObject();
        const auto g = meshedit::ReadMeshGeometry(Mesh);
        if (g.pointCount == 0) return made;
        std::vector<meshedit::ZGXVector> merged;
        int32_t mergedCount = 0;
        modIndex::PointHash hash;
        // Maps each old point index to its index in merged.
        std::vector<int32_t> translation(size_t(g.pointCount));
        for (int32_t i = 0; i < g.pointCount; ++i)
            translation[size_t(i)] =
                modIndex::IndexPoint(g.points[size_t(i)], merged, mergedCount, hash);

        const size_t stride = size_t(g.Stride());
        const int32_t faceCount = Mesh.GetFaceCount();
        std::vector<WeldedFace> kept;
        // Walks the flat face data: a corner count, then stride entries for each corner, the first
        // being the point index. With a stride of 3, a triangle takes 1 + 3 * 3 = 10 entries.
        size_t p = 0;
        for (int32_t f = 0; f < faceCount; ++f) {
            const int32_t n = g.data.at(p++);
            WeldedFace w{f, {}, {}};
            for (int32_t c = 0; c < n; ++c, p += stride) {
                const int32_t point = translation.at(size_t(g.data.at(p)));
                // Skips a corner that the weld put on its predecessor: 4,4,5,6 becomes 4,5,6 with
                // source corners 0,2,3. The loop header still advances p past it.
                if (!w.points.empty() && w.points.back() == point) continue;
                w.points.push_back(point);
                w.corners.push_back(c);
            }
            // The outline is closed, so a last corner equal to the first is a repeat too: 4,5,6,4
            // becomes 4,5,6.
            while (w.points.size() > 1 && w.points.back() == w.points.front()) {
                w.points.pop_back();
                w.corners.pop_back();
            }
            if (w.points.size() < 3 || RunsAlongAnEdgeTwice(w.points)) continue;
            kept.push_back(std::move(w));
        }

        // First marks used points with 0 and leaves the others at -1, then replaces each mark with
        // the new index. Marks 0,-1,0 become 0,-1,1.
        std::vector<int32_t> renumber(merged.size(), -1);
        for (const auto& w : kept)
            for (int32_t point : w.points) renumber[size_t(point)] = 0;
        std::vector<meshedit::ZGXVector> points;
        for (size_t i = 0; i < renumber.size(); ++i)
            if (renumber[i] == 0) {
                renumber[i] = int32_t(points.size());
                points.push_back(merged[i]);
            }
        // With no face left, the empty object becomes the mesh's new content.
        if (points.empty()) return made;
        std::vector<int32_t> data;
        for (const auto& w : kept) {
            data.push_back(int32_t(w.points.size()));
            for (int32_t point : w.points) data.push_back(renumber[size_t(point)]);
        }
        // A corner count of zero ends the face list.
        data.push_back(0);
        com::Ref<ZintraSG::ZintraFaceArray> added;
        made->AddFaces(int32_t(points.size()), points, 0, {}, data, added);
        // Faces were added in the order of kept, so added face k belongs to kept[k].
        for (size_t k = 0; k < kept.size(); ++k) {
            com::Ref<meshedit::Face> from;
            Mesh.GetFace(kept[k].face, from);
            auto to = added->GetElement(int32_t(k));
            meshedit::CopyFaceAttributes(*from, *to, false);
            for (size_t c = 0; c < kept[k].corners.size(); ++c) {
                float u = 0, v = 0;
                from->GetTextureCoordinates(kept[k].corners[c], u, v);
                to->SetTextureCoordinates(int32_t(c), u, v);
            }
        }
        return made;
    });
    plugmesh::Changing(kSource, [&] { plugmesh::ReplaceContent(Mesh, rebuilt); });
}

void RegenerateNormals(meshedit::Mesh& Mesh, const ZintraOperation6::ModifyArgs& args) {
    if (args.Version == 200) {
        Mesh.Crease();
        Mesh.BuildRMData(args.TexturesAvailable, args.TexturesAvailableCount);
    } else {
        Mesh.CreaseApproximate();
    }
}

// The weld leaves no normals, so they are made last, on the new faces and with the creasing factor
// already back in place.
void FinishCut(meshedit::SceneGraph& SceneGraph, meshedit::Mesh& Mesh, float creasing,
               const ZintraOperation6::ModifyArgs& args) {
    WeldKeepingFaces(SceneGraph, Mesh);
    Mesh.SetCreasingFactor(creasing);
    RegenerateNormals(Mesh, args);
}

}  // namespace plugframe
