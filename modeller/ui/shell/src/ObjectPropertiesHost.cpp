/*
 * Forwards each dialog request to the object that owns the answer: the view state, the views
 * window, the document session, the view events or the program-wide scene layers. Nothing is
 * cached, so an answer reflects the program at the moment of the call. The methods that need the
 * scene database fetch it from the window each time and cope with there being none. The four
 * collaborators are held by reference and must outlive the host.
 */
#include "ObjectPropertiesHost.h"

#include <documents/DocumentSession.h>
#include <documents/modMainDocument.h>
#include <editviews/ViewEvents.h>
#include <editviews/ViewsState.h>
#include <editviews/ViewsWindow.h>
#include <scene/LayerHost.h>
#include <scene/OperationQueries.h>
#include <scene/SceneObjects.h>
#include <scene/clsSceneDataBase.h>
#include <scene/modOperationApply.h>
#include <util/modGenerallyUseful.h>

namespace shell {

com::Ref<ZintraSG::ZintraObject2> ObjectPropertiesHost::ActiveMeshBuilder() {
    return views_.ActiveMeshBuilder();
}

com::Ref<ZintraSG::ZintraGroup2> ObjectPropertiesHost::ActiveFrame() {
    return views_.ActiveFrame();
}

// Null while no scene is open, so callers test the result before walking the tree.
com::Ref<ZintraSG::ZintraGroup2> ObjectPropertiesHost::SceneRoot() {
    scene::clsSceneDataBase* scene = window_.Scene();
    return scene ? scene->rmfScene() : nullptr;
}

ZintraSG::ZintraSceneGraph& ObjectPropertiesHost::SceneGraph() {
    return window_.SceneGraph();
}

std::vector<com::Ref<ZintraSG::ZintraTexture2>> ObjectPropertiesHost::SceneTextures() {
    std::vector<com::Ref<ZintraSG::ZintraTexture2>> textures;
    documents_.GetSceneTextures(textures);
    return textures;
}

int32_t ObjectPropertiesHost::KeyFramesPerSecond() {
    return documents::modMain::SceneProperties().AnimationKeyFramesPerSecond;
}

int32_t ObjectPropertiesHost::ProgramMode() {
    return window_.ProgramMode();
}

int32_t ObjectPropertiesHost::AlternateSelectionMode() {
    return events_.lngAlternateSelectionMode;
}

// The group's app data is the key under which the scene looks up the frame's meshes and bones.
// Without a scene the target stays as it was; with one, the group must not be null.
void ObjectPropertiesHost::AppendGroupGeometry(const com::Ref<ZintraSG::ZintraGroup2>& group,
                                               ZintraSG::ZintraObject2& target) {
    scene::clsSceneDataBase* scene = window_.Scene();
    if (!scene) return;
    meshedit::modGenerallyUseful::AppendFrameMeshes(*scene, group->GetAppData(), target);
    meshedit::modGenerallyUseful::AppendFrameBones(*scene, group->GetAppData(), target);
}

void ObjectPropertiesHost::SaveLightRecord(const com::Ref<ZintraSG::ZintraLight2>& light) {
    scene::clsSceneDataBase* scene = window_.Scene();
    if (!scene) return;
    // Light records are keyed by the app data written as decimal text: 12 is looked up as "12".
    const auto record = scene->colLights().Item(std::to_string(light->GetAppData()));
    if (!record) return;
    // The stored shadow status is handed back unchanged, so saving the light does not alter it.
    scene->SaveDBLight(light, record->lngShadowStatus, false);
}

std::vector<ZintraSG::ZGXParameter> ObjectPropertiesHost::OperationParameters(
    const std::string& name) {
    std::vector<ZintraSG::ZGXParameter> parameters;
    // The call demands a place for the version; the dialog has no use for it, so it is dropped.
    int32_t version = 0;
    scene::modDataBase::GetOperationParameters(name, 0, parameters, version,
                                               scene::Layers().Operations());
    return parameters;
}

// The first character of a palette tag is a prefix and not part of the name: "xBend" matches
// "Bend". Empty tags are passed over first, because substr(1) throws on an empty string.
bool ObjectPropertiesHost::PaletteHasOperation(const std::string& name) {
    for (const std::string& tag : scene::Layers().PaletteTags())
        if (!tag.empty() && tag.substr(1) == name) return true;
    return false;
}

void ObjectPropertiesHost::RunPanelOperation(const std::string& name) {
    modOperationApply::RunPanelOperation(name);
}

}  // namespace shell
