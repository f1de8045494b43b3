// The tool option dialogs' service, and the right presses and hooks that
// open them.
#include "shell/frmMain.h"

#include "ToolOptionDialogs.h"
#include "shell/DisplayToolbar.h"

#include <modes/Modes.h>

void frmMain::ConnectToolOptions() {
    toolOptions_ = std::make_unique<shell::ToolOptionDialogs>(
        *this, [this] { return Panel("Tabs"); }, *views_, [this] { display_->ApplyDeformToolRange(); });
    Modes().showDeformToolOptions = [this] { toolOptions_->ShowDeformToolOptions(); };
    interactive_.ShowCloneOptions = [this] { toolOptions_->ShowCloneOptions(); };
}
