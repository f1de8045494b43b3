// The component commands of the edit band: Reset Frame Orientation and the
// skin frame (Attach Skin, the bones toggle, Relax). All start disabled.
#include "zshell/frmMain.h"

#include <QToolBar>

void frmMain::BuildComponentCommands(QToolBar* band) {
    cmdResetFrameOrientation = band->addAction("Reset");
    cmdResetFrameOrientation->setToolTip("Reset Frame Orientation");
    chkSkin = band->addAction("Skin");
    chkSkin->setToolTip("Attach Skin");
    chkSkin->setCheckable(true);
    chkToggleSkeletal = band->addAction("Bones");
    chkToggleSkeletal->setToolTip("Enable/disable bones for skin");
    chkToggleSkeletal->setCheckable(true);
    cmdRelax = band->addAction("Relax");
    cmdRelax->setToolTip("Relax Skeletal Object");
    for (QAction* c : {cmdResetFrameOrientation, chkSkin, chkToggleSkeletal, cmdRelax})
        c->setEnabled(false);
}
