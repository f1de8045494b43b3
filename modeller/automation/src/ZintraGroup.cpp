// The hierarchy and content members of ZintraGroup: parent, child groups,
// lights, objects, bones, name and record ID.
#include "Zintra6/ZintraGroup.h"

#include "ObjectModel.h"
#include "Zintra6/ZintraBone.h"
#include "Zintra6/ZintraLight.h"
#include "Zintra6/ZintraObject.h"

#include <ZintraSG/ResultArrays.h>
#include <scene/HierarchyTree.h>
#include <scene/RecordKeys.h>
#include <scene/SceneObjects.h>
#include <scene/clsMeshBuilder.h>
#include <scene/clsSceneDataBase.h>
#include <scene/clsSkeletal.h>
#include <win/Prompt.h>

namespace Zintra6 {

using com::Variant;

namespace {

inline constexpr const char* kNameNeedsRecord =
    "A group must be made a child of another group using 'AddChild' before it can be named.";

// 5 with the class: the item or the group is not in the state the member
// is made for.
[[noreturn]] void RaiseRefused() {
    com::Raise(com::err::InvalidProcedureCall, kGroupClass);
}

Variant Wrapped(const com::Ref<com::Object>& object) {
    return Variant(object);
}

}  // namespace

// A null frame is allowed and gives a wrapper without one, on which Frame() raises; GetChild uses
// such a wrapper for an index it cannot find.
com::Ref<ZintraGroup> WrapGroup(const com::Ref<ZintraSG::ZintraGroup2>& frame) {
    auto group = com::New<ZintraGroup>();
    group->SetInternalObject(frame);
    return group;
}

// Members that need a frame go through here, so a wrapper without one raises instead of
// dereferencing null.
ZintraSG::ZintraGroup2& ZintraGroup::Frame() const {
    if (!frame_) RaiseNotSet();
    return *frame_;
}

int32_t ZintraGroup::ID() const {
    // The frame's code holds the record ID times 100 plus a remainder that the division drops:
    // 1203 gives 12. A frame that has no record yet has code 0 and so ID 0.
    return Frame().GetAppData() / 100;
}

Variant ZintraGroup::GetID() {
    return Variant(ID());
}

Variant ZintraGroup::GetParent() {
    return Trap(kGroupClass, [&] {
        if (!frame_) return Variant(nullptr);
        return Wrapped(WrapGroup(frame_->GetParent()));
    });
}

Variant ZintraGroup::SetParent(Variant& ParentGroup) {
    Trap(kGroupClass, [&] {
        auto parentObject = ParentGroup.ToObject();
        // Given Nothing, no record is moved, but the scene is still marked as changed.
        if (parentObject) {
            auto parent = ObjectArgument<ZintraGroup>(ParentGroup);
            const int32_t id = ID();
            // Both IDs are read before the move, so a group or parent without a frame raises while
            // the hierarchy is untouched.
            const int32_t parentID = parent->ID();
            OpenScene().MoveGroupRecord(Host().Hierarchy(), id, parentID);
        }
        OpenScene();
        Host().MarkSceneChanged();
    });
    return {};
}

Variant ZintraGroup::GetChildCount() {
    if (!frame_) return Variant(int16_t(0));
    auto children = frame_->GetChildren();
    int32_t count = 0;
    // Children with code 0 have no record and are not counted. GetChild skips the same ones, so
    // indexes 0 to the count less one all find a child.
    for (int32_t i = 0; i < children->GetSize(); ++i)
        if (children->GetElement(i)->GetAppData() != 0) ++count;
    return AddedCount(count);
}

Variant ZintraGroup::GetChild(Variant& Index) {
    return Trap(kGroupClass, [&] {
        if (!frame_) return Variant(nullptr);
        auto children = frame_->GetChildren();
        // If the index matches no child, this frameless wrapper is the answer, whereas GetObject
        // and GetBone answer Nothing.
        auto found = WrapGroup(nullptr);
        int32_t counter = -1;
        for (int32_t i = 0; i < children->GetSize(); ++i) {
            auto child = children->GetElement(i);
            // Skipped before counting: with child codes 0, 1203, 0 and 1301, index 0 gives 1203
            // and index 1 gives 1301.
            if (child->GetAppData() == 0) continue;
            ++counter;
            if (com::CLng(Index) == counter) {
                found->SetInternalObject(child);
                break;
            }
        }
        return Wrapped(found);
    });
}

Variant ZintraGroup::GetLightCount() {
    // Without a frame the answer is an empty Variant, not 0 as in GetChildCount.
    if (!frame_) return {};
    return Variant(frame_->GetLights()->GetSize());
}

Variant ZintraGroup::GetLight(Variant& Index) {
    if (!frame_) return Variant(nullptr);
    auto lights = frame_->GetLights();
    // The index goes straight to the frame's light array; unlike child groups, lights are not
    // filtered.
    return Wrapped(WrapLight(lights->GetElement(com::CLng(Index))));
}

void ZintraGroup::AddChild(Variant& Group) {
    Trap(kGroupClass, [&] {
        auto child = ObjectArgument<ZintraGroup>(Group);
        // Checked before the scene is touched, since the code of the child's frame is read just
        // below.
        if (!child->frame_) RaiseNotSet();
        auto& scene = OpenScene();
        // A second record for a stored frame, or one under a group without
        // a record, would leave the document out of step with the scene.
        if (child->frame_->GetAppData() != 0 || Frame().GetAppData() == 0) RaiseRefused();
        // The frame joins the live hierarchy first, then gets its record under the same parent.
        frame_->AddChild(child->frame_);
        scene.prmfAddDBFrame(Host().Hierarchy(), child->frame_, frame_, 0, 0, 0, "Group", 0);
        // A group of its own: the save keeps it while the script has put
        // nothing in it yet.
        scene.KeepGroup(child->frame_);
        Host().MarkSceneChanged();
    });
}

void ZintraGroup::AddObject(Variant& Object) {
    Trap(kGroupClass, [&] {
        auto object = ObjectArgument<ZintraObject>(Object);
        const auto& mesh = object->InternalObject();
        if (!mesh) RaiseNotSet();
        auto& scene = OpenScene();
        // Code 0 means the mesh has no record yet. A mesh already stored is refused, and so is a
        // group without a record to store it under.
        if (mesh->GetAppData() != 0 || Frame().GetAppData() == 0) RaiseRefused();
        scene::clsSceneDataBase::MeshSource source;
        source.kind = 15;
        // The record is made before the frame receives the mesh, so if AddMesh raises, the frame
        // does not show an unrecorded object.
        scene.AddMesh(Host().Hierarchy(), mesh, frame_, "Object", source);
        frame_->AddObject(mesh);
        Host().MarkSceneChanged();
    });
}

Variant ZintraGroup::GetObjectCount() {
    int32_t count = 0;
    // Counts by the frame ID in the records, not by what hangs on the live frame. ID() is asked
    // inside the loop, so a group without a frame raises only when the scene holds a mesh.
    for (const auto& [key, builder] : OpenScene().colMeshBuilders())
        if (builder->lngFrameID == ID()) ++count;
    return AddedCount(count);
}

Variant ZintraGroup::GetObject(Variant& Index) {
    return Trap(kGroupClass, [&] {
        // Starts at -1 so that the first mesh of this group becomes index 0; meshes of other
        // groups do not advance it.
        int32_t counter = -1;
        for (const auto& [key, builder] : OpenScene().colMeshBuilders()) {
            if (builder->lngFrameID != ID()) continue;
            ++counter;
            if (com::CLng(Index) != counter) continue;
            auto object = com::New<ZintraObject>();
            object->SetInternalObject(builder->rmmbMeshBuilder);
            return Wrapped(object);
        }
        // Reached for a negative index, one past the end or a group without objects.
        return Variant(nullptr);
    });
}

// Matches bones to the group as GetObjectCount matches meshes, and visits them in the order
// GetBone uses, so the count bounds its index.
Variant ZintraGroup::GetBoneCount() {
    int32_t count = 0;
    for (const auto& [key, bone] : OpenScene().colSkeletal())
        if (bone->lngFrameID == ID()) ++count;
    return AddedCount(count);
}

Variant ZintraGroup::GetBone(Variant& Index) {
    return Trap(kGroupClass, [&] {
        int32_t counter = -1;
        for (const auto& [key, bone] : OpenScene().colSkeletal()) {
            if (bone->lngFrameID != ID()) continue;
            ++counter;
            if (com::CLng(Index) != counter) continue;
            auto wrapper = com::New<ZintraBone>();
            // The bone wrapper gets the code of its mesh as a key, not the record, and looks the
            // bone up again when it is used.
            wrapper->SetInternalKey(bone->rmmbMeshBuilder->GetAppData());
            return Wrapped(wrapper);
        }
        return Variant(nullptr);
    });
}

// The name comes from the hierarchy tree, not the database. Without a tree or a node for this
// group, or when the lookup raises, the answer is a fixed text, so a script listing names is not
// stopped.
Variant ZintraGroup::GetName() {
    try {
        if (auto* tree = Host().Hierarchy())
            if (const auto* node = tree->Find(scene::NodeKey(scene::FrameCode(ID()))))
                return Variant(node->text);
    } catch (const com::Error&) {
    }
    return Variant("Unavailable");
}

void ZintraGroup::SetName(Variant& Name) {
    Trap(kGroupClass, [&] {
        const std::string name = com::CStr(Name);
        const int32_t id = ID();
        auto& scene = OpenScene();
        // The row is found by ID. A group not yet added has ID 0, and when no row matches, the
        // user gets a message and nothing is renamed.
        auto rows = scene.dbsScene()->OpenRecordset("SELECT * FROM Frame WHERE ID = ?",
                                                    {dao::Value(id)}, dao::dbOpenDynaset);
        if (rows->Eof()) {
            rows->Close();
            win::MsgBox(kNameNeedsRecord, win::vbExclamation | win::vbOKOnly);
        } else {
            // The row first: the tree shows a name only once it is stored.
            rows->Edit();
            rows->SetCollect("Name", name);
            rows->Update();
            rows->Close();
            // The name is already stored here, so a failure to update the tree is dropped and does
            // not make the whole call fail.
            try {
                if (auto* tree = Host().Hierarchy())
                    tree->SetText(scene::NodeKey(scene::FrameCode(id)), name);
            } catch (const com::Error&) {
            }
        }
        Host().MarkSceneChanged();
    });
}

}  // namespace Zintra6
