/*
 * Answers the edit views' requests by passing them on to the shared views' state, the window's
 * face of it, the document session or the main window's callbacks. The service references are
 * copied in, but the callbacks are held by reference and read at each call, so the calls object
 * must outlive this one. Buttons and menu items are looked up on demand and may be null, which the
 * enabling and checking code allows for. The hierarchy methods depend on NewHierarchyPanel having
 * registered a panel, and do nothing or return null before that.
 */
#include "ViewsShellAnswers.h"

#include "SelectTool.h"
#include "ShellServices.h"
#include "shell/modMain.h"

#include <ZintraEditport/Editport.h>
#include <documents/ComponentDrop.h>
#include <documents/DocumentSession.h>
#include <editviews/ViewsState.h>
#include <editviews/ViewsWindow.h>
#include <editviews/frmHierarchy.h>
#include <editviews/frmViewMulti.h>
#include <modes/DisplayToggles.h>
#include <program/CommandRegistry.h>

#include <QAction>

namespace shell {

// The panel gets a function for the scene rather than the scene itself, so it can follow a change
// of scene. Registering it with the views' state is what lets HierarchyTree, RefreshHierarchy and
// ClearHierarchy find it later.
QWidget* ViewsShellAnswers::NewHierarchyPanel(QWidget* client) {
    auto* panel = new ::frmHierarchy(s_.multi, client);
    panel->SetSceneSource([&window = s_.window] { return window.Scene(); });
    s_.views.SetHierarchyPanel(panel);
    return panel;
}

// Returns null while no panel is registered, so callers must test the result. The tree belongs to
// the panel, and the pointer is good only as long as the panel is.
scene::HierarchyTree* ViewsShellAnswers::HierarchyTree() {
    ::frmHierarchy* panel = s_.views.HierarchyPanel();
    return panel ? &panel->Tree() : nullptr;
}

void ViewsShellAnswers::RefreshHierarchy() {
    if (::frmHierarchy* panel = s_.views.HierarchyPanel()) panel->Refresh();
}

// Takes off the first root until none is left, reading Roots() again on each pass because a
// removal changes it. Without a panel there is nothing to empty.
void ViewsShellAnswers::ClearHierarchy() {
    // The root group's node holds the scene; anything left at the top level
    // goes with it.
    if (scene::HierarchyTree* tree = HierarchyTree())
        while (!tree->Roots().empty()) tree->Remove(tree->Roots().front());
}

void ViewsShellAnswers::EnableCommand(editviews::ShellCommand command) {
    using editviews::ShellCommand;
    // Cut, Copy and Delete each have a toolbar button and a menu item, so they go through
    // EnableItemCommand; the other commands have one item each. Positions 6 and 7 are Track Object
    // and Group Objects in the window's button list, which must be filled before this runs, as the
    // index is not checked.
    switch (command) {
        case ShellCommand::Cut:
            return EnableItemCommand("Cut");
        case ShellCommand::Copy:
            return EnableItemCommand("Copy");
        case ShellCommand::Delete:
            return EnableItemCommand("Delete");
        case ShellCommand::TrackObject:
            return Enable(calls_.objectOperations()[6]);
        case ShellCommand::GroupObjects:
            return Enable(calls_.objectOperations()[7]);
        case ShellCommand::ResetFrameOrientation:
            return Enable(calls_.action("Component.ResetFrameOrientation"));
        case ShellCommand::Relax:
            return Enable(calls_.action("Component.Relax"));
    }
}

// One key serves both lookups: "Cut" finds the Cut button on tbFileEdit and the item "Edit.Cut".
// If one is null, the other is still enabled.
void ViewsShellAnswers::EnableItemCommand(const char* key) {
    Enable(calls_.button("tbFileEdit", key));
    Enable(calls_.action(std::string("Edit.") + key));
}

void ViewsShellAnswers::Enable(QAction* item) {
    if (item) item->setEnabled(true);
}

// The field names must match the object names WindowBands gives the status labels.
void ViewsShellAnswers::SetStatusTexts(const std::string& position, const std::string& misc) {
    s_.window.ShowStatusField("lblPosition", position);
    s_.window.ShowStatusField("lblMisc", misc);
}

void ViewsShellAnswers::SetStatusMisc(const std::string& misc) {
    s_.window.ShowStatusText(misc);
}

// The tool's tag is empty until the settings are applied, when Select is on.
std::string ViewsShellAnswers::EditTool() {
    const std::string tool = s_.window.CurrentEditTool();
    return tool.empty() ? "Select" : tool;
}

int16_t ViewsShellAnswers::intActiveView() {
    return s_.views.intActiveView();
}

// Hands out the shared selection itself, not a copy, so what a caller writes through the reference
// is seen by everyone who uses the views' state.
ZintraSG::ZGXSelection& ViewsShellAnswers::udtActiveSelection() {
    return s_.views.MutableSelection();
}

void ViewsShellAnswers::ReleaseSelection(bool clearSelection, bool disableCommands) {
    s_.views.ReleaseSelection(clearSelection, disableCommands);
}

int32_t ViewsShellAnswers::lngAlternateSelectionMode() {
    return s_.views.Modes().alternate;
}

void ViewsShellAnswers::SetlngAlternateSelectionMode(int32_t mode) {
    s_.views.Modes().alternate = mode;
}

void ViewsShellAnswers::ApplySelectTool() {
    PressSelectTool(calls_.editTools(), s_.commands);
}

bool ViewsShellAnswers::blnHierarchyPanelMoved() {
    return calls_.hierarchyMoved();
}

void ViewsShellAnswers::ClearHierarchyPanelMoved() {
    calls_.clearHierarchyMoved();
}

void ViewsShellAnswers::SwitchToModellingMode() {
    calls_.clearAnimateBox();
}

void ViewsShellAnswers::AddDroppedComponent(QObject* source, GroupRef& group, ObjectRef& under,
                                            const ZintraSG::ZGXVector& at) {
    documents::AddDroppedComponent(s_.drops, source, group, under, at.x, at.Y, at.Z);
}

ViewsShellAnswers::ObjectRef ViewsShellAnswers::rmmbBranchMeshBuilder() {
    return s_.views.rmmbBranchMeshBuilder();
}

// The array starts at zero, so a missing button counts as not constrained. With X and Z pressed
// and Y released the result is {1, 0, 1}.
std::array<int32_t, 3> ViewsShellAnswers::AxisConstraints() {
    std::array<int32_t, 3> on{};
    const char* keys[] = {"ConstrainX", "ConstrainY", "ConstrainZ"};
    for (int i = 0; i < 3; ++i)
        if (QAction* button = calls_.button("tbModelling", keys[i]))
            on[i] = button->isChecked() ? 1 : 0;
    return on;
}

void ViewsShellAnswers::SetHierarchyShadowStatus(scene::clsSceneDataBase& scene, GroupRef& group,
                                                 int32_t status, int32_t mode) {
    calls_.setHierarchyShadowStatus(scene, group, status, mode);
}

void ViewsShellAnswers::SetHierarchyIKJointStatus(scene::clsSceneDataBase& scene, GroupRef& group,
                                                  int32_t status, int32_t mode) {
    calls_.setHierarchyIKJointStatus(scene, group, status, mode);
}

void ViewsShellAnswers::SetHierarchyHidden(scene::clsSceneDataBase& scene, GroupRef& group,
                                           bool visible, bool store, int32_t mode) {
    s_.window.SetHierarchyHidden(scene, group, visible, store, mode);
}

// The item is disabled while its check changes, so a handler that looks at the enabled state can
// tell this change from a user's click. It ends up enabled whatever its state was before.
void ViewsShellAnswers::SetSkinCheck(bool checked) {
    QAction* skin = calls_.action("Component.Skin");
    if (!skin) return;
    skin->setEnabled(false);
    skin->setChecked(checked);
    skin->setEnabled(true);
}

void ViewsShellAnswers::UpdateSkinBonesToggle() {
    calls_.updateSkinBonesToggle();
}

void ViewsShellAnswers::EnableComponentCommands(bool enabled) {
    calls_.enableComponentCommands(enabled);
}

void ViewsShellAnswers::LoadApplicationSettings() {
    // The settings are loaded first, so that the device is taken up after the reload and not
    // before it.
    s_.documents.LoadApplicationSettings();
    modMain::UseChosenDevice();
}

void ViewsShellAnswers::ApplyGridSettings() {
    calls_.applyGridSettings();
}

void ViewsShellAnswers::RefreshBoundingBox() {
    modMain::RefreshBoundingBox(false);
}

// A selection from the hierarchy ends an Operation Adjust run.
void ViewsShellAnswers::ClearAdjustToolAlternateSelect() {
    s_.multi.EventsHost().blnAdjustAlternateSelect = false;
}

// The hierarchy's right press: the active edit view's own menu for the item
// just selected.
void ViewsShellAnswers::ShowPopUpMenu(int view, bool viewOptions) {
    // Valid views run from 0 to kViewCount - 1; with another index, such as -1, no menu is shown.
    if (view < 0 || view >= frmViewMulti::kViewCount) return;
    s_.multi.plexeView(view).ShowPopUpMenu(viewOptions);
}

// The component commands that follow load the operations panel's layers.
void ViewsShellAnswers::LoadObjectLayers() {}

// The views take the open scene's Properties row as it is stored now: a
// change made through File > Properties shows at the next refresh.
std::optional<editviews::SceneBackgroundProperties> ViewsShellAnswers::LoadSceneProperties() {
    // Without an open scene the result is empty. Otherwise the session reloads the properties
    // before the background is read, since reading first would return the values from before the
    // reload.
    if (!s_.window.Scene()) return std::nullopt;
    s_.documents.LoadSceneProperties();
    return calls_.sceneBackground();
}

void ViewsShellAnswers::ReleaseDisplayToggle(const std::string& key) {
    modes::ReleaseDisplayToggle(key, calls_.button("tbMiscellaneous", key));
}

}  // namespace shell
