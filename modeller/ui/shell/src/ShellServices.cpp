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
    return w_.CollectHierarchyMeshes(scene, group, walkMode);
}
void WindowViews::SetHierarchyHidden(scene::clsSceneDataBase& scene, const GroupRef& group,
                                     bool visible, bool store, int32_t walkMode) {
    w_.SetHierarchyHidden(scene, group, visible, store, walkMode);
}
void WindowViews::DisableItemCommands() {
    for (const char* key : {"Cut", "Copy", "Delete"})
        if (QAction* button = w_.Button("tbFileEdit", key)) button->setEnabled(false);
    for (QAction* item : {w_.mnuEditCut, w_.mnuEditCopy, w_.mnuEditDelete})
        if (item) item->setEnabled(false);
}
int32_t WindowViews::ClipboardContents() {
    return w_.udtClipboardContents();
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
// With Select on already, the tool is applied again.
void WindowViews::SelectEditTool() {
    if (!PressSelectTool(w_.optEditTool, w_.commands_)) modMain::ApplyEditTool();
}
int32_t WindowViews::ObjectOperation() {
    return w_.ObjectOperation();
}
void WindowViews::ShowStatusText(const std::string& text) {
    ShowStatusField("lblMisc", text);
}
void WindowViews::ShowStatusField(const char* name, const std::string& text) {
    if (!w_.picStatus) return;
    if (auto* label = w_.picStatus->findChild<QLabel*>(name)) {
        label->setText(QString::fromStdString(text));
        label->repaint();
    }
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
    : viewsWindow(w),
      views(viewsWindow),
      clock(*w.clock_),
      bar(w, clock),
      transport(clock, bar, views, w.Documents(), program::ApplicationSettings(),
                [&w] { return w.windowTitle().toStdString(); }),
      groupKeys(clock, bar, views, w.Documents()),
      itemKeys(clock, bar, views, w.Documents(),
               [&w]() -> const scene::OperationPluginLoader& { return w.Operations(); }) {}

}  // namespace shell
