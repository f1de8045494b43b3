// A press in a view takes the item commands away until its release gives
// back those the active item allows; a double click (or the menu's Open >
// Source) opens the active item's source, in modelling mode.
#include "ItemRequests.h"
#include "ViewEventsInternal.h"

#include <ZintraEditport/EditportWidget.h>
#include <scene/clsCamera.h>
#include <scene/clsMeshBuilder.h>
#include <util/modGenerallyUseful.h>
#include <win/Prompt.h>

using namespace editviews::internal;
using editviews::ShellCommand;

namespace editviews::internal {

// This only switches commands on, so it relies on the press having switched them off. code is the
// kind from the item's number and type the finer one from ItemType: type 63 gets Track and Reset
// but not Group, type 61 gets Group alone of these three, and type 60 gets none.
void EnableItemCommands(ViewsShell& shell, int32_t code, int32_t type, int32_t selectionType) {
    if (type != 60 && type != 61) {
        shell.EnableCommand(ShellCommand::TrackObject);
        shell.EnableCommand(ShellCommand::ResetFrameOrientation);
    }
    if (type != 60 && type != 63) shell.EnableCommand(ShellCommand::GroupObjects);
    // Items of kind 60 and the camera can be neither cut, copied nor deleted.
    if (code == 60 || code == 80) return;
    // Cut and Copy need a whole object or faces selected; Delete below is given for other
    // selection types as well.
    if (selectionType == ZintraSG::ZGXSelectObject || selectionType == ZintraSG::ZGXSelectFace) {
        shell.EnableCommand(ShellCommand::Cut);
        shell.EnableCommand(ShellCommand::Copy);
    }
    shell.EnableCommand(ShellCommand::Delete);
}

// The scaling flag is cleared before the status bar is refreshed, so the bar no longer shows a
// scaling, and the dimensions are written after that refresh.
void ShowDimensions(frmViewMulti& window, ViewsShell& shell, ZintraSG::ZintraObject2& mesh) {
    window.EventState().blnStatusScaling = false;
    window.UpdateStatusBar();
    ZintraSG::ZGXBox box;
    mesh.GetBox(box);
    using modGenerallyUseful::FormatLength;
    // Each size is the box's extent along one axis: X from -2 to 3 gives 5.
    shell.SetStatusMisc(" Dimensions: " + FormatLength(box.Max.x - box.Min.x) + " x " +
                        FormatLength(box.Max.Y - box.Min.Y) + " x " +
                        FormatLength(box.Max.Z - box.Min.Z));
}

// The last two digits of the code choose the collection and the whole code is the key, for the
// camera too. Kinds other than 11, 16 and 80 are looked up as lights.
ZintraEditport::ObjectRef ItemMesh(scene::clsSceneDataBase& scene, int32_t itemCode) {
    const std::string key = std::to_string(itemCode);
    switch (itemCode % 100) {
        case 11:
            return scene.colMeshBuilders().Item(key)->rmmbMeshBuilder;
        case 16:
            return scene.colSkeletal().ItemOrRaise(key)->rmmbMeshBuilder;
        case 80:
            return scene.colCameras().Item(key)->rmmbMeshBuilder;
        default:
            return scene.colLights().ItemOrRaise(key)->rmmbMeshBuilder;
    }
}

// Returns true only when the user agreed and the final reselection step succeeded; a question that
// fails counts as a No. Callers must stop on false.
bool LeaveAnimationMode(frmViewMulti& window, scene::clsSceneDataBase& scene) {
    Steps step;
    bool yes = false;
    if (!step([&] {
            yes = win::MsgBox("Switch to Modelling Mode and Continue?", win::vbYesNo) == win::vbYes;
        }) ||
        !yes)
        return false;
    // Both codes must be read before the mode switch, since afterwards there is no selection left
    // to read them from.
    int32_t groupCode = 0, itemCode = 0;
    step([&] {
        if (auto frame = window.Views().ActiveFrame()) groupCode = frame->GetAppData();
        if (auto mesh = window.Views().ActiveMeshBuilder()) itemCode = mesh->GetAppData();
    });
    step([&] { window.Shell().SwitchToModellingMode(); });
    // Switching modes releases the selection; the same item is picked again
    // from the scene's collections.
    return step([&] {
        // With no group active there is nothing to pick again, yet the step succeeds and the
        // caller goes on.
        if (groupCode == 0) return;
        ZintraEditport::GroupRef frame = FrameOf(scene, groupCode);
        // An item code of 0 selects the group alone, with a null mesh.
        ZintraEditport::ObjectRef mesh = itemCode ? ItemMesh(scene, itemCode) : nullptr;
        window.SelectObject(frame, mesh);
    });
}

}  // namespace editviews::internal

// The status text is cleared only if the commands could be disabled first.
void frmViewMulti::evtAlternateMouseDown(int) {
    Steps step;
    step([&] { EventsHost().DisableItemClipboardCommands(); }) &&
        step([&] { Shell().SetStatusMisc(""); });
}

// Gives commands back by the kind of the active item, then withdraws component commands from kinds
// that have none, and finally takes the focus. A failed step returns at once, so the focus is not
// moved then.
void frmViewMulti::evtAlternateMouseUp(int view) {
    Steps step;
    scene::clsSceneDataBase* scene = nullptr;
    com::Ref<Mesh> mesh;
    // Without a scene there is no item: the commands stay off.
    if (!step([&] {
            // The scene source may be unset or may return null; both leave mesh null, and the
            // handler then only switches the component commands off and sets the focus.
            scene = scene_ ? scene_() : nullptr;
            if (scene) mesh = Views().ActiveMeshBuilder();
        }))
        return;
    editviews::ViewsShell& shell = Shell();
    if (mesh) {
        const int32_t code = mesh->GetAppData() % 100;
        const int32_t type = ItemType(*scene, mesh);
        const bool itemStep = step([&] {
            switch (type) {
                case 11:
                    shell.EnableComponentCommands(true);
                    shell.UpdateSkinBonesToggle();
                    break;
                case 17:
                    shell.EnableComponentCommands(false);
                    // Relax is enabled after the component commands are switched off, and the last
                    // step below skips type 17, so no second switch-off follows it.
                    shell.EnableCommand(ShellCommand::Relax);
                    shell.UpdateSkinBonesToggle();
                    break;
                case 16: {
                    shell.EnableComponentCommands(false);
                    auto bone = scene->colSkeletal().Item(std::to_string(mesh->GetAppData()));
                    // A bone counts as skinned when its record exists and names a mesh; a mesh
                    // number of 0 means none.
                    shell.SetSkinCheck(bone && bone->lngMeshID != 0);
                    break;
                }
                default:
                    break;
            }
        });
        // The conditions are evaluated left to right, so a failure keeps the later steps from
        // running.
        if (!itemStep || !step([&] {
                EnableItemCommands(shell, code, type, Views().ActiveSelection().SelectionType);
            }) ||
            !step([&] {
                if (code != 60 && Clock().CurrentMode() == 1) EventsHost().EnableResetCommand();
            }) ||
            !step([&] {
                if (code == 11) ShowDimensions(*this, shell, *mesh);
            }))
            return;
    }
    // Last, so that what it switches off stays off: only objects, skinned
    // ones and bones keep the component commands.
    if (!step([&] {
            if (!mesh) {
                shell.EnableComponentCommands(false);
                return;
            }
            const int32_t type = ItemType(*scene, mesh);
            if (type != 11 && type != 16 && type != 17) shell.EnableComponentCommands(false);
        }))
        return;
    setFocus(Qt::OtherFocusReason);
    // The view comes second because one widget at a time holds the keyboard focus; it therefore
    // ends up with the view that was released.
    ViewWidget(view).setFocus(Qt::OtherFocusReason);
}

// In animation mode with a group active the user must first agree to leave that mode; otherwise
// the source is opened directly. Without a scene nothing happens.
void frmViewMulti::DblClick(int) {
    Steps step;
    scene::clsSceneDataBase* scene = nullptr;
    bool ask = false;
    if (!step([&] {
            scene = scene_ ? scene_() : nullptr;
            ask = scene && Clock().CurrentMode() == 1 && Views().ActiveFrame();
        }) ||
        !scene)
        return;
    if (ask && !LeaveAnimationMode(*this, *scene)) return;
    step([&] {
        // The active group is asked for here, after a possible mode switch, so that it is the
        // reselected one.
        scene::modDataBase::OpenObjectSource(
            *scene, ViewRun(*scene, Document().HierarchyTree(), Views().ActiveFrame()));
    });
}

// The menu request takes the same path as a double click, including the question about the mode;
// the view number has no influence on it.
void frmViewMulti::evtreqActiveItemOpenSource(int view) {
    DblClick(view);
}
