// The drag step, the move handler and the release of a press.
#include "EditportInternal.h"

#include <meshedit/modAffectedVertices.h>

#include <win/Clock.h>
#include <ztrcommon/Twips.h>

#include <algorithm>

#include <cmath>

namespace ZintraEditport {

namespace {

int32_t AppDataOf(const auto& ref) {
    return ref ? ref->GetAppData() : 0;
}

}  // namespace

void Editport::DispatchDrag(float sngStepX, float sngStepY, float sngTotalX, float sngTotalY,
                            float X, float Y) {
    DragInput in;
    in.state = w_->lngDragState;
    in.editMode = w_->EditMode_;
    in.orientation = w_->Orientation_;
    in.projection = ProjectionType();
    in.fieldOfView = in.projection == 0 ? 0.f : FieldOfView();
    in.shift = w_->intMouseDownShift;
    in.button = w_->intMouseDownButton;
    in.affectedPoints = w_->udtActiveSelection_.AffectedPointsCount;
    in.hostMode = GetHostMode();
    in.controlMove = w_->EditControlMove_;
    in.controlScale = w_->EditControlScale_;
    in.controlRotate = w_->EditControlRotate_;
    in.u = sngTotalX;
    in.v = sngTotalY;
    in.du = sngStepX;
    in.dv = sngStepY;

    ZGXVector pivot;
    if (w_->lngDragState != ztrDragAreaSelect)
        InEditport([&] { Need(ActiveFrame()).GetPosition(Scene(), pivot); });

    for (const DragCall& c : PlanDrag(in)) {
        switch (c.op) {
            case DragOp::FrameMove:
                MoveActiveFrame(c.x, c.y, c.z, false, true, false);
                break;
            case DragOp::FrameMoveOrigin:
                MoveActiveFrame(c.x, c.y, c.z, true, false, true);
                break;
            case DragOp::FrameRotate:
                RotateActiveFrame(c.x, c.y, c.z);
                break;
            case DragOp::AxisRotate:
                RotateRotationAxis(c.x, c.y, c.z);
                break;
            case DragOp::Scale:
                ScaleActiveItem(c.x, c.y, c.z, c.u, c.v, c.w);
                break;
            case DragOp::AdjustMove:
                DragAdjustMeshMove(c.x, c.y, c.z, w_->intMouseDownShift);
                break;
            case DragOp::AdjustRotate:
                DragAdjustMeshRotate(c.x, c.y, c.z, w_->intMouseDownShift);
                break;
            case DragOp::CameraOrbit:
                InEditport(
                    [&] { V().AddCameraRotation(c.x, c.y, c.z, pivot.x, pivot.Y, pivot.Z, 0); });
                if (w_->UseAnimationCamera_) emit evtAnimationCameraMoving();
                break;
            case DragOp::OperationAdjust: {
                w_->sngOperationAdjustX = c.x;
                w_->sngOperationAdjustY = c.y;
                w_->sngOperationAdjustZ = c.z;
                int32_t meshCode = InEditport([&] { return AppDataOf(ActiveMeshBuilder()); });
                int32_t frameCode = InEditport([&] { return AppDataOf(ActiveFrame()); });
                int32_t op = c.operation;
                bool write = false;
                emit evtreqAdjustOperation(meshCode, frameCode, op, w_->sngOperationAdjustX,
                                           w_->sngOperationAdjustY, w_->sngOperationAdjustZ,
                                           sngTotalX, sngTotalY, write);
                const ZGXVector kept =
                    Answered({AdjustRequest::Operation, meshCode, frameCode, op, {c.x, c.y, c.z}});
                w_->sngOperationAdjustX = kept.x;
                w_->sngOperationAdjustY = kept.Y;
                w_->sngOperationAdjustZ = kept.Z;
                (op == 3   ? w_->blnOperationAdjustMoved
                 : op == 4 ? w_->blnOperationAdjustScaled
                           : w_->blnOperationAdjustRotated) = true;
                break;
            }
            case DragOp::VertexMove:
                DragMoveVertices(c.x, c.y, c.z);
                break;
            case DragOp::VertexScale:
                DragScaleVertices(c.x, c.y, c.z);
                break;
            case DragOp::VertexRotate:
                DragRotateVertices(c.x, c.y, c.z);
                break;
            case DragOp::Deform:
                DragDeform(c.x, c.y, c.z, false);
                break;
            case DragOp::AreaRectangle:
                DrawAreaRectangle(X, Y);
                break;
        }
    }
}

// Where the frame went on screen, relative to where it was grabbed; the
// press point when either projection has no depth to divide by. Only while
// the pointer is where the release at (X, Y) left it: on a busy machine the
// release may be taken after the hand has gone on to something else.
void Editport::ReturnDragCursor(float X, float Y) {
    if (!w_->dragCursorHidden_) return;
    QPoint to(w_->lngMouseDownCursorX, w_->lngMouseDownCursorY);
    if (w_->blnCursorFollowsFrame) {
        ZGXVector P;
        if (GroupRef frame = ActiveFrame()) InEditport([&] { frame->GetPosition(Scene(), P); });
        float aW = 0, aX = 0, aY = 0, aZ = 0, pW = 0, pX = 0, pY = 0, pZ = 0;
        InEditport([&] {
            V().ViewportTransform(w_->udtMouseDownFramePosition.x, w_->udtMouseDownFramePosition.Y,
                                  w_->udtMouseDownFramePosition.Z, aW, aX, aY, aZ);
            V().ViewportTransform(P.x, P.Y, P.Z, pW, pX, pY, pZ);
        });
        if (aW != 0 && pW != 0)
            to = QPoint(ztrcommon::RoundPixels(w_->lngMouseDownCursorX - (aX / aW - pX / pW)),
                        ztrcommon::RoundPixels(w_->lngMouseDownCursorY - (aY / aW - pY / pW)));
    }
    w_->dragCursorHidden_ = false;
    ztrcommon::CursorService& cursor = V().Cursor();
    const bool held =
        w_->dragCursor_.WarpsHold() && w_->dragCursor_.StillAtRelease(cursor, QPointF(X, Y));
    w_->dragCursor_.End();
    // Where a warp did not hold, the pointer is where the hand put it.
    if (held) cursor.Warp(to);
    cursor.Show(true);
}

void Editport::CommitMeshAdjust(int32_t hostMode, const ZGXVector& delta, const ZGXVector& angles) {
    GroupRef frame = ActiveFrame();
    ObjectRef mesh = ActiveMeshBuilder();
    if (mesh) RestoreDragStartPoints(mesh);
    int32_t meshCode = InEditport([&] { return AppDataOf(mesh); });
    int32_t frameCode = InEditport([&] { return AppDataOf(frame); });
    float dx = delta.x, dy = delta.Y, dz = delta.Z, ax = angles.x, ay = angles.Y, az = angles.Z;
    bool write = true;
    const bool ctrlForm = w_->intMouseDownShift == 2 && hostMode == 0;
    bool translate = !ctrlForm;
    emit evtreqAdjustMeshBuilder(meshCode, frameCode, dx, dy, dz, ax, ay, az, write, w_->lngUndoID,
                                 translate);
    if (ctrlForm && frame) {
        // The frame's own move gets an undo entry at its drag-start placement.
        GroupRef scene = Scene();
        ZGXVector pos, dir, up;
        InEditport([&] {
            frame->GetPosition(scene, pos);
            frame->GetOrientation(scene, dir, up);
            frame->SetPosition(scene, w_->udtDragStartPosition.x, w_->udtDragStartPosition.Y,
                               w_->udtDragStartPosition.Z);
            frame->SetOrientation(scene, w_->udtDragStartDirection.x, w_->udtDragStartDirection.Y,
                                  w_->udtDragStartDirection.Z, w_->udtDragStartUp.x,
                                  w_->udtDragStartUp.Y, w_->udtDragStartUp.Z);
        });
        int32_t action = 4;
        ObjectRef none;
        emit evtreqAddToUndoStack(action, none, frame, w_->lngUndoID);
        InEditport([&] {
            frame->SetPosition(scene, pos.x, pos.Y, pos.Z);
            frame->SetOrientation(scene, dir.x, dir.Y, dir.Z, up.x, up.Y, up.Z);
        });
    }
    if (w_->EditMode_ == ztrOriginEditing && ctrlForm && frame) {
        w_->lngChildIndex = 0;
        RestoreChildFramePositions(frame, true);
    }
}

// The first set flag decides the one commit of the drag.
void Editport::CommitDrag(int32_t hostMode) {
    GroupRef frame = ActiveFrame();
    ObjectRef mesh = ActiveMeshBuilder();
    auto codes = [&](int32_t& meshCode, int32_t& frameCode) {
        meshCode = InEditport([&] { return AppDataOf(mesh); });
        frameCode = InEditport([&] { return AppDataOf(frame); });
    };
    const ZGXVector last{w_->sngLastAdjustX, w_->sngLastAdjustY, w_->sngLastAdjustZ}, zero{};
    if (w_->blnMeshAdjustMoved) return CommitMeshAdjust(hostMode, last, zero);
    if (w_->blnMeshAdjustRotated) return CommitMeshAdjust(hostMode, zero, last);
    if (w_->blnVerticesMoved) {
        if (mesh) RestoreDragStartPoints(mesh);
        int32_t m = 0, f = 0;
        codes(m, f);
        bool write = true;
        return void(emit evtreqMoveVertices(m, f, w_->udtActiveSelection_.AffectedPoints,
                                            w_->sngLastAdjustX, w_->sngLastAdjustY,
                                            w_->sngLastAdjustZ, w_->blnSnapPoints, write));
    }
    if (w_->blnActiveFrameMoved || w_->blnActiveFrameRotated)
        return void(emit evtActiveFrameMoved());
    if (w_->blnMeshScaled) {
        if (mesh) RestoreDragStartPoints(mesh);
        int32_t m = 0, f = 0;
        codes(m, f);
        bool write = true;
        return void(emit evtreqScaleMeshBuilder(m, f, w_->sngLastScaleFactorX,
                                                w_->sngLastScaleFactorY, w_->sngLastScaleFactorZ,
                                                write));
    }
    if (w_->blnBoneScaled) {
        // The bone's points are the host's to write: they are not put back.
        int32_t m = 0, f = 0;
        codes(m, f);
        float factor = 1.0f;
        bool write = true;
        return void(emit evtreqScaleSkeletal(m, f, factor, write));
    }
    if (w_->blnVerticesRotated) {
        if (mesh) RestoreDragStartPoints(mesh);
        int32_t m = 0, f = 0;
        codes(m, f);
        bool write = true;
        return void(emit evtreqRotateVertices(m, f, w_->udtActiveSelection_.ActiveFaces,
                                              w_->udtActiveSelection_.AffectedPoints,
                                              w_->sngLastVertexAngleX, w_->sngLastVertexAngleY,
                                              w_->sngLastVertexAngleZ, w_->blnSnapPoints, write));
    }
    if (w_->blnOperationAdjustMoved || w_->blnOperationAdjustScaled ||
        w_->blnOperationAdjustRotated) {
        int32_t m = 0, f = 0;
        codes(m, f);
        int32_t op = w_->blnOperationAdjustMoved ? 3 : w_->blnOperationAdjustScaled ? 4 : 5;
        float u = DragAcceleration(w_->sngDragTotalX), v = DragAcceleration(w_->sngDragTotalY);
        bool write = true;
        return void(emit evtreqAdjustOperation(m, f, op, w_->sngOperationAdjustX,
                                               w_->sngOperationAdjustY, w_->sngOperationAdjustZ, u,
                                               v, write));
    }
    if (w_->blnVerticesScaled) {
        if (mesh) RestoreDragStartPoints(mesh);
        int32_t m = 0, f = 0;
        codes(m, f);
        bool write = true;
        return void(emit evtreqScaleVertices(m, f, w_->udtActiveSelection_.ActiveFaces,
                                             w_->udtActiveSelection_.AffectedPoints,
                                             w_->sngLastScaleFactorX, w_->sngLastScaleFactorY,
                                             w_->sngLastScaleFactorZ, write, w_->blnChamferScale));
    }
    if (w_->blnFacePainting) {
        ClearSelection(w_->udtActiveSelection_);
        w_->udtActiveSelection_.SelectionType = ZintraSG::ZGXSelectFace;
        w_->udtActiveSelection_.ActiveFacesCount = w_->lngPaintedFaceCount;
        w_->udtActiveSelection_.ActiveFaces.assign(
            w_->lngaPaintedFaces.begin(), w_->lngaPaintedFaces.begin() + w_->lngPaintedFaceCount);
        UpdateEditCoordinateData(w_->udtActiveSelection_);
        return void(emit evtreqActiveMeshApplyMaterial());
    }
    if (w_->blnLightModified) return void(emit evtActiveLightModified());
    if (w_->blnCameraScaled || w_->blnMaterialSampled || w_->blnShadowTargetSelected ||
        w_->blnMeshFilled || w_->blnObjectOperationRequested)
        return;
    if (w_->blnMeshDeformed) {
        // The kept deformation is the last preview: the same travel, factor
        // and acceleration as the steps.
        const DragFactors f = DragFactorsFor(ProjectionType(), FieldOfView());
        const float u = DragAcceleration(w_->sngDragTotalX),
                    v = DragAcceleration(w_->sngDragTotalY);
        if (w_->lngDragState == ztrDragDeformXZ)
            DragDeform(f.m * u, 0, f.m * v, true);
        else
            DragDeform(0, f.m * v, 0, true);
        return;
    }
    // A click: the press changed nothing.
    const bool right = w_->intMouseDownButton == 2;
    if (frame) {
        if (right) {
            if (w_->PopUpMenus_)
                ShowPopUpMenu(true);
            else
                emit evtActiveItemSelect();
            UpdateEditCoordinateData(w_->udtActiveSelection_);
        } else {
            emit evtActiveItemSelect();
        }
    } else if (right && w_->PopUpMenus_) {
        ShowPopUpMenu(true);
    }
}

void Editport::HandleMouseUp(int16_t Button, int16_t Shift, float X, float Y) {
    com::WithSource(kLocation, [&] {
        const int32_t hostMode = GetHostMode();
        if (w_->intMouseDownButton != 0 && w_->lngDragState != 0 &&
            w_->lngDragState != ztrDragAreaSelect) {
            ReturnDragCursor(X, Y);
            if (w_->blnVerticesRotated)
                if (ObjectRef mesh = ActiveMeshBuilder()) RestoreDragStartPoints(mesh);
            UpdateEditCoordinateData(w_->udtActiveSelection_);
        }
        if (w_->intMouseDownButton != 0 && w_->lngDragState == ztrDragAreaSelect) {
            AreaSelect(X, Y);
            if (w_->udtActiveSelection_.ActiveFacesCount != 0)
                if (ObjectRef mesh = ActiveMeshBuilder()) {
                    InEditport([&] {
                        modAffectedVertices::DetermineAffectedVertices(*mesh,
                                                                       w_->udtActiveSelection_);
                    });
                    UpdateEditCoordinateData(w_->udtActiveSelection_);
                }
        }
        // A release that never reached the cursor return still shows it.
        RestoreDragCursor();

        if (!ActiveFrame()) emit MouseUp(Button, Shift, X, Y);
        CommitDrag(hostMode);

        if (GroupRef frame = ActiveFrame()) {
            if (w_->blnCoordinateModeSaved) {
                SetCoordinateMode(w_->lngSavedCoordinateMode);
                ObjectRef mesh = ActiveMeshBuilder();
                DetermineEditCoordinateData(w_->udtActiveSelection_, mesh, frame, false);
                UpdateEditCoordinateData(w_->udtActiveSelection_);
            }
            RemoveActiveHighlight();
            if (w_->EditMode_ == ztrRotationAxisRotating)
                BuildRotationAxisHighlight();
            else if (w_->EditMode_ == ztrOriginEditing)
                BuildOriginHighlight();
            else if (w_->EditMode_ == ztrFaceEditing || w_->EditMode_ == ztrFaceGroupSelecting)
                BuildFaceHighlight(false);
            else if (w_->EditMode_ != ztrFacePainting)
                BuildObjectHighlight(false);
        }

        const int32_t dragState = w_->lngDragState;
        if (dragState != 0) w_->hoverPickAt_.reset();
        ResetDragState();
        w_->sngLastMouseX = w_->sngLastMouseY = -1;
        w_->intMouseDownButton = w_->intMouseDownShift = 0;
        if (dragState == ztrDragDeformXZ || dragState == ztrDragDeformY ||
            AnyOf(w_->EditMode_,
                  {ztrFacePainting, ztrMeshFilling, ztrMaterialSampling, ztrShadowTargetSelecting}))
            ReleaseActive();
        w_->lngDragState = 0;
        // Nothing reads the drag's start points past its release, and a
        // mesh of millions would leave them holding tens of megabytes, after
        // File > New too.
        std::vector<ZGXVector>().swap(w_->udtDragStartPoints);

        if ((w_->EditMode_ == ztrFaceEditing || w_->EditMode_ == ztrFaceGroupSelecting))
            if (ObjectRef mesh = ActiveMeshBuilder()) {
                InEditport([&] {
                    modAffectedVertices::DetermineAffectedVertices(*mesh, w_->udtActiveSelection_);
                });
                UpdateEditCoordinateData(w_->udtActiveSelection_);
            }

        emit evtAlternateMouseUp();
        bool force = true, translucency = true;
        emit evtreqRenderViews(force, translucency);

        GroupRef frame = ActiveFrame();
        ObjectRef mesh = ActiveMeshBuilder();
        DetermineEditCoordinateData(w_->udtActiveSelection_, mesh, frame, false);

        if (w_->lngConstrainKey != 0) {
            SetConstrainX(w_->blnSavedConstrainX);
            SetConstrainY(w_->blnSavedConstrainY);
            SetConstrainZ(w_->blnSavedConstrainZ);
            w_->lngConstrainKey = 0;
            bool cx = ConstrainX(), cy = ConstrainY(), cz = ConstrainZ();
            emit evtreqChangeConstrainMode(cx, cy, cz);
        }
    });
}

// The undo request and start pose of a drag, on its first effective move.
void Editport::PrepareDragStart(int32_t hostMode) {
    const bool originCase =
        w_->EditMode_ == ztrOriginEditing && w_->intMouseDownShift == 2 && hostMode == 0;
    if (w_->blnDragUndoRequested || !(AnyOf(w_->EditMode_, {0, 5, 8}) || originCase)) return;
    GroupRef frame = ActiveFrame();
    GroupRef scene = Scene();
    if (AnyOf(w_->lngDragState, {10, 11, 12, 20, 21, 22, 23, 24, 25, 62, 80, 81})) {
        if (originCase) {
            RequestChildFramesUndo(frame);
        } else {
            int32_t action = 4;
            ObjectRef none;
            emit evtreqAddToUndoStack(action, none, frame, w_->lngUndoID);
        }
        w_->blnDragUndoRequested = true;
        InEditport([&] {
            if (w_->EditMode_ == ztrMeshEditing || w_->EditMode_ == ztrOriginEditing) {
                Need(frame).GetPosition(scene, w_->udtDragStartPosition);
                frame->GetOrientation(scene, w_->udtDragStartDirection, w_->udtDragStartUp);
            } else {
                Need(ManipulationFrame())
                    .GetOrientation(scene, w_->udtDragStartDirection, w_->udtDragStartUp);
            }
        });
        return;
    }
    ObjectRef mesh = ActiveMeshBuilder();
    if (!mesh || w_->lngDragState < 30 || w_->lngDragState > 39) return;
    int32_t action = 4;
    const int32_t kind = GetItemKind(mesh);
    if (kind == 60 || GetItemKindExact(mesh) == 80) {
        emit evtreqAddToUndoStack(action, mesh, frame, w_->lngUndoID);
        w_->blnDragUndoRequested = true;
    } else if (GetItemKindExact(mesh) == 16) {
        emit evtreqAddToUndoStack(action, mesh, frame, w_->lngUndoID);
        InEditport([&] {
            auto children = Need(frame).GetChildren();
            for (int32_t i = 0; i < children->GetSize(); ++i) {
                GroupRef child = children->GetElement(i);
                if (child && child->GetAppData() != 0) {
                    ObjectRef none;
                    int32_t a = 4;
                    emit evtreqAddToUndoStack(a, none, child, w_->lngUndoID);
                }
            }
        });
        w_->blnDragUndoRequested = true;
    }
}

// The joint chain of an IK drag: the effector point, and one zero angle per
// joint with the limited, enabled joints turned back to their rest pose, from
// which their limits count.
void Editport::PrepareIKChain() {
    GroupRef active = ActiveFrame();
    ObjectRef mesh = ActiveMeshBuilder();
    if (!mesh || w_->blnIKChainPrepared || w_->EditMode_ != ztrMeshEditing ||
        w_->lngDragState < 20 || w_->lngDragState > 25)
        return;
    if (GetHostIKJointStatus(active) == 0) return;
    if (!AnyOf(GetItemKindExact(mesh), {11, 16, 17, 18})) return;
    InEditport([&] {
        ZintraSG::ZGXBox box;
        mesh->GetBox(box);
        w_->udtIKEffectorLocal = {(box.Min.x + box.Max.x) / 2, (box.Min.Y + box.Max.Y) / 2,
                                  (box.Min.Z + box.Max.Z) / 2};
        Need(active).Transform(w_->udtPickedWorldPoint, w_->udtIKEffectorLocal);
    });
    w_->udtIKJointAngles.clear();
    w_->lngIKJointCount = 0;
    constexpr float kFullTurn = 6.283186f;
    GroupRef frame = active;
    GroupRef parent = InEditport([&] { return frame->GetParent(); });
    // A chain is finite, but a cycle in a damaged graph must not hang the drag.
    for (int32_t status; frame && (status = GetHostIKJointStatus(frame)) != 0;) {
        w_->udtIKJointAngles.push_back(ZGXVector{});
        float lim[6] = {-kFullTurn, kFullTurn, -kFullTurn, kFullTurn, -kFullTurn, kFullTurn};
        GetHostIKJointProperties(frame, lim[0], lim[1], lim[2], lim[3], lim[4], lim[5]);
        bool limited = false;
        for (int i = 0; i < 6; ++i)
            limited |= std::fabs(lim[i] - (i % 2 ? kFullTurn : -kFullTurn)) >= 0.0001f;
        if (limited && status == 1 && parent)
            InEditport([&] { frame->SetOrientation(parent, 0, 0, 1, 0, 1, 0); });
        ++w_->lngIKJointCount;
        if (w_->lngIKJointCount > 100000) break;
        frame = parent;
        if (frame) parent = InEditport([&] { return frame->GetParent(); });
    }
    w_->blnIKChainPrepared = true;
}

namespace {

// Whether the hovered item differs from the last one; an empty list counts
// as a change.
bool HoverChanged(const ZGXSelection& now, const ZGXSelection& last) {
    auto differs = [](const auto& a, const auto& b) {
        return a.empty() || b.empty() || a[0] != b[0];
    };
    switch (now.SelectionType) {
        case ZintraSG::ZGXSelectEdge:
            return differs(now.ActiveEdgesFaces, last.ActiveEdgesFaces) ||
                   differs(now.ActiveEdgesPoints, last.ActiveEdgesPoints);
        case ZintraSG::ZGXSelectFace:
            return differs(now.ActiveFaces, last.ActiveFaces);
        case ZintraSG::ZGXSelectPoint:
            return differs(now.ActivePoints, last.ActivePoints);
        default:
            return false;
    }
}

}  // namespace

// The paint gestures of a held button without a drag: selecting by sweeping
// over faces, and face painting.
void Editport::PaintStep(int16_t Button, float X, float Y, bool& render) {
    if (Button == 1 && w_->EditMode_ == ztrFaceEditing && ActiveMeshBuilder()) {
        if (w_->udtDynamicSelection_.ActiveMeshID != w_->udtActiveSelection_.ActiveMeshID) return;
        const bool changed = HoverChanged(w_->udtDynamicSelection_, w_->udtLastDynamicSelection);
        w_->udtLastDynamicSelection = w_->udtDynamicSelection_;
        if (!changed) return;
        ApplyDynamicSelection(w_->udtActiveSelection_, w_->udtDynamicSelection_,
                              w_->intMouseDownShift);
        RemoveActiveHighlight();
        BuildFaceHighlight(true);
        render = true;
        return;
    }
    w_->udtLastDynamicSelection = w_->udtDynamicSelection_;
    if (Button != 1 || w_->EditMode_ != ztrFacePainting || !w_->blnFacePainting) return;
    GroupRef frame;
    ObjectRef mesh;
    int32_t face = -1;
    InEditport([&] {
        V().Pick(ztrScene, X, Y, true, false, frame, mesh, face, w_->udtPickedWorldPoint.x,
                 w_->udtPickedWorldPoint.Y, w_->udtPickedWorldPoint.Z);
    });
    if (!mesh || InEditport([&] { return mesh->GetAppData(); }) != w_->lngPaintMeshAppData) return;
    const auto painted = w_->lngaPaintedFaces.begin() + w_->lngPaintedFaceCount;
    if (std::find(w_->lngaPaintedFaces.begin(), painted, face) != painted) return;
    w_->lngaPaintedFaces.resize(size_t(w_->lngPaintedFaceCount));
    w_->lngaPaintedFaces.push_back(face);
    ++w_->lngPaintedFaceCount;
    MarkFacePainted(mesh, face);
    render = true;
}

void Editport::HandleMouseMove(int16_t Button, int16_t Shift, float X, float Y) {
    com::WithSource(kLocation, [&] {
        const int32_t hostMode = GetHostMode();
        const uint32_t start = win::TickCount();
        // A drag reads its moves with the parked cursor's warps taken out;
        // the hover and the area selection read the pointer itself.
        const QPointF at = w_->dragCursor_.Follow(QPointF(X, Y));
        const float mx = float(at.x()), my = float(at.y());
        const bool hasLast = w_->sngLastMouseX != -1 && w_->sngLastMouseY != -1;
        if (hasLast && std::fabs(mx - w_->sngLastMouseX) < 0.5f &&
            std::fabs(my - w_->sngLastMouseY) < 0.5f)
            return;

        if (w_->lngDragState != 0) PrepareDragStart(hostMode);
        if (w_->EditMouseButton_ != 0 && w_->lngDragState == 0) UpdateDynamicHighlight(Shift, X, Y);
        if (hasLast) PrepareIKChain();

        float dX = 0, dY = 0;
        if (w_->lngDragState != 0 && w_->lngDragState != ztrDragAreaSelect && hasLast) {
            dX = mx - w_->sngLastMouseX;
            dY = -(my - w_->sngLastMouseY);
            if (w_->intMouseDownShift != 0) {
                dX = std::clamp(dX, -1000.f, 1000.f);
                dY = std::clamp(dY, -1000.f, 1000.f);
            }
            w_->sngDragTotalX += dX;
            w_->sngDragTotalY += dY;
            w_->sngLastMouseX = mx;
            w_->sngLastMouseY = my;
            // Far from the centre the cursor is brought back there, so that
            // the drag can go on past the screen's edge.
            w_->dragCursor_.Recentre(V().Cursor());
        }

        bool render = false;
        if (w_->lngDragState != 0) {
            if (w_->lngMouseMovesToSkip != 0) {
                --w_->lngMouseMovesToSkip;
            } else {
                const float kx = DragAcceleration(w_->sngDragTotalX) /
                                 (w_->sngDragTotalX != 0 ? w_->sngDragTotalX : 1);
                const float ky = DragAcceleration(w_->sngDragTotalY) /
                                 (w_->sngDragTotalY != 0 ? w_->sngDragTotalY : 1);
                DragStep(*this, [&] {
                    DispatchDrag(dX * kx, dY * ky, DragAcceleration(w_->sngDragTotalX),
                                 DragAcceleration(w_->sngDragTotalY), X, Y);
                });
                if (w_->EditMode_ == ztrOriginEditing && w_->intMouseDownShift == 2 &&
                    hostMode == 0) {
                    w_->lngChildIndex = 0;
                    GroupRef frame = ActiveFrame();
                    RestoreChildFramePositions(frame, false);
                }
                render = !(w_->EditMode_ == ztrFaceGroupSelecting && !ActiveMeshBuilder());
            }
            w_->udtLastDynamicSelection = w_->udtDynamicSelection_;
        } else {
            PaintStep(Button, X, Y, render);
        }

        if (!ActiveFrame() || w_->intMouseDownButton == 0 || w_->EditMode_ == ztrMeshSelecting)
            emit MouseMove(Button, Shift, X, Y);
        if (render) {
            bool force = true, translucency = false;
            emit evtreqRenderViews(force, translucency);
        }

        if (Button == 0 && w_->intMouseDownButton != 0) {
            HandleMouseUp(Button, Shift, X, Y);
            return;
        }

        const double elapsed = double(uint32_t(win::TickCount() - start));
        if (elapsed > 50 && w_->lngMouseMovesToSkip == 0 && w_->intMouseDownShift != 0)
            w_->lngMouseMovesToSkip = int32_t(std::nearbyint(elapsed / 50));
    });
}

}  // namespace ZintraEditport
