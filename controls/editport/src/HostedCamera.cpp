#include "HostedCamera.h"

#include <com/Error.h>

namespace ZintraEditport::hosted {

namespace {
[[noreturn]] void Missing() {
    com::Raise(com::err::ObjectDoesNotSupport, "Viewport");
}
}  // namespace

void InitializeCameraPositionAndOrientation(Viewport&, int32_t) {
    Missing();
}
void SetCameraPosition(Viewport&, float&, float&, float&) {
    Missing();
}
void GetCameraPosition(Viewport&, float&, float&, float&) {
    Missing();
}
void SetCameraOrientation(Viewport&, float&, float&, float&, float&, float&, float&) {
    Missing();
}
void GetCameraOrientation(Viewport&, float&, float&, float&, float&, float&, float&) {
    Missing();
}
void LookAt(Viewport&, com::Ref<ZintraSG::ZintraGroup2>&, int32_t) {
    Missing();
}
void ViewportInverseTransform(Viewport&, float&, float&, float&, float&, float&, float&, float&) {
    Missing();
}
void Pick(Viewport&, int32_t, float&, float&, bool, bool, com::Ref<ZintraSG::ZintraGroup2>&,
          com::Ref<ZintraSG::ZintraObject2>&, int32_t&, float&, float&, float&) {
    Missing();
}

}  // namespace ZintraEditport::hosted
