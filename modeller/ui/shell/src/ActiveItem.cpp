/*
 * Answers item questions for the open scene and hides or shows the active object through the main
 * window's services. The two lookups pass on whatever scene is open, which may be null, while the
 * two view calls need the services installed.
 */
#include "shell/ActiveItem.h"

#include "shell/ModuleServices.h"
#include "shell/frmMain.h"
#include "shell/modMain.h"

#include <com/Error.h>
#include <editviews/ViewsState.h>
#include <scene/clsSceneDataBase.h>
#include <util/ErrorTrap.h>

#include <string>

namespace modMain {
namespace {

constexpr int32_t kObjectVariableNotSet = 91;

scene::clsSceneDataBase* OpenScene() {
    frmMain* window = MainWindow();
    return window ? window->Scene() : nullptr;
}

editviews::ViewsState& Views() {
    // Without installed services this raises error 91 instead of returning; HideActiveObject and
    // ShowActiveObject call it inside util::Trapped, so that error takes the module's usual path.
    shell::ModuleServices* services = Services();
    if (!services)
        com::Raise(kObjectVariableNotSet, program::modMain::kSource,
                   "The main window is not loaded.");
    return services->views;
}

}  // namespace

int32_t GetItemType(const com::Ref<ZintraSG::ZintraObject2>& mesh) {
    // An empty mesh gives 0 without asking the scene.
    return mesh ? scene::modMain::GetItemType(OpenScene(), mesh) : 0;
}

int32_t GetItemCategory(const com::Ref<ZintraSG::ZintraObject2>& mesh) {
    return mesh ? scene::modMain::GetItemCategory(OpenScene(), mesh) : 0;
}

void HideActiveObject() {
    util::Trapped(program::modMain::kSource, [] { Views().HideActiveObject(); });
}

void ShowActiveObject() {
    util::Trapped(program::modMain::kSource, [] { Views().ShowActiveObject(); });
}

}  // namespace modMain
