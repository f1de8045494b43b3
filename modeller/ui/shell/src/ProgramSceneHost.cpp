#include "shell/ProgramSceneHost.h"
#include "shell/PanelColumn.h"

#include <Zintra6/ZintraGroup.h>
#include <Zintra6/ZintraLight.h>
#include <Zintra6/ZintraObject.h>
#include <animation/Clock.h>
#include <clipboard/modClipboard.h>
#include <documents/modMainDocument.h>
#include <editviews/ViewsState.h>
#include <editviews/frmViewMulti.h>
#include <program/ApplicationSettings.h>
#include <scripting/frmScript.h>

#include <string_view>
#include <utility>

namespace shell {

ProgramSceneHost::ProgramSceneHost(QWidget& window, const scene::SceneClock& sceneClock,
                                   editviews::ViewsState& views, animation::Clock& clock,
                                   PanelColumn& panels, Window calls)
    : window_(window),
      sceneClock_(sceneClock),
      views_(views),
      clock_(clock),
      panels_(panels),
      calls_(std::move(calls)) {}

scene::SceneLinks ProgramSceneHost::Links() {
    return {&sceneClock_,
            &program::ApplicationSettings(),
            &documents::modMain::SceneProperties(),
            this,
            this,
            this,
            this};
}

ProgramSceneHost::ObjectRef ProgramSceneHost::ActiveMeshBuilder() {
    return views_.ActiveMeshBuilder();
}

ProgramSceneHost::GroupRef ProgramSceneHost::ActiveFrame() {
    return views_.ActiveFrame();
}

void ProgramSceneHost::ReleaseSelection(bool clearSelection, bool disableCommands) {
    views_.ReleaseSelection(clearSelection, disableCommands);
}

void ProgramSceneHost::RelaxSkeleton(int32_t skinMeshID) {
    calls_.relaxSkeleton(skinMeshID);
}

void ProgramSceneHost::DeformSkin(int32_t skinMeshID) {
    calls_.deformSkin(skinMeshID);
}

void ProgramSceneHost::StopPlaying() {
    clock_.StopPlaying();
}

void ProgramSceneHost::ApplyAnimationAtTime() {
    calls_.applyAnimationAtTime();
}

const ZintraSG::ZGXSelection& ProgramSceneHost::ActiveSelection() {
    return views_.ActiveSelection();
}

void ProgramSceneHost::CopyPasteItem(const ObjectRef& object, const GroupRef& frame,
                                     const GroupRef& target, bool straightIn, int32_t undoID) {
    modClipboard::CopyPasteItem(calls_.clipboard(), object, frame, target, straightIn, undoID);
}

bool ProgramSceneHost::IsTextureInUndoData(int32_t textureID) {
    return calls_.isTextureInUndoData(textureID);
}

void ProgramSceneHost::PushUndoEntry(int32_t action, const ObjectRef& mesh, const GroupRef& frame,
                                     int32_t undoID, int32_t count, bool noLayer) {
    calls_.pushUndoEntry(action, mesh, frame, undoID, count, noLayer);
}

void ProgramSceneHost::StackMeshBuilders(scene::clsSceneDataBase& scene, int32_t frameCode,
                                         int32_t undoID, int32_t kind) {
    calls_.viewMulti()->StackMeshBuilders(scene, frameCode, undoID, kind);
}

void ProgramSceneHost::StackSkeletal(scene::clsSceneDataBase& scene, int32_t frameCode,
                                     int32_t undoID, int32_t kind) {
    calls_.viewMulti()->StackSkeletal(scene, frameCode, undoID, kind);
}

std::optional<std::string> ProgramSceneHost::EditScript(const std::string& title,
                                                        const std::string& text, int32_t line,
                                                        int32_t column) {
    // The scene's callers pass the whole caption; the editor adds "Script - "
    // itself.
    constexpr std::string_view kCaption = "Script - ";
    const std::string name = title.rfind(kCaption, 0) == 0 ? title.substr(kCaption.size()) : title;
    return scripting::EditScript(&window_, name, text, line, column);
}

com::Ref<com::Object> ProgramSceneHost::ObjectWrapper(const ObjectRef& mesh) {
    return Zintra6::WrapObject(mesh);
}

com::Ref<com::Object> ProgramSceneHost::GroupWrapper(const GroupRef& frame) {
    return Zintra6::WrapGroup(frame);
}

com::Ref<com::Object> ProgramSceneHost::LightWrapper(
    const com::Ref<ZintraSG::ZintraLight2>& light) {
    return Zintra6::WrapLight(light);
}

com::Ref<com::Object> ProgramSceneHost::CameraWrapper() {
    return com::New<Zintra6::ZintraCamera>();
}

com::Ref<ZintraSG::ZintraWrap2> ProgramSceneHost::ApplyMeshMaterialSelection(
    const ObjectRef& mesh, const GroupRef& group, const GroupRef& cameraGroup,
    int32_t selectionType, const std::vector<int32_t>& faces, bool optimizePoints) {
    return panels_.ApplyMeshMaterialSelection(mesh, group, cameraGroup, selectionType, faces,
                                              optimizePoints);
}

scene::MaterialLayerData ProgramSceneHost::EncodeMaterial(const ZintraSG::ZGXVector& wrapDirection,
                                                          const ZintraSG::ZGXVector& wrapUp) {
    return panels_.EncodeMaterial(wrapDirection, wrapUp);
}

int32_t ProgramSceneHost::MaterialWrapType() {
    return panels_.MaterialWrapType();
}

void ProgramSceneHost::ClearGroupSelection() {
    calls_.clearGroupSelection();
}

void ProgramSceneHost::SelectObject(const GroupRef& frame, const ObjectRef& object) {
    views_.SelectObject(frame, object);
}

void ProgramSceneHost::UpdateCameraPositions() {
    calls_.viewMulti()->UpdateCameraPositions(-1, true);
}

void ProgramSceneHost::RenderViews() {
    views_.RenderViews(true);
}

}  // namespace shell
