// The tests' one door to the control's workings: the press and drag state,
// and the steps under its events and methods, called as the control calls
// them.
#pragma once

#include "../../../../src/EditportWorkings.h"
#include "ZintraEditport/Editport.h"

#include <utility>

namespace ZintraEditport {

// Reaches into a live Editport by two routes: references bound to fields of its w_ object, and
// forwarding templates made by this macro, one for each step named. Internals wraps a control in
// an access object, and what a test writes through it lands in that control at once, so a test can
// set a state, run a step and read the result from the same fields. DragState skips the object and
// hands out w_ as a MouseEditState. Both routes hold references, so the control has to outlive
// them.
#define ZTR_STEP(Name)                        \
    template <class... A>                     \
    decltype(auto) Name(A&&... a) {           \
        return e.Name(std::forward<A>(a)...); \
    }

struct EditportTestAccess {
    // Has to stay the first member: members initialise in declaration order, and the references
    // below are bound through e.w_.
    Editport& e;
    static MouseEditState& Drag(Editport& e) { return *e.w_; }
    int16_t& intMouseDownButton = e.w_->intMouseDownButton;
    int16_t& intMouseDownShift = e.w_->intMouseDownShift;
    int32_t& lngDragState = e.w_->lngDragState;
    int32_t& lngUndoID = e.w_->lngUndoID;
    ZGXVector& udtPickedWorldPoint = e.w_->udtPickedWorldPoint;
    int32_t& lngDynamicFaceID = e.w_->lngDynamicFaceID;
    int32_t& lngChildIndex = e.w_->lngChildIndex;
    int32_t& lngChildCount = e.w_->lngChildCount;
    std::optional<QPointF>& hoverPickAt = e.w_->hoverPickAt_;
    // Follows the live counter, so a before-and-after comparison needs its own copy of the value
    // taken before the step.
    uint64_t& renders = e.w_->renders_;
    uint64_t& hoverPickRenders = e.w_->hoverPickRenders_;

    // Arguments are forwarded as given, so a step with reference outputs writes to the test's own
    // variables, and decltype(auto) keeps a returned reference a reference. A bare braced list
    // cannot be deduced here; the caller has to name its type.
    ZTR_STEP(ApplyDynamicSelection)
    ZTR_STEP(AreaSelect)
    ZTR_STEP(ApplyEditModeSettings)
    ZTR_STEP(BuildDeformRangeHighlight)
    ZTR_STEP(BuildFaceHighlight)
    ZTR_STEP(BuildObjectHighlight)
    ZTR_STEP(BuildOriginHighlight)
    ZTR_STEP(BuildRotationAxisHighlight)
    ZTR_STEP(ClearSelection)
    ZTR_STEP(ClickSelect)
    ZTR_STEP(ContextMenu)
    ZTR_STEP(DragAdjustMeshMove)
    ZTR_STEP(DragAdjustMeshRotate)
    ZTR_STEP(DragCursorHidden)
    ZTR_STEP(DragDeform)
    ZTR_STEP(DragIKChain)
    ZTR_STEP(DragMoveVertices)
    ZTR_STEP(DragScaleVertices)
    ZTR_STEP(EditControlGroup)
    ZTR_STEP(EditControlObjectGroup)
    ZTR_STEP(EditControlRefreshCount)
    ZTR_STEP(GetHostMeshSubType)
    ZTR_STEP(GetHostMode)
    ZTR_STEP(GetItemKind)
    ZTR_STEP(GetItemKindExact)
    ZTR_STEP(HandleKeyDown)
    ZTR_STEP(HandleMouseDown)
    ZTR_STEP(HandleMouseMove)
    ZTR_STEP(HandleMouseUp)
    ZTR_STEP(LoadHostTexture)
    ZTR_STEP(MoveActiveFrame)
    ZTR_STEP(RemoveActiveHighlight)
    ZTR_STEP(RequestChildFramesUndo)
    ZTR_STEP(ResetDragState)
    ZTR_STEP(ResetEditState)
    ZTR_STEP(RestoreChildFramePositions)
    ZTR_STEP(RestoreDragCursor)
    ZTR_STEP(RotateActiveFrame)
    ZTR_STEP(RotateRotationAxis)
    ZTR_STEP(ScaleActiveItem)
    ZTR_STEP(SelectFacesByDirection)
    ZTR_STEP(SelectFacesByMaterial)
    ZTR_STEP(SetKeyStateService)
    ZTR_STEP(SetXYZShowHook)
    ZTR_STEP(StoreChildFramePositions)
    ZTR_STEP(UpdateDynamicElementHighlight)
    ZTR_STEP(UpdateDynamicHighlight)
    ZTR_STEP(UpdateEditControls)
    ZTR_STEP(blnCheckForExistingEdge)
    ZTR_STEP(mnuCameraAnimation_Click)
    ZTR_STEP(mnuCameraLayout_Click)
    ZTR_STEP(mnuLookAt_Click)
    ZTR_STEP(mnuLookWith_Click)
    ZTR_STEP(rmfAxisFrame)
    ZTR_STEP(rmfOverlayFrame)
    ZTR_STEP(udtDynamicSelection)
};

#undef ZTR_STEP

inline EditportTestAccess Internals(Editport& e) {
    return EditportTestAccess{e};
}
// What the mouse handlers share about the press under way.
inline MouseEditState& DragState(Editport& e) {
    // Uses the static function, so no access object with its references is built for the one
    // result.
    return EditportTestAccess::Drag(e);
}

}  // namespace ZintraEditport
