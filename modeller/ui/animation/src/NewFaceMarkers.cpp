#include "animation/NewFaceMarkers.h"

namespace animation {

void ClearNewFaceMarkers(ZintraSG::ZintraObject2* mesh) {
    if (mesh) ZintraSG::ClearNewFaceMarkers(*mesh);
}

}  // namespace animation
