#include "ProgramDocumentHost.h"

#include <program/ApplicationSettings.h>
#include <program/BuilderWindows.h>
#include "documents/DocumentSession.h"
#include "documents/DocumentWindow.h"
#include "documents/UndoCommands.h"
#include "documents/modMainDocument.h"
#include "shell/ActiveItem.h"
#include "shell/ComponentCommands.h"
#include "shell/PanelColumn.h"

#include <animation/Clock.h>
#include <booleans/modCSG.h>
#include <clipboard/SceneClipboard.h>
#include <com/Error.h>
#include <editviews/ViewsState.h>
#include <editviews/frmViewMulti.h>
#include <modes/HierarchyCommands.h>
#include <scene/clsSceneDataBase.h>

#include <QAction>

#include <filesystem>
#include <utility>

namespace shell {

ProgramDocumentHost::ProgramDocumentHost(Services services, const DocumentCommands::Window& window)
    : s_(std::move(services)), window_(window) {
    previousLayers_ = scene::SetLayerHost(this);
}

ProgramDocumentHost::~ProgramDocumentHost() {
    scene::SetLayerHost(previousLayers_);
}

// ---- ClipboardHost ----

scene::clsSceneDataBase& ProgramDocumentHost::Scene() {
    if (!s_.window.Scene()) com::Raise(91, "frmMain", "No scene is open.");
    return *s_.window.Scene();
}

scene::clsSceneDataBase& ProgramDocumentHost::ClipboardScene() {
    if (!s_.clipboard.Document().Scene()) com::Raise(91, "frmMain", "No clipboard document.");
    return *s_.clipboard.Document().Scene();
}

scene::HierarchyTree* ProgramDocumentHost::Tree() {
    return s_.window.HierarchyTree();
}

int32_t ProgramDocumentHost::AlternateSelectionMode() {
    return s_.views.Modes().alternate;
}

int32_t ProgramDocumentHost::CurrentMode() {
    return s_.window.lngMode;
}

void ProgramDocumentHost::PushUndoEntry(int32_t action,
                                        const com::Ref<ZintraSG::ZintraObject2>& mesh,
                                        const com::Ref<ZintraSG::ZintraGroup2>& group,
                                        int32_t undoID, int32_t copyMode, int32_t layerOrder) {
    s_.undo().PushUndoEntry(action, mesh, group, undoID, copyMode, layerOrder);
}

void ProgramDocumentHost::DeleteSelectedFaces(const ZintraSG::ZGXSelection& selection,
                                              const com::Ref<ZintraSG::ZintraObject2>& mesh,
                                              const com::Ref<ZintraSG::ZintraGroup2>& group) {
    ZintraSG::ZGXSelection sorted = selection;
    s_.window.Documents().DeleteSelectedFaces(sorted, mesh, group);
}

void ProgramDocumentHost::ReleaseSelection(bool clearSelection, bool disableCommands) {
    s_.views.ReleaseSelection(clearSelection, disableCommands);
}

void ProgramDocumentHost::DeleteHierarchyComponents(scene::clsSceneDataBase& scene,
                                                    const com::Ref<ZintraSG::ZintraGroup2>& group,
                                                    int32_t mode) {
    s_.hierarchy.DeleteHierarchyComponents(scene, group, mode);
}

ZintraSG::ZGXVector ProgramDocumentHost::GridOrigin() {
    const auto& s = program::ApplicationSettings();
    return {s.GridOriginX, s.GridOriginY, s.GridOriginZ};
}

float ProgramDocumentHost::GridSize() {
    return program::ApplicationSettings().GridSize;
}

int32_t ProgramDocumentHost::SliderValue() {
    return documents::modMain::TimeSlider().Value;
}

void ProgramDocumentHost::MarkSceneChanged() {
    s_.window.Documents().SetChanged(true);
}

void ProgramDocumentHost::RenumberUndoEntries(int32_t oldGroup, int32_t newGroup, int32_t oldMesh,
                                              int32_t newMesh) {
    s_.undo().Stacks().RenumberUndoEntries(oldGroup, newGroup, oldMesh, newMesh);
}

void ProgramDocumentHost::ApplyDisplayMode() {
    s_.window.ApplyDisplayMode(s_.window.Scene(), true);
}

// ---- UndoHost ----

float ProgramDocumentHost::AnimationTime() {
    return s_.clock.Time();
}

int32_t ProgramDocumentHost::SnapToMode() {
    return s_.views.SnapToMode();
}

float ProgramDocumentHost::SnapToInterval() {
    return s_.views.SnapToInterval();
}

float ProgramDocumentHost::SnapToIntervalVertex() {
    return s_.views.SnapToIntervalVertex();
}

void ProgramDocumentHost::ApplyAnimationAtTime() {
    s_.window.SceneHost().ApplyAnimationAtTime();
}

// ---- LayerHost ----

std::vector<std::string> ProgramDocumentHost::PaletteTags() {
    return s_.panels.OperationsPaletteTags();
}

void ProgramDocumentHost::RunPaletteOperation(int32_t index) {
    s_.panels.RunPaletteOperation(index);
}

void ProgramDocumentHost::RebuildAllMeshVisuals(bool fullRebuild) {
    s_.window.Documents().RebuildAllMeshVisuals(fullRebuild);
}

const scene::OperationPluginLoader& ProgramDocumentHost::Operations() {
    return window_.components().Operations();
}

void ProgramDocumentHost::ApplyDisplayMode(scene::clsSceneDataBase& scene, bool render) {
    s_.window.ApplyDisplayMode(&scene, render);
}

float ProgramDocumentHost::BridgeToolRange() {
    return program::ApplicationSettings().BridgeToolRange;
}

com::Ref<ZintraSG::ZintraObject2> ProgramDocumentHost::ApplyObjectOperation(
    const com::Ref<ZintraSG::ZintraGroup2>& targetGroup,
    const com::Ref<ZintraSG::ZintraObject2>& target,
    const com::Ref<ZintraSG::ZintraGroup2>& toolGroup,
    const com::Ref<ZintraSG::ZintraObject2>& tool, int32_t code, float bridgeToolRange,
    bool showProgress) {
    return modCSG::ApplyObjectOperation(targetGroup, target, toolGroup, tool, code, bridgeToolRange,
                                        showProgress);
}

bool ProgramDocumentHost::HasBuilder(int32_t kind) {
    return program::FindBuilderWindow(kind) != nullptr;
}

void ProgramDocumentHost::CreateObjectBuilderFile(scene::clsSceneDataBase& scene, int32_t appData,
                                                  const std::string& path) {
    if (frmViewMulti* views = window_.viewMulti())
        views->CreateObjectBuilderFile(scene, appData, path);
}

void ProgramDocumentHost::RunBuilder(int32_t kind, const std::string& path) {
    const auto* window = program::FindBuilderWindow(kind);
    // A document that could not be written has been reported already.
    if (!window || !std::filesystem::exists(path)) return;
    // The builder previews the object in its place.
    const bool hide = s_.views.ActiveMeshBuilder() != nullptr;
    if (hide) modMain::HideActiveObject();
    window_.useSoftwareDevices(true);
    struct Restore {
        const DocumentCommands::Window& w;
        bool show;
        ~Restore() {
            w.useSoftwareDevices(false);
            try {
                if (show) modMain::ShowActiveObject();
            } catch (const com::Error&) {
            }
        }
    } restore{window_, hide};
    (*window)(s_.context, kind, path);
}

void ProgramDocumentHost::AttachSkin() {
    QAction* skin = window_.components().Skin();
    if (!skin->isEnabled() || skin->isChecked()) return;
    skin->setChecked(true);
    window_.components().SkinClick();
}

}  // namespace shell
