// The component commands of the edit band: Reset Frame Orientation, the
// skin frame (Attach Skin, the bones toggle, Relax) and Object Clone, taken
// from the band by name. All start disabled.
#include "modes/ModeHooks.h"

#include "shell/frmMain.h"

#include <com/Error.h>

#include <QToolBar>

void frmMain::BuildComponentCommands(QToolBar* band) {
    auto named = [band](const char* name) {
        for (QAction* a : band->actions())
            if (a->objectName() == name) return a;
        com::Raise(5, "frmMain", std::string("The edit band has no ") + name + ".");
        return static_cast<QAction*>(nullptr);
    };
    cmdResetFrameOrientation = named("cmdResetFrameOrientation");
    chkSkin = named("chkSkin");
    chkToggleSkeletal = named("chkToggleSkeletal");
    cmdRelax = named("cmdRelax");
    cmdDuplicate = named("cmdDuplicate");
    for (QAction* c :
         {cmdResetFrameOrientation, chkSkin, chkToggleSkeletal, cmdRelax, cmdDuplicate})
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
