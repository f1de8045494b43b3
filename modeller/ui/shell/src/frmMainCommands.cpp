// The main window's commands beyond its bands and layout: the compatibility
// button, the display toolbar's drop-downs and hooks, View Selection, Tools
// > Options and the Help menu's pages.
#include "zshell/frmMain.h"
#include "zshell/modMain.h"
#include "zshell/modValidateSystem.h"

#include <zutil/ErrorTrap.h>

void frmMain::ConnectCommands() {
    QAction* compatibility = Button("tbCompatibility", "Compatibility");
    connect(compatibility, &QAction::triggered, this, [this, compatibility] {
        // The button stays pressed: the level of this run does not change.
        compatibility->setChecked(modMain::lngCompatibilityMode != 0);
        zutil::TrappedEvent(windowTitle().toStdString(),
                            [] { modValidateSystem::RequestRevalidation(); });
    });
}
