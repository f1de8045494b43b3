#include "zmodes/ItemKinds.h"

#include "zshell/frmMain.h"
#include "zshell/modMain.h"

#include <ZintraEditport/Editport.h>
#include <com/Error.h>
#include <zscene/clsSceneDataBase.h>
#include <zutil/ErrorTrap.h>

#include <algorithm>
#include <string>

namespace modMain {
namespace {

constexpr int32_t kObjectVariableNotSet = 91;

zscene::clsSceneDataBase* OpenScene() {
    frmMain* window = MainWindow();
    return window ? window->Scene() : nullptr;
}

// The object's sub type from its record; a missing record or scene raises.
int32_t SubTypeOf(zscene::clsSceneDataBase* scene, int32_t appData) {
    if (!scene) com::Raise(kObjectVariableNotSet, kSource, "No scene database is open.");
    return scene->colMeshBuilders().Item(std::to_string(appData))->udtSubType();
}

int32_t Kind(zscene::clsSceneDataBase* scene, const com::Ref<ZintraSG::ZintraObject2>& mesh,
             bool category) {
    return zutil::Trapped(kSource, [&]() -> int32_t {
        if (!mesh) return 0;
        const int32_t appData = mesh->GetAppData();
        const int32_t kind = appData % 100;
        if (category && kind / 10 * 10 == 60) return 60;
        if (kind != 11) return kind;
        switch (SubTypeOf(scene, appData)) {
            case 1:
                return 17;
            case 3:
                return 18;
            default:
                return 11;
        }
    });
}

frmMain& Window() {
    frmMain* window = MainWindow();
    if (!window) com::Raise(kObjectVariableNotSet, kSource, "The main window is not loaded.");
    return *window;
}

com::Ref<ZintraSG::ZintraObject2> ActiveObject(frmMain& window) {
    com::Ref<ZintraSG::ZintraObject2> mesh = window.ActiveMeshBuilder();
    if (!mesh) com::Raise(kObjectVariableNotSet, kSource, "No object is active.");
    return mesh;
}

}  // namespace

int32_t GetItemType(zscene::clsSceneDataBase* scene,
                    const com::Ref<ZintraSG::ZintraObject2>& mesh) {
    return Kind(scene, mesh, false);
}

int32_t GetItemCategory(zscene::clsSceneDataBase* scene,
                        const com::Ref<ZintraSG::ZintraObject2>& mesh) {
    return Kind(scene, mesh, true);
}

int32_t GetItemType(const com::Ref<ZintraSG::ZintraObject2>& mesh) {
    return mesh ? GetItemType(OpenScene(), mesh) : 0;
}

int32_t GetItemCategory(const com::Ref<ZintraSG::ZintraObject2>& mesh) {
    return mesh ? GetItemCategory(OpenScene(), mesh) : 0;
}

void HideActiveObject() {
    zutil::Trapped(kSource, [] {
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
    zutil::Trapped(kSource, [] { ActiveObject(Window())->Enable(3); });
}

}  // namespace modMain
