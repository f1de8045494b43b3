/*
 * Places the timeline's button band and key-frame grid in the window's cool bar and answers their
 * requests from the document window, the views' state and the steps handed in. Build has to run
 * before Connect and TimelineRowsChanged, since both use the band it makes. The row count and the
 * shown flag are kept here, so that a relayout or a toggle works from the last values. Requests
 * that move the timeline's time go out through the mode hooks, while the active item's path is
 * drawn from here directly.
 */
#include "shell/TimelineBands.h"

#include "ButtonPictures.h"

#include <documents/DocumentSession.h>
#include <documents/DocumentWindow.h>
#include <documents/modMainDocument.h>
#include <editviews/ViewsState.h>
#include <modes/ModeHooks.h>
#include <modes/Modes.h>
#include <platformui/CoolBar.h>
#include <platformui/FlexGrid.h>
#include <program/ApplicationSettings.h>
#include <scene/clsSceneDataBase.h>
#include <timeline/KeyFrameCommands.h>
#include <util/ErrorTrap.h>

#include <QAction>
#include <QSlider>

namespace shell {

TimelineBands::TimelineBands(documents::DocumentWindow& window, editviews::ViewsState& views,
                             Window steps)
    : window_(window), views_(views), steps_(std::move(steps)) {}

TimelineBands::~TimelineBands() = default;

void TimelineBands::Build(platformui::CoolBar& bar) {
    path_ = std::make_unique<timeline::PathDisplay>();
    path_->LoadMarkers(scene::clsSceneDataBase::SystemFolder());
    band_ = std::make_unique<timeline::TimelineBand>(*this);
    bar.AddBand(band_->ButtonBand(), 1080, 3420);
    bar.AddBand(band_->Grid(), 1080, 4650);
}

void TimelineBands::Connect(modes::ModesState& modes) {
    // A row count already held is applied first. Both widgets start disabled, and the toggle
    // handler below tests the grid for that before it fills the sequence list.
    band_->SetTimelineRows(rows_);
    band_->ButtonBand()->setEnabled(false);
    band_->Grid()->setEnabled(false);
    modes.prepareTimeLine = [this] { band_->PrepareTimeLine(); };
    if (auto* shown = window_.findChild<QAction*>("chkAnimationTimeline")) {
        shown->setCheckable(true);
        shown->setChecked(shown_);
        shown->setToolTip("Animation timeline");
        // The band is the connection's context object, so Qt drops the connection when the band is
        // destroyed. The triggered signal comes from the user's action and not from setChecked, so
        // the initial check above doesn't run the handler.
        QObject::connect(shown, &QAction::triggered, band_.get(), [this](bool on) {
            util::TrappedEvent(window_.windowTitle().toStdString(), [&] {
                shown_ = on;
                steps_.arrangePanels();
                // The sequence list is only filled while the timeline shows.
                if (on && band_->Grid()->isEnabled()) band_->ReloadTimelineKeyFrames();
            });
        });
    }
}

void TimelineBands::ShowActiveFramePath(bool live) {
    scene::clsSceneDataBase* scene = window_.Scene();
    // There is no path display until Build has run, so an earlier call does nothing.
    if (!scene || !path_) return;
    // The path belongs to the animation mode.
    if (!views_.ActiveFrame() || window_.lngMode != 1) {
        // Clearing takes away a path drawn earlier; otherwise it would stay in the scene after the
        // active frame is gone or the mode has changed.
        path_->Clear(scene);
        return;
    }
    path_->Show(*scene, views_.ActiveFrame(), SliderValue(), KeyFrames(), live,
                program::ApplicationSettings().VisiblePath);
}

scene::clsSceneDataBase* TimelineBands::Scene() {
    return window_.Scene();
}

com::Ref<ZintraSG::ZintraGroup2> TimelineBands::ActiveFrame() {
    return views_.ActiveFrame();
}

timeline::ActiveItem TimelineBands::ActiveItemKind() {
    return timeline::ActiveItemOf(window_.Scene(), views_.ActiveMeshBuilder());
}

int32_t TimelineBands::AlternateSelectionMode() {
    return views_.Modes().alternate;
}

int32_t TimelineBands::KeyFrames() {
    return documents::modMain::SceneProperties().AnimationKeyFrames;
}

int32_t TimelineBands::KeyFramesPerSecond() {
    return documents::modMain::SceneProperties().AnimationKeyFramesPerSecond;
}

scene::HierarchyTree* TimelineBands::Tree() {
    return window_.HierarchyTree();
}

int32_t TimelineBands::SliderValue() {
    // The slider is looked up by name on each call, and a window without one counts as slot 0.
    auto* slider = window_.findChild<QSlider*>("sldFrame");
    return slider ? slider->value() : 0;
}

void TimelineBands::SetSliderValue(int32_t slot) {
    window_.setCursor(Qt::WaitCursor);
    steps_.hooks().SetSliderTime(slot);
    window_.unsetCursor();
}

void TimelineBands::MoveToSliderTime() {
    steps_.hooks().MoveToSliderTime(true, true);
}

void TimelineBands::MarkSceneChanged() {
    window_.Documents().SetChanged(true);
}

void TimelineBands::RecordKeyListsUndo(const std::vector<timeline::ItemKeyLists>& before) {
    // An empty list means no key lists to restore, so no undo step is recorded for it.
    if (!before.empty()) steps_.recordKeyListsUndo(before);
}

bool TimelineBands::AskCopy(bool current) {
    return steps_.askCopy(current);
}

QImage TimelineBands::OperationPicture(const std::string& source) {
    const QIcon icon = ButtonPicture(source);
    return icon.isNull() ? QImage() : icon.pixmap(16, 16).toImage();
}

void TimelineBands::TimelineRowsChanged(int32_t rows) {
    rows_ = rows;
    band_->SetTimelineRows(rows);
    steps_.arrangePanels();
}

bool TimelineBands::Run(const std::function<void()>& step) {
    return util::TrappedEvent(window_.windowTitle().toStdString(), step);
}

}  // namespace shell
