// Picking: what lies under a pixel, by ray or by the viewport.
#include "ViewportInternal.h"

namespace ZintraViewport {

void Viewport::Pick(int32_t, float, float, bool, bool, GroupRef&, ObjectRef&, int32_t&, float&,
                    float&, float&) {
    RaiseIfHalted();
}
void Viewport::PickFixScrewyD3DBug(int32_t, float, float, bool, bool, GroupRef&, ObjectRef&,
                                   int32_t&, float&, float&, float&) {
    RaiseIfHalted();
}
void Viewport::PickByRay(const GroupRef&, int32_t, int32_t, bool, bool, GroupRef&, ObjectRef&,
                         int32_t&, float&, float&, float&, bool& FallbackWanted) {
    FallbackWanted = false;
}
void Viewport::PickByViewport(const GroupRef&, int32_t, int32_t, bool, bool, GroupRef&, ObjectRef&,
                              int32_t&, float&, float&, float&) {}
float Viewport::ProbePixelRay(int32_t, int32_t, GroupRef&, ObjectRef&) {
    return 100000000.0f;
}

}  // namespace ZintraViewport
