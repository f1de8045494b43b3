// A press of the hosted viewport: the keys held, the click selection, the
// drag it starts, and the cursor parked for that drag.
#include "EditportInternal.h"

#include <meshedit/modAffectedVertices.h>

namespace ZintraEditport {

namespace {

// Shows the cursor again unless the press ends well.
class CursorGuard {
public:
    explicit CursorGuard(std::function<void()> restore) : restore_(std::move(restore)) {}
    ~CursorGuard() {
        if (armed_) restore_();
    }
    void Dismiss() { armed_ = false; }

private:
    std::function<void()> restore_;
    bool armed_ = true;
};

}  // namespace

// The drag of a press outside face editing, from the view and the keys.
int32_t Editport::PressDragState(int16_t Button, int16_t Shift) const {
    const bool origin = EditMode_ == ztrOriginEditing;
    const bool perspective = IsPerspective(ProjectionType());
    const int32_t o = Orientation_;
    // 0 X and Z, 1 X and Y, 2 Y and Z: the plane the view looks at.
    const int plane = perspective                               ? 0
                      : (o == ztrFrontView || o == ztrRearView) ? 1
                      : (o == ztrRightView || o == ztrLeftView) ? 2
                                                                : 0;
    if (Button == EditMouseButton_) {
        static constexpr int32_t plain[] = {ztrDragMoveXZ, ztrDragMoveXY, ztrDragMoveYZ};
        switch (Shift) {
            case 0:
                return plain[plane];
            case 1:
                if (!EditControlScale_) return 0;
                return perspective ? ztrDragScaleXZ : ztrDragScaleXY;
            case 2:
                if (origin) return plain[plane];
                return EditControlScale_ ? ztrDragScaleAll : 0;
            default:
                return 0;
        }
    }
    // The right button moves along the axis the edit button leaves out.
    static constexpr int32_t depth[] = {ztrDragMoveY, ztrDragMoveZ, ztrDragMoveX};
    switch (Shift) {
        case 0:
            return depth[plane];
        case 1:
            return perspective ? ztrDragScaleY : ztrDragScaleZ;
        case 2:
            return origin ? depth[plane] : ztrDragScaleAll;
        default:
            return 0;
    }
}

// Each statement that can fail retries alone: a rerun of the whole handler
// would stop at the tracked-press test and lose the rest of the press.
void Editport::HandleMouseDown(int16_t Button, int16_t Shift, float X, float Y) {
    CursorGuard cursorGuard([this] { RestoreDragCursor(); });
    heldPicture_.reset();
    com::WithSource(kLocation, [&] {
        const int32_t hostMode = GetHostMode();

        KeyStateService& keys = Keys();
        lngConstrainKey = 0;
        for (int32_t key : {kKeyX, kKeyY, kKeyZ})
            if (keys.IsDown(key)) {
                lngConstrainKey = key;
                break;
            }
        blnCoordinateKeyNormal = blnCoordinateKeyStandard = blnCoordinateKeyWorld =
            blnCoordinateKeyScreen = blnCoordinateKeyObject = false;
        for (auto [key, flag] :
             {std::pair{kKeyF, &blnCoordinateKeyNormal},
              std::pair{kKeyC, &blnCoordinateKeyStandard}, std::pair{kKeyW, &blnCoordinateKeyWorld},
              std::pair{kKeyS, &blnCoordinateKeyScreen}, std::pair{kKeyQ, &blnCoordinateKeyObject}})
            if (keys.IsDown(key)) {
                *flag = true;
                break;
            }

        if (lngConstrainKey != 0) {
            InEditport([&] {
                blnSavedConstrainX = ConstrainX();
                blnSavedConstrainY = ConstrainY();
                blnSavedConstrainZ = ConstrainZ();
            });
            InEditport([&] {
                if (lngConstrainKey != kKeyX) SetConstrainX(true);
                if (lngConstrainKey != kKeyY) SetConstrainY(true);
                if (lngConstrainKey != kKeyZ) SetConstrainZ(true);
            });
            bool cx = false, cy = false, cz = false;
            InEditport([&] {
                cx = ConstrainX();
                cy = ConstrainY();
                cz = ConstrainZ();
            });
            InEditport([&] { emit evtreqChangeConstrainMode(cx, cy, cz); });
        }

        udtLastDynamicSelection = udtDynamicSelection_;
        blnIKChainPrepared = false;
        InEditport([&] { emit evtAlternateMouseDown(); });
        if (intMouseDownButton != 0) return;

        lngUndoID = NextUndoID();
        ResetDragState();
        intMouseDownButton = Button;
        intMouseDownShift = Shift;
        sngMouseDownX = X;
        sngMouseDownY = Y;
        blnCoordinateModeSaved = false;

        if (EditMode_ != ztrFaceEditing && EditMode_ != ztrFaceGroupSelecting)
            ClearSelection(udtActiveSelection_);

        auto startAreaSelection = [&] {
            blnAreaSelectFrontOnly = (Shift & 4) == 0;
            blnAreaSelectPoints = (Shift & 1) == 0;
            bool force = true, translucency = false;
            InEditport([&] { emit evtreqRenderViews(force, translucency); });
            lngDragState = ztrDragAreaSelect;
        };
        if (EditMode_ == ztrFaceGroupSelecting && !ActiveMeshBuilder()) {
            ClearSelection(udtActiveSelection_);
            startAreaSelection();
            return;
        }

        int32_t pressMeshAppData = 0;
        if (ObjectRef active = ActiveMeshBuilder())
            pressMeshAppData = InEditport([&] { return active->GetAppData(); });

        if (Button == 1) {
            GroupRef frame;
            ObjectRef mesh;
            int32_t face = 0;
            float wx = 0, wy = 0, wz = 0;
            InEditport([&] {
                V().Pick(ztrSceneOverlay, X, Y, true, false, frame, mesh, face, wx, wy, wz);
            });
            lngDragState = 0;
            if (mesh) {
                const int32_t code = InEditport([&] { return mesh->GetAppData(); });
                // A grid plane is no handle.
                lngDragState = code == 90 ? 0 : code;
            }
        }

        if (EditMode_ == ztrFaceGroupSelecting && lngDragState == 0) {
            ClearSelection(udtActiveSelection_);
            ReleaseActive();
            startAreaSelection();
            return;
        }
        if (EditMode_ >= 10 && EditMode_ <= 19) lngDragState = 0;
        // The hover pick from before the last drag would take what was under
        // the pointer then: the press picks where it is.
        if (lngDragState == 0 && hoverPickStale_ && EditMouseButton_ != 0)
            UpdateDynamicHighlight(Shift, X, Y);
        if (lngDragState == 0) ClickSelect(Button, Shift, X, Y, pressMeshAppData);

        if (ActiveFrame() && lngDragState == 0) {
            if (AnyOf(EditMode_, {0, 2, 4, 5, 7, 22, 23, 24}))
                BuildObjectHighlight(false);
            else if (EditMode_ == ztrOriginEditing)
                BuildOriginHighlight();
            else if (EditMode_ == ztrRotationAxisRotating)
                BuildRotationAxisHighlight();
        }

        if (EditMode_ == ztrOriginEditing && Shift == 2 && hostMode == 0) {
            if (GroupRef frame = ActiveFrame()) {
                lngChildCount = 0;
                StoreChildFramePositions(frame);
                InEditport([&] { emit evtreqSaveActiveFrameMeshBuilders(); });
            }
        }

        const bool dragMode = AnyOf(EditMode_, {0, 1, 3, 4, 7, 8});
        auto affectedPoints = [&] {
            ObjectRef mesh = ActiveMeshBuilder();
            if (mesh) modAffectedVertices::DetermineAffectedVertices(*mesh, udtActiveSelection_);
            UpdateEditCoordinateData(udtActiveSelection_);
        };
        if (lngDragState == 0 && Button == EditMouseButton_ && ActiveFrame() && dragMode) {
            const bool vertexShift = AnyOf(Shift, {0, 3, 4, 6});
            if (EditMode_ == ztrFaceEditing && vertexShift) affectedPoints();
            if (AnyOf(EditMode_, {0, 3, 7})) {
                lngDragState = PressDragState(Button, Shift);
                if (Shift == 0) blnCursorFollowsFrame = true;
            } else if (EditMode_ == ztrRotationAxisRotating) {
                lngDragState = ztrDragAxisTurn;
            } else if (EditMode_ == ztrMeshDeforming) {
                lngDragState = ztrDragDeformXZ;
            } else if (EditMode_ == ztrFaceEditing) {
                if (udtActiveSelection_.ActivePointsCount == 0) {
                    if (vertexShift) lngDragState = ztrDragVerticesPlane;
                    if (Shift == 0) blnCursorFollowsFrame = true;
                } else if (Shift == 0) {
                    lngDragState = ztrDragPointsPlane;
                }
            }
        } else if (lngDragState == 0 && Button == EditMouseButton_ &&
                   EditMode_ == ztrMeshRotating && ActiveFrame()) {
            lngDragState = ztrDragFreeTurn;
        }

        if (lngDragState == 0 && Button == 2 && ActiveFrame() && dragMode) {
            if (EditMode_ == ztrFaceEditing) affectedPoints();
            if (AnyOf(EditMode_, {0, 3, 7})) {
                lngDragState = PressDragState(Button, Shift);
                if (Shift == 0) blnCursorFollowsFrame = true;
            } else if (EditMode_ == ztrRotationAxisRotating) {
                lngDragState = ztrDragAxisFrame;
            } else if (EditMode_ == ztrMeshDeforming) {
                lngDragState = ztrDragDeformY;
            } else if (EditMode_ == ztrFaceEditing) {
                if (udtActiveSelection_.ActivePointsCount == 0) {
                    lngDragState = ztrDragVerticesDepth;
                    if (Shift == 0) blnCursorFollowsFrame = true;
                } else {
                    lngDragState = ztrDragPointsDepth;
                }
            }
        }

        if ((EditMode_ == ztrFaceEditing || EditMode_ == ztrFaceGroupSelecting) && ActiveFrame()) {
            RemoveActiveHighlight();
            BuildFaceHighlight(true);
            if (ObjectRef mesh = ActiveMeshBuilder()) InEditport([&] { ShowSolidFlat(*mesh); });
        }

        {
            bool force = true, translucency = false;
            InEditport([&] { emit evtreqRenderViews(force, translucency); });
        }

        // The drag starts from these points; a mesh of none gives none.
        udtDragStartPoints.clear();
        blnDragStartPointsInScene = false;
        if (ObjectRef mesh = ActiveMeshBuilder(); mesh && lngDragState != 0)
            InEditport([&] {
                const int32_t kind = GetItemKindExact(mesh);
                if (kind == 11 || kind == 15 || (kind == 16 && lngLastModeAlternate_ != 0)) {
                    int32_t n = mesh->GetPointCount();
                    if (n > 0) {
                        mesh->GetPoints(0, n, udtDragStartPoints);
                        udtDragStartPoints.resize(size_t(n));
                        if (!(CoordinateMode_ == ZintraSG::ZGXCoordinateObject &&
                              lngLastModeAlternate_ == 0 && EditMode_ != ztrMeshDeforming)) {
                            const std::vector<ZGXVector> source = udtDragStartPoints;
                            Need(ActiveFrame())
                                .TransformVectors(Scene(), n, udtDragStartPoints, source);
                            blnDragStartPointsInScene = true;
                        }
                    }
                }
            });

        InEditport([&] { emit MouseDown(Button, Shift, X, Y); });

        if (EditMode_ >= 10 && EditMode_ <= 19) {
            SetEditMode(ztrMeshEditing);
            bool canceled = !blnObjectOperationRequested;
            int32_t tool = lngOperationToolAppData;
            InEditport([&] { emit evtBooleanOperationComplete(canceled, tool); });
        }

        if (lngDragState != 0) InEditport([&] { ParkDragCursor(X, Y); });

        if (udtActiveSelection_.CoordinateMode != ZintraSG::ZGXCoordinateNormal) {
            lngSavedCoordinateMode = CoordinateMode_;
            blnCoordinateModeSaved = true;
            InEditport([&] {
                if (blnCoordinateKeyNormal)
                    SetCoordinateMode(ZintraSG::ZGXCoordinateNormal);
                else if (blnCoordinateKeyStandard)
                    SetCoordinateMode(ZintraSG::ZGXCoordinateStandard);
                else if (blnCoordinateKeyScreen)
                    SetCoordinateMode(ZintraSG::ZGXCoordinateScreen);
                else if (blnCoordinateKeyWorld)
                    SetCoordinateMode(ZintraSG::ZGXCoordinateWorld);
                else if (blnCoordinateKeyObject)
                    SetCoordinateMode(ZintraSG::ZGXCoordinateObject);
            });
            const bool forceWorld =
                (CoordinateMode_ == ZintraSG::ZGXCoordinateStandard &&
                 (EditMode_ == ztrOriginEditing || EditMode_ == ztrMeshDeforming)) ||
                (EditMode_ == ztrFaceEditing && AnyOf(lngDragState, {20, 40, 42}));
            ObjectRef mesh = ActiveMeshBuilder();
            GroupRef frame = ActiveFrame();
            InEditport(
                [&] { DetermineEditCoordinateData(udtActiveSelection_, mesh, frame, forceWorld); });
            InEditport([&] { emit evtActiveSelectionChange(udtActiveSelection_); });
        }

        if (EditMode_ == ztrMeshEditing && ActiveMeshBuilder())
            InEditport([&] { emit evtNudgeReady(); });
    });
    cursorGuard.Dismiss();
}

}  // namespace ZintraEditport
