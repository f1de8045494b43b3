// Running a palette operation on a group: once on the branch mesh and split
// back into the objects, or object by object.
#include "operations/GroupOperation.h"
#include "operations/frmOperations.h"

#include "ObjectLayersInternal.h"

#include <ZintraSG/ResultArrays.h>
#include <ZintraSG/ZintraFace2.h>
#include <ZintraSG/ZintraSceneGraph.h>
#include <geometry/modRMGeometry.h>
#include <meshedit/GeometryTrap.h>
#include <meshedit/modTransform.h>
#include <scene/LayerStore.h>
#include <scene/RecordKeys.h>
#include <scene/clsMeshBuilder.h>
#include <scene/clsSceneDataBase.h>
#include <util/modGenerallyUseful.h>

#include <cmath>

namespace operations {

namespace {

using ZintraSG::ZintraGroup2;
using ZintraSG::ZintraObject2;

com::Ref<ZintraGroup2> GroupOf(scene::clsSceneDataBase& scene, int32_t key) {
    return scene.colFrames().Item(std::to_string(key))->rmfFrame;
}

// Normals turned from one group's frame into another's, through the scene.
std::vector<ZGXVector> TurnNormals(const std::vector<ZGXVector>& normals, ZintraGroup2& from,
                                   ZintraGroup2& to, const com::Ref<ZintraGroup2>& scene) {
    if (normals.empty() || &from == &to) return normals;
    std::vector<ZGXVector> v = normals;
    v.push_back({});
    std::vector<ZGXVector> turned;
    from.TransformVectors(scene, static_cast<int32_t>(v.size()), turned, v);
    const ZGXVector origin = turned.back();
    std::vector<ZGXVector> zero{{}}, toOrigin;
    to.TransformVectors(scene, 1, toOrigin, zero);
    turned.pop_back();
    for (auto& n : turned) {
        n = {n.x - origin.x + toOrigin[0].x, n.Y - origin.Y + toOrigin[0].Y,
             n.Z - origin.Z + toOrigin[0].Z};
    }
    std::vector<ZGXVector> back;
    to.InverseTransformVectors(scene, static_cast<int32_t>(turned.size()), back, turned);
    for (auto& n : back) {
        const float length = std::sqrt(n.x * n.x + n.Y * n.Y + n.Z * n.Z);
        if (length > 0) n = {n.x / length, n.Y / length, n.Z / length};
    }
    return back;
}

struct ObjectSlot {
    int32_t groupIndex;
    com::Ref<ZintraObject2> mesh;
};

}  // namespace

std::vector<int32_t> GroupWalk(scene::clsSceneDataBase& scene, int32_t activeKey, bool hierarchy) {
    std::vector<int32_t> keys{activeKey};
    for (size_t j = 0; hierarchy && j < keys.size(); ++j) {
        auto children = GroupOf(scene, keys[j])->GetChildren();
        for (int32_t k = 0; children && k < children->GetSize(); ++k) {
            const int32_t key = children->GetElement(k)->GetAppData();
            if (key != 0) keys.push_back(key);
        }
    }
    return keys;
}

ZGXBox BranchBox(ZintraObject2& branch, ZintraGroup2& group) {
    ZGXBox box;
    modTransform::TransformObject(branch, group);
    branch.GetBox(box);
    modTransform::InverseTransformObject(branch, group);
    return box;
}

bool SplitGroupResult(OperationsPanelHost& host, const ObjectRef& branch, const GroupRef& active,
                      const ZGXBox& before, int32_t alternateMode, int32_t undoID,
                      const MaterialData& data) {
    scene::clsSceneDataBase& scene = *host.Scene();
    const com::Ref<ZintraGroup2>& root = scene.rmfScene();
    const std::vector<int32_t> keys = GroupWalk(scene, active->GetAppData(), alternateMode == 2);

    // The branch's members in collection order: each group's objects, then its bones.
    std::vector<BranchMember> members;
    std::vector<ObjectSlot> objects;
    for (size_t j = 0; j < keys.size(); ++j) {
        const int32_t frameID = keys[j] / 100;
        for (int32_t id : scene.RowIdsOfGroup("Mesh", frameID)) {
            auto mesh = scene.MeshBuilder(scene::MeshKey(id));
            members.push_back(
                {true, mesh->GetPointCount(), mesh->GetNormalCount(), mesh->GetFaceCount()});
            objects.push_back({static_cast<int32_t>(j), mesh});
        }
        for (int32_t id : scene.RowIdsOfGroup("Skeletal", frameID)) {
            auto bone = scene.SkeletalMesh(std::to_string(id * 100 + 16));
            members.push_back(
                {false, bone->GetPointCount(), bone->GetNormalCount(), bone->GetFaceCount()});
        }
    }
    std::vector<ZGXVector> points, normals;
    std::vector<float> coordinates;
    std::vector<int32_t> faceData;
    int32_t pointCount = 0, normalCount = 0, coordinateCount = 0, dataCount = 0;
    modRMGeometry::GetMeshGeometry(*branch, points, pointCount, normals, normalCount, coordinates,
                                   coordinateCount, faceData, dataCount);
    const std::vector<BranchSlice> slices =
        PlanBranchSplit(members, pointCount, normalCount, branch->GetFaceCount());
    if (slices.size() != objects.size() || (slices.empty() && !objects.empty())) return false;

    const ZGXBox after = BranchBox(*branch, *active);
    const ZGXVector factors = GroupScaleFactors(before, after);
    const ZGXVector centre = BoxCentre(before);
    active->TransformVectors(root, pointCount, points, std::vector<ZGXVector>(points));
    std::vector<ZGXVector> positions(keys.size());
    for (size_t j = 0; j < keys.size(); ++j)
        GroupOf(scene, keys[j])->GetPosition(root, positions[j]);

    const int32_t mode = host.CurrentMode();
    const float time = host.CurrentTime();
    const ZintraSG::ZGXSelection selection = host.ActiveSelection();
    size_t next = 0;
    for (size_t j = 0; j < keys.size(); ++j) {
        auto group = GroupOf(scene, keys[j]);
        host.PushUndoEntry(4, nullptr, group, undoID, 0, true);
        if (j >= 1) {
            const ZGXVector moved = ScaledOrigin(positions[j], centre, factors);
            group->SetPosition(root, moved.x, moved.Y, moved.Z);
        }
        scene.SaveGroup(group, mode == 0 ? 0 : host.SliderValue(), false, 1, false);
        scene::modDataBase::RunContext run =
            scene::modDataBase::SceneRunContext(scene, host.Tree(), group);
        run.snapMode = host.SnapToMode();
        run.snapToObject = host.SnapToInterval();
        run.snapToVertex = host.SnapToIntervalVertex();
        for (; next < objects.size() && objects[next].groupIndex == static_cast<int32_t>(j);
             ++next) {
            ZintraObject2& mesh = *objects[next].mesh;
            const BranchSlice& at = slices[next];
            std::vector<ZGXVector> own, ownNormals;
            std::vector<float> ownCoordinates;
            std::vector<int32_t> ownFaces;
            int32_t n = 0, m = 0, c = 0, d = 0;
            modRMGeometry::GetMeshGeometry(mesh, own, n, ownNormals, m, ownCoordinates, c, ownFaces,
                                           d);
            std::vector<ZGXVector> slice(points.begin() + at.firstPoint,
                                         points.begin() + at.firstPoint + n);
            group->InverseTransformVectors(root, n, slice, std::vector<ZGXVector>(slice));
            const std::vector<ZGXVector> sliceNormals = TurnNormals(
                {normals.begin() + at.firstNormal, normals.begin() + at.firstNormal + m}, *active,
                *group, root);
            auto fresh = meshedit::SharedSceneGraph().CreateObject();
            com::Ref<ZintraSG::ZintraFaceArray> faces;
            fresh->AddFaces(n, slice, m, sliceNormals, ownFaces, faces);
            for (int32_t k = 0; faces && k < faces->GetSize(); ++k) {
                com::Ref<ZintraSG::ZintraFace2> from;
                branch->GetFace(at.firstFace + k, from);
                auto to = faces->GetElement(k);
                meshedit::CopyFaceAttributes(*from, *to, true);
            }
            mesh.Clear();
            mesh.AddObject(fresh);
            scene::modDataBase::UpdateLayersAfterEdit(
                scene, mode, time, run, scene::GetActiveLayer(scene, mode, mesh.GetAppData() / 100),
                mesh);
            scene::modDataBase::NewLayer layer;
            layer.SelectionType = selection.SelectionType;
            layer.SelectionData = selection.ActiveFaces;
            layer.SelectionOriginalObjectFaces = mesh.GetFaceCount();
            layer.SelectionOriginalObjectVertices = mesh.GetPointCount();
            layer.OperationName = "SysGroup";
            layer.Version = 100;
            layer.Class = 2;
            SetLayerMaterialData(layer, data);
            layer.PushUndo = true;
            layer.UndoID = undoID;
            layer.CoordinateMode = selection.CoordinateMode;
            layer.CoordinateData.assign(std::begin(selection.CoordinateData),
                                        std::end(selection.CoordinateData));
            scene::modDataBase::AddLayer(scene, run, mesh, mode, time, layer);
        }
    }
    host.MarkSceneChanged();
    return true;
}

}  // namespace operations

void frmOperations::ApplyOperationToGroup(int16_t index, MaterialData& data, int32_t undoID,
                                          int32_t alternateMode) {
    operations::Command([&] {
        scene::clsSceneDataBase* scene = host_.Scene();
        const ObjectRef branch = host_.ActiveMeshBuilder();
        const GroupRef group = host_.ActiveFrame();
        if (scene && branch && group) {
            const operations::ZGXBox before = operations::BranchBox(*branch, *group);
            ZintraSG::ZGXSelection& selection = host_.ActiveSelection();
            const std::vector<float> coordinates(std::begin(selection.CoordinateData),
                                                 std::end(selection.CoordinateData));
            if (ApplyOperationToSelection(index, branch, group, data, undoID, false, false,
                                          selection.CoordinateMode, coordinates))
                operations::SplitGroupResult(host_, branch, group, before, alternateMode, undoID,
                                             data);
        }
        modGenerallyUseful::ClearSelection(host_.ActiveSelection());
        host_.ReleaseSelection(true, false);
        host_.RenderViews(true);
        host_.ApplyDisplayMode(true);
    });
}

void frmOperations::ApplyOperationToGroupObjects(int16_t index, MaterialData& data, int32_t undoID,
                                                 int32_t alternateMode) {
    operations::Command([&] {
        scene::clsSceneDataBase* scene = host_.Scene();
        const GroupRef active = host_.ActiveFrame();
        if (scene && active) {
            for (int32_t key :
                 operations::GroupWalk(*scene, active->GetAppData(), alternateMode == 2)) {
                auto group = scene->colFrames().Item(std::to_string(key))->rmfFrame;
                for (int32_t id : scene->RowIdsOfGroup("Mesh", key / 100)) {
                    // Each object from the second on sees the selection the one
                    // before left (cleared once an object changed).
                    ZintraSG::ZGXSelection& selection = host_.ActiveSelection();
                    const std::vector<float> coordinates(std::begin(selection.CoordinateData),
                                                         std::end(selection.CoordinateData));
                    ApplyOperationToSelection(index, scene->MeshBuilder(scene::MeshKey(id)), group,
                                              data, undoID, false, true, selection.CoordinateMode,
                                              coordinates);
                }
            }
        }
        host_.ReleaseSelection(true, false);
        host_.RenderViews(true);
    });
}

int32_t frmOperations::CountGroupMeshes() {
    scene::clsSceneDataBase* scene = host_.Scene();
    const GroupRef active = host_.ActiveFrame();
    if (!scene || !active) return 0;
    int32_t count = 0;
    for (int32_t key :
         operations::GroupWalk(*scene, active->GetAppData(), host_.AlternateSelectionMode() == 2))
        count += static_cast<int32_t>(scene->RowIdsOfGroup("Mesh", key / 100).size());
    return count;
}
