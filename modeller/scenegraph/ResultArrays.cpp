/*
 * Turns the hits of a pick into scene graph objects and groups, one hit at a time, when a caller
 * asks for it.
 */
#include "ZintraSG/ResultArrays.h"

#include "ZintraSG/SGTrap.h"
#include "ZintraSG/ZintraObject2.h"
#include "ZintraSG/modConvertData.h"

namespace ZintraSG {

template <class Desc>
int32_t ZintraPickArrayOf<Desc>::GetSize() {
    return hits_->GetSize();
}

template <class Desc>
void ZintraPickArrayOf<Desc>::GetPick(int32_t Index, com::Ref<ZintraObject2>& Object,
                                      com::Ref<ZintraGroupArray>& Pick, Desc& PickDescription) {
    RMHit<Desc> hit = hits_->GetPick(Index);
    PickDescription = hit.desc;
    auto* mesh = dynamic_cast<rm::MeshBuilder*>(hit.visual.Get());
    if (!mesh) com::Raise(com::err::TypeMismatch, kSource);
    // Each output is emptied before its conversion, so a conversion that raises leaves nothing
    // there instead of the caller's earlier value.
    Object = com::Nothing;
    Object = modConvertData::RMToObject(mesh, scene_);
    Pick = com::Nothing;
    Pick = modConvertData::RMToGroups(scene_, hit.frames);
}

template class ZintraPickArrayOf<RMPickDesc>;
template class ZintraPickArrayOf<RMPickDesc2>;

}  // namespace ZintraSG
