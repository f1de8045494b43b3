// The animation bar as the window builds it: the clock over the Animate box,
// the time slider and the time box, and the animation bands over the
// window's services, with what only the window can do.
#include "shell/frmMain.h"

#include "ShellServices.h"
#include "shell/CommandItems.h"

#include <animation/Clock.h>
#include <documents/UndoCommands.h>
#include <editviews/frmViewMulti.h>
#include <modes/ModeHooks.h>
#include <scene/OperationPluginLoader.h>
#include <shell/AnimationBands.h>
#include <shell/ComponentCommands.h>
#include <shell/EditTools.h>
#include <timeline/DropChoiceMenu.h>
#include <util/modUndoID.h>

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
    steps.hooks = [this]() -> modes::ModeHooks& { return Hooks(); };
    steps.viewMulti = [this] { return ViewMulti(); };
    steps.arrangePanels = [this] { ArrangePanels(false, true); };
    steps.popup = [this] { return dropChoice_ ? dropChoice_->Menu() : nullptr; };
    steps.askCopy = [this](bool current) { return dropChoice_->Ask(current); };
    steps.recordKeyListsUndo = [this](const std::vector<timeline::ItemKeyLists>& before) {
        const int32_t undoID = util::NextUndoID();
        for (const timeline::ItemKeyLists& item : before)
            Undo().Stacks().PushKeyListsEntry(item.code, item.lists, undoID);
        SetUndoCommands(true, false);
    };
    steps.operations = [this]() -> const scene::OperationPluginLoader& {
        return components_->Operations();
    };
    steps.setMeshesVisualMode = [this](int32_t mode) { SetAllMeshesVisualMode(mode); };
    steps.setControlsEnabled = [this](bool enabled) { SetZintraStatus(enabled, false); };
    steps.useSoftwareDevices = [this](bool software) {
        if (software)
            UseSoftwareDevice();
        else
            RestoreViewDevices();
    };
    steps.panel = [this](const std::string& name) { return Panel(name); };
    steps.compatibilityMode = [this] { return startup_.compatibilityMode; };
    steps.modes = [this]() -> modes::ModesState& { return Modes(); };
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
