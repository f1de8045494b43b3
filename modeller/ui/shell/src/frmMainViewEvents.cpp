#include "frmMainViewEvents.h"

#include <editviews/frmHierarchy.h>
#include <editviews/frmViewMulti.h>
#include <modes/ModeHooks.h>
#include <modes/Modes.h>
#include <program/NotBuilt.h>
#include <shell/SceneAtTime.h>
#include <shell/modMain.h>
#include <timeline/TimelineBand.h>

#include <QAction>
#include <QSignalBlocker>

void frmMain::ConnectViewEvents() {
    viewEvents_ = std::make_shared<ViewEvents>(*this);
    viewMulti_->SetEventsHost(viewEvents_.get());
}

std::string frmMain::ViewEvents::strEditTool() {
    return window_.strCurrentEditTool;
}

bool frmMain::ViewEvents::EditToolDown(int32_t index) {
    const auto& tools = window_.optEditTool;
    return index >= 0 && size_t(index) < tools.size() && tools[size_t(index)]->isChecked();
}

int32_t frmMain::ViewEvents::SnapToButtonValue() {
    QAction* snap = window_.Button("tbModelling", "SnapTo");
    return snap && snap->isChecked() ? 1 : 0;
}

com::Ref<ZintraSG::ZintraObject2> frmMain::ViewEvents::rmmbBranchMeshBuilder() {
    return window_.views_->rmmbBranchMeshBuilder();
}

void frmMain::ViewEvents::ApplyAlternateSelectionMode() {
    window_.views_->Modes().alternate = lngAlternateSelectionMode;
    modMain::ApplyAlternateSelectionMode();
}

void frmMain::ViewEvents::ApplyEditTool() {
    modMain::ApplyEditTool();
}

void frmMain::ViewEvents::ClearObjectOperationButtons() {
    for (QAction* button : window_.optBoolean) {
        const QSignalBlocker quiet(button);
        button->setChecked(false);
    }
}

void frmMain::ViewEvents::TimelineActiveStateChange(const ZintraSG::ZGXSelection&) {
    if (auto* band = window_.Timeline()) band->TimelineActiveStateChange();
}

void frmMain::ViewEvents::ShowActiveFramePath(bool live) {
    window_.Hooks().ShowActiveFramePath(live);
}

void frmMain::ViewEvents::UpdateKeyFrameButtons(bool enabled) {
    window_.Hooks().UpdateKeyFrameButtons(enabled);
}

void frmMain::ViewEvents::ReloadTimelineKeyFrames() {
    window_.Hooks().ReloadTimelineKeyFrames();
}

void frmMain::ViewEvents::RefreshBoundingBox(bool fast) {
    modMain::RefreshBoundingBox(fast);
}

void frmMain::ViewEvents::UpdateEditCoordinateData() {
    modMain::UpdateEditCoordinateData();
}

void frmMain::ViewEvents::UpdateLookAtFrames() {
    modMain::UpdateLookAtFrames();
}

// The key is "N" and the item's code; the panel follows by code.
void frmMain::ViewEvents::SelectHierarchyNode(const std::string& key) {
    auto* panel = qobject_cast<::frmHierarchy*>(window_.Panel("Hierarchy"));
    if (!panel) return;
    panel->ShowSelectedItem(key.size() > 1 ? std::stoi(key.substr(1)) : 0);
}

// The handlers keep their drag state in the window, whose status bar reads it.
void frmMain::ViewEvents::UpdateStatusBar(const editviews::ViewEventState& /*state*/) {
    if (frmViewMulti* views = window_.ViewMulti()) views->UpdateStatusBar();
}

void frmMain::ViewEvents::UpdateCameraPositions(int skipView, bool correctTranslucency) {
    if (frmViewMulti* views = window_.ViewMulti())
        views->UpdateCameraPositions(static_cast<int16_t>(skipView), correctTranslucency);
}

// The window scales about the branch mesh's centre; the drag's axes are not
// needed for that.
void frmMain::ViewEvents::ScaleHierarchyBranch(scene::clsSceneDataBase& scene,
                                               const com::Ref<ZintraSG::ZintraGroup2>& frame,
                                               float x, float y, float z,
                                               const ZintraSG::ZGXVector& /*direction*/,
                                               const ZintraSG::ZGXVector& /*up*/, int32_t mode) {
    if (frmViewMulti* views = window_.ViewMulti())
        views->ScaleHierarchyBranch(scene, frame, x, y, z, mode);
}

int32_t frmMain::ViewEvents::CompatibilityMode() {
    return window_.Startup().compatibilityMode;
}
