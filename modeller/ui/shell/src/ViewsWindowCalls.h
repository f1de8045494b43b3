// What the views' state and the edit views' answers ask of the main window
// that only the window can do: its caption, scene and state flags, its
// buttons and menu items, its panels, the hierarchy-wide routines and the
// program routines it still holds. The window fills each call before it
// builds anything; the answers read them at call time.
#pragma once

#include <editviews/SceneBackground.h>

#include <ZintraEditport/EditportHost.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

class QAction;
class QWidget;
namespace scene {
class clsSceneDataBase;
}
namespace ZintraSG {
class ZintraSceneGraph;
}
namespace material_editor {
class frmMaterial;
}
namespace modes {
class ModeHooks;
}
namespace timeline {
class TimelineBand;
}

namespace shell {

struct ViewsWindowCalls {
    using GroupRef = ZintraEditport::GroupRef;
    using ObjectRef = ZintraEditport::ObjectRef;

    // The window's caption, the open scene, the engine it draws with.
    std::function<std::string()> caption;
    std::function<scene::clsSceneDataBase*()> scene;
    std::function<ZintraSG::ZintraSceneGraph&()> sceneGraph;
    // The edit tool's tag, the program mode, the pressed object operation
    // (-1 none), the kind the program's clipboard holds.
    std::function<std::string()> editToolTag;
    std::function<int32_t()> programMode, objectOperation, clipboardContents;
    std::function<void(int32_t kind)> setClipboardContents;
    // Whether the start-up is through and the window laid out.
    std::function<bool()> viewsReady, loaded;
    std::function<void(scene::clsSceneDataBase*, bool refreshBox)> applyDisplayMode;
    std::function<ObjectRef(scene::clsSceneDataBase&, const GroupRef&, int32_t walkMode)>
        collectHierarchyMeshes;
    std::function<void(scene::clsSceneDataBase&, const GroupRef&, bool visible, bool store,
                       int32_t walkMode)>
        setHierarchyHidden;
    // The status strip the position and misc fields sit in.
    std::function<QWidget*()> statusArea;

    // A toolbar's button by key ("tbModelling", "SnapTo"); a command's item
    // by id ("Edit.Cut"). Either may be null.
    std::function<QAction*(const std::string& toolbar, const std::string& key)> button;
    std::function<QAction*(const std::string& id)> action;
    // The edit tool buttons (0 "Select") and the object operation buttons.
    std::function<const std::vector<QAction*>&()> editTools, objectOperations;
    // The panels: "Material", "Component", ...
    std::function<QWidget*(const std::string& name)> panel;
    std::function<material_editor::frmMaterial*()> materialPanel;
    std::function<timeline::TimelineBand*()> timeline;
    std::function<modes::ModeHooks&()> hooks;

    std::function<void(scene::clsSceneDataBase&, const GroupRef&, int32_t status, int32_t walkMode)>
        setHierarchyShadowStatus, setHierarchyIKJointStatus;
    std::function<void(int32_t skinMeshID)> relaxSkeleton, deformSkin;
    std::function<std::optional<std::string>(const std::string& title, const std::string& text,
                                             int32_t line, int32_t column)>
        editScript;

    // The panel layout's mark that the hierarchy panel moved since the last
    // press in its tree.
    std::function<bool()> hierarchyMoved;
    std::function<void()> clearHierarchyMoved;
    std::function<void()> clearAnimateBox, updateSkinBonesToggle, applyGridSettings;
    std::function<void(bool enabled)> enableComponentCommands;
    std::function<editviews::SceneBackgroundProperties()> sceneBackground;
};

}  // namespace shell
