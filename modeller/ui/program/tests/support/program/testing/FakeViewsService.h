// The views a feature's test hands it: the active item, selection and snap
// settings are fields the test sets; the requests are counted.
#pragma once

#include <program/ViewsService.h>

namespace program::testing {

class FakeViewsService : public ViewsService {
public:
    std::vector<ZintraEditport::Editport*> views;
    com::Ref<ZintraSG::ZintraObject2> activeMesh;
    com::Ref<ZintraSG::ZintraGroup2> activeFrame;
    ZintraSG::ZGXSelection selection{};
    int32_t snapMode = 0;
    float snapInterval = 0.01f, snapIntervalVertex = 0.01f;
    int32_t renders = 0, displayModes = 0, snapApplied = 0, editTools = 0, releases = 0,
            selects = 0;
    std::string status;
    int32_t objectOperation = -1;
    // Set by a test whose feature makes textures.
    ZintraSG::ZintraSceneGraph* sceneGraph = nullptr;

    std::vector<ZintraEditport::Editport*> MainViews() override { return views; }
    void RenderViews(bool) override { ++renders; }
    void ApplyDisplayMode(scene::clsSceneDataBase*, bool) override { ++displayModes; }
    void ApplySnapToMode() override { ++snapApplied; }
    int32_t SnapToMode() override { return snapMode; }
    float SnapToInterval() override { return snapInterval; }
    float SnapToIntervalVertex() override { return snapIntervalVertex; }
    com::Ref<ZintraSG::ZintraObject2> ActiveMeshBuilder() override { return activeMesh; }
    com::Ref<ZintraSG::ZintraGroup2> ActiveFrame() override { return activeFrame; }
    const ZintraSG::ZGXSelection& ActiveSelection() override { return selection; }
    // Selecting makes the item active, as the views do.
    void SelectObject(const com::Ref<ZintraSG::ZintraGroup2>& frame,
                      const com::Ref<ZintraSG::ZintraObject2>& object) override {
        ++selects;
        activeFrame = frame, activeMesh = object;
    }
    void SelectEditTool() override { ++editTools; }
    void ReleaseSelection(bool, bool) override { ++releases; }
    void ShowStatusText(const std::string& text) override { status = text; }
    int32_t ObjectOperation() override { return objectOperation; }
    ZintraSG::ZintraSceneGraph& SceneGraph() override { return *sceneGraph; }
};

}  // namespace program::testing
