// The window's role adapters, and the views' state and branch commands they hold.
#include "ShellServices.h"
#include "shell/ModuleServices.h"
#include "shell/ProgramSceneHost.h"
#include "shell/frmMain.h"

#include <documents/UndoCommands.h>

std::shared_ptr<shell::WindowServices> frmMain::MakeServices(frmMain& window) {
    frmMain& w = window;
    return std::make_shared<shell::WindowServices>(
        w.commands_, *w.clock_, w.Documents(),
        modes::HierarchyCommands::Ports{
            [&w] { return w.HierarchyTree(); },
            [&w](const std::string& key) { return w.Button("tbMiscellaneous", key); },
            [&w](int32_t action, const ZintraEditport::ObjectRef& mesh,
                 const ZintraEditport::GroupRef& group, int32_t undoID, int32_t copyMode) {
                w.documentCommands_->Undo().PushUndoEntry(action, mesh, group, undoID, copyMode,
                                                          true);
            },
            [&w](scene::clsSceneDataBase& scene, int32_t frameCode, int32_t undoID, int32_t kind) {
                w.sceneHost_->StackMeshBuilders(scene, frameCode, undoID, kind);
            }});
}

editviews::ViewsState& frmMain::ViewState() const {
    return services_->views;
}

modes::HierarchyCommands& frmMain::Hierarchy() const {
    return services_->hierarchy;
}

void frmMain::SetstrCurrentEditTool(const std::string& tool) {
    module_->modes.currentEditTool = tool;
}
