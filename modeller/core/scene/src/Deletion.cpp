// Deleting one item of the scene with its rows, runtime objects and node,
// then the groups it leaves empty.
#include "scene/RecordKeys.h"
#include "scene/clsSceneDataBase.h"

#include "SceneInternal.h"

#include <ZintraSG/ResultArrays.h>
#include <ZintraSG/ZintraLight2.h>
#include <meshedit/GeometryTrap.h>
#include <util/ErrorTrap.h>
#include <win/Prompt.h>

namespace scene {

namespace {

void RemoveNode(HierarchyTree* tree, int32_t code) {
    if (tree && tree->Exists(NodeKey(code))) tree->Remove(NodeKey(code));
}

// Whether the list holds anything but the item of that code; with
// `marksAside`, what carries no scene code (the views' marks) does not count.
template <class Array>
bool HoldsOthers(Array& items, int32_t code, bool marksAside) {
    for (int32_t i = 0; i < items.GetSize(); ++i) {
        const int32_t other = items.GetElement(i)->GetAppData();
        if (other != code && !(marksAside && other == 0)) return true;
    }
    return false;
}

}  // namespace

// With an item, what is asked is whether its deletion empties the group:
// the views hang their marks of the selected item (objects without a code,
// groups of their own) on its group until the deletion releases the
// selection, so those do not count.
bool clsSceneDataBase::HoldsOnly(const com::Ref<Group>& frame, int32_t itemCode) {
    if (!frame || frame == rmfScene_) return false;
    const int32_t frameID = frame->GetAppData() / 100;
    if (!internal::AnyRow(*dbsScene_, "SELECT ID FROM Frame WHERE ID = ?", frameID)) return false;
    const bool marksAside = itemCode != 0;
    if (HoldsOthers(*frame->GetObjects(), itemCode, marksAside) ||
        HoldsOthers(*frame->GetLights(), itemCode, false))
        return false;
    auto children = frame->GetChildren();
    for (int32_t i = 0; i < children->GetSize(); ++i) {
        const int32_t code = children->GetElement(i)->GetAppData();
        if (code != itemCode && (!marksAside || colFrames_->Contains(KeyOf(code)))) return false;
    }
    // A mesh that failed to load still belongs here: deleting the row would
    // take it with the group at the next save.
    const int32_t meshID = itemCode % 100 == 11 ? itemCode / 100 : 0;
    return !dbsScene_->HasRow("SELECT ID FROM Mesh WHERE FrameID = ? AND ID <> ?",
                              {dao::Value(frameID), dao::Value(meshID)});
}

std::vector<com::Ref<clsSceneDataBase::Group>> clsSceneDataBase::GroupsEmptiedBy(
    const com::Ref<Mesh>& item, const com::Ref<Group>& frame) {
    std::vector<com::Ref<Group>> groups;
    int32_t code = item ? item->GetAppData() : 0;
    for (com::Ref<Group> g = frame; HoldsOnly(g, code); g = g->GetParent()) {
        groups.push_back(g);
        code = g->GetAppData();
    }
    return groups;
}

void clsSceneDataBase::DeleteActiveItem(HierarchyTree* tree) {
    util::Trapped(kSceneSource, [&] {
        SceneHost& host = Host();
        com::Ref<Mesh> object = host.ActiveMeshBuilder();
        com::Ref<Group> frame = host.ActiveFrame();
        host.ReleaseSelection(true, false);
        if (!object) return;
        int32_t kind = object->GetAppData() % 100;
        if (kind == 11)
            DeleteGroup(tree, object, frame);
        else if (kind == 16)
            DeleteBone(tree, object, frame);
        else if (kind >= 60 && kind <= 69)
            DeleteLight(tree, object, frame);
        else if (kind == 80)
            DeleteCamera(tree, object, frame);
        else
            return;
        MarkChanged();
    });
}

void clsSceneDataBase::DeleteGroup(HierarchyTree* tree, const com::Ref<Mesh>& object,
                                   com::Ref<Group>& frame) {
    util::Trapped(kSceneSource, [&] {
        frame->DeleteObject(object);
        try {
            DeleteMeshRecords(tree, ClockValues().mode, object->GetAppData() / 100);
        } catch (const com::Error&) {
            // The object is out of its frame; its group is still checked.
        }
        DeleteGroupIfEmpty(tree, frame);
    });
}

void clsSceneDataBase::DeleteLight(HierarchyTree* tree, const com::Ref<Mesh>& given,
                                   com::Ref<Group>& frame) {
    util::Trapped(kSceneSource, [&] {
        // The caller may pass the entry's own field, which the records' deletion clears.
        const com::Ref<Mesh> mesh = given;
        int32_t code = mesh->GetAppData();
        if (code % 100 == 60) {
            win::MsgBox(kAmbientLightMessage, win::vbExclamation | win::vbOKOnly);
            return;
        }
        com::Ref<ZintraSG::ZintraLight2> light = colLights_->ItemOrRaise(KeyOf(code))->rmlLight;
        frame->DeleteLight(light);
        DeleteLightRecords(tree, light);
        frame->DeleteObject(mesh);
        DeleteGroupIfEmpty(tree, frame);
    });
}

void clsSceneDataBase::DeleteBone(HierarchyTree* tree, const com::Ref<Mesh>& mesh,
                                  com::Ref<Group>& frame) {
    util::Trapped(kSceneSource, [&] {
        com::Ref<Mesh> shape =
            colSkeletal_->ItemOrRaise(KeyOf(mesh->GetAppData()))->rmmbMeshBuilder;
        frame->DeleteObject(shape);
        DeleteBoneRecords(tree, shape);
        DeleteGroupIfEmpty(tree, frame);
    });
}

void clsSceneDataBase::DeleteCamera(HierarchyTree* tree, const com::Ref<Mesh>& given,
                                    com::Ref<Group>& frame) {
    util::Trapped(kSceneSource, [&] {
        const com::Ref<Mesh> mesh = given;
        DeleteCameraRecords(tree, colCameras_->Item(KeyOf(mesh->GetAppData()))->rmmbMeshBuilder);
        frame->DeleteObject(mesh);
        DeleteGroupIfEmpty(tree, frame);
    });
}

void clsSceneDataBase::DeleteGroupIfEmpty(HierarchyTree* tree, com::Ref<Group>& frame) {
    DeleteGroupsIfEmpty(tree, frame, false);
}

void clsSceneDataBase::KeepGroup(const com::Ref<Group>& frame) {
    if (!frame) return;
    if (auto entry = colFrames_->Find(KeyOf(frame->GetAppData()))) entry->blnKeptEmpty = true;
}

bool clsSceneDataBase::IsKeptGroup(const com::Ref<Group>& frame) const {
    const auto entry = colFrames_->Find(KeyOf(frame->GetAppData()));
    return entry && entry->blnKeptEmpty;
}

void clsSceneDataBase::DeleteGroupsIfEmpty(HierarchyTree* tree, com::Ref<Group>& frame,
                                           bool spareKept) {
    util::Trapped(kSceneSource, [&] {
        while (HoldsOnly(frame, 0) && !(spareKept && IsKeptGroup(frame))) {
            const int32_t frameID = frame->GetAppData() / 100;
            com::Ref<Group> parent = frame->GetParent();
            if (parent) parent->DeleteChild(frame);
            frame = nullptr;
            std::string key = FrameKey(frameID);
            if (auto wrapper = colFrames_->Find(key)) {
                wrapper->Clear();
                colFrames_->Remove(key);
            }
            try {
                RemoveNode(tree, FrameCode(frameID));
            } catch (const com::Error&) {
            }
            dbsScene_->Execute("DELETE FROM Frame WHERE ID = ?", {dao::Value(frameID)});
            if (!parent || parent == rmfScene_) return;
            frame = parent;
        }
    });
}

void clsSceneDataBase::DeleteLightRecords(HierarchyTree* tree,
                                          const com::Ref<ZintraSG::ZintraLight2>& light) {
    util::Trapped(kSceneSource, [&] {
        int32_t code = light->GetAppData();
        if (!internal::AnyRow(*dbsScene_, "SELECT ID FROM Light WHERE ID = ?", code / 100)) return;
        colLights_->ItemOrRaise(KeyOf(code))->Clear();
        colLights_->Remove(KeyOf(code));
        RemoveNode(tree, code);
        dbsScene_->Execute("DELETE FROM Light WHERE ID = ?", {dao::Value(code / 100)});
    });
}

void clsSceneDataBase::DeleteBoneRecords(HierarchyTree* tree, const com::Ref<Mesh>& mesh) {
    util::Trapped(kSceneSource, [&] {
        int32_t code = mesh->GetAppData();
        if (!internal::AnyRow(*dbsScene_, "SELECT ID FROM Skeletal WHERE ID = ?", code / 100))
            return;
        com::Ref<clsSkeletal> bone = colSkeletal_->ItemOrRaise(KeyOf(code));
        int32_t skin = bone->lngMeshID;
        if (skin != 0) Host().RelaxSkeleton(skin);
        bone->Clear();
        colSkeletal_->Remove(KeyOf(code));
        RemoveNode(tree, code);
        dbsScene_->Execute("DELETE FROM Skeletal WHERE ID = ?", {dao::Value(code / 100)});
        if (skin == 0) return;
        if (auto item = colMeshBuilders_->Find(MeshKey(skin))) {
            bool stillBound = false;
            for (const auto& [key, other] : *colSkeletal_) stillBound |= other->lngMeshID == skin;
            item->SetSubType(stillBound ? 1 : 0, tree);
        }
    });
}

void clsSceneDataBase::DeleteCameraRecords(HierarchyTree* tree, const com::Ref<Mesh>& mesh) {
    util::Trapped(kSceneSource, [&] {
        int32_t code = mesh->GetAppData();
        if (!internal::AnyRow(*dbsScene_, "SELECT ID FROM Camera WHERE FrameID = ?", code / 100))
            return;
        colCameras_->Item(KeyOf(code))->Clear();
        colCameras_->Remove(KeyOf(code));
        RemoveNode(tree, code);
        dbsScene_->Execute("DELETE FROM Camera WHERE FrameID = ?", {dao::Value(code / 100)});
    });
}

}  // namespace scene
