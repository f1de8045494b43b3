// The window's commands: its items bound to command ids in the registry, the
// menus, bands and panels it names, the services built over its bands and
// menus, and the right presses that open tool options.
#include "NamedTable.h"
#include "ToolOptionDialogs.h"
#include "shell/ActiveItem.h"
#include "shell/AnimationBands.h"
#include "shell/ComponentCommands.h"
#include "shell/DisplayToolbar.h"
#include "shell/EditTools.h"
#include "shell/HelpMenu.h"
#include "shell/ModellingToolbar.h"
#include "shell/ModuleServices.h"
#include "shell/ProgramHooks.h"
#include "shell/ViewRaytrace.h"
#include "shell/frmMain.h"
#include "shell/frmViewSelectionDialog.h"
#include "shell/modMain.h"
#include "shell/modValidateSystem.h"

#include <ZintraEditport/Editport.h>
#include <animation/AnimationCommands.h>
#include <animation/Clock.h>
#include <com/Error.h>
#include <documents/FileCommands.h>
#include <editviews/ViewEvents.h>
#include <editviews/frmViewMulti.h>
#include <modes/HierarchyCommands.h>
#include <modes/ModeHooks.h>
#include <modes/Modes.h>
#include <platformui/CoolBar.h>
#include <program/ProgramState.h>
#include <scene/clsSceneDataBase.h>
#include <scripting/ToolsScripts.h>
#include <util/ErrorTrap.h>
#include <util/modGenerallyUseful.h>
#include <win/Modal.h>

#include <QAction>
#include <QMenu>
#include <QMouseEvent>
#include <QToolBar>
#include <QToolButton>

#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

// Runs an action when the right mouse button goes down on an enabled widget.
class RightPress : public QObject {
public:
    RightPress(QWidget* target, std::function<void()> action)
        : QObject(target), action_(std::move(action)) {
        target->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::MouseButtonPress &&
            static_cast<QMouseEvent*>(event)->button() == Qt::RightButton &&
            static_cast<QWidget*>(watched)->isEnabled()) {
            action_();
            return true;
        }
        return false;
    }

private:
    std::function<void()> action_;
};

QToolButton* ToolButtonOf(QWidget* root, QAction* action) {
    for (QToolBar* bar : root->findChildren<QToolBar*>())
        if (auto* b = qobject_cast<QToolButton*>(bar->widgetForAction(action))) return b;
    return nullptr;
}

}  // namespace

void frmMain::ConnectCommands() {
    auto trapped = [this](auto step) {
        return [this, step] { util::TrappedEvent(windowTitle().toStdString(), step); };
    };

    QAction* compatibility = Button("tbCompatibility", "Compatibility");
    connect(compatibility, &QAction::triggered, this, [this, compatibility] {
        // The button stays pressed: the level of this run does not change.
        compatibility->setChecked(startup_.compatibilityMode != 0);
        util::TrappedEvent(windowTitle().toStdString(),
                           [] { modValidateSystem::RequestRevalidation(); });
    });

    display_ = std::make_unique<shell::DisplayToolbar>(
        *this, plexeView, *views_, documents_,
        shell::DisplayToolbar::Window{
            [this](const std::string& key) { return Button("tbMiscellaneous", key); },
            [this] { return viewMulti_; }, [this] { return MaterialPanel(); },
            [this] { return startup_.compatibilityMode; },
            [this](bool busy) { layout_->SetZintraStatus(!busy, true); },
            [this] { raytrace_->RaytraceView(); }, [this] { animationBands_->CreateSnapshot(); }});
    modelling_ = std::make_unique<shell::ModellingToolbar>(
        *this, plexeView, *views_,
        shell::ModellingToolbar::Window{
            [this](const std::string& key) { return Button("tbModelling", key); },
            [this]() -> modes::ModesState& { return module_->modes; },
            [this] { return viewMulti_; }});
    editTools_ = std::make_unique<shell::EditTools>(
        *this, plexeView, *views_, lngMode,
        shell::EditTools::Window{
            [this]() -> const std::vector<QAction*>& { return bands_->EditToolButtons(); },
            [this]() -> const std::vector<QAction*>& { return bands_->ObjectOperationButtons(); },
            [this]() -> std::string& { return strCurrentEditTool; },
            [this]() -> modes::ModesState& { return module_->modes; },
            [this](const std::string& id) { return Action(id); }, [this] { return viewMulti_; },
            [this](int32_t mode) { modelling_->SetMouseButtonMode(mode); }});
    display_->BuildDropDowns(
        [this](QAction* button) { return ToolButtonOf(Band("Main"), button); });
                                 [this]() -> modes::ModesState& { return module_->modes; },

    connect(mnuViewSelection, &QAction::triggered, this,
            trapped([this] { mnuViewSelection_Click(); }));
    // The item runs its registered command.
    connect(mnuToolsOptions, &QAction::triggered, this,
            trapped([this] { commands_.Run("Tools.Options"); }));

    const std::vector<QAction*>& optEditTool = EditToolButtons();
    if (QToolButton* bridge = ToolButtonOf(Band("Edit"), ObjectOperationButtons()[4]))
        new RightPress(bridge, trapped([this] { toolOptions_->ShowBridgeToolOptions(); }));
    for (size_t i = 0; i < optEditTool.size(); ++i)
        if (QToolButton* tool = ToolButtonOf(Band("Edit"), optEditTool[i]))
            new RightPress(tool, trapped([this, i] { editTools_->MouseDown(int(i), 2); }));
    if (QToolButton* ghost =
            ToolButtonOf(Band("Animation"), Band("Animation")->findChild<QAction*>("cmdPlayGhost")))
        new RightPress(ghost, trapped([this] { toolOptions_->ShowGhostOptions(); }));

    shell::BuildHelpMenu(*mnuHelp, *this, [this](const std::string& id, QAction* item) {
        BindCommand(id, item, {});
    });
}

// ---- View Selection and Tools > Options ----

void frmMain::mnuViewSelection_Click() {
    ReleaseSelection(true, false);
    {
        frmViewSelectionDialog dialog(*this, *display_);
        win::RunModal(dialog);
    }
    // Chosen or not, the gizmos fit the views' sizes again.
    RefreshEditControls();
}

void frmMain::mnuToolsOptions_Click() {
    ReleaseSelection(true, false);
    modMain::RenderViews(true);
    if (interactive_.ShowOptionsDialog) interactive_.ShowOptionsDialog();
    display_->ApplyGridSettings();
    display_->ApplyAxisVisibility();
}

void frmMain::BindCommand(const std::string& id, QAction* item, std::function<void()> handler) {
    if (!item) return;
    if (!handler) handler = [item] { item->trigger(); };
    commands_.Register(id, std::move(handler));
    ShowCommand(id, item);
}

void frmMain::ShowCommand(const std::string& id, QAction* item) {
    if (!item) return;
    commandItems_[id] = item;
    commands_.SetEnabledTest(id, [item] { return item->isEnabled(); });
    commands_.SetEnabler(id, [item](bool enabled) { item->setEnabled(enabled); });
}

QAction* frmMain::Action(const std::string& id) const {
    const auto it = commandItems_.find(id);
    return it == commandItems_.end() ? nullptr : it->second;
}

void frmMain::RegisterCommands() {
    struct Bound {
        const char* id;
        QAction* item;
        std::function<void()> handler;
    };
    const Bound items[] = {
        {"File.Optimize", Action("File.Optimize"), {}},
        {"File.CompactAll", Action("File.CompactAll"), {}},
        {"File.Compress", Action("File.Compress"), {}},
        {"File.Properties", Action("File.Properties"), {}},
        {"View.Selection", mnuViewSelection, [this] { mnuViewSelection_Click(); }},
        {"Tools.Options", mnuToolsOptions, [this] { mnuToolsOptions_Click(); }},
        {"Component.ResetFrameOrientation", components_->ResetFrameOrientation(),
         [this] { components_->ResetFrameOrientationClick(); }},
        {"Component.Skin", components_->Skin(), [this] { components_->SkinClick(); }},
        {"Component.ToggleSkeletal", components_->ToggleSkeletal(),
         [this] { components_->ToggleSkeletalClick(); }},
        {"Component.Relax", components_->Relax(), [this] { components_->RelaxClick(); }},
    };
    for (const Bound& b : items) BindCommand(b.id, b.item, b.handler);
    layout_->RegisterCommands(
        [this](const std::string& id, QAction* item) { BindCommand(id, item, {}); });
    toolsScripts_->RegisterCommands(commands_);
    ShowCommand("Tools.CreateScript", toolsScripts_->CreateScriptItem());
    for (size_t i = 0; i < EditToolButtons().size(); ++i)
        BindCommand("EditTool." + std::to_string(i), EditToolButtons()[i],
                    [this, i] { editTools_->Click(int(i)); });
    // The animation feature's commands, shown by the band's buttons.
    animationBands_->RegisterCommands();
    for (const animation::BandCommand& command : animation::kBandCommands)
        ShowCommand(command.id, Action(command.id));
    // What a run of the play loop holds besides the band's commands.
    BindCommand("Animation.AutoRepeat", Action("Animation.AutoRepeat"), {});
    BindCommand("Animation.Timeline", Action("Animation.Timeline"), {});
    BindCommand("Animation.Snapshot", Button("tbMiscellaneous", "Snapshot"), {});
    // The Edit, File and drop choice commands.
    documentCommands_->RegisterCommands();
}

QMenu* frmMain::Menu(const std::string& name) const {
    if (QMenu* tools = toolsScripts_->Menu(name)) return tools;
    return shell::Named<QMenu>(
        {{"Edit", mnuEdit}, {"View", mnuView}, {"Tools", mnuTools}, {"Help", mnuHelp}}, name);
}


void frmMain::EnableComponentCommands(bool enabled) {
    components_->EnableComponentCommands(enabled);
}
