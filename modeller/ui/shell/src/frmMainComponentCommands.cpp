// The component commands' service, built over the edit band's second bar,
// and the skin answers the scene asks of the window.
#include "shell/ComponentCommands.h"

#include "WindowInternals.h"
#include "modes/ModeHooks.h"
#include "shell/SceneAtTime.h"
#include "shell/frmMain.h"

#include <animation/Clock.h>

#include <QAction>
#include <QToolBar>

void frmMain::BuildComponentCommands(QToolBar* band) {
    components_ = std::make_unique<shell::ComponentCommands>(
        *this, *band, *views_, documents_, lngMode,
        shell::ComponentCommands::Window{
            [this] { return strCurrentEditTool; },
            [this]() -> const std::vector<QAction*>& { return optBoolean; },
            [this] { return cmdReset; }, [this]() -> modes::ModeHooks& { return Hooks(); },
            [this] { return clock_->Mode(); }, [this] { ClearUndoStacks(); },
            [this] { return HierarchyTree(); },
            [this](scene::clsSceneDataBase& scene, scene::clsMeshBuilder& object) {
                shell::ReapplyObjectLayers(*this, scene, object);
            },
            [this] { return startup_.compatibilityMode; }, [this] { UseSoftwareDevice(); },
            [this] { RestoreViewDevices(); },
            [this]() -> ZintraSG::ZintraSceneGraph& { return SceneGraph(); }});
    cmdDuplicate = components_->Duplicate();
    // A click reaches its handler; a value set from code does not.
    connect(components_->ResetFrameOrientation(), &QAction::triggered, this,
            [this] { cmdResetFrameOrientation_Click(); });
}

void frmMain::SetOperationPalette(modes::OperationPalette* palette,
                                  const scene::OperationPluginLoader* plugins) {
    components_->SetOperationPalette(palette, plugins);
}

void frmMain::RelaxSkeleton(int32_t meshID) {
    components_->RelaxSkeleton(meshID);
}

void frmMain::DeformSkin(int32_t meshID) {
    if (Scene()) Hooks().DeformSkin(*Scene(), meshID);
}
