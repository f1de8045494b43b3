#include "ShellServices.h"

#include "shell/frmMain.h"

#include <material_editor/frmMaterial.h>
#include <program/ProgramState.h>

#include <QAction>

namespace shell {

std::string WindowViews::Caption() {
    return w_.windowTitle().toStdString();
}
scene::clsSceneDataBase* WindowViews::Scene() {
    return w_.Scene();
}
std::string WindowViews::CurrentEditTool() {
    return w_.strCurrentEditTool;
}
WindowViews::ObjectRef WindowViews::CollectHierarchyMeshes(scene::clsSceneDataBase& scene,
                                                           const GroupRef& group,
                                                           int32_t walkMode) {
    return w_.hierarchy_->CollectHierarchyMeshes(scene, group, walkMode);
}
void WindowViews::SetHierarchyHidden(scene::clsSceneDataBase& scene, const GroupRef& group,
                                     bool visible, bool store, int32_t walkMode) {
    w_.hierarchy_->SetHierarchyHidden(scene, group, visible, store, walkMode);
}
void WindowViews::DisableItemCommands() {
    for (const char* key : {"Cut", "Copy", "Delete"})
        w_.Button("tbFileEdit", key)->setEnabled(false);
    for (QAction* a : {w_.mnuEditCut, w_.mnuEditCopy, w_.mnuEditDelete}) a->setEnabled(false);
}
int32_t WindowViews::ClipboardContents() {
    return w_.clipboard_.Contents();
}
void WindowViews::SetClipboardContents(int32_t kind) {
    w_.SetudtClipboardContents(kind);
}
int32_t WindowViews::ProgramMode() {
    return w_.lngMode;
}
bool WindowViews::PaintingTexture() {
    material_editor::frmMaterial* panel = w_.MaterialPanel();
    return panel && !panel->TextureFileName().empty();
}
void WindowViews::ApplyDisplayMode(scene::clsSceneDataBase* scene, bool refreshBox) {
    w_.ApplyDisplayMode(scene, refreshBox);
}
void WindowViews::SelectEditTool() {
    w_.SelectEditTool();
}
int32_t WindowViews::ObjectOperation() {
    return w_.ObjectOperation();
}
void WindowViews::ShowStatusText(const std::string& text) {
    w_.ShowStatusText(text);
}
bool WindowViews::ViewsReady() {
    return w_.ViewsReady();
}
bool WindowViews::Loaded() {
    return w_.Loaded();
}
ZintraSG::ZintraSceneGraph& WindowViews::SceneGraph() {
    return w_.SceneGraph();
}

WindowServices::WindowServices(frmMain& w)
    : viewsWindow(w),
      views(viewsWindow),
      hierarchy(viewsWindow, views, w.Documents(),
                {[&w] { return w.HierarchyTree(); },
                 [&w](const std::string& key) { return w.Button("tbMiscellaneous", key); },
                 [&w](int32_t action, const ZintraEditport::ObjectRef& mesh,
                      const ZintraEditport::GroupRef& group, int32_t undoID, int32_t copyMode) {
                     w.PushUndoEntry(action, mesh, group, undoID, copyMode, true);
                 },
                 [&w](scene::clsSceneDataBase& scene, int32_t frameCode, int32_t undoID,
                      int32_t kind) { w.StackMeshBuilders(scene, frameCode, undoID, kind); }}),
      clock(*w.clock_) {}

}  // namespace shell
