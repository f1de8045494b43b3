// The program's host of the open document as the undo engines, the
// clipboard and the scene's layers work through it: the open and clipboard
// scenes, the edit state, the grid and snap settings, the palette, the
// builders and the object operations.
#pragma once

#include <documents/UndoStack.h>
#include <scene/LayerHost.h>
#include "shell/DocumentCommands.h"

#include <functional>
#include <string>

namespace animation {
class Clock;
}
namespace documents {
class DocumentWindow;
class UndoCommands;
}  // namespace documents
namespace editviews {
class ViewsState;
}
namespace modClipboard {
class SceneClipboard;
}
namespace modes {
class HierarchyCommands;
}
namespace program {
class ShellContext;
}

namespace shell {

class PanelColumn;

class ProgramDocumentHost final : public documents::UndoHost, public scene::LayerHost {
public:
    struct Services {
        documents::DocumentWindow& window;
        editviews::ViewsState& views;
        modes::HierarchyCommands& hierarchy;
        PanelColumn& panels;
        animation::Clock& clock;
        program::ShellContext& context;
        modClipboard::SceneClipboard& clipboard;
        std::function<documents::UndoCommands&()> undo;
    };

    // The scene's layers work through this host while it lives; window:
    // the owner's calls, which outlive the host.
    ProgramDocumentHost(Services services, const DocumentCommands::Window& window);
    ~ProgramDocumentHost() override;
    ProgramDocumentHost(const ProgramDocumentHost&) = delete;
    ProgramDocumentHost& operator=(const ProgramDocumentHost&) = delete;

    // ---- ClipboardHost ----
    scene::clsSceneDataBase& Scene() override;
    scene::clsSceneDataBase& ClipboardScene() override;
    scene::HierarchyTree* Tree() override;
    std::string CurrentTool() override { return window_.currentTool(); }
    int32_t AlternateSelectionMode() override;
    int32_t CurrentMode() override;
    void PushUndoEntry(int32_t action, const com::Ref<ZintraSG::ZintraObject2>& mesh,
                       const com::Ref<ZintraSG::ZintraGroup2>& group, int32_t undoID,
                       int32_t copyMode, int32_t layerOrder) override;
    void DeleteSelectedFaces(const ZintraSG::ZGXSelection& selection,
                             const com::Ref<ZintraSG::ZintraObject2>& mesh,
                             const com::Ref<ZintraSG::ZintraGroup2>& group) override;
    void ReleaseSelection(bool clearSelection, bool disableCommands) override;
    void DeleteHierarchyComponents(scene::clsSceneDataBase& scene,
                                   const com::Ref<ZintraSG::ZintraGroup2>& group,
                                   int32_t mode) override;
    ZintraSG::ZGXVector GridOrigin() override;
    float GridSize() override;
    int32_t SliderValue() override;
    void MarkSceneChanged() override;
    void RenumberUndoEntries(int32_t oldGroup, int32_t newGroup, int32_t oldMesh,
                             int32_t newMesh) override;
    void ApplyDisplayMode() override;

    // ---- UndoHost ----
    float AnimationTime() override;
    int32_t SnapToMode() override;
    float SnapToInterval() override;
    float SnapToIntervalVertex() override;
    void ApplyAnimationAtTime() override;

    // ---- LayerHost: added layers are undone as layers ----
    bool MainWindowLoaded() override { return window_.loaded(); }
    std::vector<std::string> PaletteTags() override;
    void RunPaletteOperation(int32_t index) override;
    void RebuildAllMeshVisuals(bool fullRebuild) override;
    bool EditPrimitive(scene::PrimitiveDialogValues& values) override {
        return window_.editPrimitive(values);
    }
    const scene::OperationPluginLoader& Operations() override;
    void ApplyDisplayMode(scene::clsSceneDataBase& scene, bool render) override;
    float BridgeToolRange() override;
    com::Ref<ZintraSG::ZintraObject2> ApplyObjectOperation(
        const com::Ref<ZintraSG::ZintraGroup2>& targetGroup,
        const com::Ref<ZintraSG::ZintraObject2>& target,
        const com::Ref<ZintraSG::ZintraGroup2>& toolGroup,
        const com::Ref<ZintraSG::ZintraObject2>& tool, int32_t code, float bridgeToolRange,
        bool showProgress) override;
    bool HasBuilder(int32_t kind) override;
    void CreateObjectBuilderFile(scene::clsSceneDataBase& scene, int32_t appData,
                                 const std::string& path) override;
    void RunBuilder(int32_t kind, const std::string& path) override;
    // The skin box ticked as if clicked: a bone without a skin takes the
    // nearest object through the bone range dialog.
    void AttachSkin() override;

private:
    Services s_;
    const DocumentCommands::Window& window_;
    scene::LayerHost* previousLayers_ = nullptr;
};

}  // namespace shell
