// What the object model asks of the main window: the open scene, the tree,
// the texture search, the grid settings, the scene-graph root, and the
// wrapper an object script receives.
#include "shell/frmMain.h"

#include <Zintra6/ZintraObject.h>
#include <documents/modMainDocument.h>
#include <program/ApplicationSettings.h>
#include <program/ProgramState.h>

std::string frmMain::FindTextureFile(const std::string& name) {
    return modMain::FindTextureFile(name);
}

Zintra6::GridDetails frmMain::Grid() {
    const auto& s = program::ApplicationSettings();
    return {s.GridOriginX, s.GridOriginY, s.GridOriginZ, s.GridSize, s.GridInterval};
}

ZintraSG::ZintraSceneGraph& frmMain::SceneGraph() {
    return *modMain::csSceneGraph();
}

com::Ref<com::Object> frmMain::ObjectWrapper(const com::Ref<ZintraSG::ZintraObject2>& mesh) {
    auto object = com::New<Zintra6::ZintraObject>();
    object->SetInternalObject(mesh);
    return object;
}
