// The hierarchy commands' fixture: a scene document of nested groups,
// objects and bones written for the test and opened by the real document
// session, the edit views with the views' state, the real undo commands that
// every undo entry goes to, the display toolbar's toggles, and a recorder in
// place of the application error handler.
#pragma once

#include <modes/HierarchyCommands.h>
#include <modes/testing/SceneRows.h>

#include <ZintraEditport/testing/EmptyEditportHost.h>
#include <com/testing/TempDir.h>
#include <documents/testing/EditingWindow.h>
#include <documents/testing/ProgramFolders.h>
#include <editviews/ViewsState.h>
#include <editviews/ViewsWindow.h>
#include <editviews/frmViewMulti.h>
#include <program/ApplicationSettings.h>
#include <program/testing/SceneHostServices.h>
#include <scene/clsMeshBuilder.h>
#include <scene/clsSceneDataBase.h>
#include <scene/clsSkeletal.h>
#include <util/ErrorTrap.h>
#include <win/Files.h>

#include <QAction>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace modes::testing {

// What the views' state asks of the window: its caption, scene and engine,
// modelling mode, the Select tool; the merged meshes from the commands.
class HierarchyViewsWindow final : public editviews::ViewsWindow {
public:
    explicit HierarchyViewsWindow(documents::testing::EditingWindow& window) : window_(window) {}
    modes::HierarchyCommands* hierarchy = nullptr;

    std::string Caption() override { return "Zintra"; }
    scene::clsSceneDataBase* Scene() override { return window_.Scene(); }
    std::string CurrentEditTool() override { return "Select"; }
    ObjectRef CollectHierarchyMeshes(scene::clsSceneDataBase& scene, const GroupRef& group,
                                     int32_t walkMode) override {
        return hierarchy->CollectHierarchyMeshes(scene, group, walkMode);
    }
    void SetHierarchyHidden(scene::clsSceneDataBase& scene, const GroupRef& group, bool visible,
                            bool store, int32_t walkMode) override {
        hierarchy->SetHierarchyHidden(scene, group, visible, store, walkMode);
    }
    void DisableItemCommands() override {}
    int32_t ClipboardContents() override { return 0; }
    void SetClipboardContents(int32_t) override {}
    int32_t ProgramMode() override { return window_.lngMode; }
    bool PaintingTexture() override { return false; }
    bool ViewsReady() override { return false; }
    bool Loaded() override { return true; }
    ZintraSG::ZintraSceneGraph& SceneGraph() override { return window_.SceneGraph(); }
    void ApplyDisplayMode(scene::clsSceneDataBase*, bool) override {}
    void SelectEditTool() override {}
    int32_t ObjectOperation() override { return -1; }
    void ShowStatusText(const std::string&) override {}

private:
    documents::testing::EditingWindow& window_;
};

class SceneModesTest : public ::testing::Test, public SceneRecords {
protected:
    void SetUp() override {
        folders.SetUp(dir);
        prompts = folders.prompts;
        program::ApplicationSettings() = {};
        win::SetTempFolder(dir.file("temp"));
        win::MakeFolder(dir.file("temp"));
        window = std::make_unique<documents::testing::EditingWindow>();
        services = std::make_unique<program::testing::SceneHostServices>(window->SceneHost());
        viewsWindow = std::make_unique<HierarchyViewsWindow>(*window);
        views = std::make_unique<editviews::ViewsState>(*viewsWindow);
        viewMulti = std::make_unique<frmViewMulti>(viewHost);
        util::SetApplicationErrorHandler(
            [this](const com::Error& e, const std::string&, bool, bool) {
                errors.push_back(e.Number());
                return answer;
            });
    }
    void TearDown() override {
        util::SetApplicationErrorHandler({});
        hierarchy.reset();
        views.reset();
        viewMulti.reset();
        viewsWindow.reset();
        services.reset();
        window.reset();
        win::SetTempFolder({});
        folders.TearDown();
    }

    // Writes the document and opens it as the program does.
    void StartScene(const std::vector<GroupRow>& groups, const std::vector<ObjectRow>& objects,
                    const std::vector<BoneRow>& bones) {
        const std::string path = dir.file("Modes.ZTR");
        modes::testing::WriteSceneRows(path, groups, objects, bones);
        window->Open(path);
        ASSERT_NE(W().Scene(), nullptr);
        viewMulti->SetServices(*services, *services, *services);
        views->AttachViews(*viewMulti);
        hierarchy = std::make_unique<modes::HierarchyCommands>(
            *viewsWindow, *views, window->Documents(),
            modes::HierarchyCommands::Ports{
                [this] { return window->HierarchyTree(); },
                [this](const std::string& key) { return window->Button("tbMiscellaneous", key); },
                [this](int32_t action, const ZintraEditport::ObjectRef& mesh,
                       const ZintraEditport::GroupRef& group, int32_t undoID, int32_t copyMode) {
                    Undo().PushUndoEntry(action, mesh, group, undoID, copyMode, true);
                },
                [this](scene::clsSceneDataBase& scene, int32_t frameCode, int32_t undoID,
                       int32_t kind) {
                    viewMulti->StackMeshBuilders(scene, frameCode, undoID, kind);
                }});
        viewsWindow->hierarchy = hierarchy.get();
        window->EngineHost().deleteHierarchy =
            [this](scene::clsSceneDataBase& scene, const ZintraEditport::GroupRef& group,
                   int32_t mode) { hierarchy->DeleteHierarchyComponents(scene, group, mode); };
    }

    documents::testing::EditingWindow& W() { return *window; }
    modes::HierarchyCommands& Hierarchy() { return *hierarchy; }
    documents::UndoCommands& Undo() { return W().Undo(); }
    scene::clsSceneDataBase& S() override { return *W().Scene(); }

    com::testing::TempDir dir{"zintra-modes"};
    documents::testing::ProgramFolders folders;
    std::shared_ptr<win::testing::ScriptedPromptService> prompts;
    std::unique_ptr<documents::testing::EditingWindow> window;
    std::unique_ptr<program::testing::SceneHostServices> services;
    std::unique_ptr<HierarchyViewsWindow> viewsWindow;
    std::unique_ptr<editviews::ViewsState> views;
    ZintraEditport::testing::EmptyEditportHost viewHost;
    std::unique_ptr<frmViewMulti> viewMulti;
    std::unique_ptr<modes::HierarchyCommands> hierarchy;
    std::vector<int32_t> errors;
    int32_t answer = util::ZGXExitSub;
};

}  // namespace modes::testing
