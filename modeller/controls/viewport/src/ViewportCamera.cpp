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

// Raises the stored halt error under the control's own source name. Callers run it first, so a
// halted control reports its error before their outputs or the camera are touched.
void Viewport::RaiseIfHalted() const {
    if (w_->ViewportState_ == ztrHalted)
        com::Raise(w_->lngHaltErrorNumber, kControlLocation, w_->strHaltErrorDescription);
}

// Takes the position in the scene's coordinates. The limits are applied afterwards, so the camera
// may end elsewhere than asked, and CameraMoved is not emitted.
void Viewport::SetCameraPosition(float PositionX, float PositionY, float PositionZ) {
    RaiseIfHalted();
    InViewport([&] { Need(w_->Camera_).SetPosition(w_->Scene_, PositionX, PositionY, PositionZ); });
    ApplyCameraMovement(false);
}

// Reads the cache and not the camera, so after a reported move it may return the pose that the
// host put in its place.
void Viewport::GetCameraPosition(float& PositionX, float& PositionY, float& PositionZ) {
    RaiseIfHalted();
    PositionX = w_->cameraPosition_.x;
    PositionY = w_->cameraPosition_.Y;
    PositionZ = w_->cameraPosition_.Z;
}

// The cached direction and up are not copied from the arguments but read back from the camera by
// ApplyCameraMovement, so the getter returns what the camera holds.
void Viewport::SetCameraOrientation(float DirX, float DirY, float DirZ, float UpX, float UpY,
                                    float UpZ) {
    RaiseIfHalted();
    InViewport(
        [&] { Need(w_->Camera_).SetOrientation(w_->Scene_, DirX, DirY, DirZ, UpX, UpY, UpZ); });
    ApplyCameraMovement(false);
}

void Viewport::GetCameraOrientation(float& DirX, float& DirY, float& DirZ, float& UpX, float& UpY,
                                    float& UpZ) {
    RaiseIfHalted();
    DirX = w_->cameraDirection_.x;
    DirY = w_->cameraDirection_.Y;
    DirZ = w_->cameraDirection_.Z;
    UpX = w_->cameraUp_.x;
    UpY = w_->cameraUp_.Y;
    UpZ = w_->cameraUp_.Z;
}

// Only records the velocity and its method for GetCameraVelocity; the camera does not move here.
void Viewport::SetCameraVelocity(float VelocityX, float VelocityY, float VelocityZ,
                                 int32_t MovementMethod) {
    RaiseIfHalted();
    w_->udtCameraVelocity = {VelocityX, VelocityY, VelocityZ};
    w_->lngMovementMethod = MovementMethod;
}

void Viewport::GetCameraVelocity(float& VelocityX, float& VelocityY, float& VelocityZ,
                                 int32_t& MovementMethod) {
    RaiseIfHalted();
    VelocityX = w_->udtCameraVelocity.x;
    VelocityY = w_->udtCameraVelocity.Y;
    VelocityZ = w_->udtCameraVelocity.Z;
    MovementMethod = w_->lngMovementMethod;
}

// Like SetCameraVelocity, this stores the values unchecked and turns nothing.
void Viewport::SetCameraRotationalVelocity(float RotationalVelocityX, float RotationalVelocityY,
                                           float RotationalVelocityZ, float RotationOriginX,
                                           float RotationOriginY, float RotationOriginZ,
                                           int32_t RotationMethod) {
    RaiseIfHalted();
    w_->udtCameraRotationalVelocity = {RotationalVelocityX, RotationalVelocityY,
                                       RotationalVelocityZ};
    w_->udtRotationOrigin = {RotationOriginX, RotationOriginY, RotationOriginZ};
    w_->lngRotationMethod = RotationMethod;
}

void Viewport::GetCameraRotationalVelocity(float& RotationalVelocityX, float& RotationalVelocityY,
                                           float& RotationalVelocityZ, float& RotationOriginX,
                                           float& RotationOriginY, float& RotationOriginZ,
                                           int32_t& RotationMethod) {
    RaiseIfHalted();
    RotationalVelocityX = w_->udtCameraRotationalVelocity.x;
    RotationalVelocityY = w_->udtCameraRotationalVelocity.Y;
    RotationalVelocityZ = w_->udtCameraRotationalVelocity.Z;
    RotationOriginX = w_->udtRotationOrigin.x;
    RotationOriginY = w_->udtRotationOrigin.Y;
    RotationOriginZ = w_->udtRotationOrigin.Z;
    RotationMethod = w_->lngRotationMethod;
}

void Viewport::SetCameraZoomVelocity(float ZoomVelocity) {
    RaiseIfHalted();
    w_->sngZoomVelocity = ZoomVelocity;
}

void Viewport::GetCameraZoomVelocity(float& ZoomVelocity) {
    RaiseIfHalted();
    ZoomVelocity = w_->sngZoomVelocity;
}

// Every method other than ztrGlide is treated as an advance.
void Viewport::AddCameraMovement(float& DistanceX, float& DistanceY, float& DistanceZ,
                                 int32_t MovementMethod) {
    RaiseIfHalted();
    if (MovementMethod == ztrGlide)
        GlideCameraMovement(DistanceX, DistanceY, DistanceZ);
    else
        AdvanceCameraMovement(DistanceX, DistanceY, DistanceZ);
}

// The rotation method is compared with the same ztrGlide constant as the movement method, and
// again everything else is an advance.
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

// A positive amount narrows the field of view and a negative one widens it, with no upper limit
// applied here. From a field of 0.5, a zoom of 0.45 would leave 0.05, which perspective raises to
// its floor of 0.1.
void Viewport::AddCameraZoom(float Zoom) {
    RaiseIfHalted();
    float F = w_->FieldOfView_ - Zoom;
    const float lowest = w_->ProjectionType_ == 1 ? 0.05f : 0.1f;
    if (F < lowest) F = lowest;
    SetFieldOfView(F);
}

// ScreenW comes first in the signature but last in the vector. For a plain screen point pass 1, as
// PlaceNavigationControls does in its own call.
void Viewport::ViewportInverseTransform(float ScreenW, float ScreenX, float ScreenY, float ScreenZ,
                                        float& WorldX, float& WorldY, float& WorldZ) {
    RaiseIfHalted();
    ZGXVector world;
    InViewport([&] {
        Need(w_->rmvViewport)
            .InverseTransform(world, rm::Vector4{ScreenX, ScreenY, ScreenZ, ScreenW});
    });
    WorldX = world.x;
    WorldY = world.Y;
    WorldZ = world.Z;
}

// The result is homogeneous: x, y and z are passed on without being divided by ScreenW, which is
// left to the caller.
void Viewport::ViewportTransform(float WorldX, float WorldY, float WorldZ, float& ScreenW,
                                 float& ScreenX, float& ScreenY, float& ScreenZ) {
    RaiseIfHalted();
    rm::Vector4 screen;
    InViewport([&] { Need(w_->rmvViewport).Transform(screen, ZGXVector{WorldX, WorldY, WorldZ}); });
    ScreenX = screen.x;
    ScreenY = screen.y;
    ScreenZ = screen.z;
    ScreenW = screen.w;
}

// Constrain is cast to the library's type unchecked. The turn is reported through CameraMoved,
// unlike one made by SetCameraOrientation.
void Viewport::LookAt(const GroupRef& TargetFrame, int32_t Constrain) {
    RaiseIfHalted();
    InViewport([&] {
        Need(w_->Camera_).LookAt(TargetFrame, w_->Scene_, rm::LookAtConstraint(Constrain));
    });
    ApplyCameraMovement(true);
}

// Puts the camera on one of the axes, looking back at the origin. Position and orientation are
// applied in two steps, each with its own update, so CameraMoved is emitted twice and the first
// event still carries the old direction.
void Viewport::InitializeCameraPositionAndOrientation(int32_t Orientation) {
    RaiseIfHalted();
    // The camera's distance from the origin: orientation 4 places it at (15, 0, 0) in perspective
    // and at (1000, 0, 0) otherwise, before any position limits.
    const float d = w_->ProjectionType_ == 0 ? 15.0f : 1000.0f;
    struct View {
        ZGXVector position, direction, up;
    };
    // Indexed by orientation; every value past the table is the left view.
    static const View views[] = {
        {{0, 0, -1}, {0, 0, 1}, {0, 1, 0}}, {{0, 0, 1}, {0, 0, -1}, {0, 1, 0}},
        {{0, 1, 0}, {0, -1, 0}, {0, 0, 1}}, {{0, -1, 0}, {0, 1, 0}, {0, 0, 1}},
        {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}}, {{-1, 0, 0}, {1, 0, 0}, {0, 1, 0}},
    };
    // Negative values also fall back to the last entry, so the table is never read outside its
    // bounds.
    const View& v = views[Orientation >= 0 && Orientation < 6 ? Orientation : 5];
    InViewport([&] {
        Need(w_->Camera_)
            .SetPosition(w_->Scene_, v.position.x * d, v.position.Y * d, v.position.Z * d);
    });
    ApplyCameraMovement(true);
    InViewport([&] {
        Need(w_->Camera_)
            .SetOrientation(w_->Scene_, v.direction.x, v.direction.Y, v.direction.Z, v.up.x, v.up.Y,
                            v.up.Z);
    });
    ApplyCameraMovement(true);
    w_->ViewOrientation = Orientation;
}

// Refreshes the cached pose from the camera, holds the position within the limits, places the
// navigation controls and, if asked, reports the move. The order matters: the controls and the
// event must see the limited position, and the host's answer comes last because it replaces the
// cache.
void Viewport::ApplyCameraMovement(bool RaiseEvent) {
    // Before the set-up there is no camera to read; the cache keeps its
    // start values.
    if (w_->Camera_ && w_->Scene_) {
        InViewport([&] { w_->Camera_->GetPosition(w_->Scene_, w_->cameraPosition_); });
        InViewport(
            [&] { w_->Camera_->GetOrientation(w_->Scene_, w_->cameraDirection_, w_->cameraUp_); });
        // A reference into the cache, so limiting p corrects the cached position too and no second
        // read is needed.
        ZGXVector& p = w_->cameraPosition_;
        bool moved = false;
        if (w_->PositionConstraints_ == ztrBoundaries) {
            // Maximum tests last: an axis whose minimum exceeds its maximum
            // ends at the maximum.
            auto below = [&](float& v, float limit) {
                // A value equal to its limit is left alone, so moved is set only when the position
                // really changes.
                if (v < limit) v = limit, moved = true;
            };
            auto above = [&](float& v, float limit) {
                if (v > limit) v = limit, moved = true;
            };
            below(p.x, w_->CameraMinX_);
            below(p.Y, w_->CameraMinY_);
            below(p.Z, w_->CameraMinZ_);
            above(p.x, w_->CameraMaxX_);
            above(p.Y, w_->CameraMaxY_);
            above(p.Z, w_->CameraMaxZ_);
        } else if (w_->PositionConstraints_ == ztrDistance) {
            // A negative radius counts as none: the camera goes to the origin
            // rather than through it to the far side.
            const float radius = std::max(w_->CameraMaxDistance_, 0.0f);
            const float d = InViewport([&] { return Need(w_->SceneGraph).VectorModulus(p); });
            if (d > radius) {
                // Pulls the camera straight towards the origin: with a radius of 10, (0, 12, 16)
                // has length 20 and becomes (0, 6, 8). As d exceeds a radius of at least 0, the
                // division never meets a zero.
                const float f = radius / d;
                p.x *= f;
                p.Y *= f;
                p.Z *= f;
                moved = true;
            }
        }
        if (moved) InViewport([&] { w_->Camera_->SetPosition(w_->Scene_, p.x, p.Y, p.Z); });
    }
    // Runs with or without an event, and after the corrected position has been written back,
    // because it converts screen points through the viewport.
    PlaceNavigationControls();
    if (!RaiseEvent) return;
    emit CameraMoved(w_->cameraPosition_.x, w_->cameraPosition_.Y, w_->cameraPosition_.Z,
                     w_->cameraDirection_.x, w_->cameraDirection_.Y, w_->cameraDirection_.Z,
                     w_->cameraUp_.x, w_->cameraUp_.Y, w_->cameraUp_.Z);
    if (!w_->host_) return;
    // The host receives the pose just emitted and may answer with another. That one goes into the
    // cache alone: the camera stays where it is, and the next call reads the camera again and
    // overwrites the host's pose.
    if (std::optional<CameraPose> pose = w_->host_->ReportedCameraPose(
            {w_->cameraPosition_, w_->cameraDirection_, w_->cameraUp_})) {
        w_->cameraPosition_ = pose->Position;
        w_->cameraDirection_ = pose->Direction;
        w_->cameraUp_ = pose->Up;
    }
}

// Anchors the navigation controls near the lower left corner of the view. It returns quietly until
// both groups and the viewport exist, so it can be called during the set-up.
void Viewport::PlaceNavigationControls() {
    if (!w_->NavControlScene || !w_->NavControlFrame || !w_->rmvViewport) return;
    const float W = float(ztrcommon::RoundPixels(w_->Wpx_));
    const float H = float(ztrcommon::RoundPixels(w_->Hpx_));
    // The placement divides by the view's size: a view without one has no
    // corner to anchor the controls in.
    if (W <= 0 || H <= 0) return;
    constexpr float pi = 3.141593f;
    const float aspect = W / H;
    ZintraSG::ZintraGroup2& meshes = *w_->NavControlFrame;
    // Remains 0 outside perspective, which turns the shift by 0.026f * s further down into none.
    float s = 0;
    if (w_->ProjectionType_ == 0) {
        // The same factor as k in BuildNavigationControls: a view of 800 by 600 gives 0.75.
        s = W < H ? 600.0f / H : 600.0f / W;
        InViewport([&] {
            meshes.SetOrientation(w_->NavControlScene, w_->cameraDirection_.x,
                                  w_->cameraDirection_.Y, w_->cameraDirection_.Z, w_->cameraUp_.x,
                                  w_->cameraUp_.Y, w_->cameraUp_.Z);
        });
        // Adds a fixed turn of 9 degrees about the y axis, on top of the orientation just set.
        InViewport([&] { meshes.AddRotation(ZGXCombineBefore, 0, 1, 0, pi / 20); });
        // Wide views get an extra tilt that starts from zero at an aspect of 1.5, so nothing jumps
        // there. At an aspect of 2 it is -0.5 * pi / 25, or -3.6 degrees.
        if (aspect > 1.5f)
            InViewport(
                [&] { meshes.AddRotation(ZGXCombineBefore, 1, 0, 0, (1.5f - aspect) * pi / 25); });
    }
    // In these three views the axis along which the plates and strips extend runs to the left on
    // screen. The anchor therefore moves from 6 to 60 pixels in, to leave them room.
    const bool farSide = w_->ViewOrientation == ztrRearView || w_->ViewOrientation == ztrLeftView ||
                         w_->ViewOrientation == ztrBottomView;
    const float x = w_->ProjectionType_ == 1 && farSide ? 60.0f : 6.0f;
    // Screen y grows downwards, so this is 8 pixels above the bottom edge, or 4 in the flat
    // projection: 592 or 596 for a height of 600.
    const float y = float(w_->Hpx_) - 8 + (w_->ProjectionType_ == 1 ? 4 : 0);
    ZGXVector P;
    InViewport([&] { w_->rmvViewport->InverseTransform(P, rm::Vector4{x, y, 0, 1}); });
    if (w_->ProjectionType_ == 1) {
        // Replaces the coordinate along the line of sight with 90 on the side the view looks from,
        // and keeps the two that place the controls on screen. The default covers the bottom view.
        switch (w_->ViewOrientation) {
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
    InViewport([&] { meshes.SetPosition(w_->NavControlScene, P.x, P.Y, P.Z); });
    // The shifts have to follow SetPosition, which would overwrite them. Combining before applies
    // them along the frame's own axes: with s = 0.75 this one is 0.0195.
    InViewport([&] { meshes.AddTranslation(ZGXCombineBefore, 0, 0, 0.026f * s); });
    // Two negative factors make a positive shift that grows with the width: 0.00375 at an aspect
    // of 2. Unlike the tilt above, it applies in both projections.
    if (aspect > 1.5f)
        InViewport(
            [&] { meshes.AddTranslation(ZGXCombineBefore, 0, 0, (1.5f - aspect) * -0.0075f); });
}

}  // namespace ZintraViewport
