// The display viewport control's core: it renders a scene-graph scene into
// images through the scene graph's device and viewport, on demand (no timer),
// and keeps the control's published properties. The widget (ViewportWidget)
// forwards the container's events to it and paints FrontImage().
//
// Life: running from construction; halted for good by ReleaseScene (on an
// unrecoverable failure of a container event, and at destruction). While
// halted the frame raises kHaltError and setters only store values.
// Container events trap every error and never raise; the public methods
// raise with the source "Viewport".
#pragma once

#include "ZintraViewport/ViewportErrors.h"
#include "ZintraViewport/ViewportFwd.h"

#include <ZintraSG/ZintraSG.h>
#include <ztrcommon/CursorService.h>
#include <ztrcommon/Enums.h>
#include <ztrcommon/PropertyBag.h>

#include <QImage>
#include <QObject>
#include <QPointF>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace ZintraViewport {

using namespace ztrcommon::ztr;
using ZintraSG::ZintraGroup2;
using ZintraSG::ZintraObject2;
using GroupRef = com::Ref<ZintraSG::ZintraGroup2>;
using ObjectRef = com::Ref<ZintraSG::ZintraObject2>;

// The camera's pose relative to Scene, as CameraMoved reports it.
struct CameraPose {
    ZintraSG::ZGXVector Position, Direction, Up;
};

// What the control reads from its host form by name; every member optional.
class ViewportHost {
public:
    virtual ~ViewportHost() = default;
    // Asked after each CameraMoved: the pose the Get methods report until
    // the next camera update (the camera itself stays where it is); none
    // keeps the reported one.
    virtual std::optional<CameraPose> ReportedCameraPose(const CameraPose& /*reported*/) const {
        return std::nullopt;
    }
    virtual std::optional<bool> blnRealUserMode() const { return std::nullopt; }
    virtual std::optional<QImage> Graphic() const { return std::nullopt; }
    // False while the host's window cannot show its views yet (a starting
    // program): the control draws nothing until it can.
    virtual std::optional<bool> Fill() const { return std::nullopt; }
};

// The device name of a ztrDirect3DDevice value.
std::string Direct3DDeviceToGUID(int32_t device);

// The one device the program draws its views with, as the user chose it: a
// view made afterwards starts on it, whatever its stored properties say, and
// a new choice reaches every view alive (each takes it at its next render).
// Empty, the start value: every view keeps the device of its properties.
void SetProgramDevice(const std::string& guid);
const std::string& ProgramDevice();

class Viewport : public QObject {
    Q_OBJECT
public:
    // Initialize: running, start values; no scene graph or device yet.
    explicit Viewport(QObject* parent = nullptr);
    // Terminate.
    ~Viewport() override;

    // ---- container ----
    void SetHost(ViewportHost* host);
    void SetAmbientUserMode(bool userMode);
    // The window's inner size in pixels (the scale size).
    void SetClientSize(int width, int height);
    void InitProperties();
    void ReadProperties(const ztrcommon::PropertyBag& bag);
    void WriteProperties(ztrcommon::PropertyBag& bag);
    void Resize();
    void Show() {}
    void Terminate();

    // The picture the window shows (the primary surface), and the control's
    // own picture (the host's Graphic while no device exists).
    const QImage& FrontImage() const;
    const QImage& Picture() const;

    // ---- methods ----
    void RenderScene();
    void RenderSceneCorrectTranslucency();
    void DisplayPreRenderedImage(const QImage& picPicture);
    void ShowAboutBox(QWidget* parent = nullptr);

    // ---- properties: device and view ----
    int32_t Direct3DDevice() const;
    void SetDirect3DDevice(int32_t v);
    std::string Direct3DDeviceGUID() const;
    void SetDirect3DDeviceGUID(const std::string& v);
    std::string Direct3DDeviceName() const;
    std::string Direct3DDeviceDescription() const;
    int32_t BackColor() const;
    void SetBackColor(int32_t v);
    bool Enabled() const;
    void SetEnabled(bool v);
    int32_t BorderStyle() const;
    void SetBorderStyle(int32_t v);
    const QImage& MouseIcon() const;
    void SetMouseIcon(const QImage& v);
    int32_t MousePointer() const;
    void SetMousePointer(int32_t v);
    int32_t HighlightPointer() const;
    void SetHighlightPointer(int32_t v);
    GroupRef Scene() const;
    void SetScene(const GroupRef& v);
    GroupRef SceneOverlay() const;
    void SetSceneOverlay(const GroupRef& v);
    int32_t NavMouseButton() const { return ztrCenter; }
    void SetNavMouseButton(int32_t) {}
    bool NavControlPrimary() const;
    void SetNavControlPrimary(bool v);
    bool NavControlGlide() const;
    void SetNavControlGlide(bool v);
    bool NavControlAdvance() const;
    void SetNavControlAdvance(bool v);
    int32_t AntiAlias() const;
    void SetAntiAlias(int32_t v);
    int32_t ProjectionType() const;
    void SetProjectionType(int32_t v);
    // A change not made yet (the device is made again at the next frame)
    // answers as made.
    bool ExposeDDSurface() const;
    void SetExposeDDSurface(bool v);
    bool Accumulate() const;
    void SetAccumulate(bool v);
    int32_t CullMethod() const;
    void SetCullMethod(int32_t v);
    int32_t TextureQuality() const;
    void SetTextureQuality(int32_t v);
    std::string BackgroundTexture() const;
    void SetBackgroundTexture(const std::string& v);
    int32_t ShadeMode() const;
    void SetShadeMode(int32_t v);
    int32_t FillMode() const;
    void SetFillMode(int32_t v);
    int32_t LightMode() const;
    void SetLightMode(int32_t v);
    int32_t RenderMode() const;
    void SetRenderMode(int32_t v);
    float BackClippingPlane() const;
    void SetBackClippingPlane(float v);
    float FrontClippingPlane() const;
    void SetFrontClippingPlane(float v);
    float FieldOfView() const;
    void SetFieldOfView(float v);
    ztrControlState ViewportState() const;
    // The engine context that makes textures (none before the device).
    com::Ref<ZintraSG::ZintraSceneGraph> DirectDraw() const;
    // The render image of surface mode, live: a host may paint on it while
    // DDSurfaceAvailable runs. Null before the device and in window mode.
    QImage DirectDrawSurface();
    QImage& AntiAliasSurface();
    GroupRef Camera() const;
    // The full window identifier (not cut to 16 bits).
    quintptr hwnd() const;

    // ---- properties that only store ----
#define ZTR_STORED(Type, Name) \
    Type Name() const;         \
    void Set##Name(Type v);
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

    // ---- camera interface ----
    // Every method but ShowAboutBox raises the halting error with the source
    // kControlLocation on a halted control and then writes nothing. Inputs
    // are by value; outputs, and the distances a collision may shorten, by
    // reference.
    void SetCameraPosition(float PositionX, float PositionY, float PositionZ);
    void GetCameraPosition(float& PositionX, float& PositionY, float& PositionZ);
    void SetCameraOrientation(float DirX, float DirY, float DirZ, float UpX, float UpY, float UpZ);
    void GetCameraOrientation(float& DirX, float& DirY, float& DirZ, float& UpX, float& UpY,
                              float& UpZ);
    // The velocities are kept for the host; nothing in the control applies
    // them.
    void SetCameraVelocity(float VelocityX, float VelocityY, float VelocityZ,
                           int32_t MovementMethod);
    void GetCameraVelocity(float& VelocityX, float& VelocityY, float& VelocityZ,
                           int32_t& MovementMethod);
    void SetCameraRotationalVelocity(float RotationalVelocityX, float RotationalVelocityY,
                                     float RotationalVelocityZ, float RotationOriginX,
                                     float RotationOriginY, float RotationOriginZ,
                                     int32_t RotationMethod);
    void GetCameraRotationalVelocity(float& RotationalVelocityX, float& RotationalVelocityY,
                                     float& RotationalVelocityZ, float& RotationOriginX,
                                     float& RotationOriginY, float& RotationOriginZ,
                                     int32_t& RotationMethod);
    void SetCameraZoomVelocity(float ZoomVelocity);
    void GetCameraZoomVelocity(float& ZoomVelocity);
    // ztrGlide (0) moves parallel to the ground, any other method along the
    // camera's own axes; a distance cut short by a collision is written back.
    void AddCameraMovement(float& DistanceX, float& DistanceY, float& DistanceZ,
                           int32_t MovementMethod);
    // ztrGlide (0) orbits the origin, any other method turns in place.
    void AddCameraRotation(float RotationX, float RotationY, float RotationZ, float RotationOriginX,
                           float RotationOriginY, float RotationOriginZ, int32_t RotationMethod);
    // Narrows the field of view by Zoom, down to 0.05 (orthographic) or 0.1.
    void AddCameraZoom(float Zoom);
    // What lies under a point given in container units (twips): the frame,
    // mesh, face and hit point. Outputs keep the caller's values where
    // nothing is written.
    void Pick(int32_t PickMethod, float PickScreenX, float PickScreenY, bool PickWireframe,
              bool PickZeroAppData, GroupRef& PickedFrame, ObjectRef& PickedMeshbuilder,
              int32_t& PickedFaceID, float& PickedWorldX, float& PickedWorldY, float& PickedWorldZ);
    // As Pick, with the point rounded to the nearest pixel and no fall-back
    // to the viewport pick.
    void PickFixScrewyD3DBug(int32_t PickMethod, float PickScreenX, float PickScreenY,
                             bool PickWireframe, bool PickZeroAppData, GroupRef& PickedFrame,
                             ObjectRef& PickedMeshbuilder, int32_t& PickedFaceID,
                             float& PickedWorldX, float& PickedWorldY, float& PickedWorldZ);
    void ViewportInverseTransform(float ScreenW, float ScreenX, float ScreenY, float ScreenZ,
                                  float& WorldX, float& WorldY, float& WorldZ);
    void ViewportTransform(float WorldX, float WorldY, float WorldZ, float& ScreenW, float& ScreenX,
                           float& ScreenY, float& ScreenZ);
    void LookAt(const GroupRef& TargetFrame, int32_t Constrain);
    void InitializeCameraPositionAndOrientation(int32_t Orientation);

    // The cursor that navigation hides and warps (tests put a fake in).
    void SetCursorService(std::shared_ptr<ztrcommon::CursorService> cursor);
    ztrcommon::CursorService& Cursor();

    // The host's user mode, else the ambient one; false once halted.
    bool RealUserMode() const;

signals:
    void CameraMoved(float PositionX, float PositionY, float PositionZ, float OrientationDirX,
                     float OrientationDirY, float OrientationDirZ, float OrientationUpX,
                     float OrientationUpY, float OrientationUpZ);
    void Click();
    void DblClick();
    void MouseDown(int16_t Button, int16_t Shift, float x, float Y);
    void MouseUp(int16_t Button, int16_t Shift, float x, float Y);
    void MouseMove(int16_t Button, int16_t Shift, float x, float Y);
    void KeyDown(int16_t KeyCode, int16_t Shift);
    void KeyPress(int16_t KeyAscii);
    void KeyUp(int16_t KeyCode, int16_t Shift);
    void DDSurfaceAvailable();
    void AntiAliasSurfaceAvailable();
    void Collision(const GroupRef& Frame, const ObjectRef& MeshBuilder);
    void UpdatePositions();
    void BeginNavigating(int32_t udtNavControl);
    void EndNavigating();
    // The container's notice that a property changed.
    void PropertyChanged(const QString& name);

private:
    // The control's state; defined in its own sources.
    struct Workings;
    struct ActiveDeviceRecord;
    std::unique_ptr<Workings> w_;

    // Tests of the control reach its workings through this one door.
    friend struct ViewportTestAccess;
    // The widget is the control's window: it hands in its handle and
    // delivers the paint and the input events.
    friend class ViewportWidget;
    // The window's handle.
    void SetWindow(quintptr handle);
    // Tells the widget of window state it shows (a new front image, colour,
    // pointer, border, enabled state) through its notice in the workings.
    void WindowChanged() const;
    void Paint();
    // The window's input events (navigation builds on them).
    void OnMouseDown(int16_t Button, int16_t Shift, float x, float Y);
    void OnMouseUp(int16_t Button, int16_t Shift, float x, float Y);
    void OnMouseMove(int16_t Button, int16_t Shift, float x, float Y);
    void OnClick();
    void OnDblClick();
    void OnKeyDown(int16_t KeyCode, int16_t Shift);
    void OnKeyPress(int16_t KeyAscii);
    void OnKeyUp(int16_t KeyCode, int16_t Shift);

    // ---- the camera update and the procedures under the interface ----
    // Refreshes the cached pose, applies PositionConstraints, places the
    // on-screen controls and raises CameraMoved when asked.
    void ApplyCameraMovement(bool RaiseEvent);
    void PlaceNavigationControls();
    void GlideCameraMovement(float& DistanceX, float& DistanceY, float& DistanceZ);
    void AdvanceCameraMovement(float& DistanceX, float& DistanceY, float& DistanceZ);
    void GlideCameraRotation(float RotationX, float RotationY, float RotationZ,
                             float RotationOriginX, float RotationOriginY, float RotationOriginZ);
    void AdvanceCameraRotation(float RotationX, float RotationY, float RotationZ,
                               float RotationOriginX, float RotationOriginY, float RotationOriginZ);
    // The smallest distance to an obstacle over a Samples x Samples grid of
    // rays cast with the camera turned to Direction (mudtDirection); 1e8
    // when nothing is hit, and then Frame and MeshBuilder keep their values.
    float ProbeCollisionDistance(int32_t Samples, int32_t Direction, GroupRef& Frame,
                                 ObjectRef& MeshBuilder);
    // True (and Collision raised) when an obstacle lies closer than
    // CollisionDistance straight ahead.
    bool CheckRotationCollision();
    // Picks at a pixel: by ray into Group (FallbackWanted: a viewport pick
    // may find what the ray did not), by the viewport over the hierarchy
    // that holds the camera, and a bounding-box probe that returns the
    // distance to the first hit along the ray, 1e8 for none.
    void PickByRay(const GroupRef& Group, int32_t PixelX, int32_t PixelY, bool PickWireframe,
                   bool PickZeroAppData, GroupRef& PickedFrame, ObjectRef& PickedMeshbuilder,
                   int32_t& PickedFaceID, float& PickedWorldX, float& PickedWorldY,
                   float& PickedWorldZ, bool& FallbackWanted);
    void PickByViewport(const GroupRef& Group, int32_t PixelX, int32_t PixelY, bool PickWireframe,
                        bool PickZeroAppData, GroupRef& PickedFrame, ObjectRef& PickedMeshbuilder,
                        int32_t& PickedFaceID, float& PickedWorldX, float& PickedWorldY,
                        float& PickedWorldZ);
    float ProbePixelRay(int32_t PixelX, int32_t PixelY, GroupRef& Frame, ObjectRef& MeshBuilder);
    // The mouse-drag and on-screen-control steps of a processed move.
    void NavigateMouseDrag(float& StepX, float& StepY);
    void ApplyMouseNavigation(int32_t Action, float Distance);
    void ApplyNavControlDrag(float& StepX, float& StepY);

    // The cached camera pose relative to Scene.
    ZintraSG::ZGXVector CameraPosition() const;
    ZintraSG::ZGXVector CameraDirection() const;
    ZintraSG::ZGXVector CameraUp() const;

    bool HostFills() const;
    const QImage& BackgroundSurface() const;
    // Size factor of the last navigation-control build.
    float NavControlScale() const;

    friend struct StoredProperty;
    friend struct KeyTable;
    // Raises the halting error (source kControlLocation) on a halted control.
    void RaiseIfHalted() const;
    // The camera frame's pose relative to Scene as it is now (the cache may
    // lag behind it).
    ZintraSG::ZGXVector LiveCameraPosition();
    void LiveCameraOrientation(ZintraSG::ZGXVector& dir, ZintraSG::ZGXVector& up);
    // One axis (0 X, 1 Y, 2 Z) of a movement in the camera's axes, cut short
    // where the probe finds an obstacle.
    void MoveCameraAxis(float& L, int axis);
    // The pick ray through a pixel, in Scene's coordinates.
    ZintraSG::ZGXRay PixelRay(int32_t PixelX, int32_t PixelY);
    template <class Desc>
    bool CandidateLoop(ZintraSG::ZintraPickArrayOf<Desc>& list, bool PickWireframe,
                       bool PickZeroAppData, GroupRef& PickedFrame, ObjectRef& PickedMeshbuilder,
                       int32_t& PickedFaceID, ZintraSG::ZGXVector& H);
    void PickAt(bool fallback, int32_t PickMethod, int32_t PixelX, int32_t PixelY,
                bool PickWireframe, bool PickZeroAppData, GroupRef& PickedFrame,
                ObjectRef& PickedMeshbuilder, int32_t& PickedFaceID, float& PickedWorldX,
                float& PickedWorldY, float& PickedWorldZ);
    // Device and surfaces.
    void CreateDevice(const std::string& guid, int left, int top, int width, int height);
    void RecreateDevice(const std::string& guid, int left, int top, int width, int height);
    void CreateDirectDraw();
    void CreateDirect3DDevice(const std::string& guid, int left, int top, int width, int height);
    ActiveDeviceRecord FindDirect3DDevice(const std::string& guid);
    void CreateBackgroundSurface();
    void CreateAntiAliasSurface();
    void ReleaseDevice();
    void ReleaseDirectDraw();
    void ApplyRenderSettings();
    void BuildLogo();
    // Frame.
    void RenderFrame(bool blnCorrectTranslucency);
    void RenderFrameSteps(bool blnCorrectTranslucency);
    void ReduceAntiAlias();
    void ShowOnPrimary(const QImage& source);
    void ReleaseScene(int32_t number, const std::string& description);
    // Navigation controls.
    void BuildNavigationControls();
    void AddNavigationAxis(const GroupRef& group, const ObjectRef& shaft, const ObjectRef& head,
                           int32_t number, float red, float green, float blue);
    // Helpers.
    void InitializeDefaults();
    void ApplyHostGraphic();
    void StartUp();
    template <class F>
    bool ContainerStep(F&& step);
    // Input handling.
    int MatchNavKey(int16_t KeyCode) const;
    void ApplyCenterNavigation(int16_t Shift, const GroupRef& picked);
    void StartDrag(int16_t Button, int16_t Shift, float x, float Y);
    // A move past the 33 ms step: a drag's navigation or the host's event.
    void ProcessMove(int16_t Button, int16_t Shift, float x, float Y);
    // Picks the on-screen control part at a pixel; 0 for none.
    int32_t NavControlAt(int32_t PixelX, int32_t PixelY);
    void HideCursor();
    // Shows the cursor again at the press point, if navigation hid it; after
    // a release at `release`, only while the pointer is still there.
    void RestoreCursor(std::optional<QPointF> release = std::nullopt);
    int Border() const;
    void RectanglePixels(int& left, int& top, int& width, int& height) const;
    void SetNavControlSwitch(bool& field, bool v, const char* name);
    void SetQualityPart(int32_t& field, int32_t v, const char* name);
    void Changed(const char* name) {
        emit PropertyChanged(QString::fromLatin1(name));
    }
};

}  // namespace ZintraViewport
