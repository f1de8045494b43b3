// The hosted viewport's camera and pick members, in one place.
#pragma once

#include <ZintraViewport/Viewport.h>

namespace ZintraEditport::hosted {

using ZintraViewport::Viewport;

void InitializeCameraPositionAndOrientation(Viewport& v, int32_t orientation);
void SetCameraPosition(Viewport& v, float& x, float& y, float& z);
void GetCameraPosition(Viewport& v, float& x, float& y, float& z);
void SetCameraOrientation(Viewport& v, float& dx, float& dy, float& dz, float& ux, float& uy,
                          float& uz);
void GetCameraOrientation(Viewport& v, float& dx, float& dy, float& dz, float& ux, float& uy,
                          float& uz);
void LookAt(Viewport& v, com::Ref<ZintraSG::ZintraGroup2>& target, int32_t constrain);
void ViewportInverseTransform(Viewport& v, float& w, float& sx, float& sy, float& sz, float& wx,
                              float& wy, float& wz);
void Pick(Viewport& v, int32_t method, float& x, float& y, bool wireframe, bool zeroAppData,
          com::Ref<ZintraSG::ZintraGroup2>& frame, com::Ref<ZintraSG::ZintraObject2>& mesh,
          int32_t& faceId, float& wx, float& wy, float& wz);

}  // namespace ZintraEditport::hosted
