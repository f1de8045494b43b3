// What the edit views window asks of the main window around it beyond the
// views' own host: the program's active selection and active view, the
// commands a selection enables, the status texts, and the panels' routines
// that a selection or an attribute change runs. Document work (undo, the
// changed mark, the hierarchy tree) goes through the program's document
// session, the active item through its views service.
//
// The main window answers every member; HeadlessViewsShell answers for a
// views window that no main window has wired.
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
    virtual int16_t intActiveView() = 0;
    // The program's active selection, handed to the view that selects.
    virtual ZintraSG::ZGXSelection& udtActiveSelection() = 0;
    // The active view lets its item go and the active selection is cleared
    // and handed to every view; disableCommands also disables the
    // component commands.
    virtual void ReleaseSelection(bool /*clearSelection*/, bool /*disableCommands*/) = 0;
    virtual void EnableCommand(ShellCommand) = 0;
    // "Attach Skin": disabled, set, enabled again.
    virtual void SetSkinCheck(bool) = 0;
    // The status bar's first (lblPosition) and second (lblMisc) fields,
    // repainted at once.
    virtual void SetStatusTexts(const std::string&, const std::string&) = 0;
    virtual void SetStatusMisc(const std::string&) = 0;
    // The pressed edit tool's name: "Select", "SelectFace", ...
    virtual std::string EditTool() = 0;
    virtual int32_t lngAlternateSelectionMode() = 0;
    virtual void SetlngAlternateSelectionMode(int32_t mode) = 0;
    // Presses the Select tool when another tool is on.
    virtual void ApplySelectTool() = 0;
    // The active view's bounding box of the active item drawn again.
    virtual void RefreshBoundingBox() = 0;
    virtual void ClearAdjustToolAlternateSelect() = 0;
    // Set while the panel layout has moved the hierarchy panel since the
    // last press in its tree.
    virtual bool blnHierarchyPanelMoved() = 0;
    virtual void ClearHierarchyPanelMoved() = 0;
    // The view's context menu for the active item; viewOptions false keeps
    // only the item commands.
    virtual void ShowPopUpMenu(int /*view*/, bool /*viewOptions*/) = 0;
    // The Animate box cleared: the program in modelling mode.
    virtual void SwitchToModellingMode() = 0;
    // A component dragged from another panel, added under `group` at the
    // position; `source` is the dragged control.
    virtual void AddDroppedComponent(QObject* /*source*/, GroupRef& /*group*/, ObjectRef& /*under*/,
                                     const ZintraSG::ZGXVector& /*position*/) = 0;

    // The operations panel's layers of the active object; the skin toggle;
    // the object commands.
    virtual void LoadObjectLayers() = 0;
    virtual void UpdateSkinBonesToggle() = 0;
    virtual void EnableComponentCommands(bool) = 0;

    // The settings and the open scene's Properties row read again; none:
    // no scene properties to apply.
    virtual void LoadApplicationSettings() = 0;
    virtual std::optional<SceneBackgroundProperties> LoadSceneProperties() = 0;
    virtual void ApplyGridSettings() = 0;

    // The program-wide display toggle of a kind switched off in memory, its
    // button on the display toolbar released: "Object", "Camera", "Skeletal",
    // "Light". Not the toggle's click: the stored setting and the kind's
    // other items stay as they are.
    virtual void ReleaseDisplayToggle(const std::string&) = 0;

    // The group's items (and its descendants', as the alternate-selection
    // mode asks) given the attribute and written back.
    virtual void SetHierarchyShadowStatus(scene::clsSceneDataBase&, GroupRef&, int32_t,
                                          int32_t) = 0;
    virtual void SetHierarchyIKJointStatus(scene::clsSceneDataBase&, GroupRef&, int32_t,
                                           int32_t) = 0;
    virtual void SetHierarchyHidden(scene::clsSceneDataBase&, GroupRef&, bool, bool, int32_t) = 0;

    // ---- scaling a branch ----
    // The merged display mesh of an alternate selection, in the active
    // group's coordinates; none without one.
    virtual ObjectRef rmmbBranchMeshBuilder() = 0;
    // The modelling toolbar's axis constraints X, Y, Z (0 off).
    virtual std::array<int32_t, 3> AxisConstraints() = 0;
};

}  // namespace editviews
