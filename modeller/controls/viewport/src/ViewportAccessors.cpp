// The control's plain getters and stored-only properties, over its workings.
#include "ViewportInternal.h"

namespace ZintraViewport {

// Null is allowed: ApplyCameraMovement then skips asking the host for a pose.
void Viewport::SetHost(ViewportHost* host) {
    w_->host_ = host;
}

void Viewport::SetAmbientUserMode(bool userMode) {
    w_->ambientUserMode_ = userMode;
}

// Returned by reference, so the caller sees later changes to the image and has to copy it to keep
// a still one.
const QImage& Viewport::FrontImage() const {
    return w_->ddsPrimary_;
}

const QImage& Viewport::Picture() const {
    return w_->picture_;
}

int32_t Viewport::Direct3DDevice() const {
    return w_->Direct3DDevice_;
}

std::string Viewport::Direct3DDeviceGUID() const {
    return w_->udtActiveDevice.GUID;
}

std::string Viewport::Direct3DDeviceName() const {
    return w_->udtActiveDevice.Name;
}

std::string Viewport::Direct3DDeviceDescription() const {
    return w_->udtActiveDevice.Description;
}

int32_t Viewport::BackColor() const {
    return w_->backColor_;
}

bool Viewport::Enabled() const {
    return w_->Enabled_;
}

int32_t Viewport::BorderStyle() const {
    return w_->borderStyle_;
}

const QImage& Viewport::MouseIcon() const {
    return w_->mouseIcon_;
}

int32_t Viewport::MousePointer() const {
    return w_->shownPointer_;
}

int32_t Viewport::HighlightPointer() const {
    return w_->shownPointer_;
}

// The group that camera positions and orientations are measured in. It can be empty before the
// set-up, which ApplyCameraMovement tests for.
GroupRef Viewport::Scene() const {
    return w_->Scene_;
}

GroupRef Viewport::SceneOverlay() const {
    return w_->SceneOverlay_;
}

// Decides whether BuildNavigationControls makes the arrows, the ball and their plates, and so also
// how far the other two controls are shifted aside.
bool Viewport::NavControlPrimary() const {
    return w_->NavControlPrimary_;
}

bool Viewport::NavControlGlide() const {
    return w_->NavControlGlide_;
}

bool Viewport::NavControlAdvance() const {
    return w_->NavControlAdvance_;
}

int32_t Viewport::AntiAlias() const {
    return w_->AntiAlias_;
}

// The camera and navigation code takes 0 as perspective and compares with 1 for the flat
// projection.
int32_t Viewport::ProjectionType() const {
    return w_->ProjectionType_;
}

bool Viewport::Accumulate() const {
    return w_->Accumulate_;
}

int32_t Viewport::CullMethod() const {
    return w_->CullMethod_;
}

int32_t Viewport::TextureQuality() const {
    return w_->TextureQuality_;
}

std::string Viewport::BackgroundTexture() const {
    return w_->BackgroundTexture_;
}

int32_t Viewport::ShadeMode() const {
    return w_->ShadeMode_;
}

int32_t Viewport::FillMode() const {
    return w_->FillMode_;
}

int32_t Viewport::LightMode() const {
    return w_->LightMode_;
}

int32_t Viewport::RenderMode() const {
    return w_->RenderMode_;
}

float Viewport::BackClippingPlane() const {
    return w_->BackClippingPlane_;
}

float Viewport::FrontClippingPlane() const {
    return w_->FrontClippingPlane_;
}

// AddCameraZoom works by lowering this value, and outside perspective the size of the navigation
// controls is derived from it.
float Viewport::FieldOfView() const {
    return w_->FieldOfView_;
}

// While this is ztrHalted, the camera methods that start with RaiseIfHalted raise the stored error
// instead of doing their work.
ztrControlState Viewport::ViewportState() const {
    return w_->ViewportState_;
}

com::Ref<ZintraSG::ZintraSceneGraph> Viewport::DirectDraw() const {
    return w_->DirectDraw_;
}

// Hands out the stored image itself for writing; changes made through the reference raise no
// PropertyChanged.
QImage& Viewport::AntiAliasSurface() {
    return w_->AntiAliasSurface_;
}

// Moving this group directly bypasses the cached pose and the position limits until
// ApplyCameraMovement next runs.
GroupRef Viewport::Camera() const {
    return w_->Camera_;
}

quintptr Viewport::hwnd() const {
    return w_->windowHandle_;
}

// While a change is pending, the new value is reported although it is not yet in force, so a
// caller reads back what was last asked for.
bool Viewport::ExposeDDSurface() const {
    return w_->blnExposeDDSurfacePending_ ? w_->blnExposeDDSurfaceNew_ : w_->ExposeDDSurface_;
}

// Only stores the handle; telling the listener is a separate call to WindowChanged.
void Viewport::SetWindow(quintptr handle) {
    w_->windowHandle_ = handle;
}

// Does nothing when no callback has been set.
void Viewport::WindowChanged() const {
    if (w_->windowChanged_) w_->windowChanged_();
}

// The cached position, as ApplyCameraMovement last left it, which may be one supplied by the host.
// Unlike GetCameraPosition, this does not raise when the control is halted.
ZintraSG::ZGXVector Viewport::CameraPosition() const {
    return w_->cameraPosition_;
}

ZintraSG::ZGXVector Viewport::CameraDirection() const {
    return w_->cameraDirection_;
}

ZintraSG::ZGXVector Viewport::CameraUp() const {
    return w_->cameraUp_;
}

const QImage& Viewport::BackgroundSurface() const {
    return w_->ddsBackground_;
}

// The factor k from BuildNavigationControls; 0 means that the control had no size when they were
// built.
float Viewport::NavControlScale() const {
    return w_->navScale_;
}

// Any style other than ztrFixedSingle counts as having no border.
int Viewport::Border() const {
    return w_->borderStyle_ == ztrFixedSingle ? 2 : 0;
}

// Writes a getter and a setter over one field: ZTR_STORED(bool, ConstrainX) gives ConstrainX() and
// SetConstrainX(bool) over w_->ConstrainX_. The setter checks nothing and announces each call,
// even when the value stays the same. The announced text is the macro argument, so renaming a
// property also changes what listeners receive.
#define ZTR_STORED(Type, Name)                       \
    Type Viewport::Name() const {                    \
        return w_->Name##_;                          \
    }                                                \
    void Viewport::Set##Name(Type v) {               \
        w_->Name##_ = v;                             \
        emit PropertyChanged(QStringLiteral(#Name)); \
    }
// Each entry needs a field of that name with a trailing underscore in w_ and both declarations in
// the class. Storing a value does not apply it: a new camera limit, for instance, takes hold when
// ApplyCameraMovement next runs. A property that must act at once needs a setter of its own.
ZTR_STORED(int32_t, MouseNavigationMode)
ZTR_STORED(int32_t, MouseNavigationMethod)
ZTR_STORED(int32_t, KeyNavigationMethod)
ZTR_STORED(int32_t, NavControlPrimaryMode)
ZTR_STORED(int32_t, NavControlGlideMode)
ZTR_STORED(int32_t, NavControlAdvanceMode)
ZTR_STORED(int32_t, NavMouseSensitivity)
ZTR_STORED(int32_t, NavMouseX)
ZTR_STORED(int32_t, NavMouseY)
ZTR_STORED(int32_t, NavMouseShiftX)
ZTR_STORED(int32_t, NavMouseShiftY)
ZTR_STORED(int32_t, NavMouseCtrlX)
ZTR_STORED(int32_t, NavMouseCtrlY)
ZTR_STORED(int32_t, NavMouseShiftCtrlX)
ZTR_STORED(int32_t, NavMouseShiftCtrlY)
ZTR_STORED(int32_t, CoolMode)
ZTR_STORED(bool, RenderOverlay)
ZTR_STORED(bool, CenterNavigation)
ZTR_STORED(bool, WaitForVSYNC)
ZTR_STORED(bool, ConstrainX)
ZTR_STORED(bool, ConstrainY)
ZTR_STORED(bool, ConstrainZ)
ZTR_STORED(bool, BackgroundTextureStretch)
ZTR_STORED(int32_t, ViewportID)
ZTR_STORED(float, SceneOriginX)
ZTR_STORED(float, SceneOriginY)
ZTR_STORED(float, SceneOriginZ)
ZTR_STORED(bool, CollisionDetection)
ZTR_STORED(int32_t, CollisionSamples)
ZTR_STORED(float, CollisionDistance)
ZTR_STORED(int32_t, PositionConstraints)
ZTR_STORED(float, KeyVelocityMove)
ZTR_STORED(float, KeyVelocityRotate)
ZTR_STORED(float, KeyVelocityZoom)
ZTR_STORED(float, CameraMinX)
ZTR_STORED(float, CameraMinY)
ZTR_STORED(float, CameraMinZ)
ZTR_STORED(float, CameraMaxX)
ZTR_STORED(float, CameraMaxY)
ZTR_STORED(float, CameraMaxZ)
ZTR_STORED(float, CameraMaxDistance)
ZTR_STORED(int32_t, KeyMoveForward)
ZTR_STORED(int32_t, KeyMoveBack)
ZTR_STORED(int32_t, KeyMoveLeft)
ZTR_STORED(int32_t, KeyMoveRight)
ZTR_STORED(int32_t, KeyMoveUp)
ZTR_STORED(int32_t, KeyMoveDown)
ZTR_STORED(int32_t, KeyRotateXCCW)
ZTR_STORED(int32_t, KeyRotateXCW)
ZTR_STORED(int32_t, KeyRotateYCCW)
ZTR_STORED(int32_t, KeyRotateYCW)
ZTR_STORED(int32_t, KeyRotateZCCW)
ZTR_STORED(int32_t, KeyRotateZCW)
ZTR_STORED(int32_t, KeyEncircleXCCW)
ZTR_STORED(int32_t, KeyEncircleXCW)
ZTR_STORED(int32_t, KeyEncircleYCCW)
ZTR_STORED(int32_t, KeyEncircleYCW)
ZTR_STORED(int32_t, KeyEncircleZCCW)
ZTR_STORED(int32_t, KeyEncircleZCW)
ZTR_STORED(int32_t, KeyZoomIn)
ZTR_STORED(int32_t, KeyZoomOut)
#undef ZTR_STORED

}  // namespace ZintraViewport
