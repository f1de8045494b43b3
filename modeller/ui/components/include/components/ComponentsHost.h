// What the component panel asks of the main window. The main window
// implements it; tests answer from fields. Every member has a default that
// answers as a window without neighbours would.
#pragma once

#include <ZintraSG/ZintraGroup2.h>
#include <ZintraSG/ZintraObject2.h>
#include <com/Ref.h>

#include <cstdint>

namespace scene {
class clsSceneDataBase;
}

namespace components {

class ComponentsHost {
public:
    virtual ~ComponentsHost() = default;

    // A section's state mirrored into its check box on the tabs panel.
    virtual void MirrorSection(int32_t /*code*/, int32_t /*value*/) {}
    virtual void SetLastPanelOpened(int32_t /*code*/) {}
    // True while the main window lays out its panels itself.
    virtual bool ArrangingPanels() { return true; }
    virtual void ArrangeMainPanels() {}
    // Twips: the main window's inner height and the tabs panel's height.
    virtual int32_t MainInnerHeight() { return 0; }
    virtual int32_t TabsHeight() { return 0; }
    // The tab strip's selected tab, 1 "Customize Panels".
    virtual int32_t SelectedTab() { return 1; }
    virtual int32_t CompatibilityMode() { return 0; }
    // The objects and bone meshes of the group (walkMode 2: and of its
    // descendant groups), joined into a new mesh in scene coordinates.
    virtual com::Ref<ZintraSG::ZintraObject2> CollectHierarchyMeshes(
        scene::clsSceneDataBase& /*scene*/, const com::Ref<ZintraSG::ZintraGroup2>& /*group*/,
        int32_t /*walkMode*/) {
        return nullptr;
    }
    // 0 none, 1 item, 2 hierarchy.
    virtual int32_t AlternateSelectionMode() { return 0; }
};

}  // namespace components
