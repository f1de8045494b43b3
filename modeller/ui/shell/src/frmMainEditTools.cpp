// The edit settings the window keeps, and the edit tools' procedures, which
// their service answers for the main window.
#include "WindowInternals.h"
#include "shell/EditTools.h"
#include "shell/frmMain.h"
#include "shell/modMain.h"

#include <com/Error.h>
#include <modes/Modes.h>
#include <program/ProgramState.h>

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
