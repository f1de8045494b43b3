/*
 * Opens the tools' option dialogs over the main window. Most are built on the stack for one
 * showing and run modally, so their settings are read anew each time; the primitive options dialog
 * is made once and used again. Right presses on two band buttons lead to the same show methods as
 * direct calls, but under an error trap.
 */
#include "ToolOptionDialogs.h"

#include "ToolButtons.h"
#include "shell/OptionsDialogs.h"

#include <editviews/ViewsState.h>
#include <program/ApplicationSettings.h>
#include <scene/LayerHost.h>
#include <tooloptions/frmOptionsDeformTool.h>
#include <tooloptions/frmOptionsDuplicate.h>
#include <tooloptions/frmOptionsOperations.h>
#include <tooloptions/frmOptionsPrimitives.h>
#include <util/ErrorTrap.h>
#include <win/Modal.h>

#include <QAction>
#include <QWidget>

namespace shell {

ToolOptionDialogs::ToolOptionDialogs(QWidget& window, std::function<QWidget*()> tabs,
                                     editviews::ViewsState& views,
                                     std::function<void()> applyDeformRange)
    : window_(window),
      tabs_(std::move(tabs)),
      views_(views),
      applyDeformRange_(std::move(applyDeformRange)) {}

void ToolOptionDialogs::ShowDeformToolOptions() {
    tooloptions::frmOptionsDeformTool dialog(&window_, tabs_(), program::ApplicationSettings(),
                                             applyDeformRange_);
    win::RunModal(dialog);
}

void ToolOptionDialogs::ShowCloneOptions() {
    tooloptions::frmOptionsDuplicate dialog(&window_, tabs_(), program::ApplicationSettings());
    win::RunModal(dialog);
}

void ToolOptionDialogs::ShowBridgeToolOptions() {
    frmOptionsBridgeTool dialog(&window_, tabs_());
    win::RunModal(dialog);
}

void ToolOptionDialogs::ShowGhostOptions() {
    frmOptionsGhost dialog(&window_, tabs_());
    win::RunModal(dialog);
}

void ToolOptionDialogs::ConnectRightPresses(QWidget& editBand, QAction* bridge,
                                            QWidget& animationBand) {
    // Wraps a show method so that an error in it ends at the trap and doesn't pass up through Qt's
    // event handling. The result holds this object's pointer, so this object must outlive the
    // buttons.
    auto trapped = [this](void (ToolOptionDialogs::*show)()) {
        return [this, show] {
            util::TrappedEvent(window_.windowTitle().toStdString(),
                               [this, show] { (this->*show)(); });
        };
    };
    // A band without the button gives null here, and OnRightPress then installs nothing.
    OnRightPress(ToolButtonOf(&editBand, bridge),
                 trapped(&ToolOptionDialogs::ShowBridgeToolOptions));
    OnRightPress(ToolButtonOf(&animationBand, animationBand.findChild<QAction*>("cmdPlayGhost")),
                 trapped(&ToolOptionDialogs::ShowGhostOptions));
}

void ToolOptionDialogs::ShowOperationParameters(const std::string& operation) {
    tooloptions::OperationParameterSource source;
    source.operations = &scene::Layers().Operations();  // as the palette's
    // Selection and active object are passed as functions, so the dialog gets their state at the
    // moment it asks.
    source.selectionType = [this] { return int32_t(views_.ActiveSelection().SelectionType); };
    source.objectActive = [this] { return bool(views_.ActiveMeshBuilder()); };
    tooloptions::frmOptionsOperations dialog(&window_, std::move(source), operation);
    win::RunModal(dialog);
}

bool ToolOptionDialogs::EditPrimitive(scene::PrimitiveDialogValues& values) {
    // The panel column is asked for only on the first call; later calls keep the dialog built with
    // it.
    if (!primitives_) primitives_ = new tooloptions::frmOptionsPrimitives(&window_, tabs_());
    return tooloptions::EditPrimitive(*primitives_, values);
}

}  // namespace shell
