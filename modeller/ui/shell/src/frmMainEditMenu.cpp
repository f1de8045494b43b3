// The Edit menu's item commands and Object Clone over the window's
// services, and the key-frame drop choice popup.
#include "WindowInternals.h"
#include "shell/frmMain.h"
#include "shell/modMain.h"

#include <documents/EditCommands.h>
#include <documents/UndoCommands.h>
#include <modes/HierarchyCommands.h>
#include "shell/ActiveItem.h"

void frmMain::ConnectEditCommands() {
    editCommands_ = std::make_shared<documents::EditCommands>(
        *this, *views_, clipboard_, Undo(),
        documents::EditCommands::Items{mnuEditCut, mnuEditCopy, mnuEditPaste, mnuEditDelete,
                                       cmdDuplicate},
        documents::EditCommands::Ports{
            [this] { return strCurrentEditTool; }, [this] { ClearAnimateBox(); },
            [this](scene::clsSceneDataBase& scene, const GroupRef& group, int32_t walkMode) {
                hierarchy_->DeleteHierarchyComponents(scene, group, walkMode);
            },
            [](const ObjectRef& mesh) { return modMain::GetItemType(mesh); },
            [this](bool enabled) { EnableComponentCommands(enabled); },
            [this](const std::string& key) { return Button("tbFileEdit", key); },
            [this] {
                if (interactive_.ShowCloneOptions) interactive_.ShowCloneOptions();
            }});
    dropChoice_ = std::make_unique<timeline::DropChoiceMenu>(this);
}
