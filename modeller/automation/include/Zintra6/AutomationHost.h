// What the object model asks of the program beside the scene's own host:
// the open scene and its hierarchy tree, the texture search, the grid
// settings, the program's scene-graph root and its folder. The program
// installs its host at start-up; until then (and in tests) the empty host
// answers as a program without a window: no scene, no tree, no texture
// found, the grid defaults, a scene graph of its own.
#pragma once

#include <ZintraSG/ZintraSceneGraph.h>
#include <com/Ref.h>

#include <string>

namespace scene {
class clsSceneDataBase;
class HierarchyTree;
}  // namespace scene

namespace Zintra6 {

// The grid of the edit views as the program last read its settings.
struct GridDetails {
    float originX = 0, originY = 0, originZ = 0;
    float size = 10, interval = 1;
};

class AutomationHost {
public:
    virtual ~AutomationHost() = default;

    // The open scene database; nullptr when none is open.
    virtual scene::clsSceneDataBase* OpenScene() = 0;
    // The hierarchy panel's tree; nullptr without a window.
    virtual scene::HierarchyTree* Hierarchy() = 0;
    // The full path of the texture file, "" when the name is empty or no
    // file is found. Never changes the working folder.
    virtual std::string FindTextureFile(const std::string& name) = 0;
    virtual GridDetails Grid() = 0;
    // The program's scene-graph root, made on first use.
    virtual ZintraSG::ZintraSceneGraph& SceneGraph() = 0;
};

class EmptyAutomationHost : public AutomationHost {
public:
    scene::clsSceneDataBase* OpenScene() override { return nullptr; }
    scene::HierarchyTree* Hierarchy() override { return nullptr; }
    std::string FindTextureFile(const std::string& /*name*/) override { return {}; }
    GridDetails Grid() override { return {}; }
    ZintraSG::ZintraSceneGraph& SceneGraph() override;

private:
    com::Ref<ZintraSG::ZintraSceneGraph> sceneGraph_;
};

// nullptr restores the empty host. The host must outlive its installation.
void SetAutomationHost(AutomationHost* host);
AutomationHost& Host();

}  // namespace Zintra6
