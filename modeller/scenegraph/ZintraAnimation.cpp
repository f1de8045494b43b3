/*
 * Wraps an engine animation and keeps a list of the keys added through the wrapper. The Add
 * methods write each key both to keys_ and to the engine. The two must stay in step, because
 * DeleteKey takes a key out of keys_ and then builds a fresh engine animation from what remains.
 * The animation set at the end only passes its data value through.
 */
#include "ZintraSG/ZintraAnimation.h"

#include "ZintraSG/SGTrap.h"
#include "ZintraSG/ZintraGroup2.h"
#include "ZintraSG/ZintraSceneGraph.h"

#include <cmath>

namespace ZintraSG {

ZintraAnimation::ZintraAnimation(com::Ref<rm::Animation> animation,
                                 com::Ref<ZintraSceneGraph> sceneGraph)
    : animation_(std::move(animation)), sceneGraph_(std::move(sceneGraph)) {}

ZintraAnimation::~ZintraAnimation() = default;

int32_t ZintraAnimation::GetAppData() {
    return Trap([&] { return Deref(animation_).GetAppData(); });
}

void ZintraAnimation::SetAppData(int32_t Data) {
    Trap([&] { Deref(animation_).SetAppData(Data); });
}

void ZintraAnimation::Append(const rm::AnimationKey& key) {
    keys_.push_back(key);
}

void ZintraAnimation::AddPositionKey(float Time, float x, float Y, float Z) {
    Trap([&] {
        rm::AnimationKey key;
        key.type = int32_t(rm::KeyType::Position);
        key.time = Time;
        // A position uses three of the four values; the fourth is set to 0 so that the stored key
        // holds nothing undefined.
        key.value[0] = x, key.value[1] = Y, key.value[2] = Z, key.value[3] = 0;
        Append(key);
        Deref(animation_).AddKey(keys_.back());
    });
}

void ZintraAnimation::AddRotateKey(float Time, const rm::Quaternion& Q) {
    Trap([&] {
        rm::AnimationKey key;
        key.type = int32_t(rm::KeyType::Rotation);
        key.time = Time;
        // The scalar part goes first, then x, y and z.
        key.value[0] = Q.s, key.value[1] = Q.x, key.value[2] = Q.y, key.value[3] = Q.z;
        Append(key);
        Deref(animation_).AddKey(keys_.back());
    });
}

void ZintraAnimation::AddKey(const rm::AnimationKey& Key) {
    Trap([&] {
        // Key may refer to an element of keys_, whose storage can move when Append adds to it; the
        // copy stays good for the engine call.
        rm::AnimationKey copy = Key;
        Append(copy);
        Deref(animation_).AddKey(copy);
    });
}

void ZintraAnimation::DeleteKey(float Time) {
    Trap([&] {
        for (size_t i = 0; i < keys_.size(); ++i) {
            // Only the first key within the tolerance goes: for a Time of 2, a key at 2.00005
            // matches and one at 2.001 does not. With two keys at the same time, the earlier added
            // is removed and the other stays.
            if (float(std::fabs(double(keys_[i].time) - double(Time))) < 0.0001f) {
                keys_.erase(keys_.begin() + std::ptrdiff_t(i));
                break;
            }
        }
        // The rebuild runs even when no key matched, so a scene graph is needed in every case.
        if (!sceneGraph_) com::Raise(com::err::ObjectVariableNotSet, kSource);
        auto fresh = sceneGraph_->CreateAnimation();
        const com::Ref<rm::Animation>& made = fresh->RMAnimation();
        made->SetAppData(Deref(animation_).GetAppData());
        made->SetOptions(Deref(animation_).GetOptions());
        // Holds the frame by reference count while the old animation, which may be letting go of
        // it, is replaced.
        com::Ref<rm::Frame> frame(Deref(animation_).GetFrame());
        animation_ = made;
        Deref(animation_).SetFrame(frame.Get());
        for (const auto& key : keys_) Deref(animation_).AddKey(key);
    });
}

void ZintraAnimation::SetGroup(const com::Ref<ZintraGroup2>& Group) {
    Trap([&] { Deref(animation_).SetFrame(Group ? Group->RMFrame().Get() : nullptr); });
}

void ZintraAnimation::SetOptions(int32_t Flags) {
    Trap([&] { Deref(animation_).SetOptions(Flags); });
}

void ZintraAnimation::SetTime(float Time) {
    Trap([&] { Deref(animation_).SetTime(Time); });
}

void ZintraAnimation::GetKeys(float TimeMin, float TimeMax, int32_t& NumKeys,
                              std::span<rm::AnimationKey> Key) {
    Trap([&] {
        // Without records the engine is offered room for 0 keys and a null pointer, so only
        // NumKeys can bring back an answer.
        if (Key.empty()) {
            Deref(animation_).GetKeys(TimeMin, TimeMax, NumKeys, 0, nullptr);
            return;
        }
        // On entry NumKeys is the room offered. The sign is tested first, since a negative number
        // cast to size_t would turn into a huge one.
        if (NumKeys < 0 || size_t(NumKeys) > Key.size())
            RaiseBadIndex("NumKeys offers more room than the key records hold.");
        Deref(animation_).GetKeys(TimeMin, TimeMax, NumKeys, NumKeys, Key.data());
    });
}

int32_t ZintraAnimationSet::GetAppData() {
    if (!set_) com::Raise(com::err::ObjectVariableNotSet, kSource);
    return set_->GetAppData();
}

void ZintraAnimationSet::SetAppData(int32_t Data) {
    if (!set_) com::Raise(com::err::ObjectVariableNotSet, kSource);
    set_->SetAppData(Data);
}

}  // namespace ZintraSG
