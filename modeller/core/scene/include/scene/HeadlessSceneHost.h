// The host of a scene database that no window shows (a document loaded to
// be written out, a database before the program hands it its own host): it
// does nothing and answers as an empty shell in the given mode would.
#pragma once

#include "scene/SceneHost.h"

namespace scene {

// What a scene database without a window is given: every member does
// nothing and answers as an empty shell in the given mode would.
class HeadlessSceneHost : public SceneHost,
                          public SceneUndo,
                          public SceneScripts,
                          public SceneMaterials,
                          public SceneViews {
public:
    explicit HeadlessSceneHost(int32_t mode = 0) { clock_.mode = mode; }
    SceneLinks Links() override {
        return {&clock_, &settings_, &shadowTarget_, this, this, this, this};
    }
    // The clock the scene reads; a host without a window sets it itself.
    SceneClock& Clock() { return clock_; }
    com::Ref<ZintraSG::ZintraObject2> ActiveMeshBuilder() override { return nullptr; }
    com::Ref<ZintraSG::ZintraGroup2> ActiveFrame() override { return nullptr; }
    void ReleaseSelection(bool /*clearSelection*/, bool /*disableCommands*/) override {}
    void RelaxSkeleton(int32_t /*skinMeshID*/) override {}
    void DeformSkin(int32_t /*skinMeshID*/) override {}
    void StopPlaying() override {}
    void ApplyAnimationAtTime() override {}
    void RenderViews() override {}
    const ZintraSG::ZGXSelection& ActiveSelection() override;
    void ClearGroupSelection() override {}
    void SelectObject(const com::Ref<ZintraSG::ZintraGroup2>& /*frame*/,
                      const com::Ref<ZintraSG::ZintraObject2>& /*object*/) override {}
    void CopyPasteItem(const com::Ref<ZintraSG::ZintraObject2>& /*object*/,
                       const com::Ref<ZintraSG::ZintraGroup2>& /*frame*/,
                       const com::Ref<ZintraSG::ZintraGroup2>& /*target*/, bool /*straightIn*/,
                       int32_t /*undoID*/) override {}
    void UpdateCameraPositions() override {}

private:
    SceneClock clock_;
    // Snapping off at the default intervals, bones shown, no shadows.
    SceneSettings settings_{0, 0.01f, 0.01f, true, false};
    ShadowTarget shadowTarget_;
};

}  // namespace scene
