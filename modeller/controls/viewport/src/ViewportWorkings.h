// The display viewport control's state: its window and host, the device,
// viewport and scene-graph objects it made, its surfaces, the navigation
// under way and its stored values. Only the control's own sources and its
// tests' access door see it.
#pragma once

#include "ZintraViewport/Viewport.h"

#include <ZintraDevice/Device.h>
#include <rm/Device.h>
#include <ztrcommon/DragCursor.h>

#include <QPoint>

#include <functional>
#include <memory>
#include <string>

namespace ZintraViewport {

// The record of the 3D device in use.
struct Viewport::ActiveDeviceRecord {
    com::Guid DeviceGUID{};
    std::string GUID, Name, Description;
};

struct Viewport::Workings {
    // Tells the widget of window state it shows: a new front image, colour,
    // pointer, border, enabled state.
    std::function<void()> windowChanged_;
    // Navigation state: the part code of the on-screen control being
    // dragged, the drag's button and shift, the steps and their totals.
    int32_t udtNavControl = 0;
    bool blnNavigating = false;
    int16_t intDragButton = 0, intDragShift = 0;
    float sngStepX = 0, sngStepY = 0, sngTotalX = 0, sngTotalY = 0;
    float sngSavedSceneOriginX = 0, sngSavedSceneOriginY = 0, sngSavedSceneOriginZ = 0;
    uint32_t lngLastMoveTime = 0;
    QPoint udtPressCursor;
    bool blnRecreateDevice = false;
    bool blnPickFallback = false;  // set by a fall-back viewport pick
    // The drag's previous position (twips, the warps taken out), -1 when none.
    float sngNavMouseLastX = -1, sngNavMouseLastY = -1;
    int32_t ViewOrientation = ztrFrontView;
    int32_t lngHaltErrorNumber = 0;
    std::string strHaltErrorDescription;
    ActiveDeviceRecord udtActiveDevice;
    com::Ref<ZintraSG::ZintraDevice2> rmdDevice;
    com::Ref<ZintraSG::ZintraViewport2> rmvViewport;
    com::Ref<ZintraSG::ZintraSceneGraph> SceneGraph;
    GroupRef LogoScene, LogoFrame, NavControlScene, NavControlFrame;
    ObjectRef NavControlShaft, NavControlHead, NavControlBall;
    ZintraDevice::Device cvdDevice;

    ViewportHost* host_ = nullptr;
    bool ambientUserMode_ = true;
    quintptr windowHandle_ = 0;
    double Wpx_ = 0, Hpx_ = 0;
    QImage picture_;

    ztrControlState ViewportState_ = ztrRunning;
    GroupRef Scene_, SceneOverlay_, Camera_;
    ZintraSG::ZGXVector cameraPosition_{}, cameraDirection_{0, 0, 1}, cameraUp_{0, 1, 0};
    ZintraSG::ZGXVector udtCameraVelocity{}, udtCameraRotationalVelocity{}, udtRotationOrigin{};
    int32_t lngMovementMethod = 0, lngRotationMethod = 0;
    float sngZoomVelocity = 0;
    std::shared_ptr<ztrcommon::CursorService> cursor_;
    bool cursorHidden_ = false, cursorWarped_ = false;
    ztrcommon::DragCursor dragCursor_;
    bool moveDropped_ = false;  // a move fell within 33 ms of the last one

    com::Ref<ZintraSG::ZintraSceneGraph> DirectDraw_;
    com::Ref<com::Object> ddClipper_;
    QImage ddsPrimary_, DirectDrawSurface_, ddsBackground_, AntiAliasSurface_;
    bool hasPrimary_ = false, hasSurface_ = false;
    // The engine's device under rmdDevice, when the renderer is the engine.
    com::Ref<rm::Device> engineDevice_;
    QImage picBackgroundTexture_;
    bool blnExposeDDSurfacePending_ = false, blnExposeDDSurfaceNew_ = false;
    float navScale_ = 0;  // size factor of the last navigation-control build

    // Stored values.
    int32_t Direct3DDevice_ = ztrDirect3DHALDevice;
    int32_t AntiAlias_ = ztrNone;
    bool ExposeDDSurface_ = false, Accumulate_ = false, Enabled_ = false;
    bool NavControlPrimary_ = false, NavControlGlide_ = false, NavControlAdvance_ = false;
    int32_t ProjectionType_ = 0, ShadeMode_ = 1, FillMode_ = 128, LightMode_ = 8;
    int32_t RenderMode_ = ztrBlendedSorted, TextureQuality_ = 1, CullMethod_ = 1;
    std::string BackgroundTexture_;
    float BackClippingPlane_ = 1000, FrontClippingPlane_ = 1, FieldOfView_ = 0.5f;
    int32_t backColor_ = 0, borderStyle_ = 0, lngMousePointer = 0, shownPointer_ = 0;
    bool blnHighlightPointer = false;
    QImage mouseIcon_;

    int32_t MouseNavigationMode_ = 0, MouseNavigationMethod_ = 0, KeyNavigationMethod_ = 0;
    int32_t NavControlPrimaryMode_ = 0, NavControlGlideMode_ = 0, NavControlAdvanceMode_ = 0;
    int32_t NavMouseSensitivity_ = 0;
    int32_t NavMouseX_ = 0, NavMouseY_ = 0, NavMouseShiftX_ = 0, NavMouseShiftY_ = 0;
    int32_t NavMouseCtrlX_ = 0, NavMouseCtrlY_ = 0, NavMouseShiftCtrlX_ = 0,
            NavMouseShiftCtrlY_ = 0;
    int32_t CoolMode_ = 0;
    bool RenderOverlay_ = true, CenterNavigation_ = true, WaitForVSYNC_ = true;
    bool ConstrainX_ = false, ConstrainY_ = false, ConstrainZ_ = false;
    bool BackgroundTextureStretch_ = true;
    int32_t ViewportID_ = 0;
    float SceneOriginX_ = 0, SceneOriginY_ = 0, SceneOriginZ_ = 0;
    bool CollisionDetection_ = false;
    int32_t CollisionSamples_ = 0;
    float CollisionDistance_ = 0;
    int32_t PositionConstraints_ = 0;
    float KeyVelocityMove_ = 3, KeyVelocityRotate_ = 1.571f, KeyVelocityZoom_ = 0.3f;
    float CameraMinX_ = 0, CameraMinY_ = 0, CameraMinZ_ = 0, CameraMaxX_ = 0, CameraMaxY_ = 0,
          CameraMaxZ_ = 0, CameraMaxDistance_ = 0;
    int32_t KeyMoveForward_ = 0, KeyMoveBack_ = 0, KeyMoveLeft_ = 0, KeyMoveRight_ = 0,
            KeyMoveUp_ = 0, KeyMoveDown_ = 0, KeyRotateXCCW_ = 0, KeyRotateXCW_ = 0,
            KeyRotateYCCW_ = 0, KeyRotateYCW_ = 0, KeyRotateZCCW_ = 0, KeyRotateZCW_ = 0,
            KeyEncircleXCCW_ = 0, KeyEncircleXCW_ = 0, KeyEncircleYCCW_ = 0, KeyEncircleYCW_ = 0,
            KeyEncircleZCCW_ = 0, KeyEncircleZCW_ = 0, KeyZoomIn_ = 0, KeyZoomOut_ = 0;
};

}  // namespace ZintraViewport
