#include "ShellServices.h"

#include "SelectTool.h"

#include "shell/modMain.h"

#include <material_editor/frmMaterial.h>
#include <program/ProgramState.h>

#include <QAction>
#include <QLabel>

namespace shell {

std::string WindowViews::Caption() {
    return calls_.caption();
}
scene::clsSceneDataBase* WindowViews::Scene() {
    return calls_.scene();
}
std::string WindowViews::CurrentEditTool() {
    return calls_.editToolTag();
}
WindowViews::ObjectRef WindowViews::CollectHierarchyMeshes(scene::clsSceneDataBase& scene,
                                                           const GroupRef& group,
                                                           int32_t walkMode) {
    return calls_.collectHierarchyMeshes(scene, group, walkMode);
}
void WindowViews::SetHierarchyHidden(scene::clsSceneDataBase& scene, const GroupRef& group,
                                     bool visible, bool store, int32_t walkMode) {
    calls_.setHierarchyHidden(scene, group, visible, store, walkMode);
}
void WindowViews::DisableItemCommands() {
    for (const char* key : {"Cut", "Copy", "Delete"}) {
        if (QAction* button = calls_.button("tbFileEdit", key)) button->setEnabled(false);
        if (QAction* item = calls_.action(std::string("Edit.") + key)) item->setEnabled(false);
    }
}
int32_t WindowViews::ClipboardContents() {
    return calls_.clipboardContents();
}
void WindowViews::SetClipboardContents(int32_t kind) {
    calls_.setClipboardContents(kind);
}
int32_t WindowViews::ProgramMode() {
    return calls_.programMode();
}
bool WindowViews::PaintingTexture() {
    material_editor::frmMaterial* panel = calls_.materialPanel();
    return panel && !panel->TextureFileName().empty();
}
void WindowViews::ApplyDisplayMode(scene::clsSceneDataBase* scene, bool refreshBox) {
    calls_.applyDisplayMode(scene, refreshBox);
}
// With Select on already, the tool is applied again.
void WindowViews::SelectEditTool() {
    if (!PressSelectTool(calls_.editTools(), commands_)) modMain::ApplyEditTool();
}
int32_t WindowViews::ObjectOperation() {
    return calls_.objectOperation();
}
void WindowViews::ShowStatusText(const std::string& text) {
    ShowStatusField("lblMisc", text);
}
void WindowViews::ShowStatusField(const char* name, const std::string& text) {
    QWidget* status = calls_.statusArea();
    if (!status) return;
    if (auto* label = status->findChild<QLabel*>(name)) {
        label->setText(QString::fromStdString(text));
        label->repaint();
    }
}
bool WindowViews::ViewsReady() {
    return calls_.viewsReady();
}
bool WindowViews::Loaded() {
    return calls_.loaded();
}
ZintraSG::ZintraSceneGraph& WindowViews::SceneGraph() {
    return calls_.sceneGraph();
}

WindowServices::WindowServices(program::CommandRegistry& commands, animation::Clock& clock,
                               documents::DocumentSession& documents,
                               modes::HierarchyCommands::Ports ports)
    : viewsWindow(viewsCalls, commands),
      views(viewsWindow),
      hierarchy(viewsWindow, views, documents, std::move(ports)),
      clock(clock) {}

}  // namespace shell
