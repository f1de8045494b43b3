/*
 * Applies a texture wrap to the mesh builder that is current for an object at the time of the
 * call, either directly or relative to a group's frame. The arguments are tested before wrap_ is
 * used, since both methods dereference the builder.
 */
#include "ZintraSG/ZintraWrap2.h"

#include "ZintraSG/SGTrap.h"
#include "ZintraSG/ZintraGroup2.h"
#include "ZintraSG/ZintraObject2.h"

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
