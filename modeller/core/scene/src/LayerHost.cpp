#include "scene/LayerHost.h"

#include <com/Error.h>

namespace scene {

namespace {

LayerHost*& Installed() {
    static LayerHost* host = nullptr;
    return host;
}

}  // namespace

com::Ref<ZintraSG::ZintraObject2> EmptyLayerHost::ApplyObjectOperation(
    const com::Ref<ZintraSG::ZintraGroup2>&, const com::Ref<ZintraSG::ZintraObject2>&,
    const com::Ref<ZintraSG::ZintraGroup2>&, const com::Ref<ZintraSG::ZintraObject2>&, int32_t,
    float, bool) {
    com::Raise(com::err::ObjectErrorBase + 2, "modCSG", kBooleansNotAvailable);
}

LayerHost& Layers() {
    static EmptyLayerHost none;
    return Installed() ? *Installed() : none;
}

LayerHost* SetLayerHost(LayerHost* host) {
    return std::exchange(Installed(), host);
}

}  // namespace scene

#include "scene/LayerStore.h"
#include "scene/clsSceneDataBase.h"

namespace scene::modDataBase {

RunContext SceneRunContext(clsSceneDataBase& scene, scene::HierarchyTree* tree,
                           const com::Ref<Group>& group) {
    return SceneRunContext(scene, tree, group, scene.SceneCameraGroup());
}

RunContext SceneRunContext(clsSceneDataBase& scene, scene::HierarchyTree* tree,
                           const com::Ref<Group>& group, const com::Ref<Group>& camera) {
    scene::SceneHost& host = scene.Host();
    return {
        tree, group, camera, host.SnapToMode(), host.SnapToInterval(), host.SnapToIntervalVertex()};
}

}  // namespace scene::modDataBase
