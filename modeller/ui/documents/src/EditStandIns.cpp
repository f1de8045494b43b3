// Stand-ins for the modes code's members until it is merged.
#include "zshell/frmMain.h"

void frmMain::EnableComponentCommands(bool enabled) {
    if (cmdDuplicate) cmdDuplicate->setEnabled(enabled);
}
