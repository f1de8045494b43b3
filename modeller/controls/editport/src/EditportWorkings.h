// The editing viewport control's state: its stored settings, the hosted
// viewport it drives, the overlay objects it made and the press under way.
// Only the control's own sources and its tests' access door see it.
#pragma once

#include "ZintraEditport/Editport.h"
#include "ZintraEditport/KeyState.h"
#include "ZintraEditport/MouseEditState.h"

#include <ZintraViewport/Viewport.h>
#include <ztrcommon/DragCursor.h>

#include <QPointF>
#include <QPointer>
#include <QSize>

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace ZintraEditport {

// A child that stays in place while its parent moves alone.
struct Editport::ChildPlacement {
    GroupRef child;
    ZGXVector position, direction, up;  // relative to Scene
};

// A host's picture stays over the view until the camera, the size or
// the scene changes, or the user clicks.
struct Editport::HeldPicture {
    QImage picture;
    std::array<float, 10> camera{};
    QSize size;
    std::optional<QImage> frame;  // the first frame rendered under it
};

struct Editport::Workings : MouseEditState {
    ObjectRef rmmbAxis;
    // The mouse-edit fields: written by the mouse handlers at a press and
    // reset at the release; read by the selection and highlight code.
    int16_t intMouseDownShift = 0;
    int16_t intMouseDownButton = 0;
    int32_t lngDragState = 0;
    ZGXVector udtPickedWorldPoint;
    int32_t lngDynamicFaceID = 0;
    int32_t lngMouseDownFaceID = 0;
    int32_t lngUndoID = 0;
    // The caller sets lngChildCount to 0 before storing and lngChildIndex
    // to 0 before each restore.
    std::vector<ChildPlacement> udtaChildPlacements;
    int32_t lngChildCount = 0;
    int32_t lngChildIndex = 0;
    std::unique_ptr<Viewport> ownViewport_;
    Viewport* plexvViewport = nullptr;
    std::unique_ptr<ViewportBridge> bridge_;
    std::shared_ptr<KeyStateService> keys_;
    bool dragCursorHidden_ = false;
    // Reads a drag's moves through the warps of the parked cursor.
    ztrcommon::DragCursor dragCursor_;
    MenuTree menu_;
    std::shared_ptr<QMenu> contextMenu_;
    std::function<void(frmXYZ&)> xyzShow_;
    AdjustAnswer adjustAnswer_;
    PreviewHost* preview_ = nullptr;
    ToolViewHost* tool_ = nullptr;
    EditportHost* host_ = nullptr;
    bool ambientUserMode_ = true;
    QPointer<QWidget> widget_;
    int width_ = 0, height_ = 0;
    QImage picture_;
    bool terminated_ = false, hostedLoaded_ = false;
    bool blnZooming = false;  // a zoom navigation is under way
    ztrControlState EditportState_ = ztrRunning;
    int32_t lngHaltErrorNumber_ = 0;
    std::string strHaltErrorDescription_;
    int32_t lngEditControlRefreshCount = 0;

    com::Ref<ZintraSG::ZintraSceneGraph> csZGX_;
    std::unique_ptr<clsScale> clsScale_;
    GroupRef OverlayFrame, AxisFrame, EditControlFrame, EditControlObjectFrame;
    ObjectRef rmmbHandle, rmmbRotationArrow, rmmbSphere, rmmbControlCube, rmmbControlCylinder;
    ObjectRef ShaftMesh, HeadMesh, BallMesh;
    EditSelectionState own_;  // the twelve values while the host lacks them
    ZGXSelection udtActiveSelection_, udtDynamicSelection_;
    PopupHook popupHook_;
    // What a highlight changed on the active mesh, for its removal to undo:
    // enable flags taken to 2, and a quality saved in ActiveFaceQuality.
    bool activeEnableLowered_ = false, activeQualitySaved_ = false;

    // Own settings.
    float GridOriginX_ = 0, GridOriginY_ = 0, GridOriginZ_ = 0;
    int32_t GridStyle_ = 0;
    bool GridBottomEnable_ = false, GridLeftEnable_ = false, GridBackEnable_ = false,
         GridEnable_ = false, AxisEnable_ = false, BoundingBox_ = true, Shadows_ = true;
    float GridSize_ = 0, GridBottomInterval_ = 1, GridBackInterval_ = 1, GridLeftInterval_ = 1,
          DeformToolRange_ = 0.5f;
    std::string GridBottomTextureFile_, GridLeftTextureFile_, GridBackTextureFile_;
    int32_t EditMode_ = 0;
    float SnapToInterval_ = 0.1f, SnapToIntervalVertex_ = 0.01f;
    int32_t SnapToMode_ = ZintraSG::ZGXSnapToEdges, ClipboardContents_ = 0;
    int32_t EditMouseButton_ = ztrButtonDisable, Orientation_ = ztrFrontView;
    bool EditControl_ = true, EditControlMove_ = true, EditControlScale_ = true,
         EditControlRotate_ = true, PopUpMenus_ = true;
    std::string BackgroundTexture_;
    bool BackgroundTextureOrthographicEnabled_ = false, UseAnimationCamera_ = false;
    int32_t CoordinateMode_ = ZintraSG::ZGXCoordinateStandard;
    int32_t HighlightMode_ = 0, lngLastModeAlternate_ = 0;
    std::optional<HeldPicture> heldPicture_;
    // Where the hover pick was taken; none once a drag has ended or a scene
    // was set since. No move comes between a release and a press at the same
    // pixel, after a drop, or to a pointer resting where a new scene or
    // window appears: a press anywhere else would select by a stale pick.
    std::optional<QPointF> hoverPickAt_;
    // Views rendered so far, and how many when the hover pick was taken: a
    // render since may show what the pick did not see (a document's objects
    // loaded under a resting pointer).
    uint64_t renders_ = 0, hoverPickRenders_ = 0;
};

}  // namespace ZintraEditport
