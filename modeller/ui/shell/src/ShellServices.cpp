#include "ShellServices.h"

#include "SelectTool.h"

#include "shell/frmMain.h"
#include "shell/modMain.h"

#include <documents/modMainDocument.h>
#include <editviews/frmViewMulti.h>
#include <material_editor/frmMaterial.h>
#include <modes/ModeHooks.h>
#include <program/ApplicationSettings.h>
#include <program/ProgramState.h>
#include <scene/OperationPluginLoader.h>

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

int32_t WindowBar::SlotsPerSecond() {
    return documents::modMain::SceneProperties().AnimationKeyFramesPerSecond;
}
int32_t WindowBar::SliderMaximum() {
    return documents::modMain::TimeSlider().Max;
}
int32_t WindowBar::SliderSelStart() {
    return documents::modMain::TimeSlider().SelStart;
}
int32_t WindowBar::SliderSelLength() {
    return documents::modMain::TimeSlider().SelLength;
}
void WindowBar::SetSliderSelection(int32_t selStart, int32_t selLength) {
    clock_.SetSliderSelection(selStart, selLength);
}
bool WindowBar::SliderShowsSelection() {
    return clock_.SliderShowsSelection();
}
void WindowBar::ShowSliderSelection(bool shown) {
    clock_.ShowSliderSelection(shown);
}
void WindowBar::SetSliderTime(int32_t slot) {
    clock_.SetSliderTime(slot);
}
void WindowBar::MoveToSliderTime() {
    w_.Hooks().MoveToSliderTime(true, true);
}
std::string WindowBar::TimeBoxText() {
    return clock_.TimeBoxText();
}
void WindowBar::SetGhostPlaying(bool playing) {
    clock_.SetGhostPlaying(playing);
}
bool WindowBar::PlayAnimation(int32_t mode) {
    // Plays from the band draw without anti-aliasing; the level stays so for
    // the next recording.
    clock_.Record().lngRecordAntiAlias = 0;
    return w_.PlayAnimation(mode);
}
void WindowBar::UpdateKeyFrameButtons(bool enabled) {
    w_.Hooks().UpdateKeyFrameButtons(enabled);
}
void WindowBar::ShowActiveFramePath(bool live) {
    w_.Hooks().ShowActiveFramePath(live);
}
bool WindowBar::AutoRepeat() {
    const QAction* repeat = w_.Action("Animation.AutoRepeat");
    return repeat && repeat->isChecked();
}
void WindowBar::SetMeshesVisualMode(int32_t mode) {
    w_.SetAllMeshesVisualMode(mode);
}
void WindowBar::SetWindowControlsEnabled(bool enabled) {
    w_.SetZintraStatus(enabled, false);
}
void WindowBar::UseSoftwareDevices(bool software) {
    if (software)
        w_.UseSoftwareDevice();
    else
        w_.RestoreViewDevices();
}
void WindowBar::ShowViewCameras() {
    w_.ViewMulti()->UpdateCameraPositions(-1, false);
}
void WindowBar::ApplyGhostColours(float time, uint32_t ghost) {
    w_.ApplyGhostColours(time, ghost);
}
void WindowBar::RestoreGhostColours() {
    w_.RestoreGhostColours();
}

WindowServices::WindowServices(frmMain& w)
    : viewsWindow(viewsCalls, w.commands_),
      views(viewsWindow),
      clock(*w.clock_),
      bar(w, clock),
      transport(clock, bar, views, w.Documents(), program::ApplicationSettings(),
                [&w] { return w.windowTitle().toStdString(); }),
      groupKeys(clock, bar, views, w.Documents()),
      itemKeys(clock, bar, views, w.Documents(),
               [&w]() -> const scene::OperationPluginLoader& { return w.Operations(); }) {}

}  // namespace shell
