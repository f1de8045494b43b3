// The editing viewport control's core: it hosts one display viewport that
// renders, moves the camera and picks, and adds the editing layer on top
// (grid, axis, edit-control gizmos, the shared selection) as scene-graph
// objects of its own, hung under an overlay group that the hosted viewport
// draws over the scene. The widget (EditportWidget) embeds the hosted
// viewport's widget over its whole surface.
//
// Life: running from construction; halted for good by ResetEditState (at
// Terminate, and after an unrecoverable failure of a container event).
// Container events trap every error and never raise. The forwarded camera
// and pick operations of a halted control raise kHaltError with the source
// "edtPlexionEditport"; other procedures raise with the source "Editport".
//
// The control is the ViewportHost of its hosted viewport, so that viewport
// follows the run mode and picture of the form that hosts the control.
#pragma once

#include "ZintraEditport/EditportHost.h"
#include "ZintraEditport/EditportMenu.h"
#include "ZintraEditport/clsScale.h"

#include <ZintraViewport/ViewportErrors.h>
#include <ZintraViewport/ViewportFwd.h>
#include <ztrcommon/Enums.h>
#include <ztrcommon/PropertyBag.h>

#include <QImage>
#include <QObject>
#include <QWidget>

#include <array>
#include <functional>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class QMenu;
class QAction;

namespace ZintraEditport {

class frmXYZ;
class KeyStateService;

using namespace ztrcommon::ztr;
using ZintraSG::ZGXSelection;
using ZintraSG::ZGXVector;
using ZintraViewport::Viewport;

inline constexpr int32_t kHaltError = ZintraViewport::kHaltError;
inline constexpr const char* kHaltDescription = ZintraViewport::kHaltDescription;
inline constexpr const char* kLocation = "Editport";
inline constexpr const char* kContainerLocation = "edtPlexionViewport";
inline constexpr const char* kHaltSource = "edtPlexionEditport";

enum ztrEditMode : int32_t {
    ztrEditOperation = 0,
    ztrMeshEditing = 0,
    ztrFaceEditing = 1,
    ztrMeshSelecting = 2,
    ztrOriginEditing = 3,
    ztrMeshDeforming = 4,
    ztrMeshRotating = 5,
    ztrFaceGroupSelecting = 6,
    ztrOperationManipulating = 7,
    ztrRotationAxisRotating = 8,
    ztrToolOperation = 10,
    ztrToolOperationObjectUnion = 10,
    ztrToolOperationObjectIntersection = 11,
    ztrToolOperationObjectSubtraction = 12,
    ztrToolOperationObjectBlend = 13,
    ztrToolOperationObjectBridge = 14,
    ztrToolOperationObjectMerge = 15,
    ztrToolOperationObjectTrack = 16,
    ztrToolOperationObjectGroup = 17,
    ztrFacePainting = 20,
    ztrMeshFilling = 22,
    ztrMaterialSampling = 23,
    ztrShadowTargetSelecting = 24
};
enum ztrHighlightMode : int32_t {
    ztrHighlight = 0,
    ztrHighlightDirection = 1,
    ztrHighlightWrap = 2
};

class AreaVolume;

// The item kind of a builder point handle: it gets the first gizmo only.
inline constexpr int32_t kBuilderPointHandle = 30;

// A drag step's adjust request as its host may answer it: the move or turn
// of the active mesh in its frame (evtreqAdjustMeshBuilder), or the adjust
// of an object operation (evtreqAdjustOperation, lngOperation 3, 4 or 5).
struct AdjustRequest {
    enum Kind { MeshMove, MeshRotate, Operation } kind = MeshMove;
    int32_t lngMeshBuilderID = 0, lngFrameID = 0, lngOperation = 0;
    ZGXVector vector;  // the move, the angles or the operation's adjust
};
// The vector the step goes on with instead of the one sent; none keeps it.
using AdjustAnswer = std::function<std::optional<ZGXVector>(const AdjustRequest&)>;

class Editport : public QObject {
    Q_OBJECT
    using PopupHook = std::function<void(QMenu* Menu, int32_t Flags, std::optional<float> x,
                                         std::optional<float> Y, QAction* DefaultMenu)>;

public:
    // Initialize. With no viewport given the control makes its own (the
    // headless form); a widget hands in the core of its embedded viewport.
    explicit Editport(Viewport* hosted = nullptr, QObject* parent = nullptr);
    // Terminate, unless it ran already.
    ~Editport() override;

    // ---- container ----
    // The host must outlive the control or be taken away first. A smaller
    // host leaves the members it lacks to the control.
    void SetHost(EditportHost* host) { SetHosts(host, host, host); }
    void SetHost(ToolViewHost* host) { SetHosts(host, host, nullptr); }
    void SetHost(PreviewHost* host) { SetHosts(host, nullptr, nullptr); }
    void SetHost(std::nullptr_t) { SetHosts(nullptr, nullptr, nullptr); }
    void SetAmbientUserMode(bool userMode);
    QWidget* Widget() const;
    void SetClientSize(int width, int height);
    void InitProperties();
    void ReadProperties(const ztrcommon::PropertyBag& bag);
    void WriteProperties(ztrcommon::PropertyBag& bag);
    void Resize();
    void Terminate();

    Viewport& HostedViewport();

    // ---- state and the host contract ----
    ztrControlState EditportState() const;
    int32_t EditMode() const;
    void SetEditMode(int32_t v);
    bool EditControl() const;
    void SetEditControl(bool v);
    bool EditControlMove() const;
    void SetEditControlMove(bool v);
    bool EditControlScale() const;
    void SetEditControlScale(bool v);
    bool EditControlRotate() const;
    void SetEditControlRotate(bool v);
    bool PopUpMenus() const;
    void SetPopUpMenus(bool v);
    int32_t EditMouseButton() const;
    void SetEditMouseButton(int32_t v);
    // The window handle of the top-level window that holds the control.
    quintptr hwnd() const;

    // Host first: the host's shared selection when it offers the member,
    // else the control's own copy. Never raise.
#define ZTR_HOST_FIRST(Type, Name) \
    Type Name() const;             \
    void Set##Name(const Type& v);
    ZTR_HOST_FIRST(int32_t, ActiveState)
    ZTR_HOST_FIRST(GroupRef, ActiveFrame)
    ZTR_HOST_FIRST(ObjectRef, ActiveMeshBuilder)
    ZTR_HOST_FIRST(int32_t, ActiveFaceQuality)
    ZTR_HOST_FIRST(int32_t, ActiveFaceID)
    ZTR_HOST_FIRST(GroupRef, ManipulationFrame)
    ZTR_HOST_FIRST(GroupRef, DynamicHighlightFrame)
    ZTR_HOST_FIRST(ObjectRef, DynamicHighlightMeshBuilder)
    ZTR_HOST_FIRST(GroupRef, DynamicHighlightManipulationFrame)
    ZTR_HOST_FIRST(GroupRef, IKDisplayFrame)
    ZTR_HOST_FIRST(ObjectRef, ManipulationMesh)
    ZTR_HOST_FIRST(GroupRef, ShadowLightFrame)
#undef ZTR_HOST_FIRST

    // Host-kept settings (the host's member, else the own copy); no notice.
    int32_t SnapToMode() const;
    void SetSnapToMode(int32_t v);
    float SnapToInterval() const;
    void SetSnapToInterval(float v);
    float SnapToIntervalVertex() const;
    void SetSnapToIntervalVertex(float v);
    int32_t ClipboardContents() const;
    void SetClipboardContents(int32_t v);

    // ---- host services; none raises ----
    bool blnRealUserMode() const;
    QImage Graphic() const;
    std::string ApplicationPath() const;
    int32_t GetHostIKJointStatus(GroupRef& frame) const;
    void GetHostIKJointProperties(GroupRef& frame, float& MinX, float& MaxX, float& MinY,
                                  float& MaxY, float& MinZ, float& MaxZ) const;
    bool GetHostHiddenStatus(ObjectRef& mesh) const;
    int32_t GetHostShadowStatus(ObjectRef& mesh) const;
    const com::Ref<ZintraSG::ZintraSceneGraph>& csZGX() const;

    // ---- forwarded render, camera and pick operations ----
    void RenderScene();
    void RenderSceneCorrectTranslucency();
    void DisplayPreRenderedImage(const QImage& picPicture);
    void SetCameraPosition(float sngPositionX, float sngPositionY, float sngPositionZ);
    void GetCameraPosition(float& sngPositionX, float& sngPositionY, float& sngPositionZ);
    void LookAt(GroupRef& rmfTargetFrame, int32_t xdtConstrain);
    void SetCameraOrientation(float sngDirX, float sngDirY, float sngDirZ, float sngUpX,
                              float sngUpY, float sngUpZ);
    void GetCameraOrientation(float& sngDirX, float& sngDirY, float& sngDirZ, float& sngUpX,
                              float& sngUpY, float& sngUpZ);
    void ViewportInverseTransform(float ScreenW, float ScreenX, float ScreenY, float ScreenZ,
                                  float& WorldX, float& WorldY, float& WorldZ);
    void Pick(float PickScreenX, float PickScreenY, GroupRef& PickedFrame,
              ObjectRef& PickedMeshbuilder, int32_t& PickedFaceID, float& PickedWorldX,
              float& PickedWorldY, float& PickedWorldZ);

    // ---- display and navigation: passed through to the hosted viewport ----
#define ZTR_PASSED(Type, Name) \
    Type Name() const;         \
    void Set##Name(Type v);
    ZTR_PASSED(int32_t, CullMethod)
    ZTR_PASSED(float, SceneOriginX)
    ZTR_PASSED(float, SceneOriginY)
    ZTR_PASSED(float, SceneOriginZ)
    ZTR_PASSED(int32_t, BackColor)
    ZTR_PASSED(bool, Enabled)
    ZTR_PASSED(bool, BackgroundTextureStretch)
    ZTR_PASSED(bool, ExposeDDSurface)
    ZTR_PASSED(bool, Accumulate)
    ZTR_PASSED(int32_t, CoolMode)
    ZTR_PASSED(bool, RenderOverlay)
    ZTR_PASSED(bool, CenterNavigation)
    ZTR_PASSED(bool, ConstrainX)
    ZTR_PASSED(bool, ConstrainY)
    ZTR_PASSED(bool, ConstrainZ)
    ZTR_PASSED(int32_t, BorderStyle)
    ZTR_PASSED(float, BackClippingPlane)
    ZTR_PASSED(float, FieldOfView)
    ZTR_PASSED(float, FrontClippingPlane)
    ZTR_PASSED(int32_t, NavMouseButton)
    ZTR_PASSED(bool, NavControlPrimary)
    ZTR_PASSED(bool, NavControlGlide)
    ZTR_PASSED(bool, NavControlAdvance)
    ZTR_PASSED(int32_t, NavControlPrimaryMode)
    ZTR_PASSED(int32_t, NavControlGlideMode)
    ZTR_PASSED(int32_t, NavControlAdvanceMode)
    ZTR_PASSED(int32_t, MouseNavigationMode)
    ZTR_PASSED(int32_t, MouseNavigationMethod)
    ZTR_PASSED(int32_t, NavMouseCtrlX)
    ZTR_PASSED(int32_t, NavMouseCtrlY)
    ZTR_PASSED(int32_t, NavMouseSensitivity)
    ZTR_PASSED(int32_t, NavMouseShiftCtrlX)
    ZTR_PASSED(int32_t, NavMouseShiftCtrlY)
    ZTR_PASSED(int32_t, NavMouseShiftX)
    ZTR_PASSED(int32_t, NavMouseShiftY)
    ZTR_PASSED(int32_t, NavMouseX)
    ZTR_PASSED(int32_t, NavMouseY)
    ZTR_PASSED(int32_t, RenderMode)
    ZTR_PASSED(int32_t, ShadeMode)
    ZTR_PASSED(int32_t, TextureQuality)
    ZTR_PASSED(int32_t, ViewportID)
    ZTR_PASSED(int32_t, LightMode)
    ZTR_PASSED(int32_t, FillMode)
    ZTR_PASSED(int32_t, MousePointer)
    ZTR_PASSED(int32_t, Direct3DDevice)
#undef ZTR_PASSED
    QImage MouseIcon() const;
    void SetMouseIcon(const QImage& v);
    std::string Direct3DDeviceGUID() const;
    void SetDirect3DDeviceGUID(const std::string& v);
    std::string Direct3DDeviceName() const;
    std::string Direct3DDeviceDescription() const;
    GroupRef Scene() const;
    GroupRef Camera() const;
    int32_t ProjectionType() const;
    void SetProjectionType(int32_t v);
    int32_t Orientation() const;
    void SetOrientation(int32_t v);
    int32_t HighlightMode() const;
    void SetHighlightMode(int32_t v);

    // ---- display properties of the control's own ----
    std::string BackgroundTexture() const;
    void SetBackgroundTexture(const std::string& v);
    bool BackgroundTextureOrthographicEnabled() const;
    void SetBackgroundTextureOrthographicEnabled(bool v);
    bool UseAnimationCamera() const;
    void SetUseAnimationCamera(bool v);
    int32_t CoordinateMode() const;
    void SetCoordinateMode(int32_t v);
    int32_t lngLastModeAlternate() const;
    void SetlngLastModeAlternate(int32_t v);

    // ---- grid and edit aids ----
    float GridSize() const;
    void SetGridSize(float v);
    float GridBottomInterval() const;
    void SetGridBottomInterval(float v);
    float GridBackInterval() const;
    void SetGridBackInterval(float v);
    float GridLeftInterval() const;
    void SetGridLeftInterval(float v);
    float DeformToolRange() const;
    void SetDeformToolRange(float v);
    float GridOriginX() const;
    void SetGridOriginX(float v);
    float GridOriginY() const;
    void SetGridOriginY(float v);
    float GridOriginZ() const;
    void SetGridOriginZ(float v);
    std::string GridBottomTextureFile() const;
    void SetGridBottomTextureFile(const std::string& v);
    std::string GridLeftTextureFile() const;
    void SetGridLeftTextureFile(const std::string& v);
    std::string GridBackTextureFile() const;
    void SetGridBackTextureFile(const std::string& v);
    bool GridBottomEnable() const;
    void SetGridBottomEnable(bool v);
    int32_t GridStyle() const;
    void SetGridStyle(int32_t v);
    bool GridLeftEnable() const;
    void SetGridLeftEnable(bool v);
    bool GridBackEnable() const;
    void SetGridBackEnable(bool v);
    bool GridEnable() const;
    void SetGridEnable(bool v);
    bool AxisEnable() const;
    void SetAxisEnable(bool v);
    bool BoundingBox() const;
    void SetBoundingBox(bool v);
    bool Shadows() const;
    void SetShadows(bool v);

    // ---- selection, grid and gizmos (filled in by the editing code) ----
    // The grid object (none in design mode and after the release).
    clsScale* Grid() const;
    const ZGXSelection& udtActiveSelection() const;
    ZGXSelection& udtActiveSelection();

    void SetActiveSelection(const ZGXSelection& udtActiveSelection);

    // True when element 0 of the candidate's edge lists is among the edges
    // of the first record (same face and position, or the same end points
    // in either order); lngEdgeFound is then its index, else the count.
    bool blnCheckForExistingEdge(const ZGXSelection& udtActiveSelection,
                                 const ZGXSelection& udtDynamicSelection, int32_t& lngEdgeFound);

    // ---- framing ----
    // The grid in sight: from above its far corner in perspective, from
    // 1000 units out along the view axis in orthographic views.
    void LookAtScene();
    // The camera at the scene origin plus (2.5, 2.5, -5), turned to it.
    void LookAtSceneAlternate();

    // ---- edit coordinate data ----
    void DetermineEditCoordinateData(ZGXSelection& udtSelection, ObjectRef& rmmbMeshBuilder,
                                     GroupRef& rmfFrame, bool blnForceWorldForStandardMode);
    // Recomputes the record and reports it through evtActiveStateChange.
    void UpdateEditCoordinateData(ZGXSelection& udtSelection);

    // ---- selection methods ----
    void SelectObject(GroupRef& Frame, ObjectRef& MeshBuilder, ZGXSelection& udtActiveSelection);
    void ReleaseActiveHighlight();
    void RefreshBoundingBox(bool blnFast);
    // Releases the active item and the hover highlight first.
    void SetScene(const GroupRef& v);
    // Shows Menu through the pop-up hook (a QMenu's popup by default).
    void SetPopupHook(PopupHook hook);
    void PopupMenu(QMenu* Menu, int32_t Flags = 0, std::optional<float> x = std::nullopt,
                   std::optional<float> Y = std::nullopt, QAction* DefaultMenu = nullptr);
    void ReleaseActive();
    void ReleaseDynamicHighlight();

    // A host that changes what a drag step's adjust request sent (a snap, a
    // limit) answers here, after the request event: a mesh adjust tests and
    // keeps the answer, an operation adjust sends it again at the release.
    void SetAdjustAnswer(AdjustAnswer answer);

    // ---- the context menu and its commands ----
    // Sets the items for this moment and shows the menu at the pointer;
    // returns when it has closed.
    void ShowPopUpMenu(const bool& blnEnableViewOptions);
    const MenuTree& Menu() const;
    // What a click on the item does, with errors raised to the caller.
    void MenuCommand(const std::string& item);
    void mnuViewPerspective_Click();
    void mnuViewOrthographicFront_Click();
    void mnuViewOrthographicRear_Click();
    void mnuViewOrthographicTop_Click();
    void mnuViewOrthographicBottom_Click();
    void mnuViewOrthographicRight_Click();
    void mnuViewOrthographicLeft_Click();

signals:
    // The passed-on press.
    void MouseDown(int16_t Button, int16_t Shift, float x, float Y);
    void MouseUp(int16_t Button, int16_t Shift, float x, float Y);
    void MouseMove(int16_t Button, int16_t Shift, float x, float Y);
    void evtAlternateMouseUp();
    void evtBeginNavigating();
    void evtEndNavigating();
    void evtAnimationCameraMoved();
    void KeyPress(int16_t KeyAscii);
    void KeyUp(int16_t KeyCode, int16_t Shift);
    void Click();
    void DblClick();
    void evtreqDeformMeshBuilder(int32_t lngMeshBuilderID, int32_t lngFrameID, float sngOriginX,
                                 float sngOriginY, float sngOriginZ, float sngDeltaX,
                                 float sngDeltaY, float sngDeltaZ, float sngRange,
                                 bool blnWriteChange);
    void evtreqMoveVertices(int32_t lngMeshBuilderID, int32_t lngFrameID,
                            const std::vector<int32_t>& lngaVertices, float sngDeltaX,
                            float sngDeltaY, float sngDeltaZ, bool blnSnapPoint,
                            bool blnWriteChange);
    void evtreqScaleVertices(int32_t lngMeshBuilderID, int32_t lngFrameID,
                             const std::vector<int32_t>& lngaFaces,
                             const std::vector<int32_t>& lngaVertices, float sngScaleFactorX,
                             float sngScaleFactorY, float sngScaleFactorZ, bool blnWriteChange,
                             bool blnChamferScale);
    void evtreqRotateVertices(int32_t lngMeshBuilderID, int32_t lngFrameID,
                              const std::vector<int32_t>& lngaFaces,
                              const std::vector<int32_t>& lngaVertices, float sngThetaX,
                              float sngThetaY, float sngThetaZ, bool blnSnapPoints,
                              bool blnWriteChange);
    void evtActiveItemSelect();
    void evtActiveLightModified();
    void evtAnimationCameraMoving();
    void evtreqAdjustOperation(int32_t lngMeshBuilderID, int32_t lngFrameID, int32_t lngOperation,
                               float sngAdjustX, float sngAdjustY, float sngAdjustZ,
                               float sngAdjustU, float sngAdjustV, bool blnWriteChange);
    void evtAlternateMouseDown();
    void evtreqChangeConstrainMode(bool blnConstrainX, bool blnConstrainY, bool blnConstrainZ);
    void evtreqSaveActiveFrameMeshBuilders();
    void evtBooleanOperationComplete(bool blnCanceled, int32_t lngToolFrameID);
    void evtActiveSelectionChange(const ZintraSG::ZGXSelection& udtActiveSelection);
    void evtNudgeReady();
    void evtStandardSelect();
    void evtAlternateSelect(bool blnHierarchy);
    void evtShadowTargetSelected(float sngTargetPointX, float sngTargetPointY,
                                 float sngTargetPointZ, float sngTargetNormalX,
                                 float sngTargetNormalY, float sngTargetNormalZ);
    void evtreqBooleanOperation(const GroupRef& rmfOperationTargetFrame,
                                const ObjectRef& rmmbOperationTargetMeshbuilder,
                                const GroupRef& rmfOperationToolFrame,
                                const ObjectRef& rmmbOperationToolMeshBuilder,
                                int32_t lngOperation);
    void evtreqActiveMeshApplyMaterial();
    void evtActiveMaterialSampled();
    void evtActiveFrameMoving();
    void evtreqScaleMeshBuilder(int32_t lngMeshBuilderID, int32_t lngFrameID, float sngScaleFactorX,
                                float sngScaleFactorY, float sngScaleFactorZ, bool blnWriteChange);
    void evtreqScaleSkeletal(int32_t lngMeshBuilderID, int32_t lngFrameID, float sngScaleFactor,
                             bool blnWriteChange);
    void evtreqScaleCamera(float sngScaleFactor, bool blnWriteChange);
    void evtreqAdjustMeshBuilder(int32_t lngMeshBuilderID, int32_t lngFrameID, float sngDeltaX,
                                 float sngDeltaY, float sngDeltaZ, float sngThetaX, float sngThetaY,
                                 float sngThetaZ, bool blnWriteChange, int32_t lngUndoID,
                                 bool blnTranslate);
    void evtActiveFrameRotating(float sngRotationX, float sngRotationY, float sngRotationZ);
    // The container's notice that a property changed.
    void PropertyChanged(const QString& name);
    void evtActiveStateChange(const ZintraSG::ZGXSelection& udtActiveSelection);
    void evtActiveFrameMoved();
    void evtreqUpdateGridImages();
    void evtreqRenderViews(bool blnForce, bool blnCorrectTranslucency);
    void evtreqAddToUndoStack(int32_t lngClipboardAction, const ObjectRef& rmmbMeshBuilder,
                              const GroupRef& rmfFrame, int32_t lngUndoID);
    // The host paints the copy for the mode before the raise returns.
    void evtreqApplyDirectionMap(const ObjectRef& rmmbMeshBuilder, const GroupRef& rmfFrame,
                                 int32_t udtHighlightMode);
    // The context menu's requests; the host has carried them out when the
    // raise returns.
    void evtreqOperation(const std::string& strOperation);
    void evtreqActiveItemSave(const std::string& strFileName);
    void evtreqActiveItemExport(const std::string& strFileName);
    void evtreqActiveItemExportFrameHierarchy(const std::string& strFileName);
    void evtreqActiveItemExportMSTS(const std::string& strFileName);
    void evtreqActiveItemExportMSFS(const std::string& strFileName);
    void evtreqActiveItemExportNOF(const std::string& strFileName);
    void evtreqActiveItemExportMD2(const std::string& strFileName);
    void evtreqActiveItemHierarchyUngroup();
    void evtreqActiveItemHierarchyMakeSibling();
    void evtreqActiveItemHierarchyMakeChild();
    void evtreqActiveItemCut();
    void evtreqActiveItemCopy();
    void evtreqPasteToActiveFrame();
    void evtreqActiveItemDelete();
    void evtreqActiveMeshAddToObjectLibrary();
    void evtreqActiveComponentOpenScript();
    void evtreqActiveFrameOpenScript();
    void evtreqActiveItemOpenSource();
    void evtreqShowObjectProperties();

private:
    // The control's state; defined in its own sources.
    struct Workings;
    struct ChildPlacement;
    struct HeldPicture;
    std::unique_ptr<Workings> w_;

    // Tests of the control reach its workings through this one door.
    friend struct EditportTestAccess;
    template <class F>
    friend void DragStep(Editport& e, F&& step);
    // The widget hands itself in when it embeds the control.
    friend class EditportWidget;
    void SetWidget(QWidget* widget);

    // The key state a press samples (the Qt service unless a test puts in
    // another).
    KeyStateService& Keys();
    // The menu the tree is shown through, built at its first use.
    QMenu* ContextMenu();

    // ---- host services under the control's own steps; none raises ----
    int32_t GetHostMeshSubType(ObjectRef& mesh) const;
    int32_t GetHostMode() const;
    // The host's loader, else the control's scene graph with mip-maps; none
    // when neither yields a texture. The file is read as data only.
    TextureRef LoadHostTexture(const std::string& FileName);

    // ---- the overlay groups and the gizmo refresh ----
    const GroupRef& rmfOverlayFrame() const;
    const GroupRef& rmfAxisFrame() const;
    // The two edit-control groups.
    const GroupRef& EditControlGroup() const;
    const GroupRef& EditControlObjectGroup() const;
    int32_t EditControlRefreshCount() const;

    // ---- selection records ----
    const ZGXSelection& udtDynamicSelection() const;
    ZGXSelection& udtDynamicSelection();
    int32_t GetItemKind(ObjectRef& mesh) const;
    // Merges the hovered item into the target by the keys held at the
    // press: 1 adds, 2 toggles, anything else replaces.
    void ApplyDynamicSelection(ZGXSelection& target, const ZGXSelection& source, int16_t mode);
    void ApplyFaceToSelection(int32_t face, bool update, int16_t mode);
    void ApplyEdgeToSelection(int32_t face, int32_t point, int16_t mode);
    void ApplyPointToSelection(int32_t point, int16_t mode);
    void SelectFacesByDirection(int32_t face, ObjectRef& mesh);
    void SelectFacesByMaterial(int32_t face, ObjectRef& mesh);
    void LookAtScenePerspective();
    void LookAtFrame(GroupRef& target);
    // The navigation, clipping and display settings of an orthographic view.
    void ApplyEditModeSettings();

    // ---- children that stay in place while their parent moves alone ----
    void StoreChildFramePositions(GroupRef& parent);
    void RequestChildFramesUndo(GroupRef& parent);
    // With final, reports the parent and then each child as moved.
    void RestoreChildFramePositions(GroupRef& parent, bool final);
    // The gizmos' size for a view of W x H pixels.
    float EditControlScale(int W, int H) const;
    void AddEditControlAxisMesh(int32_t projection, int32_t orientation, const GroupRef& AxisFrame,
                                const ObjectRef& Rod, int32_t Code, float Red, float Green,
                                float Blue);

    // ---- the hover highlight ----
    // The hover update: Shift the modifier keys of the move (1 Shift, 2
    // Ctrl, 4 Alt), X and Y the cursor in the hosted viewport's units.
    void UpdateDynamicHighlight(int16_t Shift, float X, float Y);
    void UpdateDynamicElementHighlight(int16_t Shift, const GroupRef& Frame, const ObjectRef& Mesh,
                                       int32_t FaceIndex, const ZGXVector& Point);
    void BuildDeformRangeHighlight(const ObjectRef& Mesh, const GroupRef& Frame,
                                   const GroupRef& HighlightGroup, const ZGXVector& Point);

    // ---- highlights ----
    void BuildObjectHighlight(bool blnFast);
    void BuildOriginHighlight();
    void BuildRotationAxisHighlight();
    void RemoveActiveHighlight();
    void BuildFaceHighlight(bool blnFast);
    void AddBoxMesh(const GroupRef& frame, ObjectRef& mesh, const ZintraSG::ZGXBox& box,
                    int32_t color, bool blnWireframe);
    void LoadManipulatorMeshes();
    // Replaces both edit-control groups by new root groups that hang
    // nowhere; the render hangs them into the overlay.
    void UpdateEditControls();
    void OrientEditControl(float PosX, float PosY, float PosZ, float DirX, float DirY, float DirZ,
                           float UpX, float UpY, float UpZ);
    void ClearSelection(ZGXSelection& selection);
    int32_t GetItemKindExact(ObjectRef& mesh) const;
    // Releases everything the control made, records the halt error and
    // halts. Never raises.
    void ResetEditState(int32_t number, const std::string& description);

    // ---- mouse editing ----
    // The key state the press samples (the Qt service unless a test puts
    // in another).
    void SetKeyStateService(std::shared_ptr<KeyStateService> keys);
    void ResetDragState();
    // The hosted viewport's press.
    void HandleMouseDown(int16_t Button, int16_t Shift, float X, float Y);
    // What a press selects or does with a tool; PressMeshAppData is the
    // active mesh's application data at the press (0 without one).
    void ClickSelect(int16_t Button, int16_t Shift, float X, float Y, int32_t PressMeshAppData);
    // The undo ID of a new press: the clock, but always above the last one.
    int32_t NextUndoID();
    // Shows the cursor a press hid, back at the press point. Safe to call
    // when nothing is hidden.
    void RestoreDragCursor();
    // The hosted viewport's release and move.
    void HandleMouseUp(int16_t Button, int16_t Shift, float X, float Y);
    void HandleMouseMove(int16_t Button, int16_t Shift, float X, float Y);
    // One drag step from the accelerated travel.
    // The arrow-key nudge of the active frame by the snap interval.
    void HandleKeyDown(int16_t KeyCode, int16_t Shift);
    void DispatchDrag(float sngStepX, float sngStepY, float sngTotalX, float sngTotalY, float X,
                      float Y);
    bool DragCursorHidden() const;
    void mnuCameraLayout_Click();
    void mnuCameraAnimation_Click();
    void mnuLookAtScene_Click();
    void mnuLookAt_Click();
    void mnuLookWith_Click();
    void mnuHierarchyMakeChild_Click();
    void mnuHierarchyMakeSibling_Click();
    void mnuHierarchyUngroup_Click();
    void mnuProperties_Click();
    // Shows the XYZ dialog modally; tests put in a hook that answers it.
    void SetXYZShowHook(std::function<void(frmXYZ&)> hook);

    // ---- drag operations; offsets are the whole drag so far ----
    void MoveActiveFrame(float dx, float dy, float dz, bool noIK, bool snapBox, bool worldAxes);
    void TranslateActiveFrame(GroupRef& frame, float dx, float dy, float dz, bool worldAxes);
    void TranslateAlongEditAxes(GroupRef& frame, float dx, float dy, float dz, bool worldAxes);
    void TranslateAlongFrameAxes(GroupRef& frame, float dx, float dy, float dz);
    void DragIKChain(float dx, float dy, float dz);
    void RotateActiveFrame(float thetaX, float thetaY, float thetaZ);
    void RotateActiveFrameWorldAxes(float thetaX, float thetaY, float thetaZ);
    void RotateActiveFrameObjectAxes(float thetaX, float thetaY, float thetaZ);
    void RotateRotationAxis(float thetaX, float thetaY, float thetaZ);
    // Puts the frame on the snap grid by its mesh's box; without a mesh by
    // its origin.
    void SnapFrameToBox(GroupRef& frame, ObjectRef& mesh);
    // dX, dY, dZ: the whole drag so far (meshes); dU, dV, dW: this step
    // (bones, lights, the camera).
    void ScaleActiveItem(float dX, float dY, float dZ, float dU, float dV, float dW);
    void DragAdjustMeshMove(float x, float y, float z, int16_t shift);
    void DragAdjustMeshRotate(float x, float y, float z, int16_t shift);
    // Selected faces, edges or points: the host changes the affected
    // points by the whole drag so far.
    void DragMoveVertices(float x, float y, float z);
    void DragScaleVertices(float x, float y, float z);
    void DragRotateVertices(float x, float y, float z);
    // The area selection's rectangle from the press point to (X, Y).
    void DrawAreaRectangle(float X, float Y);
    // The release of an area selection: the faces or points of one plain
    // mesh inside that rectangle, through the view's whole depth.
    void AreaSelect(float X, float Y);
    // Pulls the surface around the pressed point by the whole drag so far.
    void DragDeform(float x, float y, float z, bool blnWriteChange);
    // Puts the active mesh back to its drag-start points, in its own
    // coordinates.
    void RestoreDragStartPoints(ObjectRef& mesh);
    // Replaces the manipulation mesh by a box around the active mesh.
    void RebuildManipulationBox(ObjectRef& mesh, int32_t color, bool wireframe);

    class ViewportBridge;
    struct StoredKey;
    static const std::vector<StoredKey>& StoredKeys();

    Viewport& V() const;
    void LoadHostedViewport();
    void ConnectCameraEvents();
    void OnCameraMoved(float x, float y, float z, float dx, float dy, float dz, float ux, float uy,
                       float uz);
    bool StartUp();
    void RenderEditView(bool blnCorrectTranslucency);
    void RenderHostFirst(bool blnCorrectTranslucency);
    std::array<float, 10> CameraKey() const;
    void KeepHeldPicture();
    void HangEditControls();
    void HaltedTest() const;
    void SetEditSwitch(bool& field, bool v, const char* name);
    void SetGridOrigin(float& field, float v, int axis, const char* name);
    void SetGridTextureFile(std::string& field, const std::string& v, int plane, const char* name);
    template <class T>
    void SetGridPlain(T& field, T v, void (clsScale::*let)(T), const char* name);
    void Changed(const char* name) {
        emit PropertyChanged(QString::fromLatin1(name));
    }
    // The host's shared selection; none when it offers none.
    EditSelectionState* Shared() const;
    // A container event's step: false when it failed for good (the control
    // is then halted and the event ends).
    template <class F>
    bool ContainerStep(F&& step);
    void ReleaseStep(const std::function<void()>& step);
    template <class Matches>
    void SelectFacesLike(int32_t face, ObjectRef& mesh, Matches&& matches);
    void AddPointHandles(const ZGXSelection& selection, const std::vector<ZGXVector>& points,
                         const GroupRef& frame);
    void BuildEdgeMarker(const GroupRef& group, const std::vector<ZGXVector>& points, int32_t index,
                         const ZGXVector& normal, int32_t color);
    void RaiseRenderViews();
    // The active mesh as a lit wireframe, its quality saved for the removal.
    ZintraSG::ZintraObject2& ShowActiveAsWireframe();
    // The corners of the area rectangle at a screen depth, in the order
    // top-left, top-right, bottom-right, bottom-left.
    std::array<ZGXVector, 4> AreaCorners(float X, float Y, float ScreenZ);
    bool AreaSelectMesh(const AreaVolume& volume, const ZGXVector& view, GroupRef& frame,
                        ObjectRef& mesh);

    void ConnectMouseEvents();
    void ConnectKeyEvents();
    void OnBeginNavigating(int32_t control);
    void OnEndNavigating();
    GroupRef FollowedAnimationCamera();
    bool BringAnimationCamera(const GroupRef& camera);
    void CommitDrag(int32_t hostMode);
    void CommitMeshAdjust(int32_t hostMode, const ZGXVector& delta, const ZGXVector& angles);
    void ReturnDragCursor(float X, float Y);
    void PrepareDragStart(int32_t hostMode);
    void PrepareIKChain();
    void RefreshVertexHighlight();
    void MeshCodes(int32_t& meshCode, int32_t& frameCode);
    void PaintStep(int16_t Button, float X, float Y, bool& render);
    void MarkFacePainted(ObjectRef& mesh, int32_t face);
    // The host's answer to an adjust request just raised, else its vector.
    ZGXVector Answered(const AdjustRequest& request) const;
    MenuInputs GatherMenuInputs(bool viewOptions);
    void ApplyMenuState();
    void OrthographicView(int32_t orientation);
    void RunOperation(const std::string& operation,
                      const std::vector<std::pair<std::string, std::string>>& options);
    void ScaleCommand(bool toSize);
    void ExportCommand(const std::string& item);
    void ConvertToPoints();
    void ConvertToFaces();
    void ConvertToEdges();
    void GrowSelection();
    void SelectEdgeLoop();
    void SelectAlternate(bool hierarchy);
    void SelectAllOf(int32_t type);
    void SelectAllEdges();
    void ToggleCommand(const std::string& item);
    void ParkDragCursor(float X, float Y);
    int32_t PressDragState(int16_t Button, int16_t Shift) const;
    void SetHosts(PreviewHost* preview, ToolViewHost* tool, EditportHost* host);
};

}  // namespace ZintraEditport
