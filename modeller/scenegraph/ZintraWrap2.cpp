#include "ZintraWrap2.h"

#include "SGTrap.h"
#include "ZintraGroup2.h"
#include "meshobject/ZintraObject2.h"

namespace ZintraSG {

void ZintraWrap2::Apply(const com::Ref<ZintraObject2>& Object) {
    Trap([&] {
        Require(Object);
        Require(Object->CurrentMeshBuilder());
        Deref(wrap_).Apply(*Object->CurrentMeshBuilder());
    });
}

void ZintraWrap2::ApplyRelative(const com::Ref<ZintraGroup2>& RelativeGroup,
                                const com::Ref<ZintraObject2>& Object) {
    Trap([&] {
        Require(RelativeGroup);
        Require(Object);
        Require(Object->CurrentMeshBuilder());
        Deref(wrap_).ApplyRelative(RelativeGroup->RMFrame().Get(), *Object->CurrentMeshBuilder());
    });
}

}  // namespace ZintraSG
