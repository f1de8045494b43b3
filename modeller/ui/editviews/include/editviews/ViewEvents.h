// What the edit views' event handlers share: the window's drag state for the
// status bar, and what they ask of the program around the window beyond the
// open scene's own host (mode, time, snapping, the active item and
// selection, the changed mark: scene::SceneHost).
//
// Every member of ViewEventsHost has a default that answers as a program
// without the neighbouring windows would, so the handlers run in tests on a
// real scene document without a main window.
#pragma once

#include <ZintraOperation6/Operation.h>
#include <ZintraSG/ZGXTypes.h>
#include <ZintraSG/ZintraGroup2.h>
#include <ZintraSG/ZintraObject2.h>
#include <ZintraSG/ZintraTexture2.h>
#include <com/Ref.h>

#include <cstdint>
#include <map>
#include <string>

namespace scene {
class HierarchyTree;
class clsSceneDataBase;
class clsSkeletal;
}  // namespace scene

namespace editviews {

// The window's fields behind its status bar. Scale factors are 1.0 for
// 100 %; rotations are radians.
struct ViewEventState {
    ZintraSG::ZGXVector udtStatusMoveStart{};
    bool blnStatusMoving = false;
    bool blnStatusScaling = false;
    bool blnStatusRotating = false;
    bool blnScaleStarted = false;
    float sngStatusScaleX = 1.0f, sngStatusScaleY = 1.0f, sngStatusScaleZ = 1.0f;
    float sngStatusRotationX = 0.0f, sngStatusRotationY = 0.0f, sngStatusRotationZ = 0.0f;
    float sngBranchScaleX = 1.0f, sngBranchScaleY = 1.0f, sngBranchScaleZ = 1.0f;

    // An adjustment drag: the plug-in of each layer of the run by layer ID,
    // made at its first step and kept until the commit, and whether a
    // failing layer was reported already.
    std::map<int32_t, com::Ref<ZintraOperation6::Operation>> adjustPlugins;
    bool adjustReported = false;

    // The texture the direction highlight shows ("System/directionmap.bmp");
    // none when it could not be made.
    com::Ref<ZintraSG::ZintraTexture2> rmtDirectionMap;

    // The gizmos last given to the views (move, scale, rotate); the views
    // are set again only when one differs. Unset until the first choice.
    int32_t gizmos = -1;
};

class ViewEventsHost {
public:
    virtual ~ViewEventsHost() = default;

    // ---- program-wide values the handlers write ----
    // 1 while movement along the axis is locked, else 0.
    int32_t lngConstrainX = 0, lngConstrainY = 0, lngConstrainZ = 0;
    bool blnViewsInitialized = false;
    // The last selection was an alternate one made with the Operation
    // Adjust tool: an adjustment reaches a run of layers.
    bool blnAdjustAlternateSelect = false;
    // 0 none, 1 the clicked item's group, 2 that group with every group
    // below it.
    int32_t lngAlternateSelectionMode = 0;
    // The view whose state change is being handled, and the view of the
    // last one handled.
    int32_t lngStateChangeView = 0, lngActiveView = 0;

    // ---- the main window and its panels ----
    virtual scene::HierarchyTree* treHierarchy() { return nullptr; }
    // The modelling toolbar's "SnapTo" button: 1 while pressed.
    virtual int32_t SnapToButtonValue() { return 0; }
    // The merged mesh of an alternate-selected hierarchy; none without one.
    virtual com::Ref<ZintraSG::ZintraObject2> rmmbBranchMeshBuilder() { return nullptr; }
    // The tag of the active edit tool ("Select", "OriginTool",
    // "RotationAxisTool", "OperationAdjustTool", ...).
    virtual std::string strEditTool() { return "Select"; }
    // The edit tool button of the index is down (0 Select, 7 Operation
    // Adjust).
    virtual bool EditToolDown(int32_t index);
    // The main window keeps the selection the views report.
    virtual void StoreActiveSelection(const ZintraSG::ZGXSelection& /*selection*/) {}
    // Selects the hierarchy node of the key ("N" and the item's code) and
    // brings it into sight; "": the tree keeps no selected node.
    virtual void SelectHierarchyNode(const std::string& /*key*/) {}
    virtual void TimelineActiveStateChange(const ZintraSG::ZGXSelection& /*selection*/) {}
    // Applies lngAlternateSelectionMode to the object-operation buttons and
    // the views.
    virtual void ApplyAlternateSelectionMode() {}
    // ---- the properties request and the shadow target ----
    // The component properties dialog; none until it exists, and then the
    // request does nothing.
    virtual class ObjectPropertiesDialog* frmObjectProperties() { return nullptr; }
    // In compatibility mode the views draw on the software device while the
    // dialog is up, and take their own back after.
    virtual void UseSoftwareDevice() {}
    virtual void RestoreViewDevices() {}
    // The plane the scene's shadows fall on, into the scene's properties and
    // its document.
    virtual void SaveShadowTarget(const ZintraSG::ZGXVector& /*point*/,
                                  const ZintraSG::ZGXVector& /*normal*/) {}
    // Scales the groups and objects of the branch under `frame` for good.
    virtual void ScaleHierarchyBranch(scene::clsSceneDataBase& /*scene*/,
                                      const com::Ref<ZintraSG::ZintraGroup2>& /*frame*/,
                                      float /*x*/, float /*y*/, float /*z*/,
                                      const ZintraSG::ZGXVector& /*direction*/,
                                      const ZintraSG::ZGXVector& /*up*/, int32_t /*mode*/) {}
    virtual void UpdateStatusBar(const ViewEventState& /*state*/) {}
    // The material editor panel and the component panel's object library;
    // the defaults keep nothing.
    virtual class MaterialEditor& frmMaterial();
    virtual class ObjectLibrary& frmComponent();
    // Renders every edit view (the main window's modMain::RenderViews).
    virtual void RenderViews(bool /*correctTranslucency*/) {}
    virtual void UpdateEditCoordinateData() {}
    virtual void RefreshBoundingBox(bool /*selectionChanged*/) {}
    virtual void UpdateLookAtFrames() {}
    // Views that look through the animation camera follow it; every view
    // but `skipView` (-1: none) renders again.
    virtual void UpdateCameraPositions(int /*skipView*/, bool /*correctTranslucency*/) {}
    virtual void ShowActiveFramePath(bool /*live*/) {}
    virtual void UpdateKeyFrameButtons(bool /*enabled*/) {}
    virtual void ReloadTimelineKeyFrames() {}
    // The eight object-operation buttons released.
    virtual void ClearObjectOperationButtons() {}
    // The current edit tool applied to the views again.
    virtual void ApplyEditTool() {}
    // Undo and redo emptied and disabled: for changes that cannot be undone.
    virtual void ClearUndoStacks() {}
    // ---- press and release, the Edit menu's item commands ----
    // Cut, Copy and Delete of the Edit menu and the toolbar disabled.
    virtual void DisableItemClipboardCommands() {}
    // "Reset Component's Animation Positions and Orientations" enabled.
    virtual void EnableResetCommand() {}
    // The Edit menu's item commands, run as if clicked: their checks,
    // questions and messages are theirs.
    virtual void EditCopy() {}
    virtual void EditCut() {}
    virtual void EditDelete() {}
    virtual void EditPaste() {}
    // The bone's affected points and weights anew; with `relax` its group's
    // placement becomes its relaxed pose.
    virtual void CalculateAffectedVertices(scene::clsSceneDataBase& /*scene*/,
                                           scene::clsSkeletal& /*bone*/, bool /*relax*/) {}
};

// The host of a window that was given none.
ViewEventsHost& NoViewEventsHost();

}  // namespace editviews
