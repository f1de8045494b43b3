// The main window as the documents' code sees it, without the program: a
// scene opened from a document by the real document session, a hierarchy
// tree of its own, and a record of what the documents asked of the window.
// Every other request of the scene is answered plainly.
#pragma once

#include <documents/DocumentSession.h>
#include <documents/DocumentWindow.h>

#include <ZintraSG/ZintraSceneGraph.h>
#include <clipboard/modClipboard.h>
#include <program/testing/FakeViewsService.h>
#include <scene/HeadlessSceneHost.h>
#include <scene/HierarchyTree.h>
#include <scene/clsSceneDataBase.h>

#include <array>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace documents::testing {

class FakeDocumentWindow : public DocumentWindow {
public:
    FakeDocumentWindow() = default;
    ~FakeDocumentWindow() override { session_.CloseScene(); }

    // Opens the document at `path` as the program opens its working copy.
    void Open(const std::string& path) {
        session_.SetWorkingCopyFile(path);
        session_.OpenScene();
    }

    // ---- what the documents asked for ----
    std::string title;                                 // ShowSceneName
    bool saveEnabled = false;                          // ShowSceneChanged
    std::array<std::string, kRecentSlots> recentMenu;  // ShowRecentFiles
    int32_t undoEntries = 0;                           // pushed since the stacks were last cleared
    int32_t undoClears = 0;
    int32_t selectionReleases = 0;
    int32_t settingsApplied = 0;
    int32_t animationStops = 0;
    std::vector<ObjectRef> itemsShown;  // ApplyItemVisibility, in order

    // ---- DocumentWindow ----
    ZintraSG::ZintraSceneGraph& SceneGraph() override {
        if (!graph_) graph_ = com::New<ZintraSG::ZintraSceneGraph>();
        return *graph_;
    }
    scene::clsSceneDataBase* Scene() const override { return scene_.Get(); }
    com::Ref<scene::clsSceneDataBase>& SceneObject() override { return scene_; }
    void ShowSceneName(const std::string& name) override { title = name; }
    void ShowSceneChanged(bool changed) override { saveEnabled = changed; }
    void ShowRecentFiles(const std::array<std::string, kRecentSlots>& captions) override {
        recentMenu = captions;
    }
    scene::HierarchyTree* HierarchyTree() override { return &tree_; }
    void RefreshHierarchy() override {}
    void ClearHierarchy() override {
        while (!tree_.Roots().empty()) tree_.Remove(tree_.Roots().front());
    }
    DocumentSession& Documents() override { return session_; }
    void PushUndoEntry(int32_t, const ObjectRef&, const GroupRef&, int32_t, int32_t,
                       int32_t) override {
        ++undoEntries;
    }
    void PushUndoEntry(int32_t, const ObjectRef&, const GroupRef&, int32_t, int32_t,
                       bool) override {
        ++undoEntries;
    }
    void ClearUndoStacks() override {
        undoEntries = 0;
        ++undoClears;
    }
    modClipboard::ClipboardHost& Clipboard() override {
        throw std::logic_error("the fake window keeps no clipboard");
    }
    void SetudtClipboardContents(int32_t) override {}
    void ApplyDisplayMode(scene::clsSceneDataBase*, bool) override {}
    void ApplyItemVisibility(const ObjectRef& mesh, bool) override { itemsShown.push_back(mesh); }
    void ApplyApplicationSettings() override { ++settingsApplied; }
    void StopAnimation() override { ++animationStops; }
    QAction* Action(const std::string&) const override { return nullptr; }

    scene::SceneHost& SceneHost() override { return host_; }
    program::ViewsService& Views() override { return views_; }

private:
    com::Ref<ZintraSG::ZintraSceneGraph> graph_;
    com::Ref<scene::clsSceneDataBase> scene_;
    scene::HierarchyTree tree_;
    // The scene's host: the window's clock, the releases counted, every
    // other request answered plainly.
    class Host final : public scene::HeadlessSceneHost {
    public:
        explicit Host(FakeDocumentWindow& window) : window_(window) {}
        scene::SceneLinks Links() override {
            scene::SceneLinks links = HeadlessSceneHost::Links();
            links.clock = &window_.sceneClock;
            return links;
        }
        void ReleaseSelection(bool, bool) override { ++window_.selectionReleases; }

    private:
        FakeDocumentWindow& window_;
    };
    Host host_{*this};
    // The views: nothing is active or selected, and the releases counted.
    class PlainViews final : public program::testing::FakeViewsService {
    public:
        explicit PlainViews(FakeDocumentWindow& window) : window_(window) {}
        void SelectObject(const GroupRef&, const ObjectRef&) override {}
        void ReleaseSelection(bool, bool) override { ++window_.selectionReleases; }

    private:
        FakeDocumentWindow& window_;
    };
    PlainViews views_{*this};
    DocumentSession session_{*this};
};

}  // namespace documents::testing
