// Key-frame animation of one frame. The wrapper keeps its own copy of every
// key so that DeleteKey can rebuild the engine's animation from it.
#pragma once

#include <ZintraSG/SGForward.h>

#include <com/Ref.h>
#include <rm/Animation.h>

#include <span>
#include <vector>

namespace ZintraSG {

class ZintraAnimation : public com::Object {
public:
    ZintraAnimation(com::Ref<rm::Animation> animation, com::Ref<ZintraSceneGraph> sceneGraph);
    ~ZintraAnimation() override;

    int32_t GetAppData();
    void SetAppData(int32_t Data);
    // Removes the first key within 0.0001 of Time (if any) and rebuilds the
    // engine's animation from the keys kept, with the same application data,
    // options and frame.
    void DeleteKey(float Time);
    // Nothing detaches the animation from any frame.
    void SetGroup(const com::Ref<ZintraGroup2>& Group);
    void SetOptions(int32_t Flags);
    void SetTime(float Time);
    void AddPositionKey(float Time, float x, float Y, float Z);
    void AddRotateKey(float Time, const rm::Quaternion& Q);
    // NumKeys receives the number of keys from TimeMin to TimeMax; Key
    // receives them when it is not empty. NumKeys on entry is the room
    // offered in Key: more than Key holds raises error 9, and so do more
    // keys than that room (nothing is written then).
    void GetKeys(float TimeMin, float TimeMax, int32_t& NumKeys, std::span<rm::AnimationKey> Key);
    void AddKey(const rm::AnimationKey& Key);

    const com::Ref<rm::Animation>& RMAnimation() const { return animation_; }
    const com::Ref<ZintraSceneGraph>& SceneGraph() const { return sceneGraph_; }
    const std::vector<rm::AnimationKey>& Keys() const { return keys_; }

private:
    void Append(const rm::AnimationKey& key);

    com::Ref<rm::Animation> animation_;
    com::Ref<ZintraSceneGraph> sceneGraph_;
    std::vector<rm::AnimationKey> keys_;
};

// A holder of application data on an engine animation set. Nothing in the
// library gives it one; without it the members raise error 91.
class ZintraAnimationSet : public com::Object {
public:
    int32_t GetAppData();
    void SetAppData(int32_t Data);

    const com::Ref<rm::AnimationSet>& RMAnimationSet() const { return set_; }
    void SetRMAnimationSet(const com::Ref<rm::AnimationSet>& set) { set_ = set; }

private:
    com::Ref<rm::AnimationSet> set_;
};

}  // namespace ZintraSG
