#include "ZintraSG/NewFaceMarkers.h"

#include "ZintraSG/SGTrap.h"
#include "ZintraSG/ZintraObject2.h"

namespace ZintraSG {

void ClearNewFaceMarkers(ZintraObject2& mesh) {
    bool changed = false;
    for (const auto& face : Deref(mesh.CurrentMeshBuilder()).GetFaces()) {
        if (face->GetColor() != kNewFaceMarker) continue;
        face->SetColorRGB(1.0f, 1.0f, 1.0f);
        changed = true;
    }
    // What a face wrapper's colour change does for its owner.
    if (changed) mesh.ResetBuildFlags();
}

}  // namespace ZintraSG
