// What the component panel asks of the main window. The main window
// implements it; tests answer from fields.
#pragma once

#include <ZintraSG/ZintraGroup2.h>
#include <ZintraSG/ZintraObject2.h>
#include <com/Ref.h>
#include <program/PanelColumnHost.h>

#include <cstdint>

namespace scene {
class clsSceneDataBase;
}

namespace components {

class ComponentsHost : public program::PanelColumnHost {
public:
    virtual ~ComponentsHost() = default;

    // The objects and bone meshes of the group (walkMode 2: and of its
    // descendant groups), joined into a new mesh in scene coordinates.
    virtual com::Ref<ZintraSG::ZintraObject2> CollectHierarchyMeshes(
        scene::clsSceneDataBase& scene, const com::Ref<ZintraSG::ZintraGroup2>& group,
        int32_t walkMode) = 0;
    // 0 none, 1 item, 2 hierarchy.
    virtual int32_t AlternateSelectionMode() = 0;
};

}  // namespace components
