/*
 * Returns a face's material in a new wrapper, or null, without creating one, if it has none.
 */
#include "ZintraSG/ZintraFace2.h"

#include "ZintraSG/SGTrap.h"
#include "ZintraSG/ZintraMaterialTwo.h"

namespace ZintraSG {

com::Ref<ZintraMaterialTwo> ZintraFace2::PeekMaterial() {
    if (const auto& material = Deref(face_).GetMaterial())
        return com::New<ZintraMaterialTwo>(material);
    return nullptr;
}

}  // namespace ZintraSG
