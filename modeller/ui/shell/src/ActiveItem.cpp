#include "shell/ActiveItem.h"

#include "shell/frmMain.h"
#include "shell/modMain.h"

#include <ZintraEditport/Editport.h>
#include <com/Error.h>
#include <scene/clsSceneDataBase.h>
#include <util/ErrorTrap.h>

#include <algorithm>
#include <string>

namespace modMain {
namespace {

constexpr int32_t kObjectVariableNotSet = 91;

scene::clsSceneDataBase* OpenScene() {
    frmMain* window = MainWindow();
    return window ? window->Scene() : nullptr;
}

frmMain& Window() {
    frmMain* window = MainWindow();
    if (!window)
        com::Raise(kObjectVariableNotSet, program::modMain::kSource,
                   "The main window is not loaded.");
    return *window;
}

com::Ref<ZintraSG::ZintraObject2> ActiveObject(frmMain& window) {
    com::Ref<ZintraSG::ZintraObject2> mesh = window.ActiveMeshBuilder();
    if (!mesh) com::Raise(kObjectVariableNotSet, program::modMain::kSource, "No object is active.");
    return mesh;
}

}  // namespace

int32_t GetItemType(const com::Ref<ZintraSG::ZintraObject2>& mesh) {
    return mesh ? scene::modMain::GetItemType(OpenScene(), mesh) : 0;
}

int32_t GetItemCategory(const com::Ref<ZintraSG::ZintraObject2>& mesh) {
    return mesh ? scene::modMain::GetItemCategory(OpenScene(), mesh) : 0;
}

void HideActiveObject() {
    util::Trapped(program::modMain::kSource, [] {
        frmMain& window = Window();
        com::Ref<ZintraSG::ZintraObject2> mesh = ActiveObject(window);
        if (mesh->GetPointCount() != 0 && !window.plexeView.empty()) {
            auto* view = window.plexeView[std::clamp<size_t>(
                size_t(std::max<int16_t>(window.intActiveView(), 0)), 0,
                window.plexeView.size() - 1)];
            view->ReleaseActiveHighlight();
            view->ReleaseDynamicHighlight();
        }
        mesh->Enable(0);
    });
}

void ShowActiveObject() {
    util::Trapped(program::modMain::kSource, [] { ActiveObject(Window())->Enable(3); });
}

}  // namespace modMain
