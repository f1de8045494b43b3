#include "animation/RaytraceScene.h"

#include <com/Error.h>

namespace animation {

bool blnRaytraceError = false;

QImage RaytraceScene(const com::Ref<ZintraSG::ZintraGroup2>&,
                     const com::Ref<ZintraSG::ZintraGroup2>&, float, bool, int32_t, int32_t,
                     int32_t, bool, int32_t, QWidget*, bool,
                     const com::Ref<ZintraSG::ZintraObject2>&) {
    com::Raise(-2147467259, "modRaytrace", "Raytracing is not available");
}

}  // namespace animation
