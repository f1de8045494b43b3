// The dispatch identifiers by which hosts bind the control's members and
// events; they are the published contract and do not change.
#pragma once

#include <cstdint>

namespace ZintraViewport::dispid {

// Methods.
inline constexpr int32_t RenderScene = 0x60030071;
// Method identifiers rise by one in this order, counted in hexadecimal: 0x60030079 is followed by
// 0x6003007A, and 0x6003007F by 0x60030080.
inline constexpr int32_t RenderSceneCorrectTranslucency = 0x60030072;
inline constexpr int32_t DisplayPreRenderedImage = 0x60030073;
// A Set and Get pair of methods takes two identifiers, here 0x60030074 and 0x60030075, because
// each is a method with a signature of its own. A writable property needs just one.
inline constexpr int32_t SetCameraPosition = 0x60030074;
inline constexpr int32_t GetCameraPosition = 0x60030075;
inline constexpr int32_t SetCameraOrientation = 0x60030076;
inline constexpr int32_t GetCameraOrientation = 0x60030077;
inline constexpr int32_t SetCameraVelocity = 0x60030078;
inline constexpr int32_t GetCameraVelocity = 0x60030079;
inline constexpr int32_t SetCameraRotationalVelocity = 0x6003007A;
inline constexpr int32_t GetCameraRotationalVelocity = 0x6003007B;
inline constexpr int32_t SetCameraZoomVelocity = 0x6003007C;
inline constexpr int32_t GetCameraZoomVelocity = 0x6003007D;
// The three distances are passed by reference, so a host that binds by this number has to pass
// variables to see a shortened distance come back.
inline constexpr int32_t AddCameraMovement = 0x6003007E;
inline constexpr int32_t AddCameraRotation = 0x6003007F;
inline constexpr int32_t AddCameraZoom = 0x60030080;
inline constexpr int32_t Pick = 0x60030081;
inline constexpr int32_t PickFixScrewyD3DBug = 0x60030082;
inline constexpr int32_t ViewportInverseTransform = 0x60030083;
inline constexpr int32_t ViewportTransform = 0x60030084;
inline constexpr int32_t LookAt = 0x60030085;
// The standard OLE identifier for an About box (DISPID_ABOUTBOX), which containers look up by
// number. It stands outside the run and leaves no gap in it: LookAt has 0x60030085 and the method
// after this one 0x60030086.
inline constexpr int32_t ShowAboutBox = -552;
inline constexpr int32_t InitializeCameraPositionAndOrientation = 0x60030086;

// Properties: a writable one's write and read share its identifier.
inline constexpr int32_t Direct3DDevice = 0x68030060;
// Property identifiers fall by one with each line, from 0x68030060 for Direct3DDevice to
// 0x68030000 for hwnd, 97 in all. Their high word 0x6803 keeps them clear of the methods' 0x6003.
inline constexpr int32_t Direct3DDeviceGUID = 0x6803005F;
// The name and the description have getters only in Viewport; the device is chosen by its number
// or its GUID.
inline constexpr int32_t Direct3DDeviceName = 0x6803005E;
inline constexpr int32_t Direct3DDeviceDescription = 0x6803005D;
// OLE also defines stock identifiers for common properties, such as -501 for BackColor, but this
// one, Enabled, BorderStyle and hwnd are bound by the control's own numbers.
inline constexpr int32_t BackColor = 0x6803005C;
inline constexpr int32_t Enabled = 0x6803005B;
inline constexpr int32_t BorderStyle = 0x6803005A;
inline constexpr int32_t MouseIcon = 0x68030059;
inline constexpr int32_t MousePointer = 0x68030058;
inline constexpr int32_t HighlightPointer = 0x68030057;
inline constexpr int32_t Scene = 0x68030056;
inline constexpr int32_t SceneOverlay = 0x68030055;
// Viewport answers ztrCenter to every read, and its setter has an empty body, so a write through
// this identifier is accepted and changes nothing.
inline constexpr int32_t NavMouseButton = 0x68030054;
inline constexpr int32_t MouseNavigationMode = 0x68030053;
inline constexpr int32_t MouseNavigationMethod = 0x68030052;
inline constexpr int32_t KeyNavigationMethod = 0x68030051;
inline constexpr int32_t NavControlPrimary = 0x68030050;
inline constexpr int32_t NavControlGlide = 0x6803004F;
inline constexpr int32_t NavControlAdvance = 0x6803004E;
inline constexpr int32_t NavControlPrimaryMode = 0x6803004D;
inline constexpr int32_t NavControlGlideMode = 0x6803004C;
inline constexpr int32_t NavControlAdvanceMode = 0x6803004B;
inline constexpr int32_t NavMouseSensitivity = 0x6803004A;
inline constexpr int32_t AntiAlias = 0x68030049;
inline constexpr int32_t NavMouseX = 0x68030048;
inline constexpr int32_t NavMouseY = 0x68030047;
inline constexpr int32_t NavMouseShiftX = 0x68030046;
inline constexpr int32_t NavMouseShiftY = 0x68030045;
inline constexpr int32_t NavMouseCtrlX = 0x68030044;
inline constexpr int32_t NavMouseCtrlY = 0x68030043;
inline constexpr int32_t NavMouseShiftCtrlX = 0x68030042;
inline constexpr int32_t NavMouseShiftCtrlY = 0x68030041;
inline constexpr int32_t ProjectionType = 0x68030040;
inline constexpr int32_t ExposeDDSurface = 0x6803003F;
inline constexpr int32_t Accumulate = 0x6803003E;
inline constexpr int32_t CoolMode = 0x6803003D;
inline constexpr int32_t CullMethod = 0x6803003C;
inline constexpr int32_t RenderOverlay = 0x6803003B;
inline constexpr int32_t CenterNavigation = 0x6803003A;
inline constexpr int32_t TextureQuality = 0x68030039;
inline constexpr int32_t WaitForVSYNC = 0x68030038;
inline constexpr int32_t ConstrainX = 0x68030037;
inline constexpr int32_t ConstrainY = 0x68030036;
inline constexpr int32_t ConstrainZ = 0x68030035;
inline constexpr int32_t BackgroundTexture = 0x68030034;
inline constexpr int32_t BackgroundTextureStretch = 0x68030033;
inline constexpr int32_t ShadeMode = 0x68030032;
inline constexpr int32_t FillMode = 0x68030031;
inline constexpr int32_t LightMode = 0x68030030;
inline constexpr int32_t RenderMode = 0x6803002F;
inline constexpr int32_t BackClippingPlane = 0x6803002E;
inline constexpr int32_t FrontClippingPlane = 0x6803002D;
inline constexpr int32_t FieldOfView = 0x6803002C;
inline constexpr int32_t ViewportID = 0x6803002B;
inline constexpr int32_t SceneOriginX = 0x6803002A;
inline constexpr int32_t SceneOriginY = 0x68030029;
inline constexpr int32_t SceneOriginZ = 0x68030028;
// This and the next three, down to AntiAliasSurface, are read through getters only; Viewport
// declares no setters for them.
inline constexpr int32_t ViewportState = 0x68030027;
inline constexpr int32_t DirectDraw = 0x68030026;
inline constexpr int32_t DirectDrawSurface = 0x68030025;
inline constexpr int32_t AntiAliasSurface = 0x68030024;
inline constexpr int32_t CollisionDetection = 0x68030023;
inline constexpr int32_t CollisionSamples = 0x68030022;
inline constexpr int32_t CollisionDistance = 0x68030021;
inline constexpr int32_t PositionConstraints = 0x68030020;
inline constexpr int32_t KeyVelocityMove = 0x6803001F;
inline constexpr int32_t KeyVelocityRotate = 0x6803001E;
inline constexpr int32_t KeyVelocityZoom = 0x6803001D;
inline constexpr int32_t CameraMinX = 0x6803001C;
inline constexpr int32_t CameraMinY = 0x6803001B;
inline constexpr int32_t CameraMinZ = 0x6803001A;
// Each upper limit lies three below its lower one: CameraMinX ends in 1C and CameraMaxX in 19.
inline constexpr int32_t CameraMaxX = 0x68030019;
inline constexpr int32_t CameraMaxY = 0x68030018;
inline constexpr int32_t CameraMaxZ = 0x68030017;
inline constexpr int32_t CameraMaxDistance = 0x68030016;
inline constexpr int32_t KeyMoveForward = 0x68030015;
inline constexpr int32_t KeyMoveBack = 0x68030014;
inline constexpr int32_t KeyMoveLeft = 0x68030013;
inline constexpr int32_t KeyMoveRight = 0x68030012;
inline constexpr int32_t KeyMoveUp = 0x68030011;
inline constexpr int32_t KeyMoveDown = 0x68030010;
// Within an axis the CCW key is one above the CW key, and the axes follow as X, Y, Z: 0F and 0E,
// 0D and 0C, 0B and 0A.
inline constexpr int32_t KeyRotateXCCW = 0x6803000F;
inline constexpr int32_t KeyRotateXCW = 0x6803000E;
inline constexpr int32_t KeyRotateYCCW = 0x6803000D;
inline constexpr int32_t KeyRotateYCW = 0x6803000C;
inline constexpr int32_t KeyRotateZCCW = 0x6803000B;
inline constexpr int32_t KeyRotateZCW = 0x6803000A;
// Same order as the rotate keys, six lower: KeyRotateXCCW ends in 0F, this one in 09.
inline constexpr int32_t KeyEncircleXCCW = 0x68030009;
inline constexpr int32_t KeyEncircleXCW = 0x68030008;
inline constexpr int32_t KeyEncircleYCCW = 0x68030007;
inline constexpr int32_t KeyEncircleYCW = 0x68030006;
inline constexpr int32_t KeyEncircleZCCW = 0x68030005;
inline constexpr int32_t KeyEncircleZCW = 0x68030004;
inline constexpr int32_t KeyZoomIn = 0x68030003;
inline constexpr int32_t KeyZoomOut = 0x68030002;
inline constexpr int32_t Camera = 0x68030001;
// The run ends here: one lower would be 0x6802FFFF, which changes the high word.
inline constexpr int32_t hwnd = 0x68030000;

namespace event {
// Events count from 1 in a series of their own. COM sends them through a separate outgoing
// interface, so these small numbers cannot be mistaken for a method or property. The order matches
// the signals of Viewport, whose PropertyChanged has no number here.
inline constexpr int32_t CameraMoved = 1;
// Like the colour and border properties, the input events use the control's own numbers and not
// the stock ones, where Click would be -600.
inline constexpr int32_t Click = 2;
inline constexpr int32_t DblClick = 3;
inline constexpr int32_t MouseDown = 4;
inline constexpr int32_t MouseUp = 5;
inline constexpr int32_t MouseMove = 6;
inline constexpr int32_t KeyDown = 7;
inline constexpr int32_t KeyPress = 8;
inline constexpr int32_t KeyUp = 9;
inline constexpr int32_t DDSurfaceAvailable = 10;
inline constexpr int32_t AntiAliasSurfaceAvailable = 11;
inline constexpr int32_t Collision = 12;
inline constexpr int32_t UpdatePositions = 13;
inline constexpr int32_t BeginNavigating = 14;
inline constexpr int32_t EndNavigating = 15;
}  // namespace event

}  // namespace ZintraViewport::dispid
