/*
 * Answers the edit views' event handlers by forwarding each request to its owner: the views'
 * state, the window, the command registry, the multi-view window, the mode hooks or the
 * program-wide functions. Buttons and panels are looked up through the window's calls at the time
 * of the request, so an absent one gives a neutral answer and not a failure. The
 * alternate-selection mode is held both here and in the views' state, and the methods that change
 * it bring the two into step before applying it.
 */
#include "ViewEventAnswers.h"

#include "ObjectPropertiesHost.h"
#include "ShellServices.h"
#include "shell/SceneAtTime.h"
#include "shell/modMain.h"

#include <documents/DocumentSession.h>
#include <documents/modMainDocument.h>
#include <editviews/HeadlessMaterialEditor.h>
#include <editviews/HeadlessObjectLibrary.h>
#include <editviews/ViewsState.h>
#include <editviews/ViewsWindow.h>
#include <editviews/frmHierarchy.h>
#include <editviews/frmViewMulti.h>
#include <material_editor/frmMaterial.h>
#include <modes/ModeHooks.h>
#include <program/CommandRegistry.h>
#include <properties/PropertiesRequest.h>
#include <timeline/TimelineBand.h>

#include <QAction>
#include <QSignalBlocker>

namespace shell {

ViewEventAnswers::~ViewEventAnswers() = default;

std::string ViewEventAnswers::strEditTool() {
    return s_.window.CurrentEditTool();
}

bool ViewEventAnswers::EditToolDown(int32_t index) {
    const auto& tools = calls_.editTools();
    // An index outside the tool list counts as a tool that isn't down, so callers needn't check
    // the range.
    return index >= 0 && size_t(index) < tools.size() && tools[size_t(index)]->isChecked();
}

void ViewEventAnswers::StoreActiveSelection(const ZintraSG::ZGXSelection& selection) {
    s_.views.StoreActiveSelection(selection);
}

int32_t ViewEventAnswers::SnapToButtonValue() {
    QAction* snap = calls_.button("tbModelling", "SnapTo");
    // A missing snap button reads the same as an unchecked one, 0.
    return snap && snap->isChecked() ? 1 : 0;
}

com::Ref<ZintraSG::ZintraObject2> ViewEventAnswers::rmmbBranchMeshBuilder() {
    return s_.views.rmmbBranchMeshBuilder();
}

void ViewEventAnswers::ApplyAlternateSelectionMode() {
    // The handlers set the mode on this object, while other readers take it from the views' state.
    // It is copied across first so that both agree when the mode is applied.
    s_.views.Modes().alternate = lngAlternateSelectionMode;
    modMain::ApplyAlternateSelectionMode();
}

void ViewEventAnswers::UseSoftwareDevice() {
    s_.views.UseSoftwareDevice();
}

void ViewEventAnswers::RestoreViewDevices() {
    s_.views.RestoreViewDevices();
}

void ViewEventAnswers::SaveShadowTarget(const ZintraSG::ZGXVector& point,
                                        const ZintraSG::ZGXVector& normal) {
    // The shadow plane is kept in the scene's properties as a point and a normal, one number per
    // axis. All six are set before the single save, so the stored plane is never a mix of old and
    // new values.
    auto& p = documents::modMain::SceneProperties();
    p.ShadowTargetPointX = point.x;
    p.ShadowTargetPointY = point.Y;
    p.ShadowTargetPointZ = point.Z;
    p.ShadowTargetNormalX = normal.x;
    p.ShadowTargetNormalY = normal.Y;
    p.ShadowTargetNormalZ = normal.Z;
    s_.documents.SaveSceneProperties();
}

void ViewEventAnswers::ApplyEditTool() {
    modMain::ApplyEditTool();
}

void ViewEventAnswers::ClearObjectOperationButtons() {
    for (QAction* button : calls_.objectOperations()) {
        // With signals blocked, unchecking doesn't emit toggled, so clearing the buttons can't set
        // off handlers that would act on the operation's change. The block ends with each pass of
        // the loop.
        const QSignalBlocker quiet(button);
        button->setChecked(false);
    }
}

void ViewEventAnswers::RefreshBoundingBox(bool fast) {
    modMain::RefreshBoundingBox(fast);
}

void ViewEventAnswers::UpdateEditCoordinateData() {
    modMain::UpdateEditCoordinateData();
}

void ViewEventAnswers::DisableItemClipboardCommands() {
    s_.window.DisableItemCommands();
}

void ViewEventAnswers::EnableResetCommand() {
    if (QAction* reset = calls_.action("Animation.Reset")) reset->setEnabled(true);
}

void ViewEventAnswers::EditCopy() {
    // The Edit requests run by command name through the registry, so the name here must match the
    // registered one.
    s_.commands.Run("Edit.Copy");
}

void ViewEventAnswers::EditCut() {
    s_.commands.Run("Edit.Cut");
}

void ViewEventAnswers::EditDelete() {
    s_.commands.Run("Edit.Delete");
}

void ViewEventAnswers::EditPaste() {
    s_.commands.Run("Edit.Paste");
}

void ViewEventAnswers::UpdateLookAtFrames() {
    modMain::UpdateLookAtFrames();
}

// The key is "N" and the item's code; the panel follows by code.
void ViewEventAnswers::SelectHierarchyNode(const std::string& key) {
    ::frmHierarchy* panel = s_.views.HierarchyPanel();
    if (!panel) return;
    // Drops the first character and reads the rest as the code: "N12" selects 12. An empty key or
    // a lone "N" gives 0. What follows the first character must begin with a number, because stoi
    // throws otherwise.
    panel->ShowSelectedItem(key.size() > 1 ? std::stoi(key.substr(1)) : 0);
}

// The handlers keep their drag state in the views window, whose status bar
// reads it.
void ViewEventAnswers::UpdateStatusBar(const editviews::ViewEventState& /*state*/) {
    s_.multi.UpdateStatusBar();
}

editviews::MaterialEditor& ViewEventAnswers::frmMaterial() {
    if (material_editor::frmMaterial* panel = calls_.materialPanel()) return *panel;
    return editviews::NoMaterialEditor();
}

editviews::ObjectLibrary& ViewEventAnswers::frmComponent() {
    if (auto* library = dynamic_cast<editviews::ObjectLibrary*>(calls_.panel("Component")))
        return *library;
    return editviews::NoObjectLibrary();
}

void ViewEventAnswers::UpdateCameraPositions(int skipView, bool correctTranslucency) {
    s_.multi.UpdateCameraPositions(static_cast<int16_t>(skipView), correctTranslucency);
}

// The branch scales about its mesh's centre; the drag's axes are not needed
// for that.
void ViewEventAnswers::ScaleHierarchyBranch(scene::clsSceneDataBase& scene,
                                            const com::Ref<ZintraSG::ZintraGroup2>& frame, float x,
                                            float y, float z,
                                            const ZintraSG::ZGXVector& /*direction*/,
                                            const ZintraSG::ZGXVector& /*up*/, int32_t mode) {
    s_.multi.ScaleHierarchyBranch(scene, frame, x, y, z, mode);
}

editviews::ObjectPropertiesDialog* ViewEventAnswers::frmObjectProperties() {
    // Host and dialog are made on the first request and kept for later ones. The host comes first
    // because the dialog is built on a reference to it; as the earlier member it is also destroyed
    // after the dialog.
    if (!properties_) {
        propertiesHost_ =
            std::make_shared<ObjectPropertiesHost>(s_.views, s_.window, s_.documents, *this);
        properties_ =
            std::make_shared<properties::PropertiesRequest>(*propertiesHost_, s_.dialogParent);
    }
    return properties_.get();
}

void ViewEventAnswers::TimelineActiveStateChange(const ZintraSG::ZGXSelection&) {
    // Without a timeline band there is nothing to update, and the change is ignored.
    if (timeline::TimelineBand* band = calls_.timeline()) band->TimelineActiveStateChange();
}

void ViewEventAnswers::ShowActiveFramePath(bool live) {
    // The hooks are fetched on each call and not stored, so a request goes to the ones the window
    // gives at that moment.
    calls_.hooks().ShowActiveFramePath(live);
}

void ViewEventAnswers::UpdateKeyFrameButtons(bool enabled) {
    calls_.hooks().UpdateKeyFrameButtons(enabled);
}

void ViewEventAnswers::ReloadTimelineKeyFrames() {
    calls_.hooks().ReloadTimelineKeyFrames();
}

std::optional<std::string> ViewEventAnswers::EditScript(const std::string& title,
                                                        const std::string& text, int32_t line,
                                                        int32_t column) {
    return calls_.editScript(title, text, line, column);
}

void ViewEventAnswers::RelaxSkeleton(int32_t skinMeshID) {
    calls_.relaxSkeleton(skinMeshID);
}

void ViewEventAnswers::DeformSkin(int32_t skinMeshID) {
    calls_.deformSkin(skinMeshID);
}

int32_t ViewEventAnswers::CompatibilityMode() {
    return s_.compatibilityMode;
}

void ViewEventAnswers::ClearGroupSelection() {
    // Both copies of the mode and the adjust flag are reset before the mode is applied, so that
    // nothing read during the apply still shows a group selection.
    s_.views.Modes().alternate = 0;
    lngAlternateSelectionMode = 0;
    blnAdjustAlternateSelect = false;
    modMain::ApplyAlternateSelectionMode();
}

}  // namespace shell
