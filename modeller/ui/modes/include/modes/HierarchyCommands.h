// The commands that treat a group, and with walk mode 2 every group below
// it, as one item: merging its meshes, hiding and showing, joint and shadow
// status, deletion. The group list grows breadth first from the given group;
// a child with application data 0 (a display-only group) is skipped with
// everything below it.
#pragma once

#include <ZintraEditport/EditportHost.h>

#include <cstdint>
#include <functional>
#include <string>

class QAction;

namespace scene {
class clsSceneDataBase;
class HierarchyTree;
}  // namespace scene
namespace documents {
class DocumentSession;
}
namespace editviews {
class ViewsState;
class ViewsWindow;
}  // namespace editviews

namespace modes {

class HierarchyCommands {
public:
    using GroupRef = ZintraEditport::GroupRef;
    using ObjectRef = ZintraEditport::ObjectRef;

    // What only the window around the commands holds.
    struct Ports {
        std::function<scene::HierarchyTree*()> tree;
        // The display toolbar's toggle of a kind ("Object", "Skeletal"); may
        // be null.
        std::function<QAction*(const std::string& key)> displayButton;
        // An undo entry with no layer, and the Undo item enabled.
        std::function<void(int32_t action, const ObjectRef& mesh, const GroupRef& group,
                           int32_t undoID, int32_t copyMode)>
            pushUndoEntry;
        std::function<void(scene::clsSceneDataBase& scene, int32_t frameCode, int32_t undoID,
                           int32_t kind)>
            stackMeshBuilders;
    };

    HierarchyCommands(editviews::ViewsWindow& window, editviews::ViewsState& views,
                      documents::DocumentSession& documents, Ports ports);

    // One mesh of the group's objects and bones (walkMode 2: and of every
    // group below it, breadth first) in scene coordinates; on a failure the
    // mesh as far as it was built.
    ObjectRef CollectHierarchyMeshes(scene::clsSceneDataBase& scene, const GroupRef& group,
                                     int32_t walkMode);
    // Walks the descendants unless walkMode is 1. store keeps the items'
    // hidden flags and the display toolbar in step; without it only what is
    // drawn changes.
    void SetHierarchyHidden(scene::clsSceneDataBase& scene, const GroupRef& group, bool visible,
                            bool store, int32_t walkMode);
    void SetHierarchyIKJointStatus(scene::clsSceneDataBase& scene, const GroupRef& group,
                                   int32_t status, int32_t walkMode);
    void SetHierarchyShadowStatus(scene::clsSceneDataBase& scene, const GroupRef& group,
                                  int32_t status, int32_t walkMode);
    // Deepest group first, bones before objects, one undo step.
    void DeleteHierarchyComponents(scene::clsSceneDataBase& scene, const GroupRef& group,
                                   int32_t walkMode);

private:
    editviews::ViewsWindow& window_;
    editviews::ViewsState& views_;
    documents::DocumentSession& documents_;
    Ports ports_;
};

}  // namespace modes
