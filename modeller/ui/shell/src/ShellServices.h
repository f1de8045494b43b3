// The main window's answers to the role services: each forwards to the
// window, so that features hold a service and never the window; the clock
// and the document session are the window's own.
#pragma once

#include <animation/Clock.h>
#include <animation/GroupKeyFrames.h>
#include <animation/ItemKeyFrames.h>
#include <animation/Transport.h>
#include <editviews/ViewsState.h>
#include <program/AnimationBar.h>
#include <program/AnimationClock.h>
#include "ViewsWindowCalls.h"

class frmMain;
namespace program {
class CommandRegistry;
}

namespace shell {

// The window's side of the views' state, over the window's calls.
class WindowViews final : public editviews::ViewsWindow {
public:
    WindowViews(const ViewsWindowCalls& calls, program::CommandRegistry& commands)
        : calls_(calls), commands_(commands) {}
    std::string Caption() override;
    scene::clsSceneDataBase* Scene() override;
    std::string CurrentEditTool() override;
    ObjectRef CollectHierarchyMeshes(scene::clsSceneDataBase& scene, const GroupRef& group,
                                     int32_t walkMode) override;
    void SetHierarchyHidden(scene::clsSceneDataBase& scene, const GroupRef& group, bool visible,
                            bool store, int32_t walkMode) override;
    void DisableItemCommands() override;
    int32_t ClipboardContents() override;
    void SetClipboardContents(int32_t kind) override;
    int32_t ProgramMode() override;
    bool PaintingTexture() override;
    bool ViewsReady() override;
    bool Loaded() override;
    ZintraSG::ZintraSceneGraph& SceneGraph() override;
    void ApplyDisplayMode(scene::clsSceneDataBase* scene, bool refreshBox) override;
    void SelectEditTool() override;
    int32_t ObjectOperation() override;
    // The status strip's misc field.
    void ShowStatusText(const std::string& text) override;
    // A field of the status strip ("lblPosition", "lblMisc"), repainted at
    // once.
    void ShowStatusField(const char* name, const std::string& text);

private:
    const ViewsWindowCalls& calls_;
    program::CommandRegistry& commands_;
};

class WindowBar final : public program::AnimationBar {
public:
    WindowBar(frmMain& w, animation::Clock& clock) : w_(w), clock_(clock) {}
    int32_t SlotsPerSecond() override;
    int32_t SliderMaximum() override;
    int32_t SliderSelStart() override;
    int32_t SliderSelLength() override;
    void SetSliderSelection(int32_t selStart, int32_t selLength) override;
    bool SliderShowsSelection() override;
    void ShowSliderSelection(bool shown) override;
    void SetSliderTime(int32_t slot) override;
    void MoveToSliderTime() override;
    std::string TimeBoxText() override;
    void SetGhostPlaying(bool playing) override;
    bool PlayAnimation(int32_t mode) override;
    void UpdateKeyFrameButtons(bool enabled) override;
    void ShowActiveFramePath(bool live) override;
    bool AutoRepeat() override;
    void SetMeshesVisualMode(int32_t mode) override;
    void SetWindowControlsEnabled(bool enabled) override;
    void UseSoftwareDevices(bool software) override;
    void ShowViewCameras() override;
    void ApplyGhostColours(float time, uint32_t ghost) override;
    void RestoreGhostColours() override;

private:
    frmMain& w_;
    animation::Clock& clock_;
};

struct WindowServices {
    explicit WindowServices(frmMain& w);
    // What the views ask of the window; the window fills them first.
    ViewsWindowCalls viewsCalls;
    WindowViews viewsWindow;
    // The views' state: active item, selection, modes.
    editviews::ViewsState views;
    animation::Clock& clock;
    WindowBar bar;
    // The animation band's work, over the services above.
    animation::Transport transport;
    // The active group's key-frame buttons' work.
    animation::GroupKeyFrames groupKeys;
    // The active light's, camera's or layer's key-frame buttons' work.
    animation::ItemKeyFrames itemKeys;
};

}  // namespace shell
