// ZintraBone's members and its member table in slot order.
#include "Zintra6/ZintraBone.h"

#include "ObjectModel.h"
#include "Zintra6/ZintraGroup.h"
#include "Zintra6/ZintraObject.h"

#include <scene/RecordKeys.h>
#include <scene/SceneObjects.h>
#include <scene/clsMeshBuilder.h>
#include <scene/clsSceneDataBase.h>
#include <scene/clsSkeletal.h>

namespace Zintra6 {

using com::Variant;

namespace {

// Looks the bone up by its key on each call, since the wrapper keeps only the number. A key that
// is no longer in the collection therefore raises instead of leaving a stale reference.
scene::clsSkeletal& Bone(int32_t key) {
    return *OpenScene().colSkeletal().ItemOrRaise(std::to_string(key));
}

// The affected point `Index` names; 9 outside the bone's list.
int32_t AffectedPoint(scene::clsSkeletal& bone, const Variant& index) {
    const int32_t i = com::CLng(index);
    // Valid indexes run from 0 to the count less one; a bone without affected points refuses any
    // index.
    if (i < 0 || i >= bone.AffectedVertexCount()) RaiseIndex(kBoneClass);
    return i;
}

}  // namespace

// The bone record names its skin by mesh ID; MeshKey turns that ID into the key of the mesh
// builder whose mesh is wrapped.
Variant ZintraBone::GetSkinObject() {
    return Trap(kBoneClass, [&] {
        const int32_t meshID = Bone(key_).lngMeshID;
        return Variant(com::Ref<com::Object>(WrapObject(
            OpenScene().colMeshBuilders().Item(scene::MeshKey(meshID))->rmmbMeshBuilder)));
    });
}

Variant ZintraBone::GetAffectedPointCount() {
    return Trap(kBoneClass, [&] { return Variant(Bone(key_).AffectedVertexCount()); });
}

Variant ZintraBone::GetAffectedPoint(Variant& Index) {
    return Trap(kBoneClass, [&] {
        // One lookup serves both the range check and the read, so the index is checked against the
        // same record it is used on.
        auto& bone = Bone(key_);
        return Variant(bone.AffectedVertexIndex(AffectedPoint(bone, Index)));
    });
}

// Takes the same index as GetAffectedPoint, so calling both with one index gives a point and its
// weight.
Variant ZintraBone::GetAffectedPointWeight(Variant& Index) {
    return Trap(kBoneClass, [&] {
        auto& bone = Bone(key_);
        return Variant(bone.AffectedVertexWeight(AffectedPoint(bone, Index)));
    });
}

// Goes from the bone's frame ID through the frame collection to the live frame, and wraps it anew
// on each call: two calls give two wrappers of one frame.
Variant ZintraBone::GetParentGroup() {
    return Trap(kBoneClass, [&] {
        const int32_t frameID = Bone(key_).lngFrameID;
        auto frame = OpenScene().colFrames().Item(scene::FrameKey(frameID))->rmfFrame;
        return Variant(com::Ref<com::Object>(WrapGroup(frame)));
    });
}

const com::MemberTable* ZintraBone::Members() const noexcept {
    using Self = ZintraBone;
    using Args = com::MemberTableOf<Self>::Args;
    // The order of the entries is the slot order, so inserting one in the middle moves the slots
    // of those after it.
    static const com::MemberTableOf<Self> table =
        com::MemberTableOf<Self>(kBoneClass)
            .Method("GetSkinObject", 0, [](Self& s, Args&) { return s.GetSkinObject(); })
            .Method("GetAffectedPointCount", 0,
                    [](Self& s, Args&) { return s.GetAffectedPointCount(); })
            .Method("GetAffectedPoint", 1,
                    [](Self& s, Args& a) { return s.GetAffectedPoint(a[0]); })
            .Method("GetAffectedPointWeight", 1,
                    [](Self& s, Args& a) { return s.GetAffectedPointWeight(a[0]); })
            .Method("GetParentGroup", 0, [](Self& s, Args&) { return s.GetParentGroup(); });
    return &table;
}

}  // namespace Zintra6
