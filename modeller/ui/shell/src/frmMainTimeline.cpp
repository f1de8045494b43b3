// The timeline band in the main window: its two bands on cbTimeline, the
// show/hide box and row buttons, and the window's answers to the band.
#include "frmMainTimeline.h"

#include "ButtonPictures.h"

#include <documents/UndoCommands.h>
#include <documents/modMainDocument.h>
#include <modes/ModeHooks.h>
#include <modes/Modes.h>
#include <platformui/CoolBar.h>
#include <platformui/FlexGrid.h>
#include <program/ApplicationSettings.h>
#include <scene/clsSceneDataBase.h>
#include <timeline/KeyFrameCommands.h>
#include <util/ErrorTrap.h>
#include <util/modUndoID.h>
#include "shell/modMain.h"

#include <QAction>
#include <QCursor>
#include <QMenu>
#include <QSlider>

scene::clsSceneDataBase* frmMain::TimelineWindow::Scene() {
    return window_.Scene();
}

com::Ref<ZintraSG::ZintraGroup2> frmMain::TimelineWindow::ActiveFrame() {
    return window_.ActiveFrame();
}

timeline::ActiveItem frmMain::TimelineWindow::ActiveItemKind() {
    return timeline::ActiveItemOf(window_.Scene(), window_.ActiveMeshBuilder());
}

int32_t frmMain::TimelineWindow::AlternateSelectionMode() {
    return window_.views_->Modes().alternate;
}

int32_t frmMain::TimelineWindow::KeyFrames() {
    return documents::modMain::SceneProperties().AnimationKeyFrames;
}

int32_t frmMain::TimelineWindow::KeyFramesPerSecond() {
    return documents::modMain::SceneProperties().AnimationKeyFramesPerSecond;
}

scene::HierarchyTree* frmMain::TimelineWindow::Tree() {
    return window_.HierarchyTree();
}

bool frmMain::TimelineWindow::TimelineShown() {
    return window_.chkAnimationTimeline;
}

int32_t frmMain::TimelineWindow::SliderValue() {
    auto* slider = window_.findChild<QSlider*>("sldFrame");
    return slider ? slider->value() : 0;
}

void frmMain::TimelineWindow::SetSliderValue(int32_t slot) {
    window_.setCursor(Qt::WaitCursor);
    window_.Hooks().SetSliderTime(slot);
    window_.unsetCursor();
}

void frmMain::TimelineWindow::MoveToSliderTime() {
    window_.Hooks().MoveToSliderTime(true, true);
}

void frmMain::TimelineWindow::ShowActiveFramePath(bool live) {
    window_.ShowActiveFramePath(live);
}

void frmMain::TimelineWindow::MarkSceneChanged() {
    window_.Documents().SetChanged(true);
}

void frmMain::TimelineWindow::RecordKeyListsUndo(
    const std::vector<timeline::ItemKeyLists>& before) {
    if (before.empty()) return;
    const int32_t undoID = util::NextUndoID();
    for (const timeline::ItemKeyLists& item : before)
        window_.Undo().Stacks().PushKeyListsEntry(item.code, item.lists, undoID);
    window_.SetUndoCommands(true, false);
}

bool frmMain::TimelineWindow::AskCopy(bool current) {
    return window_.dropChoice_->Ask(current);
}

QImage frmMain::TimelineWindow::OperationPicture(const std::string& source) {
    const QIcon icon = shell::ButtonPicture(source);
    return icon.isNull() ? QImage() : icon.pixmap(16, 16).toImage();
}

void frmMain::TimelineWindow::TimelineRowsChanged(int32_t rows) {
    window_.lngTimelineRows = rows;
    window_.timeline_->SetTimelineRows(rows);
    window_.ArrangePanels(false, true);
}

bool frmMain::TimelineWindow::Run(const std::function<void()>& step) {
    return util::TrappedEvent(window_.windowTitle().toStdString(), step);
}

void frmMain::BuildTimelineBands() {
    path_ = std::make_unique<timeline::PathDisplay>();
    path_->LoadMarkers(scene::clsSceneDataBase::SystemFolder());
    timelineHost_ = std::make_shared<TimelineWindow>(*this);
    timeline_ = std::make_unique<timeline::TimelineBand>(*timelineHost_);
    cbTimeline->AddBand(timeline_->ButtonBand(), 1080, 3420);
    cbTimeline->AddBand(timeline_->Grid(), 1080, 4650);
}

void frmMain::ConnectTimeline() {
    timeline_->SetTimelineRows(lngTimelineRows);
    timeline_->ButtonBand()->setEnabled(false);
    timeline_->Grid()->setEnabled(false);
    Modes().prepareTimeLine = [this] { timeline_->PrepareTimeLine(); };
    if (auto* shown = findChild<QAction*>("chkAnimationTimeline")) {
        shown->setCheckable(true);
        shown->setChecked(chkAnimationTimeline);
        shown->setToolTip("Animation timeline");
        connect(shown, &QAction::triggered, this, [this](bool on) {
            util::TrappedEvent(windowTitle().toStdString(), [&] {
                chkAnimationTimeline = on;
                ArrangePanels(false, true);
                // The sequence list is only filled while the timeline shows.
                if (on && timeline_->Grid()->isEnabled()) timeline_->ReloadTimelineKeyFrames();
            });
        });
    }
}

void frmMain::ShowActiveFramePath(bool live) {
    scene::clsSceneDataBase* scene = Scene();
    if (!scene || !path_) return;
    // The path belongs to the animation mode.
    if (!ActiveFrame() || lngMode != 1) {
        path_->Clear(scene);
        return;
    }
    path_->Show(*scene, ActiveFrame(), timelineHost_->SliderValue(), timelineHost_->KeyFrames(),
                live, program::ApplicationSettings().VisiblePath);
}

void frmMain::MarkTimelineCurrentTime() {
    if (timeline_) timeline_->MarkTimelineCurrentTime();
}
