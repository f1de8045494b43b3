// The main window's answers to the role services: each forwards to the
// window, so that features hold a service and never the window; the clock
// and the document session are the window's own.
#pragma once

#include <animation/Clock.h>
#include <editviews/ViewsState.h>
#include <modes/HierarchyCommands.h>

class frmMain;

namespace shell {

// The window's side of the views' state: what only the window can do.
class WindowViews final : public editviews::ViewsWindow {
public:
    explicit WindowViews(frmMain& w) : w_(w) {}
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
    void ShowStatusText(const std::string& text) override;

private:
    frmMain& w_;
};

struct WindowServices {
    explicit WindowServices(frmMain& w);
    WindowViews viewsWindow;
    // The views' state: active item, selection, modes.
    editviews::ViewsState views;
    // The commands over a group's whole branch.
    modes::HierarchyCommands hierarchy;
    animation::Clock& clock;
};

}  // namespace shell
