// The component commands of the edit band: Reset Frame Orientation and the
// skin frame (Attach Skin, the bones toggle, Relax). All start disabled.
#include "zmodes/ModeHooks.h"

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
    // A click reaches its handler; a value set from code does not.
    connect(cmdResetFrameOrientation, &QAction::triggered, this,
            [this] { cmdResetFrameOrientation_Click(); });
    connect(chkSkin, &QAction::triggered, this, [this] { chkSkin_Click(); });
    connect(chkToggleSkeletal, &QAction::triggered, this, [this] { chkToggleSkeletal_Click(); });
    connect(cmdRelax, &QAction::triggered, this, [this] { cmdRelax_Click(); });
}

void frmMain::DeformSkin(int32_t meshID) {
    if (Scene()) Hooks().DeformSkin(*Scene(), meshID);
}
