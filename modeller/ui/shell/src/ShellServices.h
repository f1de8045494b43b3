// The main window's answers to the role services: each forwards to the
// window, so that features hold a service and never the window; the clock,
// the commands and the document session are the window's own, handed in.
#pragma once

#include <animation/Clock.h>
#include <editviews/ViewsState.h>
#include "ViewsAnswers.h"
#include "ViewsWindowCalls.h"

#include <modes/HierarchyCommands.h>

#include <memory>

namespace documents {
class DocumentSession;
}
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

struct WindowServices {
    WindowServices(program::CommandRegistry& commands, animation::Clock& clock,
                   documents::DocumentSession& documents, modes::HierarchyCommands::Ports ports);
    // What the views ask of the window; the window fills them first.
    ViewsWindowCalls viewsCalls;
    WindowViews viewsWindow;
    // The views' state: active item, selection, modes.
    editviews::ViewsState views;
    // The commands over a group's whole branch.
    modes::HierarchyCommands hierarchy;
    animation::Clock& clock;
    // The views' event host and shell, made once the views exist.
    std::unique_ptr<ViewsAnswers> answers;
};

}  // namespace shell
