// The main window's side of the edit views: the calls its views' answers
// make of it, the hierarchy tree the scene's loaders fill, the engine the
// views draw with and the host the window's scenes get.
#include "ShellServices.h"
#include "ViewsAnswers.h"
#include "shell/AnimationBands.h"
#include "shell/ComponentCommands.h"
#include "shell/DisplayToolbar.h"
#include "shell/EditTools.h"
#include "shell/ModuleServices.h"
#include "shell/ProgramHooks.h"
#include "shell/ProgramSceneHost.h"
#include "shell/frmMain.h"
#include "shell/modMain.h"

#include <documents/SceneProperties.h>
#include <documents/modMainDocument.h>

#include <ZintraEditport/Editport.h>
#include <editviews/frmViewMulti.h>
#include <modes/HierarchyCommands.h>
#include <modes/ModeHooks.h>
#include <scene/clsSceneDataBase.h>

#include <QAction>

void frmMain::ConnectViews() {
    shell::ViewsWindowCalls& calls = services_->viewsCalls;
    calls.caption = [this] { return windowTitle().toStdString(); };
    calls.scene = [this] { return Scene(); };
    calls.sceneGraph = [this]() -> ZintraSG::ZintraSceneGraph& { return SceneGraph(); };
    calls.editToolTag = [this] { return module_->modes.currentEditTool; };
    calls.programMode = [this] { return lngMode; };
    calls.objectOperation = [this] { return editTools_ ? editTools_->ObjectOperation() : -1; };
    calls.clipboardContents = [this] { return documentCommands_->Clipboard().Contents(); };
    calls.setClipboardContents = [this](int32_t kind) { SetudtClipboardContents(kind); };
    calls.viewsReady = [this] { return ViewsReady(); };
    calls.loaded = [this] { return Loaded(); };
    calls.applyDisplayMode = [this](scene::clsSceneDataBase* scene, bool refreshBox) {
        ApplyDisplayMode(scene, refreshBox);
    };
    calls.collectHierarchyMeshes = [this](scene::clsSceneDataBase& scene, const GroupRef& group,
                                          int32_t walkMode) {
        return services_->hierarchy.CollectHierarchyMeshes(scene, group, walkMode);
    };
    calls.setHierarchyHidden = [this](scene::clsSceneDataBase& scene, const GroupRef& group,
                                      bool visible, bool store, int32_t walkMode) {
        services_->hierarchy.SetHierarchyHidden(scene, group, visible, store, walkMode);
    };
    calls.statusArea = [this] { return bands_->StatusArea(); };
    calls.button = [this](const std::string& toolbar, const std::string& key) {
        return Button(toolbar, key);
    };
    calls.action = [this](const std::string& id) { return Action(id); };
    calls.editTools = [this]() -> const std::vector<QAction*>& { return EditToolButtons(); };
    calls.objectOperations = [this]() -> const std::vector<QAction*>& {
        return ObjectOperationButtons();
    };
    calls.panel = [this](const std::string& name) { return Panel(name); };
    calls.materialPanel = [this] { return MaterialPanel(); };
    calls.timeline = [this] { return Timeline(); };
    calls.hooks = [this]() -> modes::ModeHooks& { return animationBands_->SceneHooks().Hooks(); };
    calls.setHierarchyShadowStatus = [this](scene::clsSceneDataBase& scene, const GroupRef& group,
                                            int32_t status, int32_t walkMode) {
        services_->hierarchy.SetHierarchyShadowStatus(scene, group, status, walkMode);
    };
    calls.setHierarchyIKJointStatus = [this](scene::clsSceneDataBase& scene, const GroupRef& group,
                                             int32_t status, int32_t walkMode) {
        services_->hierarchy.SetHierarchyIKJointStatus(scene, group, status, walkMode);
    };
    calls.relaxSkeleton = [this](int32_t meshID) { sceneHost_->RelaxSkeleton(meshID); };
    calls.deformSkin = [this](int32_t meshID) { sceneHost_->DeformSkin(meshID); };
    calls.editScript = [this](const std::string& title, const std::string& text, int32_t line,
                              int32_t column) {
        return sceneHost_->EditScript(title, text, line, column);
    };
    calls.hierarchyMoved = [this] { return panels_.HierarchyMoved(); };
    calls.clearHierarchyMoved = [this] { panels_.ClearHierarchyMoved(); };
    calls.clearAnimateBox = [this] { clock_->ClearAnimateBox(); };
    calls.updateSkinBonesToggle = [this] { components_->UpdateSkinBonesToggle(); };
    calls.applyGridSettings = [this] { display_->ApplyGridSettings(); };
    calls.enableComponentCommands = [this](bool enabled) { EnableComponentCommands(enabled); };
    calls.sceneBackground = [] {
        return documents::SceneBackground(documents::modMain::SceneProperties());
    };
}

scene::HierarchyTree* frmMain::HierarchyTree() {
    return services_->answers ? services_->answers->shell.HierarchyTree() : nullptr;
}

void frmMain::RefreshHierarchy() {
    if (services_->answers) services_->answers->shell.RefreshHierarchy();
}

void frmMain::ClearHierarchy() {
    if (services_->answers) services_->answers->shell.ClearHierarchy();
}

scene::SceneHost& frmMain::SceneHost() {
    return *sceneHost_;
}

ZintraSG::ZintraSceneGraph& frmMain::SceneGraph() {
    if (!sceneGraph_) sceneGraph_ = com::New<ZintraSG::ZintraSceneGraph>();
    return *sceneGraph_;
}
