// The window's commands: the items, menus, bands and panels it names, and the
// services built over its bands and menus.
#include "MenuBar.h"
#include "ToolOptionDialogs.h"
#include "WindowInternals.h"
#include "shell/ActiveItem.h"
#include "shell/AnimationBands.h"
#include "shell/CommandItems.h"
#include "shell/ComponentCommands.h"
#include "shell/DisplayToolbar.h"
#include "shell/EditTools.h"
#include "shell/ModellingToolbar.h"
#include "shell/SceneAtTime.h"
#include "shell/ViewRaytrace.h"
#include "shell/frmMain.h"
#include "shell/modMain.h"
#include "shell/modValidateSystem.h"

#include <ZintraEditport/Editport.h>
#include <animation/AnimationCommands.h>
#include <animation/Clock.h>
#include <animation/NewFaceMarkers.h>
#include <com/Error.h>
#include <documents/EditCommands.h>
#include <documents/FileCommands.h>
#include <documents/FileMenu.h>
#include <documents/UndoCommands.h>
#include <editviews/ViewEvents.h>
#include <editviews/frmViewMulti.h>
#include <modes/HierarchyCommands.h>
#include <modes/ModeHooks.h>
#include <modes/Modes.h>
#include <platformui/CoolBar.h>
#include <program/ProgramState.h>
#include <scene/clsSceneDataBase.h>
#include <scene/modSkeletal.h>
#include <scripting/ToolsScripts.h>
#include <timeline/TimelineBand.h>
#include <util/ErrorTrap.h>
#include <util/modGenerallyUseful.h>
#include <win/Modal.h>

#include <QAction>
#include <QMenu>
#include <QToolBar>
#include <QToolButton>

#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <utility>
#include <vector>

// ---- the look of every mesh for a raytrace ----

void frmMain::SetAllMeshesVisualMode(int32_t mode) {
    documents_.SetAllMeshesVisualMode(mode);
}

QAction* frmMain::Action(const std::string& id) const {
    return items_ ? items_->Find(id) : nullptr;
}

namespace {

// The widget a name stands for in a table of names; null for another name.
template <class Widget>
Widget* Named(std::initializer_list<std::pair<const char*, Widget*>> table,
              const std::string& name) {
    for (const auto& [key, widget] : table)
        if (name == key) return widget;
    return nullptr;
}

}  // namespace

QMenu* frmMain::Menu(const std::string& name) const {
    return menus_->Menu(name);
}

scripting::ToolsScripts& frmMain::ToolsScripts() const {
    return menus_->ToolsScripts();
}

platformui::CoolBar* frmMain::Band(const std::string& name) const {
    return Named<platformui::CoolBar>(
        {{"Main", cbMain}, {"Edit", cbEdit}, {"Animation", cbAnimation}, {"Timeline", cbTimeline}},
        name);
}

void frmMain::ConnectEditCommands() {
    editCommands_ = std::make_shared<documents::EditCommands>(
        *this, *views_, clipboard_, Undo(),
        documents::EditCommands::Items{Action("Edit.Cut"), Action("Edit.Copy"),
                                       Action("Edit.Paste"), Action("Edit.Delete"), cmdDuplicate},
        documents::EditCommands::Ports{
            [this] { return strCurrentEditTool; }, [this] { ClearAnimateBox(); },
            [this](scene::clsSceneDataBase& scene, const GroupRef& group, int32_t walkMode) {
                hierarchy_->DeleteHierarchyComponents(scene, group, walkMode);
            },
            [](const ObjectRef& mesh) { return modMain::GetItemType(mesh); },
            [this](bool enabled) { EnableComponentCommands(enabled); },
            [this](const std::string& key) { return Button("tbFileEdit", key); },
            [this] {
                if (interactive_.ShowCloneOptions) interactive_.ShowCloneOptions();
            }});
    dropChoice_ = std::make_unique<timeline::DropChoiceMenu>(this);
}

namespace {

frmMain& Window() {
    frmMain* w = modMain::MainWindow();
    if (!w) com::Raise(91, program::modMain::kSource, "The main window is not loaded.");
    return *w;
}

}  // namespace

modes::ModesState& frmMain::Modes() {
    if (!modes_) modes_ = std::make_shared<modes::ModesState>();
    return *modes_;
}

int32_t frmMain::ObjectOperation() {
    return editTools_ ? editTools_->ObjectOperation() : -1;
}

namespace modMain {

void ApplyEditTool() {
    shell::Inside(Window()).EditTools().ApplyEditTool();
}

void ApplyAlternateSelectionMode() {
    shell::Inside(Window()).EditTools().ApplyAlternateSelectionMode();
}

}  // namespace modMain

namespace {

// The program's answers for the animation transport, the timeline and skin
// deformation.
class ProgramHooks final : public modes::ModeHooks {
public:
    explicit ProgramHooks(frmMain& window) : window_(window) {}
    void UpdateKeyFrameButtons(bool enabled) override {
        shell::Inside(window_).UpdateKeyFrameButtons(enabled);
    }
    void ShowActiveFramePath(bool live) override {
        shell::Inside(window_).ShowActiveFramePath(live);
    }
    void ReloadTimelineKeyFrames() override {
        if (auto* band = window_.Timeline()) band->ReloadTimelineKeyFrames();
    }
    void MoveToSliderTime(bool checkSelection, bool showProgress) override {
        shell::Inside(window_).MoveToSliderTime(checkSelection, showProgress);
    }
    void SetSliderTime(int32_t slot) override { window_.SetSliderTime(slot); }
    void ClearNewFaceMarkers(ZintraSG::ZintraObject2& mesh) override {
        util::TrappedEvent(window_.windowTitle().toStdString(),
                           [&] { animation::ClearNewFaceMarkers(&mesh); });
    }
    void DeformSkin(scene::clsSceneDataBase& scene, int32_t meshID) override {
        modSkeletal::DeformSkin(scene, meshID);
    }

private:
    frmMain& window_;
};

}  // namespace

modes::ModeHooks& frmMain::Hooks() {
    if (!modeHooks_) modeHooks_ = std::make_shared<ProgramHooks>(*this);
    return *modeHooks_;
}

void frmMain::SetHooks(std::shared_ptr<modes::ModeHooks> hooks) {
    modeHooks_ = std::move(hooks);
}

void frmMain::EnableComponentCommands(bool enabled) {
    components_->EnableComponentCommands(enabled);
}

void frmMain::BuildComponentCommands(QToolBar* band) {
    components_ = std::make_unique<shell::ComponentCommands>(
        *this, *band, *views_, documents_, lngMode,
        shell::ComponentCommands::Window{
            [this] { return strCurrentEditTool; },
            [this]() -> const std::vector<QAction*>& { return optBoolean; },
            [this] { return cmdReset; }, [this]() -> modes::ModeHooks& { return Hooks(); },
            [this] { return clock_->Mode(); }, [this] { ClearUndoStacks(); },
            [this] { return HierarchyTree(); },
            [this](scene::clsSceneDataBase& scene, scene::clsMeshBuilder& object) {
                shell::ReapplyObjectLayers(*this, scene, object);
            },
            [this] { return startup_.compatibilityMode; }, [this] { UseSoftwareDevice(); },
            [this] { RestoreViewDevices(); },
            [this]() -> ZintraSG::ZintraSceneGraph& { return SceneGraph(); }});
    cmdDuplicate = components_->Duplicate();
    // A click reaches its handler; a value set from code does not.
    connect(components_->ResetFrameOrientation(), &QAction::triggered, this,
            [this] { cmdResetFrameOrientation_Click(); });
}

void frmMain::SetOperationPalette(modes::OperationPalette* palette,
                                  const scene::OperationPluginLoader* plugins) {
    components_->SetOperationPalette(palette, plugins);
}

void frmMain::RelaxSkeleton(int32_t meshID) {
    components_->RelaxSkeleton(meshID);
}

void frmMain::DeformSkin(int32_t meshID) {
    if (Scene()) Hooks().DeformSkin(*Scene(), meshID);
}

void frmMain::ConnectToolOptions() {
    toolOptions_ = std::make_unique<shell::ToolOptionDialogs>(
        *this, [this] { return Panel("Tabs"); }, *views_,
        [this] { display_->ApplyDeformToolRange(); });
    Modes().showDeformToolOptions = [this] { toolOptions_->ShowDeformToolOptions(); };
    interactive_.ShowCloneOptions = [this] { toolOptions_->ShowCloneOptions(); };
}

void frmMain::ClearAnimateBox() {
    clock_->ClearAnimateBox();
}
