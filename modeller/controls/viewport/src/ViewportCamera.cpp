// The camera interface: placing and reading the camera, the velocities kept
// for the host, movement, rotation and zoom by an amount, the screen
// transforms, aiming and the six standard views; and the camera update that
// every change ends in.
#include "ViewportInternal.h"

#include <ztrcommon/Twips.h>

#include <algorithm>

namespace ZintraViewport {

using ZintraSG::ZGXCombineAfter;
using ZintraSG::ZGXCombineBefore;
using ZintraSG::ZGXVector;

void Viewport::RaiseIfHalted() const {
    if (ViewportState_ == ztrHalted)
        com::Raise(lngHaltErrorNumber, kControlLocation, strHaltErrorDescription);
}

void Viewport::SetCameraPosition(float PositionX, float PositionY, float PositionZ) {
    RaiseIfHalted();
    InViewport([&] { Need(Camera_).SetPosition(Scene_, PositionX, PositionY, PositionZ); });
    ApplyCameraMovement(false);
}

void Viewport::GetCameraPosition(float& PositionX, float& PositionY, float& PositionZ) {
    RaiseIfHalted();
    PositionX = cameraPosition_.x;
    PositionY = cameraPosition_.Y;
    PositionZ = cameraPosition_.Z;
}

void Viewport::SetCameraOrientation(float DirX, float DirY, float DirZ, float UpX, float UpY,
                                    float UpZ) {
    RaiseIfHalted();
    InViewport([&] { Need(Camera_).SetOrientation(Scene_, DirX, DirY, DirZ, UpX, UpY, UpZ); });
    ApplyCameraMovement(false);
}

void Viewport::GetCameraOrientation(float& DirX, float& DirY, float& DirZ, float& UpX, float& UpY,
                                    float& UpZ) {
    RaiseIfHalted();
    DirX = cameraDirection_.x;
    DirY = cameraDirection_.Y;
    DirZ = cameraDirection_.Z;
    UpX = cameraUp_.x;
    UpY = cameraUp_.Y;
    UpZ = cameraUp_.Z;
}

void Viewport::SetCameraVelocity(float VelocityX, float VelocityY, float VelocityZ,
                                 int32_t MovementMethod) {
    RaiseIfHalted();
    udtCameraVelocity = {VelocityX, VelocityY, VelocityZ};
    lngMovementMethod = MovementMethod;
}

void Viewport::GetCameraVelocity(float& VelocityX, float& VelocityY, float& VelocityZ,
                                 int32_t& MovementMethod) {
    RaiseIfHalted();
    VelocityX = udtCameraVelocity.x;
    VelocityY = udtCameraVelocity.Y;
    VelocityZ = udtCameraVelocity.Z;
    MovementMethod = lngMovementMethod;
}

void Viewport::SetCameraRotationalVelocity(float RotationalVelocityX, float RotationalVelocityY,
                                           float RotationalVelocityZ, float RotationOriginX,
                                           float RotationOriginY, float RotationOriginZ,
                                           int32_t RotationMethod) {
    RaiseIfHalted();
    udtCameraRotationalVelocity = {RotationalVelocityX, RotationalVelocityY, RotationalVelocityZ};
    udtRotationOrigin = {RotationOriginX, RotationOriginY, RotationOriginZ};
    lngRotationMethod = RotationMethod;
}

void Viewport::GetCameraRotationalVelocity(float& RotationalVelocityX, float& RotationalVelocityY,
                                           float& RotationalVelocityZ, float& RotationOriginX,
                                           float& RotationOriginY, float& RotationOriginZ,
                                           int32_t& RotationMethod) {
    RaiseIfHalted();
    RotationalVelocityX = udtCameraRotationalVelocity.x;
    RotationalVelocityY = udtCameraRotationalVelocity.Y;
    RotationalVelocityZ = udtCameraRotationalVelocity.Z;
    RotationOriginX = udtRotationOrigin.x;
    RotationOriginY = udtRotationOrigin.Y;
    RotationOriginZ = udtRotationOrigin.Z;
    RotationMethod = lngRotationMethod;
}

void Viewport::SetCameraZoomVelocity(float ZoomVelocity) {
    RaiseIfHalted();
    sngZoomVelocity = ZoomVelocity;
}

void Viewport::GetCameraZoomVelocity(float& ZoomVelocity) {
    RaiseIfHalted();
    ZoomVelocity = sngZoomVelocity;
}

void Viewport::AddCameraMovement(float& DistanceX, float& DistanceY, float& DistanceZ,
                                 int32_t MovementMethod) {
    RaiseIfHalted();
    if (MovementMethod == ztrGlide)
        GlideCameraMovement(DistanceX, DistanceY, DistanceZ);
    else
        AdvanceCameraMovement(DistanceX, DistanceY, DistanceZ);
}

void Viewport::AddCameraRotation(float RotationX, float RotationY, float RotationZ,
                                 float RotationOriginX, float RotationOriginY,
                                 float RotationOriginZ, int32_t RotationMethod) {
    RaiseIfHalted();
    if (RotationMethod == ztrGlide)
        GlideCameraRotation(RotationX, RotationY, RotationZ, RotationOriginX, RotationOriginY,
                            RotationOriginZ);
    else
        AdvanceCameraRotation(RotationX, RotationY, RotationZ, RotationOriginX, RotationOriginY,
                              RotationOriginZ);
}

void Viewport::AddCameraZoom(float Zoom) {
    RaiseIfHalted();
    float F = FieldOfView_ - Zoom;
    const float lowest = ProjectionType_ == 1 ? 0.05f : 0.1f;
    if (F < lowest) F = lowest;
    SetFieldOfView(F);
}

void Viewport::ViewportInverseTransform(float ScreenW, float ScreenX, float ScreenY, float ScreenZ,
                                        float& WorldX, float& WorldY, float& WorldZ) {
    RaiseIfHalted();
    ZGXVector world;
    InViewport([&] {
        Need(rmvViewport).InverseTransform(world, rm::Vector4{ScreenX, ScreenY, ScreenZ, ScreenW});
    });
    WorldX = world.x;
    WorldY = world.Y;
    WorldZ = world.Z;
}

void Viewport::ViewportTransform(float WorldX, float WorldY, float WorldZ, float& ScreenW,
                                 float& ScreenX, float& ScreenY, float& ScreenZ) {
    RaiseIfHalted();
    rm::Vector4 screen;
    InViewport([&] { Need(rmvViewport).Transform(screen, ZGXVector{WorldX, WorldY, WorldZ}); });
    ScreenX = screen.x;
    ScreenY = screen.y;
    ScreenZ = screen.z;
    ScreenW = screen.w;
}

void Viewport::LookAt(const GroupRef& TargetFrame, int32_t Constrain) {
    RaiseIfHalted();
    InViewport([&] { Need(Camera_).LookAt(TargetFrame, Scene_, rm::LookAtConstraint(Constrain)); });
    ApplyCameraMovement(true);
}

void Viewport::InitializeCameraPositionAndOrientation(int32_t Orientation) {
    RaiseIfHalted();
    const float d = ProjectionType_ == 0 ? 15.0f : 1000.0f;
    struct View {
        ZGXVector position, direction, up;
    };
    // Indexed by orientation; every value past the table is the left view.
    static const View views[] = {
        {{0, 0, -1}, {0, 0, 1}, {0, 1, 0}}, {{0, 0, 1}, {0, 0, -1}, {0, 1, 0}},
        {{0, 1, 0}, {0, -1, 0}, {0, 0, 1}}, {{0, -1, 0}, {0, 1, 0}, {0, 0, 1}},
        {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}}, {{-1, 0, 0}, {1, 0, 0}, {0, 1, 0}},
    };
    const View& v = views[Orientation >= 0 && Orientation < 6 ? Orientation : 5];
    InViewport([&] {
        Need(Camera_).SetPosition(Scene_, v.position.x * d, v.position.Y * d, v.position.Z * d);
    });
    ApplyCameraMovement(true);
    InViewport([&] {
        Need(Camera_).SetOrientation(Scene_, v.direction.x, v.direction.Y, v.direction.Z, v.up.x,
                                     v.up.Y, v.up.Z);
    });
    ApplyCameraMovement(true);
    ViewOrientation = Orientation;
}

void Viewport::ApplyCameraMovement(bool RaiseEvent) {
    // Before the set-up there is no camera to read; the cache keeps its
    // start values.
    if (Camera_ && Scene_) {
        InViewport([&] { Camera_->GetPosition(Scene_, cameraPosition_); });
        InViewport([&] { Camera_->GetOrientation(Scene_, cameraDirection_, cameraUp_); });
        ZGXVector& p = cameraPosition_;
        bool moved = false;
        if (PositionConstraints_ == ztrBoundaries) {
            // Maximum tests last: an axis whose minimum exceeds its maximum
            // ends at the maximum.
            auto below = [&](float& v, float limit) {
                if (v < limit) v = limit, moved = true;
            };
            auto above = [&](float& v, float limit) {
                if (v > limit) v = limit, moved = true;
            };
            below(p.x, CameraMinX_);
            below(p.Y, CameraMinY_);
            below(p.Z, CameraMinZ_);
            above(p.x, CameraMaxX_);
            above(p.Y, CameraMaxY_);
            above(p.Z, CameraMaxZ_);
        } else if (PositionConstraints_ == ztrDistance) {
            // A negative radius counts as none: the camera goes to the origin
            // rather than through it to the far side.
            const float radius = std::max(CameraMaxDistance_, 0.0f);
            const float d = InViewport([&] { return Need(SceneGraph).VectorModulus(p); });
            if (d > radius) {
                const float f = radius / d;
                p.x *= f;
                p.Y *= f;
                p.Z *= f;
                moved = true;
            }
        }
        if (moved) InViewport([&] { Camera_->SetPosition(Scene_, p.x, p.Y, p.Z); });
    }
    PlaceNavigationControls();
    if (!RaiseEvent) return;
    emit CameraMoved(cameraPosition_.x, cameraPosition_.Y, cameraPosition_.Z, cameraDirection_.x,
                     cameraDirection_.Y, cameraDirection_.Z, cameraUp_.x, cameraUp_.Y, cameraUp_.Z);
    if (!host_) return;
    if (std::optional<CameraPose> pose =
            host_->ReportedCameraPose({cameraPosition_, cameraDirection_, cameraUp_})) {
        cameraPosition_ = pose->Position;
        cameraDirection_ = pose->Direction;
        cameraUp_ = pose->Up;
    }
}

void Viewport::PlaceNavigationControls() {
    if (!NavControlScene || !NavControlFrame || !rmvViewport) return;
    const float W = float(ztrcommon::RoundPixels(Wpx_));
    const float H = float(ztrcommon::RoundPixels(Hpx_));
    // The placement divides by the view's size: a view without one has no
    // corner to anchor the controls in.
    if (W <= 0 || H <= 0) return;
    constexpr float pi = 3.141593f;
    const float aspect = W / H;
    ZintraSG::ZintraGroup2& meshes = *NavControlFrame;
    float s = 0;
    if (ProjectionType_ == 0) {
        s = W < H ? 600.0f / H : 600.0f / W;
        InViewport([&] {
            meshes.SetOrientation(NavControlScene, cameraDirection_.x, cameraDirection_.Y,
                                  cameraDirection_.Z, cameraUp_.x, cameraUp_.Y, cameraUp_.Z);
        });
        InViewport([&] { meshes.AddRotation(ZGXCombineBefore, 0, 1, 0, pi / 20); });
        if (aspect > 1.5f)
            InViewport(
                [&] { meshes.AddRotation(ZGXCombineBefore, 1, 0, 0, (1.5f - aspect) * pi / 25); });
    }
    const bool farSide = ViewOrientation == ztrRearView || ViewOrientation == ztrLeftView ||
                         ViewOrientation == ztrBottomView;
    const float x = ProjectionType_ == 1 && farSide ? 60.0f : 6.0f;
    const float y = float(Hpx_) - 8 + (ProjectionType_ == 1 ? 4 : 0);
    ZGXVector P;
    InViewport([&] { rmvViewport->InverseTransform(P, rm::Vector4{x, y, 0, 1}); });
    if (ProjectionType_ == 1) {
        switch (ViewOrientation) {
            case ztrFrontView:
                P.Z = -90;
                break;
            case ztrRearView:
                P.Z = 90;
                break;
            case ztrRightView:
                P.x = 90;
                break;
            case ztrLeftView:
                P.x = -90;
                break;
            case ztrTopView:
                P.Y = 90;
                break;
            default:
                P.Y = -90;
                break;
        }
    }
    InViewport([&] { meshes.SetPosition(NavControlScene, P.x, P.Y, P.Z); });
    InViewport([&] { meshes.AddTranslation(ZGXCombineBefore, 0, 0, 0.026f * s); });
    if (aspect > 1.5f)
        InViewport(
            [&] { meshes.AddTranslation(ZGXCombineBefore, 0, 0, (1.5f - aspect) * -0.0075f); });
}

}  // namespace ZintraViewport
