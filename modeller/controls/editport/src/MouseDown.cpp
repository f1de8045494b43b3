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
    const bool origin = w_->EditMode_ == ztrOriginEditing;
    const bool perspective = IsPerspective(ProjectionType());
    const int32_t o = w_->Orientation_;
    // 0 X and Z, 1 X and Y, 2 Y and Z: the plane the view looks at.
    const int plane = perspective                               ? 0
                      : (o == ztrFrontView || o == ztrRearView) ? 1
                      : (o == ztrRightView || o == ztrLeftView) ? 2
                                                                : 0;
    if (Button == w_->EditMouseButton_) {
        static constexpr int32_t plain[] = {ztrDragMoveXZ, ztrDragMoveXY, ztrDragMoveYZ};
        switch (Shift) {
            case 0:
                return plain[plane];
            case 1:
                if (!w_->EditControlScale_) return 0;
                return perspective ? ztrDragScaleXZ : ztrDragScaleXY;
            case 2:
                if (origin) return plain[plane];
                return w_->EditControlScale_ ? ztrDragScaleAll : 0;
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
    w_->heldPicture_.reset();
    com::WithSource(kLocation, [&] {
        const int32_t hostMode = GetHostMode();

        KeyStateService& keys = Keys();
        w_->lngConstrainKey = 0;
        for (int32_t key : {kKeyX, kKeyY, kKeyZ})
            if (keys.IsDown(key)) {
                w_->lngConstrainKey = key;
                break;
            }
        w_->blnCoordinateKeyNormal = w_->blnCoordinateKeyStandard = w_->blnCoordinateKeyWorld =
            w_->blnCoordinateKeyScreen = w_->blnCoordinateKeyObject = false;
        for (auto [key, flag] : {std::pair{kKeyF, &w_->blnCoordinateKeyNormal},
                                 std::pair{kKeyC, &w_->blnCoordinateKeyStandard},
                                 std::pair{kKeyW, &w_->blnCoordinateKeyWorld},
                                 std::pair{kKeyS, &w_->blnCoordinateKeyScreen},
                                 std::pair{kKeyQ, &w_->blnCoordinateKeyObject}})
            if (keys.IsDown(key)) {
                *flag = true;
                break;
            }

        if (w_->lngConstrainKey != 0) {
            InEditport([&] {
                w_->blnSavedConstrainX = ConstrainX();
                w_->blnSavedConstrainY = ConstrainY();
                w_->blnSavedConstrainZ = ConstrainZ();
            });
            InEditport([&] {
                if (w_->lngConstrainKey != kKeyX) SetConstrainX(true);
                if (w_->lngConstrainKey != kKeyY) SetConstrainY(true);
                if (w_->lngConstrainKey != kKeyZ) SetConstrainZ(true);
            });
            bool cx = false, cy = false, cz = false;
            InEditport([&] {
                cx = ConstrainX();
                cy = ConstrainY();
                cz = ConstrainZ();
            });
            InEditport([&] { emit evtreqChangeConstrainMode(cx, cy, cz); });
        }

        w_->udtLastDynamicSelection = w_->udtDynamicSelection_;
        w_->blnIKChainPrepared = false;
        InEditport([&] { emit evtAlternateMouseDown(); });
        if (w_->intMouseDownButton != 0) return;

        w_->lngUndoID = NextUndoID();
        ResetDragState();
        w_->intMouseDownButton = Button;
        w_->intMouseDownShift = Shift;
        w_->sngMouseDownX = X;
        w_->sngMouseDownY = Y;
        w_->blnCoordinateModeSaved = false;

        if (w_->EditMode_ != ztrFaceEditing && w_->EditMode_ != ztrFaceGroupSelecting)
            ClearSelection(w_->udtActiveSelection_);

        auto startAreaSelection = [&] {
            w_->blnAreaSelectFrontOnly = (Shift & 4) == 0;
            w_->blnAreaSelectPoints = (Shift & 1) == 0;
            bool force = true, translucency = false;
            InEditport([&] { emit evtreqRenderViews(force, translucency); });
            w_->lngDragState = ztrDragAreaSelect;
        };
        if (w_->EditMode_ == ztrFaceGroupSelecting && !ActiveMeshBuilder()) {
            ClearSelection(w_->udtActiveSelection_);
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
            w_->lngDragState = 0;
            if (mesh) {
                const int32_t code = InEditport([&] { return mesh->GetAppData(); });
                // A grid plane is no handle.
                w_->lngDragState = code == 90 ? 0 : code;
            }
        }

        if (w_->EditMode_ == ztrFaceGroupSelecting && w_->lngDragState == 0) {
            ClearSelection(w_->udtActiveSelection_);
            ReleaseActive();
            startAreaSelection();
            return;
        }
        if (w_->EditMode_ >= 10 && w_->EditMode_ <= 19) w_->lngDragState = 0;
        // A hover pick taken elsewhere, or before the last drag, scene or
        // render, would take what was under the pointer then: the press picks
        // where it is.
        const bool hoverPickHolds =
            w_->hoverPickAt_ == QPointF(X, Y) && w_->hoverPickRenders_ == w_->renders_;
        if (w_->lngDragState == 0 && !hoverPickHolds && w_->EditMouseButton_ != 0)
            UpdateDynamicHighlight(Shift, X, Y);
        if (w_->lngDragState == 0) ClickSelect(Button, Shift, X, Y, pressMeshAppData);

        if (ActiveFrame() && w_->lngDragState == 0) {
            if (AnyOf(w_->EditMode_, {0, 2, 4, 5, 7, 22, 23, 24}))
                BuildObjectHighlight(false);
            else if (w_->EditMode_ == ztrOriginEditing)
                BuildOriginHighlight();
            else if (w_->EditMode_ == ztrRotationAxisRotating)
                BuildRotationAxisHighlight();
        }

        if (w_->EditMode_ == ztrOriginEditing && Shift == 2 && hostMode == 0) {
            if (GroupRef frame = ActiveFrame()) {
                w_->lngChildCount = 0;
                StoreChildFramePositions(frame);
                InEditport([&] { emit evtreqSaveActiveFrameMeshBuilders(); });
            }
        }

        const bool dragMode = AnyOf(w_->EditMode_, {0, 1, 3, 4, 7, 8});
        auto affectedPoints = [&] {
            ObjectRef mesh = ActiveMeshBuilder();
            if (mesh)
                modAffectedVertices::DetermineAffectedVertices(*mesh, w_->udtActiveSelection_);
            UpdateEditCoordinateData(w_->udtActiveSelection_);
        };
        if (w_->lngDragState == 0 && Button == w_->EditMouseButton_ && ActiveFrame() && dragMode) {
            const bool vertexShift = AnyOf(Shift, {0, 3, 4, 6});
            if (w_->EditMode_ == ztrFaceEditing && vertexShift) affectedPoints();
            if (AnyOf(w_->EditMode_, {0, 3, 7})) {
                w_->lngDragState = PressDragState(Button, Shift);
                if (Shift == 0) w_->blnCursorFollowsFrame = true;
            } else if (w_->EditMode_ == ztrRotationAxisRotating) {
                w_->lngDragState = ztrDragAxisTurn;
            } else if (w_->EditMode_ == ztrMeshDeforming) {
                w_->lngDragState = ztrDragDeformXZ;
            } else if (w_->EditMode_ == ztrFaceEditing) {
                if (w_->udtActiveSelection_.ActivePointsCount == 0) {
                    if (vertexShift) w_->lngDragState = ztrDragVerticesPlane;
                    if (Shift == 0) w_->blnCursorFollowsFrame = true;
                } else if (Shift == 0) {
                    w_->lngDragState = ztrDragPointsPlane;
                }
            }
        } else if (w_->lngDragState == 0 && Button == w_->EditMouseButton_ &&
                   w_->EditMode_ == ztrMeshRotating && ActiveFrame()) {
            w_->lngDragState = ztrDragFreeTurn;
        }

        if (w_->lngDragState == 0 && Button == 2 && ActiveFrame() && dragMode) {
            if (w_->EditMode_ == ztrFaceEditing) affectedPoints();
            if (AnyOf(w_->EditMode_, {0, 3, 7})) {
                w_->lngDragState = PressDragState(Button, Shift);
                if (Shift == 0) w_->blnCursorFollowsFrame = true;
            } else if (w_->EditMode_ == ztrRotationAxisRotating) {
                w_->lngDragState = ztrDragAxisFrame;
            } else if (w_->EditMode_ == ztrMeshDeforming) {
                w_->lngDragState = ztrDragDeformY;
            } else if (w_->EditMode_ == ztrFaceEditing) {
                if (w_->udtActiveSelection_.ActivePointsCount == 0) {
                    w_->lngDragState = ztrDragVerticesDepth;
                    if (Shift == 0) w_->blnCursorFollowsFrame = true;
                } else {
                    w_->lngDragState = ztrDragPointsDepth;
                }
            }
        }

        if ((w_->EditMode_ == ztrFaceEditing || w_->EditMode_ == ztrFaceGroupSelecting) &&
            ActiveFrame()) {
            RemoveActiveHighlight();
            BuildFaceHighlight(true);
            if (ObjectRef mesh = ActiveMeshBuilder()) InEditport([&] { ShowSolidFlat(*mesh); });
        }

        {
            bool force = true, translucency = false;
            InEditport([&] { emit evtreqRenderViews(force, translucency); });
        }

        // The drag starts from these points; a mesh of none gives none.
        w_->udtDragStartPoints.clear();
        w_->blnDragStartPointsInScene = false;
        if (ObjectRef mesh = ActiveMeshBuilder(); mesh && w_->lngDragState != 0)
            InEditport([&] {
                const int32_t kind = GetItemKindExact(mesh);
                if (kind == 11 || kind == 15 || (kind == 16 && w_->lngLastModeAlternate_ != 0)) {
                    int32_t n = mesh->GetPointCount();
                    if (n > 0) {
                        // Read into the list's kept room and moved in place,
                        // without copies between: a mesh may hold millions.
                        mesh->GetPoints(0, n, w_->udtDragStartPoints);
                        if (!(w_->CoordinateMode_ == ZintraSG::ZGXCoordinateObject &&
                              w_->lngLastModeAlternate_ == 0 &&
                              w_->EditMode_ != ztrMeshDeforming)) {
                            Need(ActiveFrame())
                                .TransformVectors(Scene(), n, w_->udtDragStartPoints,
                                                  w_->udtDragStartPoints);
                            w_->blnDragStartPointsInScene = true;
                        }
                    }
                }
            });

        InEditport([&] { emit MouseDown(Button, Shift, X, Y); });

        if (w_->EditMode_ >= 10 && w_->EditMode_ <= 19) {
            SetEditMode(ztrMeshEditing);
            bool canceled = !w_->blnObjectOperationRequested;
            int32_t tool = w_->lngOperationToolAppData;
            InEditport([&] { emit evtBooleanOperationComplete(canceled, tool); });
        }

        if (w_->lngDragState != 0) InEditport([&] { ParkDragCursor(X, Y); });

        if (w_->udtActiveSelection_.CoordinateMode != ZintraSG::ZGXCoordinateNormal) {
            w_->lngSavedCoordinateMode = w_->CoordinateMode_;
            w_->blnCoordinateModeSaved = true;
            InEditport([&] {
                if (w_->blnCoordinateKeyNormal)
                    SetCoordinateMode(ZintraSG::ZGXCoordinateNormal);
                else if (w_->blnCoordinateKeyStandard)
                    SetCoordinateMode(ZintraSG::ZGXCoordinateStandard);
                else if (w_->blnCoordinateKeyScreen)
                    SetCoordinateMode(ZintraSG::ZGXCoordinateScreen);
                else if (w_->blnCoordinateKeyWorld)
                    SetCoordinateMode(ZintraSG::ZGXCoordinateWorld);
                else if (w_->blnCoordinateKeyObject)
                    SetCoordinateMode(ZintraSG::ZGXCoordinateObject);
            });
            const bool forceWorld =
                (w_->CoordinateMode_ == ZintraSG::ZGXCoordinateStandard &&
                 (w_->EditMode_ == ztrOriginEditing || w_->EditMode_ == ztrMeshDeforming)) ||
                (w_->EditMode_ == ztrFaceEditing && AnyOf(w_->lngDragState, {20, 40, 42}));
            ObjectRef mesh = ActiveMeshBuilder();
            GroupRef frame = ActiveFrame();
            InEditport([&] {
                DetermineEditCoordinateData(w_->udtActiveSelection_, mesh, frame, forceWorld);
            });
            InEditport([&] { emit evtActiveSelectionChange(w_->udtActiveSelection_); });
        }

        if (w_->EditMode_ == ztrMeshEditing && ActiveMeshBuilder())
            InEditport([&] { emit evtNudgeReady(); });
    });
    cursorGuard.Dismiss();
}

}  // namespace ZintraEditport
