// Moving groups to new parents and items to other groups.
#include "scene/LayerListing.h"
#include "scene/LayerStore.h"
#include "scene/RecordKeys.h"
#include "scene/clsSceneDataBase.h"

#include "WriteBackInternal.h"

#include <ZintraSG/ResultArrays.h>
#include <util/ErrorTrap.h>
#include <util/modUndoID.h>

namespace scene {

using ZintraSG::ZGXVector;

namespace {

bool IsWithin(const com::Ref<ZintraSG::ZintraGroup2>& group,
              const com::Ref<ZintraSG::ZintraGroup2>& ancestor) {
    for (auto g = group; g; g = g->GetParent())
        if (g == ancestor) return true;
    return false;
}

// Puts a group's orientation back however the scope is left.
class OrientationGuard {
public:
    OrientationGuard(const com::Ref<ZintraSG::ZintraGroup2>& group,
                     const com::Ref<ZintraSG::ZintraGroup2>& relative)
        : group_(group), relative_(relative) {
        group_->GetOrientation(relative_, dir_, up_);
    }
    ~OrientationGuard() {
        try {
            group_->SetOrientation(relative_, dir_.x, dir_.Y, dir_.Z, up_.x, up_.Y, up_.Z);
        } catch (const com::Error&) {
        }
    }
    OrientationGuard(const OrientationGuard&) = delete;
    OrientationGuard& operator=(const OrientationGuard&) = delete;

private:
    com::Ref<ZintraSG::ZintraGroup2> group_, relative_;
    ZGXVector dir_, up_;
};

}  // namespace

void clsSceneDataBase::MoveGroupRecord(HierarchyTree* tree, int32_t groupID, int32_t newParentID) {
    util::Trapped(kSceneSource, [&] {
        com::Ref<Group> group = colFrames_->Item(FrameKey(groupID))->rmfFrame;
        com::Ref<Group> newParent = colFrames_->Item(FrameKey(newParentID))->rmfFrame;
        if (tree) {
            try {
                tree->SetParent(NodeKey(FrameCode(groupID)), NodeKey(FrameCode(newParentID)));
            } catch (const com::Error&) {
                return;  // refused: nothing moves, the keys stay
            }
        } else if (IsWithin(newParent, group)) {
            return;  // the tree's own refusal, without a tree
        }

        internal::WriteTransaction transaction(*dbsScene_);
        com::Ref<Group> oldParent = group->GetParent();
        if (oldParent) oldParent->DeleteChild(group);
        newParent->AddChild(group);

        if (auto rs = internal::SeekRow(*dbsScene_, "Frame", "ID", groupID)) {
            com::Ref<clsFrame> frame = colFrames_->Item(FrameKey(groupID));
            rs->Edit();
            WriteFrameFields(*rs, group, newParentID, false);
            rs->SetCollect("LookAtFrameID", frame->lngLookAtFrameID);
            rs->SetCollect("IKJoint", frame->lngIKJointStatus);
            rs->Update();
            rs->Close();
        }
        if (oldParent) DeleteGroupIfEmpty(tree, oldParent);

        // The old keys placed the group in its old parent: all go, and its
        // placement now is the one key at 0.
        internal::DeleteLiveKeys(*this, groupID, [](float) { return true; });
        SaveGroup(group, 0, false, 1, false);
        transaction.Commit();
    });
}

void clsSceneDataBase::MoveActiveItemToGroup(HierarchyTree* tree, const com::Ref<Group>& target,
                                             bool straightIn) {
    util::Trapped(kSceneSource, [&] {
        com::Ref<Mesh> active = Host().ActiveMeshBuilder();
        if (!active) com::Raise(com::err::ObjectVariableNotSet, kSceneSource);
        com::Ref<Group> activeFrame = Host().ActiveFrame();
        // The layer and the paste are one step for Undo.
        const int32_t undoID = util::NextUndoID();
        if (active->GetAppData() % 100 == 11 && straightIn) {
            const com::Ref<Group>& root = rmfScene_;
            ZGXVector pA, pT, dA, uA, dT, uT;
            activeFrame->GetPosition(root, pA);
            target->GetPosition(root, pT);
            activeFrame->GetOrientation(root, dA, uA);
            target->GetOrientation(root, dT, uT);
            ZintraSG::ZGXBox box;
            active->GetBox(box);
            const ZGXVector c{(box.Max.x + box.Min.x) / 2, (box.Max.Y + box.Min.Y) / 2,
                              (box.Max.Z + box.Min.Z) / 2};
            ZGXVector w1, w2;
            activeFrame->Transform(w1, c);
            {
                OrientationGuard keep(activeFrame, root);
                activeFrame->SetOrientation(root, dT.x, dT.Y, dT.Z, uT.x, uT.Y, uT.Z);
                activeFrame->Transform(w2, c);
            }
            const std::vector<float> singles = {dT.x,
                                                dT.Y,
                                                dT.Z,
                                                uT.x,
                                                uT.Y,
                                                uT.Z,
                                                pA.x - pT.x + w1.x - w2.x,
                                                pA.Y - pT.Y + w1.Y - w2.Y,
                                                pA.Z - pT.Z + w1.Z - w2.Z,
                                                dA.x,
                                                dA.Y,
                                                dA.Z,
                                                uA.x,
                                                uA.Y,
                                                uA.Z};
            const std::vector<int32_t> longs(5, 0);
            com::Ref<Mesh> mesh =
                colMeshBuilders_->Item(KeyOf(active->GetAppData()))->rmmbMeshBuilder;
            com::Ref<Group> group = colFrames_->Item(KeyOf(activeFrame->GetAppData()))->rmfFrame;
            const scene::modDataBase::RunContext run =
                scene::modDataBase::SceneRunContext(*this, tree, group);
            const int32_t mode = ClockValues().mode;
            const float time = ClockValues().time;
            scene::modDataBase::NewLayer layer;
            layer.SelectionOriginalObjectFaces = mesh->GetFaceCount();
            layer.SelectionOriginalObjectVertices = mesh->GetPointCount();
            layer.OperationName = "Shift";
            layer.Version = 400;
            layer.Class = 4;
            layer.DataSingles = singles;
            layer.DataLongs = longs;
            layer.PushUndo = true;
            layer.UndoID = undoID;
            scene::modDataBase::AddLayer(*this, run, *mesh, mode, time, layer);
            const int32_t activeLayer =
                scene::modDataBase::GetActiveLayer(*dbsScene_, mode, mesh->GetAppData() / 100);
            scene::modDataBase::ClearLayerSnapshotsFrom(*this, mode, *mesh, activeLayer);
            scene::modDataBase::ReapplyLayers(*this, run, mode, time, *mesh, activeLayer, false,
                                              false, true);
        }
        Host().CopyPasteItem(active, activeFrame, target, straightIn, undoID);
        // The paste leaves the source the active item; it goes, a camera
        // too, so that the scene keeps one animation camera.
        com::Ref<Mesh> source = Host().ActiveMeshBuilder();
        const bool camera = source && source->GetAppData() % 100 == 80;
        DeleteActiveItem(tree);
        if (camera) Views().UpdateCameraPositions();
    });
}

void clsSceneDataBase::MoveGroupItems(HierarchyTree* tree, const com::Ref<Group>& target,
                                      bool straightIn, const com::Ref<Group>& group,
                                      int32_t groupSelectionLevel) {
    util::Trapped(kSceneSource, [&] {
        std::vector<int32_t> codes{group->GetAppData()};
        Host().ReleaseSelection(true, false);
        Views().ClearGroupSelection();
        if (groupSelectionLevel != 2) {
            MoveGroupObjects(tree, target, codes[0], straightIn);
            MoveGroupBones(tree, target, codes[0], straightIn);
            return;
        }
        for (size_t i = 0; i < codes.size(); ++i) {
            const int32_t code = codes[i];
            auto children = colFrames_->Item(KeyOf(code))->rmfFrame->GetChildren();
            for (int32_t k = 0; k < children->GetSize(); ++k) {
                const int32_t child = children->GetElement(k)->GetAppData();
                if (child != 0) codes.push_back(child);
            }
            MoveGroupObjects(tree, target, code, straightIn);
            MoveGroupBones(tree, target, code, straightIn);
        }
    });
}

namespace {

// Each row's item made active and moved, in the order of the rows; an item
// deleted meanwhile is passed over.
template <class ItemOf>
void MoveRows(clsSceneDataBase& scene, HierarchyTree* tree,
              const com::Ref<ZintraSG::ZintraGroup2>& target, int32_t groupCode, bool straightIn,
              const char* table, ItemOf itemOf) {
    auto rs = scene.dbsScene()->OpenRecordset(
        std::string("SELECT ID FROM ") + table + " WHERE FrameID = ?",
        {dao::Value(groupCode / 100)}, dao::dbOpenSnapshot);
    std::vector<int32_t> ids;
    for (; !rs->Eof(); rs->MoveNext()) ids.push_back(rs->Collect("ID").AsLong());
    rs->Close();
    for (int32_t id : ids) {
        com::Ref<ZintraSG::ZintraObject2> item = itemOf(id);
        if (!item) continue;
        scene.Views().SelectObject(scene.colFrames().Item(KeyOf(groupCode))->rmfFrame, item);
        scene.MoveActiveItemToGroup(tree, target, straightIn);
    }
}

}  // namespace

void clsSceneDataBase::MoveGroupObjects(HierarchyTree* tree, const com::Ref<Group>& target,
                                        int32_t groupCode, bool straightIn) {
    util::Trapped(kSceneSource, [&] {
        MoveRows(*this, tree, target, groupCode, straightIn, "Mesh", [this](int32_t id) {
            auto entry = colMeshBuilders_->Find(MeshKey(id));
            return entry ? entry->rmmbMeshBuilder : com::Ref<Mesh>();
        });
    });
}

void clsSceneDataBase::MoveGroupBones(HierarchyTree* tree, const com::Ref<Group>& target,
                                      int32_t groupCode, bool straightIn) {
    util::Trapped(kSceneSource, [&] {
        MoveRows(*this, tree, target, groupCode, straightIn, "Skeletal", [this](int32_t id) {
            auto entry = colSkeletal_->Find(KeyOf(id * 100 + 16));
            return entry ? entry->rmmbMeshBuilder : com::Ref<Mesh>();
        });
    });
}

com::Ref<clsSceneDataBase::Group> clsSceneDataBase::SceneCameraGroup() {
    com::Ref<clsCamera> camera = colCameras_->Item(1);
    return colFrames_->Item(FrameKey(camera->rmmbMeshBuilder->GetAppData() / 100))->rmfFrame;
}

}  // namespace scene
