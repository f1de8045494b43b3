/*
 * Cuts faces, points or a shared edge out of a mesh. The edges left by removed faces or corners
 * are collected as pairs of point indexes while the faces are still there, and can then be used to
 * close the holes. Those indexes hold only while the mesh keeps all its points, so faces are
 * removed without renumbering points, holes are filled next, and unused points are dropped last.
 * Trimming faces or points can also reorder or overwrite the active faces of the selection.
 * Trimming an edge merges its two faces into one.
 */
#include "plugmesh/modTrim.h"

#include "FaceRecords.h"
#include "plugmesh/modEdge.h"
#include "plugmesh/modRMFace.h"

#include <ZintraSG/ZintraMaterialTwo.h>

#include <meshedit/modSolidify.h>
#include <util/modSort.h>
#include <win/Prompt.h>

namespace modTrim {

namespace {

const std::string kSource = "modTrim";

void Close(meshedit::SceneGraph& sg, meshedit::Mesh& mesh, std::vector<modSolidify::Edge>& edges) {
    auto count = int32_t(edges.size());
    modSolidify::CloseOpenEdges(sg, mesh, edges, count);
}

}  // namespace

void TrimFaces(meshedit::SceneGraph& SceneGraph, ZintraSG::ZGXSelection& Selection,
               meshedit::Mesh& Mesh, bool Fill) {
    plugmesh::Changing(kSource, [&] {
        std::vector<modSolidify::Edge> edges;
        for (int32_t i = 0; i < Selection.ActiveFacesCount; ++i) {
            com::Ref<meshedit::Face> face;
            Mesh.GetFace(Selection.ActiveFaces.at(size_t(i)), face);
            for (int32_t k = 0; k < face->GetPointCount(); ++k) {
                std::array<int32_t, 2> e{};
                plugmesh::modEdge::GetFaceEdgeIndexes(*face, k, e);
                edges.push_back(e);
            }
        }
        modSort::SortLongsDescending(Selection.ActiveFaces, Selection.ActiveFacesCount);
        modRMFace::DeleteFaces(SceneGraph, Mesh,
                               {Selection.ActiveFaces.begin(),
                                Selection.ActiveFaces.begin() + Selection.ActiveFacesCount},
                               false);
        if (Fill && !edges.empty()) Close(SceneGraph, Mesh, edges);
        modRMFace::RemoveUnusedPoints(SceneGraph, Mesh);
    });
}

void TrimPoints(meshedit::SceneGraph& SceneGraph, ZintraSG::ZGXSelection& Selection,
                meshedit::Mesh& Mesh, bool Fill, bool RemoveUnusedPoints) {
    plugmesh::Changing(kSource, [&] {
        auto records = plugmesh::ReadFaceRecords(Mesh);
        auto& faces = records.faces;
        // The faces in their current order, as ids into records.
        std::vector<int32_t> order(faces.size());
        for (size_t f = 0; f < order.size(); ++f) order[f] = int32_t(f);
        std::vector<modSolidify::Edge> edges;
        bool changed = false;
        // Each point works on the faces as the earlier ones left them: a quad that loses one
        // corner is a triangle for the next point, and goes altogether if that is on it too.
        for (int32_t i = 0; i < Selection.AffectedPointsCount; ++i) {
            const int32_t P = Selection.AffectedPoints.at(size_t(i));
            std::vector<int32_t> listed;  // positions in order
            for (size_t at = 0; at < order.size(); ++at) {
                const auto& c = faces[size_t(order[at])].corners;
                if (std::find(c.begin(), c.end(), P) != c.end()) listed.push_back(int32_t(at));
            }
            if (listed.empty()) continue;
            changed = true;
            for (int32_t at : listed) {
                const int32_t id = order[size_t(at)];
                const auto n = faces[size_t(id)].corners.size();
                // A face with fewer than three corners gives no cut and no edge, but it is still
                // in listed and so is erased.
                if (n < 3) continue;
                modSolidify::Edge row{0, 0};
                plugmesh::BeginRebuild(Mesh, faces[size_t(id)]);
                plugmesh::FaceRecord cut = faces[size_t(id)];
                cut.corners.clear();
                cut.uv.clear();
                const auto& old = faces[size_t(id)];
                // Taking 2 out of 1 2 3 4 leaves 1 3 4 and the row 3, 1, which runs against the
                // new side from 1 to 3.
                for (size_t k = 0; k < n; ++k) {
                    const int32_t s = old.corners[k], e = old.corners[(k + 1) % n];
                    if (s != P) {
                        cut.corners.push_back(s);
                        cut.uv.push_back(old.uv[k]);
                    } else {
                        row[0] = e;
                    }
                    if (e == P) row[1] = s;
                }
                edges.push_back(row);
                // A triangle without one corner is no face, so just larger ones leave a cut
                // version, appended at the end where it does not shift the positions in listed.
                if (n > 3) {
                    cut.normals.assign(cut.corners.size(), 0);
                    order.push_back(int32_t(faces.size()));
                    faces.push_back(std::move(cut));
                }
            }
            // These are positions in order, not face numbers of the mesh. They are erased from the
            // highest down: taking 2 out before 5 would move the latter to 4.
            Selection.ActiveFaces.assign(listed.begin(), listed.end());
            Selection.ActiveFacesCount = int32_t(listed.size());
            modSort::SortLongsDescending(Selection.ActiveFaces, Selection.ActiveFacesCount);
            for (int32_t at : Selection.ActiveFaces) order.erase(order.begin() + at);
        }
        // Points on no face leave the mesh as it is, and unused points are not dropped either.
        if (!changed) return;
        std::vector<meshedit::ZGXVector> points(
            records.geometry.points.begin(),
            records.geometry.points.begin() + records.geometry.pointCount);
        auto rebuilt = plugmesh::BuildFromRecords(SceneGraph, Mesh, points, records, order);
        plugmesh::ReplaceContent(Mesh, rebuilt);
        if (Fill && !edges.empty()) Close(SceneGraph, Mesh, edges);
        if (RemoveUnusedPoints) modRMFace::RemoveUnusedPoints(SceneGraph, Mesh);
    });
}

void TrimEdge(meshedit::SceneGraph& SceneGraph, int32_t FaceIndex, int32_t EdgeIndex,
              meshedit::Mesh& Mesh) {
    plugmesh::Changing(kSource, [&] {
        com::Ref<meshedit::Face> f;
        Mesh.GetFace(FaceIndex, f);
        const int32_t nf = f->GetPointCount();
        if (EdgeIndex < 0 || EdgeIndex >= nf) com::Raise(com::err::SubscriptOutOfRange, kSource);
        std::array<int32_t, 2> ab{};
        plugmesh::modEdge::GetFaceEdgeIndexes(*f, EdgeIndex, ab);
        int32_t g = -1, k2 = -1;
        com::Ref<meshedit::Face> gFace;
        for (int32_t i = 0; i < Mesh.GetFaceCount() && g < 0; ++i) {
            if (i == FaceIndex) continue;
            Mesh.GetFace(i, gFace);
            for (int32_t k = 0; k < gFace->GetPointCount(); ++k) {
                std::array<int32_t, 2> e{};
                plugmesh::modEdge::GetFaceEdgeIndexes(*gFace, k, e);
                // Neighbours with the same winding run along their shared edge in opposite
                // directions; a face that runs it the same way is not matched.
                if (e[0] == ab[1] && e[1] == ab[0]) {
                    g = i;
                    k2 = k;
                    break;
                }
            }
        }
        if (g < 0) {
            win::MsgBox(
                "The selected edge is not shared with another face. Try selecting each point "
                "individually.",
                win::vbInformation | win::vbOKOnly);
            return;
        }
        const int32_t ng = gFace->GetPointCount();
        // Walks round both faces, taking each end of the edge once. With f 1 2 3 4, its edge 2 to
        // 3, and a neighbour 3 2 5 6, the result is 1 2 5 6 3 4.
        std::vector<int32_t> corners;
        for (int32_t k = 0; k < EdgeIndex; ++k) corners.push_back(f->GetPointIndex(k));
        for (int32_t k = k2 + 1; k < ng; ++k) corners.push_back(gFace->GetPointIndex(k));
        for (int32_t k = 0; k < k2; ++k) corners.push_back(gFace->GetPointIndex(k));
        for (int32_t k = EdgeIndex + 1; k < nf; ++k) corners.push_back(f->GetPointIndex(k));
        com::Ref<meshedit::Face> made;
        Mesh.CreateFace(made);
        for (int32_t c : corners) made->AddPointAndNormalIndexed(c, 0);
        made->SetColor(f->GetColor());
        if (f->RMFace() && f->RMFace()->GetMaterial()) made->SetMaterial(f->GetMaterial());
        // Both faces go in one call, as deleting one first would renumber the faces behind it and
        // could spoil the other index.
        modRMFace::DeleteFaces(SceneGraph, Mesh, {FaceIndex, g}, false);
        modRMFace::RemoveUnusedPoints(SceneGraph, Mesh);
    });
}

}  // namespace modTrim
