// The document session, views and animation clock of a feature under test,
// answered from the scene host the test hands its scene: the mode, time,
// slider, snap intervals, active item and selection, undo entries and
// stopping come from (or go to) that host, so the scene's own questions and
// the feature's get one answer. What a scene host has no member for is kept
// and counted here; a changed mark also goes to `marked`, where a test
// counts it with the scene's own.
#pragma once

#include <ZintraSG/ZintraSceneGraph.h>
#include <program/AnimationClock.h>
#include <program/OpenDocument.h>
#include <program/ViewsService.h>
#include <scene/SceneHost.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace program::testing {

class SceneHostServices : public OpenDocument, public ViewsService, public AnimationClock {
public:
    explicit SceneHostServices(scene::SceneHost& host) : host_(&host) {}
    // A test that hands its scene another host hands it here too.
    void SetHost(scene::SceneHost& host) { host_ = &host; }

    scene::clsSceneDataBase* scene = nullptr;
    scene::HierarchyTree* tree = nullptr;
    std::string fileName, sceneName;
    bool changed = false, running = false, recording = false;
    std::function<void()> marked;
    // The pressed object-operation button (0 union ... 7 group); -1 none.
    int32_t operation = -1;
    int32_t undoClears = 0, propertiesSaved = 0, renders = 0, displayModes = 0, editTools = 0,
            releases = 0, modeSets = 0, sliderShows = 0;
    // The translucency flag of every render, in order.
    std::vector<bool> translucency;
    std::vector<std::string> statusTexts, shownTimes;
    std::vector<int32_t> sliderValues;

    // ---- OpenDocument ----
    scene::clsSceneDataBase* Scene() const override { return scene; }
    scene::HierarchyTree* HierarchyTree() const override { return tree; }
    const std::string& FileName() const override { return fileName; }
    const std::string& SceneName() const override { return sceneName; }
    bool Changed() const override { return changed; }
    void SetChanged(bool value) override {
        changed = value;
        if (value && marked) marked();
    }
    void SaveSceneProperties() override { ++propertiesSaved; }
    void ClearUndoStacks() override { ++undoClears; }
    void PushUndoEntry(int32_t action, const com::Ref<ZintraSG::ZintraObject2>& mesh,
                       const com::Ref<ZintraSG::ZintraGroup2>& frame, int32_t undoID,
                       int32_t copyMode, bool noLayer) override {
        host_->Links().undo->PushUndoEntry(action, mesh, frame, undoID, copyMode, noLayer);
    }

    // ---- ViewsService ----
    std::vector<ZintraEditport::Editport*> MainViews() override { return {}; }
    void RenderViews(bool correctTranslucency) override {
        ++renders;
        translucency.push_back(correctTranslucency);
    }
    void ApplyDisplayMode(scene::clsSceneDataBase*, bool) override { ++displayModes; }
    void ApplySnapToMode() override {}
    int32_t SnapToMode() override { return host_->Links().settings->SnapToMode; }
    float SnapToInterval() override { return host_->Links().settings->SnapToInterval; }
    float SnapToIntervalVertex() override { return host_->Links().settings->SnapToIntervalVertex; }
    com::Ref<ZintraSG::ZintraObject2> ActiveMeshBuilder() override {
        return host_->ActiveMeshBuilder();
    }
    com::Ref<ZintraSG::ZintraGroup2> ActiveFrame() override { return host_->ActiveFrame(); }
    const ZintraSG::ZGXSelection& ActiveSelection() override { return host_->ActiveSelection(); }
    void SelectObject(const com::Ref<ZintraSG::ZintraGroup2>& frame,
                      const com::Ref<ZintraSG::ZintraObject2>& object) override {
        host_->Links().views->SelectObject(frame, object);
    }
    void SelectEditTool() override { ++editTools; }
    int32_t ObjectOperation() override { return operation; }
    void ReleaseSelection(bool clearSelection, bool disableCommands) override {
        host_->ReleaseSelection(clearSelection, disableCommands);
    }
    void ShowStatusText(const std::string& text) override { statusTexts.push_back(text); }
    ZintraSG::ZintraSceneGraph& SceneGraph() override { return *sceneGraph; }
    com::Ref<ZintraSG::ZintraSceneGraph> sceneGraph = com::New<ZintraSG::ZintraSceneGraph>();

    // ---- AnimationClock ----
    int32_t Mode() override { return host_->Links().clock->mode; }
    void SetMode(int32_t) override { ++modeSets; }
    int32_t CurrentMode() override { return host_->Links().clock->mode; }
    float Time() const override { return host_->Links().clock->time; }
    void SetTime(float) override {}
    bool Running() const override { return running; }
    void SetRunning(bool on) override { running = on; }
    bool Recording() const override { return recording; }
    void SetRecording(bool on) override { recording = on; }
    void StopPlaying() override { host_->StopPlaying(); }
    void ApplyAnimationAtTime(bool, bool) override { host_->ApplyAnimationAtTime(); }
    void ShowTime(const std::string& seconds) override { shownTimes.push_back(seconds); }
    int32_t SliderValue() override { return host_->Links().clock->slot; }
    void SetSliderValue(int32_t slot) override { sliderValues.push_back(slot); }
    void SelectWholeSliderRange() override {}
    void ShowTimeSlider() override { ++sliderShows; }

private:
    scene::SceneHost* host_;
};

}  // namespace program::testing
