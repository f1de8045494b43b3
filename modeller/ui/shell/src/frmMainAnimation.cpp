// The animation bar as the window builds it: the clock over the Animate box,
// the time slider and the time box, and the animation bands over the
// window's services, with what only the window can do.
#include "shell/ModuleServices.h"
#include "shell/ProgramHooks.h"
#include "shell/frmMain.h"

#include "ShellServices.h"
#include "shell/CommandItems.h"

#include <animation/Clock.h>
#include <editviews/frmViewMulti.h>
#include <modes/ModeHooks.h>
#include <scene/OperationPluginLoader.h>
#include <shell/AnimationBands.h>
#include <shell/ComponentCommands.h>
#include <shell/EditTools.h>
#include <timeline/DropChoiceMenu.h>

#include <QCursor>
#include <QMenu>

std::unique_ptr<animation::Clock> frmMain::MakeClock() {
    animation::Clock::Steps steps;
    steps.switchMode = [this](int32_t mode, bool showProgress) {
        animationBands_->SetMode(mode, showProgress);
    };
    steps.currentMode = [this] { return lngMode; };
    steps.applyAtTime = [this](bool showProgress, bool clearMarkers) {
        animationBands_->ApplyAnimationAtTime(showProgress, clearMarkers);
    };
    steps.moveToSliderTime = [this](bool checkSelection, bool showProgress) {
        animationBands_->MoveToSliderTime(checkSelection, showProgress);
    };
    steps.sceneOpen = [this] { return Scene() != nullptr; };
    steps.caption = [this] { return windowTitle().toStdString(); };
    return std::make_unique<animation::Clock>(std::move(steps), &sceneClock);
}

std::shared_ptr<shell::AnimationBands> frmMain::MakeAnimationBands() {
    shell::AnimationBands::Window steps;
    steps.viewMulti = [this] { return ViewMulti(); };
    steps.arrangePanels = [this] { layout_->ArrangePanels(false, true); };
    steps.popup = [this] { return TimelinePopup(); };
    steps.askCopy = [this](bool current) { return documentCommands_->DropChoice()->Ask(current); };
    steps.recordKeyListsUndo = [this](const std::vector<timeline::ItemKeyLists>& before) {
        documentCommands_->RecordKeyListsUndo(before);
    };
    steps.operations = [this]() -> const scene::OperationPluginLoader& {
        return components_->Operations();
    };
    steps.setControlsEnabled = [this](bool enabled) { layout_->SetZintraStatus(enabled, false); };
    steps.setMeshesVisualMode = [this](int32_t mode) { documents_.SetAllMeshesVisualMode(mode); };
    steps.useSoftwareDevices = [this](bool software) {
        if (software)
            UseSoftwareDevice();
        else
            RestoreViewDevices();
    };
    steps.panel = [this](const std::string& name) { return Panel(name); };
    steps.compatibilityMode = [this] { return startup_.compatibilityMode; };
    steps.modes = [this]() -> modes::ModesState& { return module_->modes; };
    steps.layoutEditToolbar = [this] { editTools_->LayoutEditToolbar(false); };
    steps.bindItem = [this](const std::string& id, QAction* item) { items_->Add(id, item); };
    steps.loopClock = [this] { return interactive_.LoopClock; };
    steps.showRecordOptions = [this] { return interactive_.ShowRecordOptions; };
    steps.snapshotHook = [this] { return interactive_.SnapshotHook; };
    return std::make_shared<shell::AnimationBands>(*this, *clock_, services_->views, commands_,
                                                   std::move(steps));
}

animation::RecordSettings& frmMain::Record() {
    return clock_->Record();
}

platformui::RangeSlider* frmMain::FrameSlider() const {
    return clock_->Slider();
}

QLineEdit* frmMain::AnimationTimeBox() const {
    return clock_->TimeBox();
}

void frmMain::SetSliderTime(int32_t slot) {
    clock_->SetSliderTime(slot);
}

QImage frmMain::CreateRecordPreview() {
    return animationBands_->CreateRecordPreview();
}

timeline::TimelineBand* frmMain::Timeline() const {
    return animationBands_->Timeline().Band();
}

bool frmMain::TimelineShown() const {
    return animationBands_->Timeline().Shown();
}

QToolButton* frmMain::KeyFrameTypeButton(int32_t type) const {
    return animationBands_->KeyFrames().TypeButton(type);
}

QToolButton* frmMain::OperationKeyFrameTypeButton(int32_t type) const {
    return animationBands_->KeyFrames().OperationTypeButton(type);
}

void frmMain::ApplyAnimationAtTime(bool showProgress, bool clearMarkers) {
    animationBands_->ApplyAnimationAtTime(showProgress, clearMarkers);
}
