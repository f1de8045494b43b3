#include "animation/NewFaceMarkers.h"

#include <ZintraSG/ZintraFace2.h>
#include <ZintraSG/ZintraObject2.h>

namespace animation {

void ClearNewFaceMarkers(ZintraSG::ZintraObject2* mesh) {
    if (!mesh) return;
    const int32_t count = mesh->GetFaceCount();
    for (int32_t i = 0; i < count; ++i) {
        com::Ref<ZintraSG::ZintraFace2> face;
        mesh->GetFace(i, face);
        if (static_cast<uint32_t>(face->GetColor()) == kNewFaceMarker)
            face->SetColorRGB(1.0f, 1.0f, 1.0f);
    }
}

}  // namespace animation
