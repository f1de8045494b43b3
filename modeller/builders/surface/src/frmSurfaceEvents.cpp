/*
 * Wires a viewport's events to the surface model and shows the active item's state in the buttons,
 * weight slider and status panels. Drag and rotate events set flags in the model and track the
 * active frame. A state change runs UpdateCommandStates, which clears those flags before it
 * refreshes the controls. The weight and status displays both work from the number kept in the
 * active frame's app data.
 */
#include "surface/frmSurface.h"

#include <util/ErrorTrap.h>
#include <util/modGenerallyUseful.h>

#include <QAction>
#include <QLabel>
#include <QSlider>

namespace surface {

void frmSurface::ConnectView(int32_t view) {
    using E = ZintraEditport::Editport;
    auto& v = View(view);
    const std::string where = windowTitle().toStdString();
    // The title is copied into the handlers, since they run long after this function has returned.
    // A title set later does not reach them.
    auto trap = [where](auto&& body) { util::TrappedEvent(where, body); };
    connect(&v, &E::MouseDown, this, [this, trap](int16_t button, int16_t shift, float, float) {
        trap([&] { model_.HandleViewMouseDown(button, shift); });
    });
    // The release's own arguments are dropped. HandleViewMouseUp works from the button and shift
    // kept in the model.
    connect(&v, &E::MouseUp, this,
            [this, view](int16_t, int16_t, float, float) { HandleViewMouseUp(view); });
    connect(&v, &E::evtActiveItemSelect, this, [this, view] { HandleItemSelect(view); });
    connect(&v, &E::evtActiveStateChange, this,
            [this](const ZintraSG::ZGXSelection&) { UpdateCommandStates(); });
    // The flag has to be set before ShowMoveStatus, which picks the "Moving" text by it. It stays
    // set until the next UpdateCommandStates.
    connect(&v, &E::evtActiveFrameMoving, this, [this, trap] {
        trap([&] {
            model_.blnDragging = true;
            model_.TrackControlPointMove(ActiveFrame());
            ShowMoveStatus();
        });
    });
    connect(&v, &E::evtActiveFrameMoved, this, [this, trap] {
        trap([&] {
            model_.UpdateAllSurfaces();
            SetObjectChanged(true);
        });
    });
    connect(&v, &E::evtActiveFrameRotating, this, [this, trap](float x, float y, float z) {
        trap([&] {
            model_.blnRotating = true;
            model_.TrackSurfaceRotate(ActiveFrame(), x, y, z);
        });
    });
    connect(&v, &E::evtAlternateSelect, this, [this](bool) { BeginAlternateSelect(); });
    connect(&v, &E::evtStandardSelect, this, [this] { EndAlternateSelect(); });
    connect(&v, &E::evtreqBooleanOperation, this,
            [this, trap](const ZintraEditport::GroupRef& targetFrame,
                         const ZintraEditport::ObjectRef& targetMesh,
                         const ZintraEditport::GroupRef& toolFrame,
                         const ZintraEditport::ObjectRef& toolMesh, int32_t operation) {
                trap([&] {
                    model_.MergeSurfaces(targetFrame, targetMesh, toolFrame, toolMesh, operation);
                });
            });
    connect(&v, &E::evtBooleanOperationComplete, this,
            [this, trap](bool canceled, int32_t) { trap([&] { EndMerge(canceled); }); });
    connect(&v, &E::evtreqAddToUndoStack, this,
            [this, trap](int32_t, const ZintraEditport::ObjectRef&, const ZintraEditport::GroupRef&,
                         int32_t) { trap([&] { model_.UndoStackPushItem(); }); });
    connect(&v, &E::evtreqRenderViews, this, [this](bool force, bool) { RenderViews(force); });
    connect(&v, &E::evtreqScaleMeshBuilder, this,
            [this, trap](int32_t, int32_t, float x, float y, float z, bool write) {
                trap([&] { model_.ScaleActiveSurface(x, y, z, write); });
            });
}

void frmSurface::HandleViewMouseUp(int32_t view) {
    util::TrappedEvent(windowTitle().toStdString(), [&] {
        // The press decides, not the release.
        if (model_.intLastButton == 2 && model_.intLastShift == 0) model_.ShowContextMenu(view);
    });
}

void frmSurface::BeginAlternateSelect() {
    model_.blnAlternateSelect = true;
    for (int i : {kSurfaceView, kFrontView, kSideView, kTopView})
        View(i).SetlngLastModeAlternate(2);
}

// Ends what BeginAlternateSelect started. The meshes are rebuilt only if the mode was on, while
// the four views go back to 0 either way. The flag drops last, so the rebuilds still run with it
// set.
void frmSurface::EndAlternateSelect() {
    util::TrappedEvent(windowTitle().toStdString(), [&] {
        if (model_.blnAlternateSelect)
            for (const auto& [s, mesh] : model_.colSurfaceMeshes) model_.RebuildSurface(s, true);
        for (int i : {kSurfaceView, kFrontView, kSideView, kTopView})
            View(i).SetlngLastModeAlternate(0);
        model_.blnAlternateSelect = false;
    });
}

void frmSurface::UpdateCommandStates() {
    util::TrappedEvent(windowTitle().toStdString(), [&] {
        // Cleared first because ShowMoveStatus, called at the end, reads blnDragging and would
        // otherwise go on showing a distance.
        model_.blnDragging = false;
        model_.blnRotating = false;
        const auto frame = ActiveFrame();
        const auto mesh = ActiveMeshBuilder();
        // With no active mesh builder, -1 takes the place of its app data.
        const CommandStates c =
            CommandStatesOf(bool(frame), mesh ? mesh->GetAppData() : -1, model_.blnAlternateSelect);
        EnableCommand(Id::EditDelete, c.deleteItem);
        Button("Delete")->setEnabled(c.deleteItem);
        Button("Merge")->setEnabled(c.merge);
        Button("Clone")->setEnabled(c.clone);
        for (const char* key : {"Divide", "DivideHorizontal", "DivideVertical"})
            Button(key)->setEnabled(c.divide);
        // The rotate state is optional. When it has no value the views keep the setting they had.
        if (c.rotate)
            for (int i = 0; i < kViewCount; ++i) View(i).SetEditControlRotate(*c.rotate);
        model_.ApplyHandlesVisibility();
        ShowActiveWeight();
        ShowMoveStatus();
    });
}

void frmSurface::ShowActiveWeight() {
    const auto frame = ActiveFrame();
    const int32_t code = frame ? frame->GetAppData() : -1;
    // Disabled while it moves, so showing a weight never writes it back.
    lblWeight->setEnabled(false);
    sldWeight->setEnabled(false);
    if (code < 0 || code % 100 != kControlPointKind) {
        sldWeight->setValue(100);
        return;
    }
    // The code holds surface * 1000000 + point * 100 + kind. With 2001500 + kind, the division
    // gives surface 2, and the remainder 1500 + kind gives point 15. Two digits are left for the
    // kind and four for the point, so a point index must stay under 10000.
    const int32_t s = code / 1000000, n = (code % 1000000) / 100;
    // A code may name a surface that is no longer live. Returning here leaves the slider disabled
    // and its value unchanged.
    if (!model_.IsLive(s)) return;
    sldWeight->setValue(WeightSliderOf(model_.Point(s, n).sngWeight));
    sldWeight->setEnabled(true);
    lblWeight->setEnabled(true);
}

void frmSurface::ShowMoveStatus() {
    const auto frame = ActiveFrame();
    const int32_t code = frame ? frame->GetAppData() : -1;
    // The same test as in ShowActiveWeight: nothing active gives -1, and other kinds of item have
    // other last two digits. Both panels are then emptied, so no old position lingers.
    if (code < 0 || code % 100 != kControlPointKind) {
        StatusPanel(0)->clear();
        StatusPanel(1)->clear();
        return;
    }
    ZintraSG::ZGXVector p;
    frame->GetPosition(model_.rmfBuilderScene, p);
    auto joined = [](float x, float y, float z) {
        using modGenerallyUseful::FormatLength;
        return QString::fromStdString(FormatLength(x) + ", " + FormatLength(y) + ", " +
                                      FormatLength(z));
    };
    StatusPanel(0)->setText("Position: " + joined(p.x, p.Y, p.Z));
    // The distance is measured from the drag's start, not from the last event: a start at x = 1
    // and a position of 1.5 show 0.5.
    if (model_.blnDragging)
        StatusPanel(1)->setText("Moving: " + joined(p.x - model_.sngDragStartX,
                                                    p.Y - model_.sngDragStartY,
                                                    p.Z - model_.sngDragStartZ));
    else
        StatusPanel(1)->clear();
}

}  // namespace surface
