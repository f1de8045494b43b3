/*
 * Keeps one stack of entries to undo and one to redo, and plays them back on the scene.
 * Neighbouring entries with the same undo ID form one step and are played together. Count marks
 * how much of a stack is in force: undoing lowers the undo stack's Count but leaves the entry in
 * place, and redoing raises it again, so redo needs no push of its own. A new change cuts off the
 * undone tail and clears the redo stack. Where a paste brings an item back under new codes, the
 * entries in both stacks are renumbered to follow it.
 */
#include "documents/UndoStack.h"

#include <ZintraSG/ZintraFace2.h>
#include <ZintraSG/ZintraSceneGraph.h>
#include <com/Error.h>
#include <meshedit/GeometryTrap.h>
#include <program/SettingValues.h>
#include <scene/KeySlots.h>
#include <scene/LayerListing.h>
#include <scene/LayerStore.h>
#include <scene/OperationQueries.h>
#include <scene/clsCamera.h>
#include <scene/clsLight.h>
#include <scene/clsMeshBuilder.h>
#include <scene/clsSceneDataBase.h>
#include <util/modProgress.h>
#include <util/modUndoID.h>

#include <algorithm>
#include <optional>

namespace documents {

using Mesh = ZintraSG::ZintraObject2;
using Group = ZintraSG::ZintraGroup2;
using scene::KeyOf;

namespace {

// The limit counts entries, not steps: StackPushFilled compares it with the stack's size.
constexpr int32_t kDefaultLimit = 100, kMinLimit = 2, kMaxLimit = 1000;

// The mesh and the group are looked up separately, so either can be null without the other.
struct Live {
    com::Ref<Mesh> mesh;
    com::Ref<Group> group;
};

template <class Collection>
com::Ref<Mesh> DisplayMesh(const Collection& items, int32_t code) {
    auto item = items.Find(KeyOf(code));
    return item ? item->rmmbMeshBuilder : nullptr;
}

// Integer division drops the last digit, so kinds 40 to 49, for example, would all be compared as
// 40.
bool IsLightKind(int32_t kind) {
    return kind / 10 * 10 == modClipboard::kLight;
}

// The item of an entry as it exists now; a missing record gives none.
Live LookUp(scene::clsSceneDataBase& scene, const UndoEntry& e) {
    Live live;
    const int32_t kind = e.lngContentKind;
    if (kind == modClipboard::kObject)
        live.mesh = DisplayMesh(scene.colMeshBuilders(), e.lngMeshAppData);
    else if (kind == modClipboard::kBone)
        live.mesh = DisplayMesh(scene.colSkeletal(), e.lngMeshAppData);
    else if (IsLightKind(kind))
        live.mesh = DisplayMesh(scene.colLights(), e.lngMeshAppData);
    else if (kind == modClipboard::kCamera)
        live.mesh = DisplayMesh(scene.colCameras(), e.lngMeshAppData);
    if (scene.colFrames().Contains(KeyOf(e.lngFrameAppData)))
        if (auto frame = scene.colFrames().Item(KeyOf(e.lngFrameAppData)))
            live.group = frame->rmfFrame;
    return live;
}

// The first group whose code is the entry's parent; none for the scene root
// or a parent that is gone, which sends the paste to the root.
com::Ref<Group> ParentOf(scene::clsSceneDataBase& scene, const UndoEntry& e, bool& found) {
    // The flag tells the two null results apart: the scene root sets it, a missing parent does
    // not. DeleteLiveItem relies on this for cameras.
    found = false;
    for (const auto& [key, frame] : scene.colFrames()) {
        if (frame->rmfFrame && frame->rmfFrame->GetAppData() == e.lngParentAppData) {
            found = true;
            if (frame->rmfFrame == scene.rmfScene()) return nullptr;
            return frame->rmfFrame;
        }
    }
    return nullptr;
}

// Drops only the mesh and texture references; the codes and key lists stay until the entry itself
// is erased.
void ReleaseEntry(UndoEntry& e) {
    e.rmmbFaces = nullptr;
    e.rmtTexture = nullptr;
}

// Lets the layer functions reach the scene's database and layer lists. It holds a plain reference,
// so it must not outlive the scene, and LoadLayerList needs a key that names an existing object.
class SceneLayers : public scene::modDataBase::LayerScene {
public:
    explicit SceneLayers(scene::clsSceneDataBase& scene) : scene_(scene) {}
    dao::Database& dbsScene() override { return *scene_.dbsScene(); }
    void LoadLayerList(const std::string& meshKey, int32_t mode) override {
        scene_.colMeshBuilders().Item(meshKey)->LoadLayerList(scene_, mode);
    }

private:
    scene::clsSceneDataBase& scene_;
};

}  // namespace

int32_t UndoLimit(const std::string& stored) {
    // As the start reads the options box's key, whatever the C library's
    // locale: "1,000" from an English desktop is a thousand.
    const auto value = program::ReadBoxLong(stored);
    // No readable number gives 100; otherwise 1 becomes 2 and 5000 becomes 1000.
    return value ? std::clamp(*value, kMinLimit, kMaxLimit) : kDefaultLimit;
}

// Stored entries are not trimmed here; a lower limit takes effect at the next push.
void UndoStacks::SetLimit(int32_t limit) {
    limit_ = std::clamp(limit, kMinLimit, kMaxLimit);
}

void UndoStacks::StackPushEntry(EntryStack& stack, int32_t action, const com::Ref<Mesh>& mesh,
                                const com::Ref<Group>& group, int32_t undoID, int32_t copyMode,
                                int32_t layerOrder) {
    // An undo ID of -1 joins the new entry to the step of the stack's last entry. On an empty
    // stack the -1 is passed on as it is.
    if (undoID == -1 && !stack.entries.empty()) undoID = stack.entries.back().lngUndoID;
    UndoEntry entry;
    modClipboard::CopyItemToClipboard(host_, action, entry, ZintraSG::ZGXSelection{}, mesh, group,
                                      undoID, copyMode, layerOrder);
    StackPushFilled(stack, std::move(entry));
}

void UndoStacks::StackPushFilled(EntryStack& stack, UndoEntry entry) {
    auto& entries = stack.entries;
    const int32_t undoID = entry.lngUndoID;
    // Entries from Count on have been undone. They go before the limit is checked, so they never
    // push out a step that can still be undone.
    for (int32_t i = stack.Count; i < stack.Size(); ++i) ReleaseEntry(entries[i]);
    entries.resize(stack.Count);
    // Whole steps go, oldest first, so that no step is ever half undoable; a
    // step bigger than the limit that this entry joins stays whole.
    while (stack.Size() >= limit_ && !entries.empty()) {
        const int32_t oldest = entries.front().lngUndoID;
        // With a limit of 3 and the IDs 7, 7, 8, pushing another 8 drops both 7s and leaves 8, 8.
        size_t n = 1;
        while (n < entries.size() && entries[n].lngUndoID == oldest) ++n;
        if (n == entries.size() && oldest == undoID) break;
        for (size_t i = 0; i < n; ++i) ReleaseEntry(entries[i]);
        entries.erase(entries.begin(), entries.begin() + static_cast<std::ptrdiff_t>(n));
    }
    entries.push_back(std::move(entry));
    stack.Count = stack.Size();
}

// Stores key lists directly, without a clipboard copy. The lists must not be null, because a set
// keyLists is what sends the entry down the swapping path in undo and redo.
void UndoStacks::PushKeyListsEntry(int32_t itemCode,
                                   std::shared_ptr<const scene::KeySlotLists> lists,
                                   int32_t undoID) {
    UndoEntry entry;
    entry.lngClipboardAction = 4;
    // The last two digits of an item code are its kind: 1234 gives kind 34.
    entry.lngContentKind = itemCode % 100;
    entry.lngMeshAppData = itemCode;
    entry.lngUndoID = undoID;
    entry.keyLists = std::move(lists);
    StackPushFilled(undo_, std::move(entry));
    StackClearEntries(redo_);
}

void UndoStacks::StackPopEntry(EntryStack& stack) {
    if (stack.entries.empty()) return;
    ReleaseEntry(stack.entries.back());
    stack.entries.pop_back();
    stack.Count = std::min(stack.Count, stack.Size());
}

void UndoStacks::StackClearEntries(EntryStack& stack) {
    for (auto& e : stack.entries) ReleaseEntry(e);
    stack.entries.clear();
    stack.Count = 0;
}

// The undo stack's undone tail and the redo stack must go together, because redo raises
// undo_.Count by one for each entry it plays and counts on finding the matching entry there.
void UndoStacks::PushUndoEntry(int32_t action, const com::Ref<Mesh>& mesh,
                               const com::Ref<Group>& group, int32_t undoID, int32_t copyMode,
                               int32_t layerOrder) {
    StackPushEntry(undo_, action, mesh, group, undoID, copyMode, layerOrder);
    StackClearEntries(redo_);
}

void UndoStacks::ClearUndoStacks() {
    StackClearEntries(undo_);
    StackClearEntries(redo_);
}

// Replaces the old codes wherever either stack holds them, including undone entries past Count,
// since a redo can put those back in force. Without this, later lookups would search for an item
// that no longer exists under its old code.
void UndoStacks::RenumberUndoEntries(int32_t oldGroup, int32_t newGroup, int32_t oldObject,
                                     int32_t newObject) {
    for (EntryStack* stack : {&undo_, &redo_}) {
        for (auto& e : stack->entries) {
            if (e.lngParentAppData == oldGroup) e.lngParentAppData = newGroup;
            if (e.lngFrameAppData == oldGroup) e.lngFrameAppData = newGroup;
            if (e.lngMeshAppData == oldObject) e.lngMeshAppData = newObject;
        }
    }
}

bool MeshUsesTexture(const com::Ref<Mesh>& mesh, int32_t textureID) {
    if (!mesh) return false;
    const int32_t count = mesh->GetFaceCount();
    for (int32_t i = 0; i < count; ++i) {
        com::Ref<ZintraSG::ZintraFace2> face;
        mesh->GetFace(i, face);
        if (!face) continue;
        auto texture = face->GetTexture();
        // The texture's number is its code without the last two digits: 1203 belongs to texture
        // 12.
        if (texture && texture->GetAppData() / 100 == textureID) return true;
    }
    return false;
}

bool UndoStacks::IsTextureInUndoData(int32_t textureID, const UndoEntry* clipboardObject) const {
    if (clipboardObject && MeshUsesTexture(clipboardObject->rmmbFaces, textureID)) return true;
    // The search covers undone entries past Count too, as they still hold their meshes and can
    // come back into force.
    for (const EntryStack* stack : {&undo_, &redo_})
        for (const auto& e : stack->entries)
            if (e.lngContentKind == modClipboard::kObject && e.rmmbFaces &&
                MeshUsesTexture(e.rmmbFaces, textureID))
                return true;
    return false;
}

namespace {

// Starts the progress of the step at the top of the stack (its entries
// share the top entry's undo ID) and answers that ID.
int32_t StartStep(UndoHost& host, const EntryStack& s, const char* caption) {
    host.ReleaseSelection(true, false);
    // Needs a Count of at least 1, which both callers check. With the IDs 5, 6, 6 and a Count of
    // 3, the step is 6 and the progress runs over 2 entries.
    const int32_t id = s.entries[s.Count - 1].lngUndoID;
    int32_t n = 0;
    for (int32_t i = s.Count - 1; i >= 0 && s.entries[i].lngUndoID == id; --i) ++n;
    modProgress::StartProgress(caption, n, true);
    return id;
}

}  // namespace

void UndoStacks::UndoLastStep(bool& operandRestored) {
    if (undo_.Count < 1) return;
    const int32_t id = StartStep(host_, undo_, "Undo");
    // UndoEntryAtTop lowers Count each time, which ends the loop. Entries are undone from the top
    // down, so the step's first entry ends on top of the redo stack and redo repeats them in their
    // original order.
    while (undo_.Count >= 1 && undo_.entries[undo_.Count - 1].lngUndoID == id) {
        UndoEntryAtTop(operandRestored);
        modProgress::StepProgress(false);
    }
    host_.ApplyAnimationAtTime();
    modProgress::EndProgress();
    host_.MarkSceneChanged();
}

void UndoStacks::RedoLastStep() {
    if (redo_.Count < 1) return;
    const int32_t id = StartStep(host_, redo_, "Redo");
    while (redo_.Count >= 1 && redo_.entries[redo_.Count - 1].lngUndoID == id) {
        modProgress::StepProgress(false);
        RedoEntryAtTop();
    }
    modProgress::EndProgress();
    host_.ApplyAnimationAtTime();
    host_.MarkSceneChanged();
}

namespace {

// Puts the entry's key lists on its light or camera and answers the ones
// they replace; the entry's own when the item is gone.
std::shared_ptr<const scene::KeySlotLists> SwapKeyLists(scene::clsSceneDataBase& scene,
                                                        const UndoEntry& e) {
    const std::string key = KeyOf(e.lngMeshAppData);
    // The current lists are copied before they are overwritten, so that the caller can store them
    // for the opposite direction.
    auto swap = [&](auto& item) {
        auto live = std::make_shared<const scene::KeySlotLists>(item.KeyLists());
        item.RestoreKeyLists(*e.keyLists);
        return live;
    };
    if (IsLightKind(e.lngContentKind)) {
        if (auto light = scene.colLights().Find(key)) return swap(*light);
    } else if (e.lngContentKind == modClipboard::kCamera) {
        if (auto camera = scene.colCameras().Find(key)) return swap(*camera);
    }
    return e.keyLists;
}

// Removes the live item of the entry (a camera only when its entry had no
// parent group found); for a changed bone, light or camera the entries name
// the pasted copy first.
void DeleteLiveItem(UndoHost& host, UndoStacks& stacks, const UndoEntry& e, int32_t removeAction,
                    bool parentFound) {
    auto& scene = host.Scene();
    Live live = LookUp(scene, e);
    const int32_t kind = e.lngContentKind;
    if (kind == modClipboard::kObject) {
        // An object is deleted only when playing the entry means removing it. A changed object was
        // pasted into its existing mesh and group, so it has to stay.
        if (live.mesh && e.lngClipboardAction == removeAction)
            scene.DeleteGroup(host.Tree(), live.mesh, live.group);
        return;
    }
    const bool other = kind == modClipboard::kBone || IsLightKind(kind) ||
                       (kind == modClipboard::kCamera && !parentFound);
    if (!other || !live.mesh) return;
    // The paste made a second item under new codes. The old one was looked up above by its old
    // codes, so the stacks can move to the new codes before it is deleted.
    if (e.lngClipboardAction == 4)
        stacks.RenumberUndoEntries(e.lngFrameAppData, scene.lngAddedFrameCode, e.lngMeshAppData,
                                   scene.lngAddedItemCode);
    if (kind == modClipboard::kBone)
        scene.DeleteBone(host.Tree(), live.mesh, live.group);
    else if (IsLightKind(kind))
        scene.DeleteLight(host.Tree(), live.mesh, live.group);
    else
        scene.DeleteCamera(host.Tree(), live.mesh, live.group);
}

}  // namespace

void UndoStacks::UndoEntryAtTop(bool& operandRestored) {
    auto& scene = host_.Scene();
    // A copy: the pushes below may move the vector's elements.
    const UndoEntry e = undo_.entries[undo_.Count - 1];
    if (e.keyLists) {
        // The redo entry is the same except that it carries the lists just replaced; the undo
        // entry keeps the older ones for another undo after a redo.
        UndoEntry r = e;
        r.keyLists = SwapKeyLists(scene, e);
        StackPushFilled(redo_, std::move(r));
        --undo_.Count;
        return;
    }
    Live live = LookUp(scene, e);
    const bool object = e.lngContentKind == modClipboard::kObject;
    // Only objects are pasted into what already exists; for other kinds these stay null and the
    // old item is deleted afterwards.
    const com::Ref<Mesh> existingMesh = object ? live.mesh : nullptr;
    const com::Ref<Group> existingGroup = object ? live.group : nullptr;

    // The state is recorded before anything below changes it, since this is what redo will bring
    // back.
    StackPushEntry(redo_, e.lngClipboardAction, live.mesh, live.group, e.lngUndoID, 1, -1);
    // Undoing action 3 brings back a removed item, so the scene may have nothing to take codes
    // from. They come from the undo entry, and the renumbering below then points this redo entry
    // at the pasted item, which redo must delete.
    if (e.lngClipboardAction == 3) {
        UndoEntry& r = redo_.entries.back();
        r.lngContentKind = e.lngContentKind;
        r.lngMeshAppData = e.lngMeshAppData;
        r.lngFrameAppData = e.lngFrameAppData;
        r.lngParentAppData = e.lngParentAppData;
    }

    // A layer ID other than -1 marks an entry that undoes one layer instead of pasting a whole
    // item.
    if (e.lngActiveLayerID != -1) {
        UndoLayer(e, operandRestored);
    } else {
        bool parentFound = false;
        com::Ref<Group> parent = ParentOf(scene, e, parentFound);
        // Action 2 is undone by removal alone, so nothing is pasted.
        if (e.lngClipboardAction != 2) {
            modClipboard::PasteItemFromClipboard(host_, e, parent, nullptr, true, false,
                                                 existingGroup, existingMesh, false,
                                                 util::NextUndoID());
            if (existingMesh && host_.CurrentMode() == 1) RebuildForAnimation(existingGroup);
        }
        if (e.lngClipboardAction == 3)
            RenumberUndoEntries(e.lngFrameAppData, scene.lngAddedFrameCode, e.lngMeshAppData,
                                scene.lngAddedItemCode);
        else
            DeleteLiveItem(host_, *this, e, 2, parentFound);
    }
    // The entry stays in the vector above Count, where redo finds it again.
    --undo_.Count;
}

// Mirrors UndoEntryAtTop with actions 2 and 3 exchanged: 2 pastes the item again and 3 deletes it.
void UndoStacks::RedoEntryAtTop() {
    auto& scene = host_.Scene();
    const UndoEntry r = redo_.entries[redo_.Count - 1];
    if (r.keyLists) {
        // The replaced lists can be dropped here, because the undo entry still holds them.
        SwapKeyLists(scene, r);
        StackPopEntry(redo_);
        redo_.Count = redo_.Size();
        ++undo_.Count;
        return;
    }
    com::Ref<Mesh> existingMesh;
    com::Ref<Group> existingGroup;
    if (r.lngContentKind == modClipboard::kObject) {
        Live live = LookUp(scene, r);
        existingMesh = live.mesh;
        existingGroup = live.group;
    }
    bool parentFound = false;
    com::Ref<Group> parent = ParentOf(scene, r, parentFound);
    if (r.lngClipboardAction != 3) {
        modClipboard::PasteItemFromClipboard(host_, r, parent, nullptr, true, false, existingGroup,
                                             existingMesh, false, util::NextUndoID());
        if (existingMesh && host_.CurrentMode() == 1) RebuildForAnimation(existingGroup);
    }
    // The renumbering also reaches the undo entry just above Count, so once Count is raised that
    // entry names the newly pasted item.
    if (r.lngClipboardAction == 2)
        RenumberUndoEntries(r.lngFrameAppData, scene.lngAddedFrameCode, r.lngMeshAppData,
                            scene.lngAddedItemCode);
    else
        DeleteLiveItem(host_, *this, r, 3, parentFound);
    StackPopEntry(redo_);
    redo_.Count = redo_.Size();
    ++undo_.Count;
}

// Takes back the layer above the entry's own. If the mesh is gone nothing changes in the scene,
// though the caller still counts the entry as undone.
void UndoStacks::UndoLayer(const UndoEntry& e, bool& operandRestored) {
    auto& scene = host_.Scene();
    Live live = LookUp(scene, e);
    if (!live.mesh) return;
    com::Ref<Group> camera = scene.SceneCameraGroup();
    const int32_t mode = host_.CurrentMode();
    const float time = host_.AnimationTime();
    // For an entry with layer 2, layer 3 is deleted, then layer 2 is made active and the layers
    // are reapplied with 2 as the order.
    scene.DeleteLayer(host_.Tree(), mode, time, e.lngActiveLayerID + 1, live.mesh, live.group,
                      camera, host_.SnapToMode(), host_.SnapToInterval(),
                      host_.SnapToIntervalVertex(), true, operandRestored);
    SceneLayers layers(scene);
    scene::modDataBase::SetActiveLayer(layers, mode, *live.mesh, e.lngActiveLayerID);
    scene::modDataBase::RunContext run =
        scene::modDataBase::SceneRunContext(scene, host_.Tree(), live.group, camera);
    scene::modDataBase::ReapplyLayers(scene, run, mode, time, *live.mesh, e.lngActiveLayerID, false,
                                      true, true);
}

// Must follow the paste directly, as it finds the object through the scene's lngAddedItemCode.
void UndoStacks::RebuildForAnimation(const com::Ref<Group>& group) {
    auto& scene = host_.Scene();
    auto item = scene.colMeshBuilders().Item(KeyOf(scene.lngAddedItemCode));
    if (!item) return;
    // The source is filled from the pasted mesh before the layers are reapplied to that mesh, so
    // it holds the shape without their effect.
    item->rmmbAnimationSource = meshedit::SharedSceneGraph().CreateObject();
    item->rmmbAnimationSource->AddObject(item->rmmbMeshBuilder);
    const int32_t mode = host_.CurrentMode();
    const int32_t order = scene::GetActiveLayer(scene, mode, scene.lngAddedItemCode / 100);
    scene::modDataBase::RunContext run =
        scene::modDataBase::SceneRunContext(scene, host_.Tree(), group);
    scene::modDataBase::ReapplyLayers(scene, run, mode, host_.AnimationTime(),
                                      *item->rmmbMeshBuilder, order, false, false, true);
    item->rmmbMeshBuilder->SetPerspective(1);
}

}  // namespace documents
