// What the object model asks of the program, answered from the open
// document, the views' state, the clock, the scene's views and the material
// panel.
#pragma once

#include <Zintra6/AutomationHost.h>

#include <functional>

namespace animation {
class Clock;
}
namespace documents {
class DocumentWindow;
}
namespace editviews {
class ViewsState;
}
namespace material_editor {
class frmMaterial;
}
namespace scene {
class SceneViews;
}

namespace shell {

class ProgramAutomation final : public Zintra6::AutomationHost {
public:
    // materialPanel: the window's material panel, none before it is made.
    // sceneViews: the edit views as the scene reaches them.
    ProgramAutomation(documents::DocumentWindow& window, editviews::ViewsState& views,
                      animation::Clock& clock, scene::SceneViews& sceneViews,
                      std::function<material_editor::frmMaterial*()> materialPanel);

    scene::clsSceneDataBase* OpenScene() override;
    scene::HierarchyTree* Hierarchy() override;
    com::Ref<ZintraSG::ZintraObject2> ActiveMeshBuilder() override;
    com::Ref<ZintraSG::ZintraGroup2> ActiveFrame() override;
    const ZintraSG::ZGXSelection& ActiveSelection() override;
    int32_t CurrentMode() override;
    float AnimationTime() override;
    void StopPlaying() override;
    void MarkSceneChanged() override;
    void UpdateCameraPositions() override;
    std::string FindTextureFile(const std::string& name) override;
    Zintra6::GridDetails Grid() override;
    ZintraSG::ZintraSceneGraph& SceneGraph() override;
    Zintra6::MaterialEditorSettings MaterialEditor() override;
    Zintra6::AnimationSettings Animation() override;
    void ApplyAnimation(const Zintra6::AnimationSettings& settings) override;
    std::string DocumentFolder() override;
    bool Export(const Zintra6::ModelExport& request) override;

private:
    documents::DocumentWindow& window_;
    editviews::ViewsState& views_;
    animation::Clock& clock_;
    scene::SceneViews& sceneViews_;
    std::function<material_editor::frmMaterial*()> materialPanel_;
};

}  // namespace shell
