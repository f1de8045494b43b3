// The main window's side of undo and the clipboard: the host that the undo
// engines and the clipboard work through, and the undo service over it.
#include <program/ApplicationSettings.h>
#include <program/BuilderWindows.h>
#include <program/NotBuilt.h>
#include <program/SettingValues.h>
#include "ToolOptionDialogs.h"
#include "documents/SceneMeshes.h"
#include "documents/UndoCommands.h"
#include "documents/modMainDocument.h"
#include "shell/ActiveItem.h"
#include "shell/ComponentCommands.h"
#include "shell/ProgramSceneHost.h"
#include "shell/ProgramHooks.h"
#include "shell/frmMain.h"
#include "shell/modMain.h"

#include <animation/Clock.h>
#include <booleans/modCSG.h>
#include <com/Error.h>
#include <editviews/frmViewMulti.h>
#include <modes/HierarchyCommands.h>
#include <modes/ModeHooks.h>
#include <scene/LayerHost.h>
#include <scene/clsSceneDataBase.h>
#include <util/ErrorTrap.h>

#include <filesystem>

class frmMain::DocumentHost final : public documents::UndoHost, public scene::LayerHost {
public:
    explicit DocumentHost(frmMain& w) : w_(w) { previousLayers_ = scene::SetLayerHost(this); }
    ~DocumentHost() override { scene::SetLayerHost(previousLayers_); }

    // ---- ClipboardHost ----
    scene::clsSceneDataBase& Scene() override {
        if (!w_.Scene()) com::Raise(91, "frmMain", "No scene is open.");
        return *w_.Scene();
    }
    scene::clsSceneDataBase& ClipboardScene() override {
        if (!w_.clipboard_.Document().Scene()) com::Raise(91, "frmMain", "No clipboard document.");
        return *w_.clipboard_.Document().Scene();
    }
    scene::HierarchyTree* Tree() override { return w_.HierarchyTree(); }
    std::string CurrentTool() override { return w_.strCurrentEditTool; }
    int32_t AlternateSelectionMode() override { return w_.views_->Modes().alternate; }
    int32_t CurrentMode() override { return w_.lngMode; }
    void PushUndoEntry(int32_t action, const com::Ref<ZintraSG::ZintraObject2>& mesh,
                       const com::Ref<ZintraSG::ZintraGroup2>& group, int32_t undoID,
                       int32_t copyMode, int32_t layerOrder) override {
        w_.PushUndoEntry(action, mesh, group, undoID, copyMode, layerOrder);
    }
    void DeleteSelectedFaces(const ZintraSG::ZGXSelection& selection,
                             const com::Ref<ZintraSG::ZintraObject2>& mesh,
                             const com::Ref<ZintraSG::ZintraGroup2>& group) override {
        ZintraSG::ZGXSelection sorted = selection;
        w_.documents_.DeleteSelectedFaces(sorted, mesh, group);
    }
    void ReleaseSelection(bool clearSelection, bool disableCommands) override {
        w_.views_->ReleaseSelection(clearSelection, disableCommands);
    }
    void DeleteHierarchyComponents(scene::clsSceneDataBase& scene,
                                   const com::Ref<ZintraSG::ZintraGroup2>& group,
                                   int32_t mode) override {
        w_.hierarchy_->DeleteHierarchyComponents(scene, group, mode);
    }
    ZintraSG::ZGXVector GridOrigin() override {
        const auto& s = program::ApplicationSettings();
        return {s.GridOriginX, s.GridOriginY, s.GridOriginZ};
    }
    float GridSize() override { return program::ApplicationSettings().GridSize; }
    int32_t SliderValue() override { return documents::modMain::TimeSlider().Value; }
    void MarkSceneChanged() override { w_.Documents().SetChanged(true); }
    void RenumberUndoEntries(int32_t oldGroup, int32_t newGroup, int32_t oldMesh,
                             int32_t newMesh) override {
        w_.Undo().Stacks().RenumberUndoEntries(oldGroup, newGroup, oldMesh, newMesh);
    }
    void ApplyDisplayMode() override { w_.ApplyDisplayMode(w_.Scene(), true); }

    // ---- UndoHost ----
    float AnimationTime() override { return w_.clock_->Time(); }
    int32_t SnapToMode() override { return program::ApplicationSettings().SnapToMode; }
    float SnapToInterval() override { return w_.sngSnapToInterval(); }
    float SnapToIntervalVertex() override { return w_.sngSnapToIntervalVertex(); }
    void ApplyAnimationAtTime() override { w_.ApplyAnimationAtTime(false, true); }

    // ---- LayerHost: added layers are undone as layers ----
    bool MainWindowLoaded() override { return w_.Loaded(); }
    std::vector<std::string> PaletteTags() override { return w_.panels_.OperationsPaletteTags(); }
    void RunPaletteOperation(int32_t index) override { w_.panels_.RunPaletteOperation(index); }
    void RebuildAllMeshVisuals(bool fullRebuild) override {
        w_.documents_.RebuildAllMeshVisuals(fullRebuild);
    }
    bool EditPrimitive(scene::PrimitiveDialogValues& values) override {
        return w_.toolOptions_->EditPrimitive(values);
    }
    const scene::OperationPluginLoader& Operations() override {
        return w_.components_->Operations();
    }
    void ApplyDisplayMode(scene::clsSceneDataBase& scene, bool render) override {
        w_.ApplyDisplayMode(&scene, render);
    }
    float BridgeToolRange() override { return program::ApplicationSettings().BridgeToolRange; }
    com::Ref<ZintraSG::ZintraObject2> ApplyObjectOperation(
        const com::Ref<ZintraSG::ZintraGroup2>& targetGroup,
        const com::Ref<ZintraSG::ZintraObject2>& target,
        const com::Ref<ZintraSG::ZintraGroup2>& toolGroup,
        const com::Ref<ZintraSG::ZintraObject2>& tool, int32_t code, float bridgeToolRange,
        bool showProgress) override {
        return modCSG::ApplyObjectOperation(targetGroup, target, toolGroup, tool, code,
                                            bridgeToolRange, showProgress);
    }
    bool HasBuilder(int32_t kind) override { return program::FindBuilderWindow(kind) != nullptr; }
    void CreateObjectBuilderFile(scene::clsSceneDataBase& scene, int32_t appData,
                                 const std::string& path) override {
        if (w_.ViewMulti()) w_.ViewMulti()->CreateObjectBuilderFile(scene, appData, path);
    }
    void RunBuilder(int32_t kind, const std::string& path) override {
        const auto* window = program::FindBuilderWindow(kind);
        // A document that could not be written has been reported already.
        if (!window || !std::filesystem::exists(path)) return;
        // The builder previews the object in its place.
        const bool hide = w_.views_->ActiveMeshBuilder() != nullptr;
        if (hide) modMain::HideActiveObject();
        w_.UseSoftwareDevice();
        struct Restore {
            frmMain& w;
            bool show;
            ~Restore() {
                w.RestoreViewDevices();
                try {
                    if (show) modMain::ShowActiveObject();
                } catch (const com::Error&) {
                }
            }
        } restore{w_, hide};
        (*window)(w_.Context(), kind, path);
    }
    // The skin box ticked as if clicked: a bone without a skin takes the
    // nearest object through the bone range dialog.
    void AttachSkin() override {
        QAction* skin = w_.components_->Skin();
        if (!skin->isEnabled() || skin->isChecked()) return;
        skin->setChecked(true);
        w_.components_->SkinClick();
    }

private:
    frmMain& w_;
    scene::LayerHost* previousLayers_ = nullptr;
};

documents::UndoCommands& frmMain::Undo() {
    Clipboard();
    return *undo_;
}

modClipboard::ClipboardHost& frmMain::Clipboard() {
    if (!documentHost_) {
        documentHost_ = std::make_shared<DocumentHost>(*this);
        // After a step taken back or made again: the views that look through
        // the animation camera follow it, the display is rebuilt, nothing is
        // selected.
        auto shown = [this] {
            sceneHost_->UpdateCameraPositions();
            ApplyDisplayMode(Scene(), true);
            scene::Layers().RebuildAllMeshVisuals(false);
            EnableComponentCommands(false);
            if (lngMode == 1) hooks_->Hooks().ReloadTimelineKeyFrames();
        };
        undo_ = std::make_shared<documents::UndoCommands>(
            *documentHost_, clipboard_.Record(),
            documents::UndoCommands::Ports{
                [this](bool undo, bool redo) { SetUndoCommands(undo, redo); }, shown});
    }
    return *documentHost_;
}

void frmMain::PushUndoEntry(int32_t action, const com::Ref<ZintraSG::ZintraObject2>& mesh,
                            const com::Ref<ZintraSG::ZintraGroup2>& group, int32_t undoID,
                            int32_t copyMode, int32_t layerOrder) {
    Undo().PushUndoEntry(action, mesh, group, undoID, copyMode, layerOrder);
}

void frmMain::PushUndoEntry(int32_t action, const com::Ref<ZintraSG::ZintraObject2>& mesh,
                            const com::Ref<ZintraSG::ZintraGroup2>& frame, int32_t undoID,
                            int32_t copyMode, bool noLayer) {
    Undo().PushUndoEntry(action, mesh, frame, undoID, copyMode, noLayer);
}

void frmMain::ClearUndoStacks() {
    Undo().ClearUndoStacks();
}

bool frmMain::IsTextureInUndoData(int32_t textureID) {
    return Undo().IsTextureInUndoData(textureID);
}
