// The main window's commands beyond its bands and layout: the compatibility
// button, the toolbars' services, the right presses that open tool options,
// View Selection, Tools > Options and the Help menu.
#include "ToolOptionDialogs.h"
#include "shell/AnimationBands.h"
#include "shell/DisplayToolbar.h"
#include "shell/EditTools.h"
#include "shell/HelpMenu.h"
#include "shell/ModellingToolbar.h"
#include "shell/ViewRaytrace.h"
#include "shell/frmMain.h"
#include "shell/frmViewSelectionDialog.h"
#include "shell/modMain.h"
#include "shell/modValidateSystem.h"

#include <platformui/CoolBar.h>
#include <util/ErrorTrap.h>
#include <util/modGenerallyUseful.h>
#include <win/Modal.h>

#include <QMenu>
#include <QMouseEvent>
#include <QToolBar>
#include <QToolButton>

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
            [this](bool busy) { SetZintraStatus(!busy, true); }, [this] { raytrace_->RaytraceView(); },
            [this] { animationBands_->CreateSnapshot(); }});
    modelling_ = std::make_unique<shell::ModellingToolbar>(
        *this, plexeView, *views_,
        shell::ModellingToolbar::Window{
            [this](const std::string& key) { return Button("tbModelling", key); },
            [this]() -> modes::ModesState& { return Modes(); }, [this] { return viewMulti_; }});
    editTools_ = std::make_unique<shell::EditTools>(
        *this, plexeView, *views_, lngMode,
        shell::EditTools::Window{[this]() -> const std::vector<QAction*>& { return optEditTool; },
                                 [this]() -> const std::vector<QAction*>& { return optBoolean; },
                                 [this]() -> std::string& { return strCurrentEditTool; },
                                 [this]() -> modes::ModesState& { return Modes(); },
                                 [this](const std::string& id) { return Action(id); },
                                 [this] { return viewMulti_; },
                                 [this](int32_t mode) { modelling_->SetMouseButtonMode(mode); }});
    display_->BuildDropDowns([this](QAction* button) { return ToolButtonOf(cbMain, button); });

    connect(mnuViewSelection, &QAction::triggered, this,
            trapped([this] { mnuViewSelection_Click(); }));
    // The item runs its registered command.
    connect(mnuToolsOptions, &QAction::triggered, this,
            trapped([this] { commands_.Run("Tools.Options"); }));

    if (QToolButton* bridge = ToolButtonOf(cbEdit, optBoolean[4]))
        new RightPress(bridge, trapped([this] { toolOptions_->ShowBridgeToolOptions(); }));
    for (size_t i = 0; i < optEditTool.size(); ++i)
        if (QToolButton* tool = ToolButtonOf(cbEdit, optEditTool[i]))
            new RightPress(tool, trapped([this, i] { editTools_->MouseDown(int(i), 2); }));
    if (QToolButton* ghost =
            ToolButtonOf(cbAnimation, cbAnimation->findChild<QAction*>("cmdPlayGhost")))
        new RightPress(ghost, trapped([this] { toolOptions_->ShowGhostOptions(); }));

    shell::BuildHelpMenu(*mnuHelp, *this, [this](const std::string& id, QAction* item) {
        BindCommand(id, item, {});
    });
}

// ---- View Selection and Tools > Options ----

void frmMain::mnuViewSelection_Click() {
    ReleaseSelection(true, false);
    {
        frmViewSelectionDialog dialog(*this);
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

// ---- the look of every mesh for a raytrace ----

void frmMain::SetAllMeshesVisualMode(int32_t mode) {
    documents_.SetAllMeshesVisualMode(mode);
}
