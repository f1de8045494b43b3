#include "scene/LayerHost.h"

#include "scene/HeadlessLayers.h"

#include <com/Error.h>

namespace scene {

namespace {

LayerHost*& Installed() {
    static LayerHost* host = nullptr;
    return host;
}

}  // namespace

LayerHost& Layers() {
    static HeadlessLayers none;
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
    const scene::SceneSettings& settings = scene.Settings();
    return {tree,
            group,
            camera,
            settings.SnapToMode,
            settings.SnapToInterval,
            settings.SnapToIntervalVertex};
}

}  // namespace scene::modDataBase
