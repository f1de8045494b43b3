/*
 * Holds a camera's keys for field of view, aperture and focus distance and plays them back. The
 * three values travel as the x, y and z of position keys on a group of the camera's own, so the
 * scene graph's animation does the interpolating and ApplyKeyFramesAtTime reads the result back as
 * a position. The lists in keys_ are the source and animation_ is built from them, so each change
 * to the lists must be followed by BuildAnimation. Most editing calls then save through the scene,
 * while SetKeyFrame, ResizeKeyFrames and SetAnimationStyle leave saving to their caller.
 */
#include "scene/clsCamera.h"

#include "scene/HierarchyTree.h"
#include "scene/KeySlots.h"
#include "scene/RecordKeys.h"
#include "scene/clsSceneDataBase.h"

#include "SceneInternal.h"

#include <ZintraSG/ZintraSceneGraph.h>
#include <document/modDataBase.h>
#include <meshedit/GeometryTrap.h>
#include <util/ErrorTrap.h>
#include <win/Prompt.h>

#include <algorithm>
#include <cfenv>
#include <cmath>

namespace scene {

clsCamera::clsCamera(int32_t keySlots, clsSceneDataBase* scene) : scene_(scene) {
    util::Trapped(kCameraSource, [&] {
        // Two groups, because a position is read relative to another group: valueGroup_ is moved
        // by the animation and rootGroup_ is the fixed reference.
        rootGroup_ = meshedit::SharedSceneGraph().CreateGroup(nullptr);
        valueGroup_ = meshedit::SharedSceneGraph().CreateGroup(rootGroup_);
        // Field of view, aperture, focus distance.
        keys_ = std::make_unique<KeySlotLists>(0, 3, keySlots, KeySlotLists::Rules{});
    });
}

clsCamera::~clsCamera() {
    // The animation goes before the group it moves, and the child group before its parent.
    animation_ = nullptr;
    valueGroup_ = nullptr;
    rootGroup_ = nullptr;
    rmmbMeshBuilder = nullptr;
}

void clsCamera::Clear() {
    rmmbMeshBuilder = nullptr;
}

bool clsCamera::InLists(int32_t slot) const {
    return keys_->InLists(slot);
}
const std::vector<float>& clsCamera::FieldOfViewKeys() const {
    return keys_->Floats(0);
}
const std::vector<float>& clsCamera::ApertureKeys() const {
    return keys_->Floats(1);
}
const std::vector<float>& clsCamera::FocalPointKeys() const {
    return keys_->Floats(2);
}

void clsCamera::BuildAnimation() {
    // Stays null until the new animation is complete, so a failure on the way leaves none rather
    // than a partial one.
    animation_ = nullptr;
    auto animation = meshedit::SharedSceneGraph().CreateAnimation();
    animation->SetGroup(valueGroup_);
    // Open or closed, spline-interpolated positions.
    animation->SetOptions(internal::PathOptions(animationStyle_));
    // The slot number is the key's time. Each list has two floats per slot with the value in the
    // first, so slot 3 reads index 6. The key type is the number of keys entered: type 0 adds
    // none, and the curve runs on across that slot.
    for (int32_t k = 0; k <= LastSlot(); ++k) {
        // A segment start enters as two keys at the same time.
        for (int32_t n = 0; n < KeyType(k); ++n)
            animation->AddPositionKey(static_cast<float>(k), keys_->Floats(0)[2 * k],
                                      keys_->Floats(1)[2 * k], keys_->Floats(2)[2 * k]);
    }
    animation_ = animation;
}

void clsCamera::Save() {
    // A camera made without a scene has nowhere to save to.
    if (scene_) scene_->SaveDBCameraKeyFrames();
}

void clsCamera::ResizeKeyFrames(int32_t keySlots) {
    util::Trapped(kCameraSource, [&] {
        keys_->Resize(keySlots);
        BuildAnimation();
    });
}

// Stores the camera's current three values in the slot. An empty slot becomes type 1; a slot that
// already has a key keeps its type.
void clsCamera::SetKeyFrame(int32_t slot) {
    util::Trapped(kCameraSource, [&] {
        if (!InLists(slot)) com::Raise(com::err::SubscriptOutOfRange, kCameraSource);
        keys_->Floats(0)[2 * slot] = sngFieldOfView;
        keys_->Floats(1)[2 * slot] = sngRaytraceFocalAperture;
        keys_->Floats(2)[2 * slot] = sngRaytraceFocalPoint;
        if (KeyType(slot) == 0) keys_->SetType(slot, 1);
        // Style 2 is the closed, repeating path. Setting a key opens it again, and the user is
        // told.
        if (animationStyle_ == 2) {
            win::MsgBox(kCameraNoLongerRepeating, win::vbOKOnly | win::vbInformation);
            animationStyle_ = 1;
        }
        BuildAnimation();
    });
}

void clsCamera::SetAnimationStyle(int32_t style) {
    util::Trapped(kCameraSource, [&] {
        // Any value other than 2 is taken as the open style, 1.
        animationStyle_ = style == 2 ? 2 : 1;
        BuildAnimation();
    });
}

bool clsCamera::LoadKeyFrames(const dao::Field& fieldOfView, const dao::Field& aperture,
                              const dao::Field& focalPoint, const dao::Field& animationStyle) {
    return util::Trapped(kCameraSource, [&] {
        // The style is taken even when the key lists are turned down below.
        animationStyle_ = internal::StoredAnimationStyle(animationStyle.GetValue());
        // A document is outside input: the three lists must agree before any is taken.
        KeySlotLists read = *keys_;
        internal::ReadSingles(fieldOfView, read.Floats(0));
        internal::ReadSingles(aperture, read.Floats(1));
        internal::ReadSingles(focalPoint, read.Floats(2));
        const size_t size = read.Floats(0).size();
        // At least one slot of two floats, and no half slot. The other two lists must have the
        // same length, and all values must be finite.
        bool valid = size >= 2 && size % 2 == 0 && internal::TypesValid(read.Floats(0));
        for (size_t i = 0; i < 3 && valid; ++i) {
            const auto& list = read.Floats(i);
            valid = list.size() == size &&
                    std::all_of(list.begin(), list.end(), [](float x) { return std::isfinite(x); });
        }
        if (valid) *keys_ = std::move(read);
        // Needed for rejected lists too: the old keys stay, but the style may have changed.
        BuildAnimation();
        return valid;
    });
}

void clsCamera::SaveKeyFrames(dao::Field& fieldOfView, dao::Field& aperture, dao::Field& focalPoint,
                              dao::Field& animationStyle) const {
    util::Trapped(kCameraSource, [&] {
        modDataBase::PutSinglesChunk(keys_->Floats(0), fieldOfView);
        modDataBase::PutSinglesChunk(keys_->Floats(1), aperture);
        modDataBase::PutSinglesChunk(keys_->Floats(2), focalPoint);
        animationStyle.SetValue(dao::Value(animationStyle_));
    });
}

void clsCamera::ApplyKeyFramesAtTime(float time) {
    util::Trapped(kCameraSource, [&] {
        // Without an animation the three values stay as they are.
        if (!animation_) return;
        animation_->SetTime(time);
        ZintraSG::ZGXVector values;
        valueGroup_->GetPosition(rootGroup_, values);
        sngFieldOfView = values.x;
        sngRaytraceFocalAperture = values.Y;
        sngRaytraceFocalPoint = values.Z;
    });
}

std::optional<std::pair<int32_t, int32_t>> clsCamera::LoadTimelineAnimationKeys(
    TimelineRows& grid, HierarchyTree* tree) {
    return util::Trapped(kCameraSource, [&] {
        // Without a mesh builder the row gets code 0, and without a tree an empty name.
        int32_t code = rmmbMeshBuilder ? rmmbMeshBuilder->GetAppData() : 0;
        std::string name = tree ? tree->Item(NodeKey(code)).text : std::string();
        return keys_->DrawRow(grid, "   " + name, code, "Camera", animationStyle_);
    });
}

void clsCamera::CopyMoveKeyFrames(int32_t start, int32_t end, int32_t amount, bool copy) {
    util::Trapped(kCameraSource, [&] {
        // The running animation has its own copies of the keys, so it is rebuilt before the change
        // is saved.
        keys_->CopyMove(start, end, amount, copy);
        BuildAnimation();
        Save();
    });
}

void clsCamera::ScaleAnimation(int32_t start, int32_t end, float scale) {
    util::Trapped(kCameraSource, [&] {
        // A one-column selection gives 0/0, a drop before the start a negative factor.
        if (!std::isfinite(scale) || scale <= 0.0f)
            com::Raise(com::err::InvalidProcedureCall, kCameraSource,
                       "The keys can only be scaled by a factor above 0.");
        keys_->Scale(start, end, scale);
        BuildAnimation();
        Save();
    });
}

void clsCamera::RestoreKeyLists(const KeySlotLists& lists) {
    util::Trapped(kCameraSource, [&] {
        PutBackKeyLists(lists);
        BuildAnimation();
        Save();
    });
}

void clsCamera::DeleteKeyFrames(int32_t start, int32_t end) {
    util::Trapped(kCameraSource, [&] {
        keys_->Delete(start, end);
        BuildAnimation();
        Save();
    });
}

void clsCamera::KeyFrameChange(int32_t slot, int32_t keyFrameType) {
    util::Trapped(kCameraSource, [&] {
        // A slot outside the lists or an unchanged type ends here, with nothing rebuilt or saved.
        if (!InLists(slot) || keyFrameType == KeyType(slot)) return;
        // An empty slot has no values yet, so SetKeyFrame fills it from the camera's current ones.
        if (KeyType(slot) == 0)
            SetKeyFrame(slot);
        else
            keys_->SetType(slot, keyFrameType);
        BuildAnimation();
        Save();
    });
}

void clsCamera::ChangeAnimationStyle(int32_t slot, int32_t animationStyle) {
    util::Trapped(kCameraSource, [&] {
        if (!InLists(slot)) return;
        // The lists are closed first, because SetAnimationStyle already builds the animation from
        // them.
        if (animationStyle == 2) keys_->CloseAt(slot);
        SetAnimationStyle(animationStyle);
        BuildAnimation();
        Save();
    });
}

// Gathers what a script run works with, afresh for each call, so that it sees the present mesh
// builder and frame. The callbacks keep references to the scene and its scripts, so the site must
// not outlive them.
ScriptSite clsCamera::SiteOf(clsSceneDataBase& scene) {
    com::Ref<ZintraSG::ZintraGroup2> frame;
    if (rmmbMeshBuilder) {
        // Dividing by 100 drops the last two digits of the code: 1204 gives 12, from which
        // FrameCode makes the frame's key. The frame stays null when no record is found.
        int32_t key = FrameCode(rmmbMeshBuilder->GetAppData() / 100);
        if (auto record = scene.colFrames().Find(KeyOf(key))) frame = record->rmfFrame;
    }
    return {scene,
            scene.Scripts(),
            scene.Undo(),
            scene.ClockValues(),
            true,
            "",
            rmmbMeshBuilder,
            frame,
            [&scripts = scene.Scripts()] { return scripts.CameraWrapper(); },
            [&scene] { scene.SaveDBCamera(true); }};
}

bool clsCamera::LoadScript(clsSceneDataBase& scene, const std::string& text, bool showErrors) {
    return util::Trapped(kCameraSource,
                         [&] { return script_.Load(SiteOf(scene), text, showErrors); });
}

void clsCamera::RunAnimationScript(clsSceneDataBase& scene) {
    util::Trapped(kCameraSource, [&] { script_.Run(SiteOf(scene)); });
}

}  // namespace scene
