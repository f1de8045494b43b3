// The path view's mouse events, the parameter controls and the window's own
// undo history.
#include "text/TextEntries.h"
#include "text/frmText.h"

#include <ZintraSG/ZintraGroup2.h>
#include <buildercommon/Handles.h>
#include <meshedit/GeometryTrap.h>
#include <sweep/SweepEntries.h>
#include <util/ErrorTrap.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QSlider>

#include <cmath>

namespace text {
namespace {

constexpr const char* kCaption = "Text Object Building Tool";

}  // namespace

// Clearing blnPointMoving before ShowPathStatus matters: with the flag down the second panel is
// emptied, so the move text of an earlier drag does not stay beside the newly selected point.
void frmText::PointSelectionChanged(int32_t) {
    caches_.ClearSolids();
    blnPointMoving = false;
    ShowPathStatus();
}

// The solids are dropped before BuildTextSolid, so the text is built along the path as it now
// stands. AppendAt passes false because it has already shown the new point's position, which
// ShowPathStatus would replace with that of the active frame, or with nothing.
void frmText::Refresh(bool status) {
    DrawPathCurve();
    Path().RenderScene();
    caches_.ClearSolids();
    BuildTextSolid();
    SetblnObjectChanged(true);
    if (status) ShowPathStatus();
}

void frmText::ShowPathStatus() {
    auto frame = Path().ActiveFrame();
    if (!frame) {
        StatusPanel(0)->clear();
        StatusPanel(1)->clear();
        return;
    }
    // The position is taken relative to the path scene, the same space in which the handles are
    // created.
    ZintraSG::ZGXVector at;
    frame->GetPosition(Path().Scene(), at);
    const Position p{at.x, at.Y, at.Z};
    StatusPanel(0)->setText(QString::fromStdString(PositionText(true, p)));
    StatusPanel(1)->setText(
        blnPointMoving ? QString::fromStdString(MovingText(true, p, pressStart_)) : QString());
}

// Adds a point at the end of the path. The snapshot is pushed first, so undo returns to the list
// without the point, and x is forced to 0 because the path lies in the y-z plane. The handle gets
// the list's own values, not the raw click, since AppendControlPoint may snap them.
void frmText::AppendAt(Position world) {
    UndoStackPushItem();
    world.x = 0;
    PointList& list = state_.path;
    const Position shown = sweep::AppendControlPoint(list, world, Source().SnapToInterval());
    StatusPanel(0)->setText(QString::fromStdString(PositionText(true, shown)));
    const auto i = size_t(list.Count() - 1);
    if (!rmfPathFrame) RebuildPathHandles();
    buildercommon::CreateHandle(rmfPathFrame, rmmbHandle, int32_t(i), list.x[i], list.y[i],
                                list.z[i], false, buildercommon::kHandleSize);
    Refresh(false);
}

void frmText::ItemSelect(int32_t appData, int16_t button, int16_t shift, Position handle) {
    caches_.ClearSolids();
    PointList& list = state_.path;
    // Only handles name points: anything else or a stale index changes nothing.
    const auto n = buildercommon::HandleIndex(appData, list.Count());
    if (button == 1 && n) {
        if (shift == 0) {
            // Pushed for a plain click on any handle, not just the first: a drag may follow, and
            // DragStep and DragEnd change the point without pushing a snapshot themselves.
            UndoStackPushItem();
            // A click on the first point ends the path where it starts.
            if (*n == 0) {
                handle.x = 0;
                const Position shown =
                    sweep::AppendControlPoint(list, handle, Source().SnapToInterval());
                StatusPanel(0)->setText(QString::fromStdString(PositionText(true, shown)));
                // With three points the list now holds four, so the new handle gets index 3. It
                // lies over handle 0 but names a point of its own.
                const auto i = size_t(list.Count() - 1);
                buildercommon::CreateHandle(rmfPathFrame, rmmbHandle, int32_t(i), list.x[i],
                                            list.y[i], list.z[i], false,
                                            buildercommon::kHandleSize);
            }
        } else if (shift == 1) {
            UndoStackPushItem();
            // The active handle is let go before RebuildPathHandles replaces the handles. A
            // rebuild is needed because a handle carries its point's index, and inserting or
            // deleting shifts the indices behind that place.
            Path().ReleaseActive();
            if (list.Count() >= 2) {
                sweep::InsertPointAfter(list, *n);
                RebuildPathHandles();
            }
        } else if (shift == 2) {
            UndoStackPushItem();
            Path().ReleaseActive();
            sweep::DeletePoint(list, *n);
            RebuildPathHandles();
        }
    }
    Refresh();
}

// Runs for each move of a drag and redraws just the curve and the status text. The solid is left
// to DragEnd, so the text is not rebuilt at every mouse step. The coordinates are stored as they
// come here and go through Limit only at the end.
void frmText::DragStep(int32_t appData, Position handle) {
    caches_.ClearSolids();
    blnPointMoving = true;
    PointList& list = state_.path;
    const auto n = buildercommon::HandleIndex(appData, list.Count());
    if (!n) return;
    const auto i = size_t(*n);
    list.x[i] = 0, list.y[i] = handle.y, list.z[i] = handle.z;
    DrawPathCurve();
    ShowPathStatus();
}

void frmText::DragEnd(int32_t appData, Position handle) {
    caches_.ClearSolids();
    PointList& list = state_.path;
    const auto n = buildercommon::HandleIndex(appData, list.Count());
    if (!n) return;
    const auto i = size_t(*n);
    // The final position overwrites whatever the last DragStep stored, so the limited values are
    // the ones Refresh draws and builds from.
    list.x[i] = 0, list.y[i] = sweep::Limit(handle.y), list.z[i] = sweep::Limit(handle.z);
    Refresh();
}

// ---- parameters ----

void frmText::Apply(bool outlinesToo) {
    // Pass true when the glyph outlines themselves may differ, as after a change of font, style,
    // size or quality; false keeps them and drops just the solids. The cache has to be cleared
    // before the build, which could otherwise reuse old shapes.
    if (outlinesToo)
        caches_.ClearAll();
    else
        caches_.ClearSolids();
    BuildTextSolid();
    SetblnObjectChanged(true);
}

// Unlike the other parameter handlers this one clears no cache before building.
void frmText::TextChanged(const std::string& value) {
    state_.text = value;
    BuildTextSolid();
    SetblnObjectChanged(true);
}

void frmText::FontChanged(const std::string& name) {
    state_.fontName = name;
    Apply(true);
}

void frmText::BoldChanged(int32_t value) {
    state_.bold = value;
    Apply(true);
}

void frmText::ItalicChanged(int32_t value) {
    state_.italic = value;
    Apply(true);
}

void frmText::SetQuality(int32_t value) {
    // Stored before the redraw, as the path curve is drawn again along with the text when the
    // quality changes.
    state_.quality = value;
    DrawPathCurve();
    Path().RenderScene();
    Apply(true);
}

void frmText::PointSizeFocusLost() {
    // The text:: prefix is required: inside the member of the same name a plain call would find
    // the member. The checked text goes to both the state and the box, so the two agree.
    state_.pointSizeText = text::PointSizeFocusLost(txtPointSize->text().toStdString());
    txtPointSize->setText(QString::fromStdString(state_.pointSizeText));
    Apply(true);
}

void frmText::PointSizeArrow(bool up) {
    const std::string checked = text::PointSizeFocusLost(txtPointSize->text().toStdString());
    const int32_t size = int32_t(std::nearbyint(*sweep::NumberOf(checked)));
    // The size is rounded to a whole number, stepped by one and kept within 1 to 72: a checked
    // 12.5 rounds to the even 12 and steps up to 13, while 72 stays 72 on up and 1 stays 1 on
    // down.
    state_.pointSizeText = std::to_string(std::clamp(size + (up ? 1 : -1), 1, 72));
    txtPointSize->setText(QString::fromStdString(state_.pointSizeText));
    Apply(true);
}

void frmText::CurveParameterChanged() {
    Apply(true);
}

// ---- undo, redo and reset ----

void frmText::RedrawFromState() {
    // Clears no cache itself, so a caller must drop stale solids first, as RestoreSnapshot does.
    RebuildPathHandles();
    DrawPathCurve();
    Path().RenderScene();
    BuildTextSolid();
}

void frmText::RestoreSnapshot(const TextSnapshot& s) {
    // Has to come before Restore: ClearCurves empties both point lists and would wipe the restored
    // points if it ran afterwards.
    ClearCurves();
    state_.Restore(s);
    caches_.ClearSolids();
    RedrawFromState();
    SetblnObjectChanged(true);
}

void frmText::ClearCurves() {
    // Both views release their active frame before the group holding the handles is deleted. A new
    // empty group takes its place at once, so rmfPathFrame is set again when this returns.
    for (auto* v : {&Source(), &Path()}) v->ReleaseActive();
    auto& sg = meshedit::SharedSceneGraph();
    if (rmfPathFrame) Path().Scene()->DeleteChild(rmfPathFrame);
    rmfPathFrame = sg.CreateGroup(Path().Scene());
    rmmbPathCurve->Clear();
    rmmbPathControl->Clear();
    state_.source.Clear();
    state_.path.Clear();
}

void frmText::ResetToDefaults() {
    ClearCurves();
    Source().LookAtScene();
    Source().SetFieldOfView(20.0f);
    Path().LookAtScene();
    Path().SetFieldOfView(30.0f);
    Path().RenderScene();
    state_.ResetToDefaults();
    // Everything cached goes, outlines included, because the defaults may bring back another font,
    // size or quality.
    caches_.ClearAll();
    ShowParameters();
    BuildTextSolid();
    initialFile_.clear();
    // The history is emptied as well, so a reset cannot be undone.
    StackClearAll();
}

void frmText::ResetCommand() {
    util::TrappedEvent(kCaption, [&] {
        ResetToDefaults();
        // Set here and not in ResetToDefaults, so that other callers can reset without marking the
        // object changed. An exception from the reset skips this line.
        SetblnObjectChanged(true);
    });
}

}  // namespace text
