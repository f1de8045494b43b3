// The wrappers of the scene's groups and bones and the scene object as far
// as the application and mesh objects hand them out: each holds its inner
// object or key and has no script members yet (every call on one is 438).
#pragma once

#include <ZintraSG/ZintraGroup2.h>
#include <com/Dispatch.h>

#include <cstdint>

namespace Zintra6 {

class ZintraGroup : public com::IDispatchable {
public:
    const com::MemberTable* Members() const noexcept override;
    const com::Ref<ZintraSG::ZintraGroup2>& InternalObject() const { return frame_; }
    void SetInternalObject(const com::Ref<ZintraSG::ZintraGroup2>& frame) { frame_ = frame; }

private:
    com::Ref<ZintraSG::ZintraGroup2> frame_;
};

class ZintraBone : public com::IDispatchable {
public:
    const com::MemberTable* Members() const noexcept override;
    // The bone's display mesh's application data; 0, which no bone has, in
    // a new object.
    int32_t InternalKey() const { return key_; }
    void SetInternalKey(int32_t key) { key_ = key; }

private:
    int32_t key_ = 0;
};

// Answers from the scene open at the time of each call; holds nothing.
class ZintraScene : public com::IDispatchable {
public:
    const com::MemberTable* Members() const noexcept override;
};

}  // namespace Zintra6
