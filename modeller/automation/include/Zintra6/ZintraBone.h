// ZintraBone: a read-only view of one bone of the open scene. It holds the
// bone's key alone and looks the bone up on every call, so it reports the
// bone's present state and fails once the bone is gone. An affected-point
// number outside the bone's list is 9.
#pragma once

#include <com/Dispatch.h>

#include <cstdint>

namespace Zintra6 {

class ZintraBone : public com::IDispatchable {
public:
    using Variant = com::Variant;

    const com::MemberTable* Members() const noexcept override;

    Variant GetSkinObject();
    Variant GetAffectedPointCount();
    Variant GetAffectedPoint(Variant& Index);
    Variant GetAffectedPointWeight(Variant& Index);
    Variant GetParentGroup();

    // The bone's display mesh's application data; 0, which no bone has, in
    // a new object.
    int32_t InternalKey() const { return key_; }
    void SetInternalKey(int32_t key) { key_ = key; }

private:
    int32_t key_ = 0;
};

}  // namespace Zintra6
