// The fake document window with the program's undo and object clipboard:
// every undo entry (the scene's, the views' and the window's own) goes to the
// real undo commands, which enable the Edit menu's Undo and Redo items; their
// engines and the clipboard routines work through a host that answers as the
// program's window does, what the clipboard holds enables Paste, and the
// selected item is the active one.
#pragma once

#include "documents/testing/FakeDocumentWindow.h"

#include <documents/DocumentSession.h>
#include <documents/DocumentWindow.h>
#include <documents/UndoCommands.h>
#include <documents/UndoStack.h>
#include <documents/modMainDocument.h>

#include <clipboard/ClipboardDocument.h>
#include <com/Error.h>
#include <program/ApplicationSettings.h>
#include <program/testing/FakeViewsService.h>
#include <scene/HeadlessSceneHost.h>
#include <scene/clsSceneDataBase.h>

#include <QAction>

#include <functional>
#include <map>
#include <string>
#include <utility>

namespace documents::testing {

// The undo engines' host over a document window: the window's scene and
// tree, a clipboard document of its own (made in the temp folder) for the
// entries' items, the program's grid and snapping settings, the time slider,
// and the entries handed to the undo commands set in `undo`. The Select tool
// without an alternate selection.
class WindowUndoHost : public UndoHost {
public:
    using GroupRef = com::Ref<ZintraSG::ZintraGroup2>;
    using ObjectRef = com::Ref<ZintraSG::ZintraObject2>;

    explicit WindowUndoHost(DocumentWindow& window) : window_(window) { clipboard_.Create(); }
    ~WindowUndoHost() override { clipboard_.Close(); }
    WindowUndoHost(const WindowUndoHost&) = delete;
    WindowUndoHost& operator=(const WindowUndoHost&) = delete;

    UndoCommands* undo = nullptr;
    // The commands over a group's whole branch; none: nothing is deleted.
    std::function<void(scene::clsSceneDataBase&, const GroupRef&, int32_t)> deleteHierarchy;

    // ---- ClipboardHost ----
    scene::clsSceneDataBase& Scene() override {
        if (!window_.Scene()) com::Raise(91, "frmMain", "No scene is open.");
        return *window_.Scene();
    }
    scene::clsSceneDataBase& ClipboardScene() override { return *clipboard_.Scene(); }
    scene::HierarchyTree* Tree() override { return window_.HierarchyTree(); }
    std::string CurrentTool() override { return "Select"; }
    int32_t AlternateSelectionMode() override { return 0; }
    int32_t CurrentMode() override { return window_.lngMode; }
    void PushUndoEntry(int32_t action, const ObjectRef& mesh, const GroupRef& group, int32_t undoID,
                       int32_t copyMode, int32_t layerOrder) override {
        undo->PushUndoEntry(action, mesh, group, undoID, copyMode, layerOrder);
    }
    void DeleteSelectedFaces(const ZintraSG::ZGXSelection& selection, const ObjectRef& mesh,
                             const GroupRef& group) override {
        ZintraSG::ZGXSelection sorted = selection;
        window_.Documents().DeleteSelectedFaces(sorted, mesh, group);
    }
    void ReleaseSelection(bool clearSelection, bool disableCommands) override {
        window_.Views().ReleaseSelection(clearSelection, disableCommands);
    }
    void DeleteHierarchyComponents(scene::clsSceneDataBase& scene, const GroupRef& group,
                                   int32_t mode) override {
        if (deleteHierarchy) deleteHierarchy(scene, group, mode);
    }
    ZintraSG::ZGXVector GridOrigin() override {
        const auto& s = program::ApplicationSettings();
        return {s.GridOriginX, s.GridOriginY, s.GridOriginZ};
    }
    float GridSize() override { return program::ApplicationSettings().GridSize; }
    int32_t SliderValue() override { return modMain::TimeSlider().Value; }
    void MarkSceneChanged() override { window_.Documents().SetChanged(true); }
    void RenumberUndoEntries(int32_t oldGroup, int32_t newGroup, int32_t oldMesh,
                             int32_t newMesh) override {
        undo->Stacks().RenumberUndoEntries(oldGroup, newGroup, oldMesh, newMesh);
    }
    void ApplyDisplayMode() override {}

    // ---- UndoHost ----
    float AnimationTime() override { return 0; }
    int32_t SnapToMode() override { return program::ApplicationSettings().SnapToMode; }
    float SnapToInterval() override { return 0.01f; }
    float SnapToIntervalVertex() override { return 0.01f; }
    void ApplyAnimationAtTime() override {}

private:
    DocumentWindow& window_;
    modClipboard::ClipboardDocument clipboard_;
};

class EditingWindow : public FakeDocumentWindow {
public:
    // Undo, Redo and Paste start disabled, as the window's menu does.
    EditingWindow() {
        host_.undo = &undo_;
        for (const char* name : {"Edit.Undo", "Edit.Redo", "Edit.Paste"})
            items_[name].setEnabled(false);
    }

    UndoCommands& Undo() { return undo_; }
    WindowUndoHost& EngineHost() { return host_; }

    // A menu item of the window's own under the id (the File menu's sub-menus).
    void PlaceItem(const std::string& id, QAction* item) { placed_[id] = item; }
    QAction* Action(const std::string& name) const override {
        if (auto p = placed_.find(name); p != placed_.end()) return p->second;
        auto it = items_.find(name);
        return it == items_.end() ? nullptr : &it->second;
    }
    // A toolbar's button ("tbFileEdit", "Paste"), made on first use; each is
    // checkable, as the display toolbar's toggles are.
    QAction* Button(const std::string& bar, const std::string& key) {
        QAction& button = buttons_[{bar, key}];
        button.setCheckable(true);
        return &button;
    }
    int32_t udtClipboardContents() const { return contents_; }

    // The selected item is the active one, as the views make it.
    void SelectObject(const GroupRef& group, const ObjectRef& mesh) {
        views_.SelectObject(group, mesh);
    }
    ObjectRef ActiveMeshBuilder() { return views_.activeMesh; }
    GroupRef ActiveFrame() { return views_.activeFrame; }
    scene::SceneHost& SceneHost() override { return sceneHost_; }
    program::ViewsService& Views() override { return views_; }

    modClipboard::ClipboardHost& Clipboard() override { return host_; }
    void SetudtClipboardContents(int32_t kind) override {
        contents_ = kind;
        Action("Edit.Paste")->setEnabled(kind != 0);
        Button("tbFileEdit", "Paste")->setEnabled(kind != 0);
    }
    void PushUndoEntry(int32_t action, const ObjectRef& mesh, const GroupRef& group, int32_t undoID,
                       int32_t copyMode, int32_t layerOrder) override {
        undo_.PushUndoEntry(action, mesh, group, undoID, copyMode, layerOrder);
    }
    void PushUndoEntry(int32_t action, const ObjectRef& mesh, const GroupRef& group, int32_t undoID,
                       int32_t copyMode, bool noLayer) override {
        undo_.PushUndoEntry(action, mesh, group, undoID, copyMode, noLayer);
    }
    void ClearUndoStacks() override { undo_.ClearUndoStacks(); }

private:
    // The scene's own entries, as the window's scene links hand them on.
    struct UndoLink : scene::SceneUndo {
        explicit UndoLink(EditingWindow& w) : w(w) {}
        bool IsTextureInUndoData(int32_t textureID) override {
            return w.undo_.IsTextureInUndoData(textureID);
        }
        void PushUndoEntry(int32_t action, const ObjectRef& mesh, const GroupRef& frame,
                           int32_t undoID, int32_t count, bool noLayer) override {
            w.PushUndoEntry(action, mesh, frame, undoID, count, noLayer);
        }
        EditingWindow& w;
    } undoLink_{*this};
    // The views keep the active item the scene selects and reads.
    program::testing::FakeViewsService views_;
    // The scene's host: the window's clock, the scene's own undo entries,
    // the active item of the views; every other request answered plainly.
    class Host final : public scene::HeadlessSceneHost {
    public:
        explicit Host(EditingWindow& w) : w_(w) {}
        scene::SceneLinks Links() override {
            scene::SceneLinks links = HeadlessSceneHost::Links();
            links.clock = &w_.sceneClock;
            links.undo = &w_.undoLink_;
            return links;
        }
        ObjectRef ActiveMeshBuilder() override { return w_.views_.activeMesh; }
        GroupRef ActiveFrame() override { return w_.views_.activeFrame; }
        void ReleaseSelection(bool clearSelection, bool disableCommands) override {
            w_.views_.ReleaseSelection(clearSelection, disableCommands);
        }
        void SelectObject(const GroupRef& group, const ObjectRef& mesh) override {
            w_.views_.SelectObject(group, mesh);
        }

    private:
        EditingWindow& w_;
    } sceneHost_{*this};
    // The Edit menu's items by command.
    mutable std::map<std::string, QAction> items_;
    std::map<std::string, QAction*> placed_;
    std::map<std::pair<std::string, std::string>, QAction> buttons_;
    int32_t contents_ = 0;
    modClipboard::UndoEntry clipboardRecord_{};
    WindowUndoHost host_{*this};
    UndoCommands undo_{host_, clipboardRecord_,
                       UndoCommands::Ports{[this](bool undo, bool redo) {
                                               items_["Edit.Undo"].setEnabled(undo);
                                               items_["Edit.Redo"].setEnabled(redo);
                                           },
                                           [] {}}};
};

}  // namespace documents::testing
