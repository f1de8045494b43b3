// Face and point removal from one object, recorded as a "Delete" layer.
#include <program/ProgramState.h>
#include "documents/DocumentSession.h"
#include "documents/DocumentWindow.h"
#include "documents/SceneMeshes.h"

#include <clipboard/modClipboard.h>
#include <meshedit/GeometryTrap.h>
#include <plugmesh/modOptimizeGeometry.h>
#include <plugmesh/modRMFace.h>
#include <plugmesh/modTrim.h>
#include <program/ViewsService.h>
#include <scene/LayerStore.h>
#include <scene/clsMeshBuilder.h>
#include <scene/clsSceneDataBase.h>
#include <util/modSort.h>

namespace documents {

namespace {

using scene::KeyOf;

// An undo ID that joins the step of the entry pushed last.
constexpr int32_t kJoinLastStep = -1;

}  // namespace

void DocumentSession::DeleteSelectedFaces(ZintraSG::ZGXSelection& selection,
                                          const com::Ref<ZintraSG::ZintraObject2>& object,
                                          const com::Ref<ZintraSG::ZintraGroup2>& group) {
    util::Trapped("modMain", [&] {
        DocumentWindow& w = host_;
        scene::clsSceneDataBase& scene = *w.Scene();
        const int32_t groupCode = group->GetAppData();
        const int32_t itemCode = object->GetAppData();
        const int32_t faces = object->GetFaceCount();
        if (selection.ActiveFacesCount != 0 && selection.ActiveFacesCount == faces) {
            modClipboard::PushDeletionEntries(w.Clipboard(), object, group, kJoinLastStep);
            w.Views().ReleaseSelection(true, false);
            com::Ref<ZintraSG::ZintraGroup2> frame = group;
            scene.DeleteGroup(w.HierarchyTree(), object, frame);
            w.Documents().SetChanged(true);
            return;
        }

        scene::modDataBase::NewLayer layer;
        layer.OperationName = "Delete";
        layer.Version = 100;
        layer.Class = 3;
        layer.SelectionOriginalObjectFaces = faces;
        layer.SelectionOriginalObjectVertices = object->GetPointCount();
        layer.PushUndo = true;
        layer.UndoID = kJoinLastStep;
        const auto run = scene::modDataBase::SceneRunContext(scene, w.HierarchyTree(), group);
        meshedit::SceneGraph& sg = meshedit::SharedSceneGraph();
        if (selection.ActiveFacesCount != 0) {
            modSort::SortLongsDescending(selection);
            const std::vector<int32_t> list(
                selection.ActiveFaces.begin(),
                selection.ActiveFaces.begin() + selection.ActiveFacesCount);
            modRMFace::RemoveFaces(sg, *object, list, true);
            modOptimizeGeometry::OptimizeMesh(sg, *object, false);
            layer.SelectionType = 1;
            layer.SelectionData = list;
            scene::modDataBase::AddLayer(scene, run, *object, w.lngMode, w.sceneClock.time, layer);
        } else {
            modTrim::TrimPoints(sg, selection, *object, false, true);
            layer.SelectionType = 2;
            layer.SelectionData.assign(
                selection.AffectedPoints.begin(),
                selection.AffectedPoints.begin() +
                    std::min<size_t>(selection.AffectedPoints.size(),
                                     size_t(std::max(0, selection.AffectedPointsCount))));
            scene::modDataBase::AddLayer(scene, run, *object, w.lngMode, w.sceneClock.time, layer);
            modOptimizeGeometry::OptimizeMesh(sg, *object, false);
        }

        std::vector<com::Ref<ZintraSG::ZintraTexture2>> textures;
        documents::modMain::GetSceneTextures(scene, textures);
        // The normals as the layer's re-apply (version 100) makes them: a
        // full Crease renumbers the points, and the reopened object would
        // not have them in this order.
        object->CreaseApproximate();
        object->BuildRMData(textures, scene.colTextures().Count());
        w.Views().ReleaseSelection(true, false);
        w.Views().SelectObject(scene.colFrames().Item(KeyOf(groupCode))->rmfFrame,
                               scene.colMeshBuilders().Item(KeyOf(itemCode))->rmmbMeshBuilder);
        w.Documents().SetChanged(true);
    });
}

}  // namespace documents
