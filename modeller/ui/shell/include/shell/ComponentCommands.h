// The component commands of the edit band: Reset Frame Orientation, the skin
// frame (Attach Skin, the bones toggle, Relax) and Object Clone, brought into
// line with the selection, the tool and the mode together with the object
// operations and the operations palette; and Reset Frame Orientation and the
// skin commands themselves.
#pragma once

#include <ZintraSG/ZGXTypes.h>
#include <program/CommandBind.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class QAction;
class QToolBar;
class QWidget;
namespace ZintraSG {
class ZintraSceneGraph;
}
namespace documents {
class DocumentSession;
}
namespace editviews {
class ViewsState;
}
namespace modes {
class ModeHooks;
class OperationPalette;
}  // namespace modes
namespace scene {
class clsMeshBuilder;
class clsSceneDataBase;
class HierarchyTree;
class OperationPluginLoader;
}  // namespace scene
namespace util {
class EventSteps;
}

namespace shell {

class ComponentCommands {
public:
    // What only the window answers; each is asked at call time.
    struct Window {
        std::function<std::string()> editTool;
        std::function<const std::vector<QAction*>&()> objectOperations;
        // The animation band's Reset.
        std::function<QAction*()> resetKeys;
        std::function<modes::ModeHooks&()> hooks;
        // The clock's mode: 0 modelling.
        std::function<int32_t()> clockMode;
        std::function<void()> clearUndoStacks;
        std::function<scene::HierarchyTree*()> hierarchy;
        std::function<void(scene::clsSceneDataBase&, scene::clsMeshBuilder&)> reapplyObjectLayers;
        std::function<int32_t()> compatibilityMode;
        // Around the bone range dialog, which draws views of its own.
        std::function<void()> useSoftwareDevice, restoreViewDevices;
        std::function<ZintraSG::ZintraSceneGraph&()> sceneGraph;
        // The edit views' cameras placed again after the scene camera's group moved.
        std::function<void()> updateCameraPositions;
    };

    // Takes the commands from the band by name, all disabled; `mode` is the
    // program's mode (0 modelling, 1 animating).
    ComponentCommands(QWidget& window, QToolBar& band, editviews::ViewsState& views,
                      documents::DocumentSession& documents, const int32_t& mode, Window hooks);

    QAction* ResetFrameOrientation() const { return resetFrameOrientation_; }
    QAction* Skin() const { return skin_; }
    QAction* ToggleSkeletal() const { return toggleSkeletal_; }
    QAction* Relax() const { return relax_; }
    QAction* Duplicate() const { return duplicate_; }
    // Reset Frame Orientation (its handler is the window's) and the skin
    // commands on their buttons; Object Clone is the edit commands'.
    void RegisterCommands(const program::CommandBind& bind,
                          std::function<void()> resetFrameOrientation);

    // The operations panel's palette (none: no buttons) and the plug-ins it
    // asks (none: the program's Operations folder).
    void SetOperationPalette(modes::OperationPalette* palette,
                             const scene::OperationPluginLoader* plugins) {
        palette_ = palette;
        plugins_ = plugins;
    }
    void SetOperationPalette(modes::OperationPalette* palette) { palette_ = palette; }
    const scene::OperationPluginLoader* OperationPlugins() const { return plugins_; }
    // The plug-ins the palette's operations come from.
    const scene::OperationPluginLoader& Operations() const;

    // The commands for the present selection; callers pass true only while
    // the active item is an object.
    void EnableComponentCommands(bool enabled);
    void UpdateSkinBonesToggle();
    // The operations palette's buttons and the object's layers.
    void EnableOperationButtons(bool enabled);

    // Reset Frame Orientation's click: the active group back to the default
    // orientation, stored as a key at the current time.
    void ResetFrameOrientationClick();

    // The skin commands: each empties the undo history.
    void RelaxClick();
    void ToggleSkeletalClick();
    void SkinClick();
    // Every bone of the skin back to its relaxed pose, stored at the current
    // time, and the skin deformed again.
    void RelaxSkeleton(int32_t meshID);
    // The Mesh ID of the object with the point nearest to `position`
    // (scene coordinates); 0 when there is none.
    int32_t FindNearestObject(scene::clsSceneDataBase& scene, const ZintraSG::ZGXVector& position);

private:
    std::string Title() const;
    int32_t ActiveMeshID() const;
    // The tail of the skin commands: nothing to undo, the box and the views
    // drawn again, and the skin's sub type from the bones that still name it.
    void EndSkinChange(util::EventSteps& step, scene::clsSceneDataBase& scene, int32_t skin);

    QWidget& window_;
    editviews::ViewsState& views_;
    documents::DocumentSession& documents_;
    const int32_t& mode_;
    Window hooks_;
    modes::OperationPalette* palette_ = nullptr;
    const scene::OperationPluginLoader* plugins_ = nullptr;
    QAction *resetFrameOrientation_ = nullptr, *skin_ = nullptr, *toggleSkeletal_ = nullptr,
            *relax_ = nullptr, *duplicate_ = nullptr;
};

}  // namespace shell
