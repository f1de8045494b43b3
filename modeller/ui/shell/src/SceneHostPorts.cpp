#include "SceneHostPorts.h"

#include <documents/UndoCommands.h>
#include <documents/modMainDocument.h>
#include <program/ApplicationSettings.h>
#include <shell/frmMain.h>

scene::SceneLinks frmMain::Links() {
    if (!scenePorts_) scenePorts_ = std::make_shared<SceneHostPorts>(*this);
    SceneHostPorts* ports = scenePorts_.get();
    return {&sceneClock,
            &program::ApplicationSettings(),
            &documents::modMain::SceneProperties(),
            ports,
            ports,
            ports};
}

bool SceneHostPorts::IsTextureInUndoData(int32_t textureID) {
    return w_.documentCommands_->Undo().IsTextureInUndoData(textureID);
}

void SceneHostPorts::PushUndoEntry(int32_t action, const com::Ref<ZintraSG::ZintraObject2>& mesh,
                                   const com::Ref<ZintraSG::ZintraGroup2>& frame, int32_t undoID,
                                   int32_t count, bool noLayer) {
    w_.documentCommands_->Undo().PushUndoEntry(action, mesh, frame, undoID, count, noLayer);
}

void SceneHostPorts::StackMeshBuilders(scene::clsSceneDataBase& scene, int32_t frameCode,
                                       int32_t undoID, int32_t kind) {
    w_.StackMeshBuilders(scene, frameCode, undoID, kind);
}

void SceneHostPorts::StackSkeletal(scene::clsSceneDataBase& scene, int32_t frameCode,
                                   int32_t undoID, int32_t kind) {
    w_.StackSkeletal(scene, frameCode, undoID, kind);
}

std::optional<std::string> SceneHostPorts::EditScript(const std::string& title,
                                                      const std::string& text, int32_t line,
                                                      int32_t column) {
    return w_.EditScript(title, text, line, column);
}

com::Ref<com::Object> SceneHostPorts::ObjectWrapper(const com::Ref<ZintraSG::ZintraObject2>& mesh) {
    return w_.ObjectWrapper(mesh);
}

com::Ref<com::Object> SceneHostPorts::GroupWrapper(const com::Ref<ZintraSG::ZintraGroup2>& frame) {
    return w_.GroupWrapper(frame);
}

com::Ref<com::Object> SceneHostPorts::LightWrapper(const com::Ref<ZintraSG::ZintraLight2>& light) {
    return w_.LightWrapper(light);
}

com::Ref<com::Object> SceneHostPorts::CameraWrapper() {
    return w_.CameraWrapper();
}

com::Ref<ZintraSG::ZintraWrap2> SceneHostPorts::ApplyMeshMaterialSelection(
    const com::Ref<ZintraSG::ZintraObject2>& mesh, const com::Ref<ZintraSG::ZintraGroup2>& group,
    const com::Ref<ZintraSG::ZintraGroup2>& cameraGroup, int32_t selectionType,
    const std::vector<int32_t>& faces, bool optimizePoints) {
    return w_.ApplyMeshMaterialSelection(mesh, group, cameraGroup, selectionType, faces,
                                         optimizePoints);
}

scene::MaterialLayerData SceneHostPorts::EncodeMaterial(const ZintraSG::ZGXVector& wrapDirection,
                                                        const ZintraSG::ZGXVector& wrapUp) {
    return w_.EncodeMaterial(wrapDirection, wrapUp);
}

int32_t SceneHostPorts::MaterialWrapType() {
    return w_.MaterialWrapType();
}
