// What the edit views window asks of the main window around it beyond the
// views' own host: the program's active selection and active view, the
// commands a selection enables, the status texts, and the panels' routines
// that a selection or an attribute change runs. Scene work (undo entries,
// the scene-changed mark, releasing the selection) goes through the open
// scene's SceneHost instead.
//
// Every member is optional: the defaults answer as a window without a shell,
// so the window runs in tests and tools on its own.
#pragma once

#include "editviews/SceneBackground.h"

#include <ZintraEditport/EditportHost.h>
#include <ZintraSG/ZGXTypes.h>

#include <array>
#include <cstdint>
#include <optional>
#include <string>

class QObject;
namespace scene {
class clsSceneDataBase;
class HierarchyTree;
}  // namespace scene

namespace editviews {

// The main window's commands that a selection may enable.
enum class ShellCommand {
    Cut,
    Copy,
    Delete,
    TrackObject,            // optBoolean(6)
    GroupObjects,           // optBoolean(7)
    ResetFrameOrientation,  // cmdResetFrameOrientation
    Relax,                  // cmdRelax
};

class ViewsShell {
public:
    using GroupRef = ZintraEditport::GroupRef;
    using ObjectRef = ZintraEditport::ObjectRef;

    virtual ~ViewsShell() = default;

    // The view the user last changed the active state in.
    virtual int16_t intActiveView() { return 0; }
    // The program's active selection, handed to the view that selects.
    virtual ZintraSG::ZGXSelection& udtActiveSelection() { return selection_; }
    // The active view lets its item go and the active selection is cleared
    // and handed to every view; disableCommands also disables the
    // component commands.
    virtual void ReleaseSelection(bool /*clearSelection*/, bool /*disableCommands*/) {
        selection_ = {};
    }
    virtual void EnableCommand(ShellCommand) {}
    // "Attach Skin": disabled, set, enabled again.
    virtual void SetSkinCheck(bool) {}
    // The status bar's first (lblPosition) and second (lblMisc) fields,
    // repainted at once.
    virtual void SetStatusTexts(const std::string&, const std::string&) {}
    virtual void SetStatusMisc(const std::string&) {}
    // The pressed edit tool's name: "Select", "SelectFace", ...
    virtual std::string EditTool() { return "Select"; }
    virtual int32_t lngAlternateSelectionMode() { return mode_; }
    virtual void SetlngAlternateSelectionMode(int32_t mode) { mode_ = mode; }
    // Presses the Select tool when another tool is on.
    virtual void ApplySelectTool() {}
    virtual void RenderViews(bool /*correctTranslucency*/) {}
    // The active view's bounding box of the active item drawn again.
    virtual void RefreshBoundingBox() {}
    virtual void ClearAdjustToolAlternateSelect() {}
    // Set while the panel layout has moved the hierarchy panel since the
    // last press in its tree.
    virtual bool blnHierarchyPanelMoved() { return false; }
    virtual void ClearHierarchyPanelMoved() {}
    virtual void ClearUndoStacks() {}
    // The view's context menu for the active item; viewOptions false keeps
    // only the item commands.
    virtual void ShowPopUpMenu(int /*view*/, bool /*viewOptions*/) {}
    // The Animate box cleared: the program in modelling mode.
    virtual void SwitchToModellingMode() {}
    // A component dragged from another panel, added under `group` at the
    // position; `source` is the dragged control.
    virtual void AddDroppedComponent(QObject* /*source*/, GroupRef& /*group*/, ObjectRef& /*under*/,
                                     const ZintraSG::ZGXVector& /*position*/) {}

    // The operations panel's layers of the active object; the skin toggle;
    // the object commands.
    virtual void LoadObjectLayers() {}
    virtual void UpdateSkinBonesToggle() {}
    virtual void EnableComponentCommands(bool) {}

    // The settings and the open scene's Properties row read again; none:
    // no scene properties to apply.
    virtual void LoadApplicationSettings() {}
    virtual std::optional<SceneBackgroundProperties> LoadSceneProperties() { return std::nullopt; }
    virtual void ApplyGridSettings() {}

    // The program-wide display toggle of a kind switched off, its button on
    // the display toolbar released: "Object", "Camera", "Skeletal", "Light".
    virtual void ReleaseDisplayToggle(const std::string&) {}

    // The group's items (and its descendants', as the alternate-selection
    // mode asks) given the attribute and written back.
    virtual void SetHierarchyShadowStatus(scene::clsSceneDataBase&, GroupRef&, int32_t, int32_t) {}
    virtual void SetHierarchyIKJointStatus(scene::clsSceneDataBase&, GroupRef&, int32_t, int32_t) {}
    virtual void SetHierarchyHidden(scene::clsSceneDataBase&, GroupRef&, bool, bool, int32_t) {}

    // ---- scaling a branch ----
    // The merged display mesh of an alternate selection, in the active
    // group's coordinates; none without one.
    virtual ObjectRef rmmbBranchMeshBuilder() { return {}; }
    // The hierarchy tree the scene's routines keep; none: no nodes touched.
    virtual scene::HierarchyTree* HierarchyTree() { return nullptr; }
    // The modelling toolbar's axis constraints X, Y, Z (0 off).
    virtual std::array<int32_t, 3> AxisConstraints() { return {0, 0, 0}; }
    // The vertices a bone that deforms a skin affects, found again, with the
    // group's placement stored as the bone's relaxed pose.
    virtual void CalculateAffectedVertices(scene::clsSceneDataBase&, int32_t /*boneCode*/) {}

private:
    ZintraSG::ZGXSelection selection_;
    int32_t mode_ = 0;
};

}  // namespace editviews
