// The views' Edit commands (passed to the main window's Edit menu) and the
// three regrouping commands: the active item, or every object and bone of
// an alternate-selected group, into a new group under its group (Make
// Child), into its group's parent (Make Sibling) or into a new group at the
// top (Ungroup). Regrouping cannot be undone and empties the undo history.
#include "ItemRequests.h"
#include "ViewEventsInternal.h"

#include <scene/clsCamera.h>
#include <util/modProgress.h>

using namespace editviews::internal;

namespace {

enum class Regroup { MakeChild, MakeSibling, Ungroup };

// Everything a paste can add shows in one of these.
int32_t SceneItemCount(scene::clsSceneDataBase& scene) {
    return scene.colFrames().Count() + scene.colMeshBuilders().Count() +
           scene.colSkeletal().Count() + scene.colLights().Count() + scene.colCameras().Count();
}

void RegroupActiveItem(frmViewMulti& window, Regroup how) {
    Steps step;
    scene::clsSceneDataBase* scene = nullptr;
    if (!step([&] { scene = &window.EventScene(); })) return;
    if (window.Clock().CurrentMode() == 1 && !LeaveAnimationMode(window, *scene)) return;
    editviews::ViewEventsHost& events = window.EventsHost();
    step([&] {
        const modProgress::Scope progress("", 1, false);
        const com::Ref<Group> frame = window.Views().ActiveFrame();
        com::Ref<Group> target;
        switch (how) {
            case Regroup::MakeChild:
                target = frame;
                break;
            case Regroup::MakeSibling:
                if (frame) target = frame->GetParent();
                break;
            case Regroup::Ungroup:
                target = scene->rmfScene();
                break;
        }
        if (!target) com::Raise(com::err::ObjectVariableNotSet, kCaption);
        const bool straightIn = how == Regroup::MakeSibling;
        const int32_t type = ItemType(*scene, window.Views().ActiveMeshBuilder());
        const int32_t mode = events.lngAlternateSelectionMode;
        if ((type == 11 || type == 16) && mode != 0)
            scene->MoveGroupItems(window.Document().HierarchyTree(), target, straightIn, frame,
                                  mode);
        else
            scene->MoveActiveItemToGroup(window.Document().HierarchyTree(), target, straightIn);
        modProgress::StepProgress(false);
    });
    step([&] { window.Views().RenderViews(true); });
    step([&] { window.Document().ClearUndoStacks(); });
}

}  // namespace

void frmViewMulti::evtreqActiveItemCopy(int) {
    Steps step;
    step([&] { EventsHost().EditCopy(); });
}

void frmViewMulti::evtreqActiveItemCut(int) {
    Steps step;
    step([&] { EventsHost().EditCut(); });
}

void frmViewMulti::evtreqActiveItemDelete(int) {
    Steps step;
    step([&] { EventsHost().EditDelete(); });
}

// A refused paste (empty clipboard, No to the mode question) leaves the
// scene as it was, and so its changed mark.
void frmViewMulti::evtreqPasteToActiveFrame(int) {
    Steps step;
    scene::clsSceneDataBase* scene = nullptr;
    int32_t before = 0;
    step([&] {
        scene = &OpenScene();
        before = SceneItemCount(*scene);
    }) &&
        step([&] { EventsHost().EditPaste(); }) && step([&] {
            if (SceneItemCount(*scene) != before) Document().SetChanged(true);
        });
}

void frmViewMulti::evtreqActiveItemHierarchyMakeChild(int) {
    RegroupActiveItem(*this, Regroup::MakeChild);
}

void frmViewMulti::evtreqActiveItemHierarchyMakeSibling(int) {
    RegroupActiveItem(*this, Regroup::MakeSibling);
}

void frmViewMulti::evtreqActiveItemHierarchyUngroup(int) {
    RegroupActiveItem(*this, Regroup::Ungroup);
}
