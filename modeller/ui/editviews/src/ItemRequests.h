// What the press, release, double-click and regrouping handlers share with
// the window's SelectObject: the commands a newly active item enables, its
// dimensions in the status bar, and leaving animation mode with the active
// item selected again.
#pragma once

#include "editviews/ViewsShell.h"
#include "editviews/frmViewMulti.h"

#include <cstdint>

namespace editviews::internal {

// Cut, Copy and Delete for all but the ambient light and the animation
// camera (Cut and Copy only for an object or face selection), and the
// object-operation and orientation commands the item's type allows. `code`
// is the raw kind, `type` as GetItemType gives it.
void EnableItemCommands(ViewsShell& shell, int32_t code, int32_t type, int32_t selectionType);
// " Dimensions: w x h x d" of the mesh's box in its own coordinates, with
// the status bar's scaling cleared.
void ShowDimensions(frmViewMulti& window, ViewsShell& shell, ZintraSG::ZintraObject2& mesh);

// The mesh of an item code from the collection its kind keeps it in
// (lights for any kind but object, bone and camera); a code that is no key
// raises in the collection.
ZintraEditport::ObjectRef ItemMesh(scene::clsSceneDataBase& scene, int32_t itemCode);

// Asks "Switch to Modelling Mode and Continue?"; Yes switches to modelling
// mode and selects the active item again (a group without one: the group
// alone). False when the user said No or a step failed (reported): the
// handler stops.
bool LeaveAnimationMode(frmViewMulti& window, scene::clsSceneDataBase& scene);

}  // namespace editviews::internal
