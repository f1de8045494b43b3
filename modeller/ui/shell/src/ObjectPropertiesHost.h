// What the component properties dialog asks of the program: the active
// item, the open scene and its textures, the mode and the alternate
// selection, the operations palette and the stored parameters of an
// operation.
#pragma once

#include <properties/PropertiesRequest.h>

namespace documents {
class DocumentSession;
}
namespace editviews {
class ViewEventsHost;
class ViewsState;
class ViewsWindow;
}  // namespace editviews

namespace shell {

class ObjectPropertiesHost final : public properties::PropertiesHost {
public:
    ObjectPropertiesHost(editviews::ViewsState& views, editviews::ViewsWindow& window,
                         documents::DocumentSession& documents, editviews::ViewEventsHost& events)
        : views_(views), window_(window), documents_(documents), events_(events) {}

    com::Ref<ZintraSG::ZintraObject2> ActiveMeshBuilder() override;
    com::Ref<ZintraSG::ZintraGroup2> ActiveFrame() override;
    com::Ref<ZintraSG::ZintraGroup2> SceneRoot() override;
    ZintraSG::ZintraSceneGraph& SceneGraph() override;
    std::vector<com::Ref<ZintraSG::ZintraTexture2>> SceneTextures() override;
    int32_t KeyFramesPerSecond() override;
    int32_t ProgramMode() override;
    int32_t AlternateSelectionMode() override;
    void AppendGroupGeometry(const com::Ref<ZintraSG::ZintraGroup2>& group,
                             ZintraSG::ZintraObject2& target) override;
    void SaveLightRecord(const com::Ref<ZintraSG::ZintraLight2>& light) override;
    std::vector<ZintraSG::ZGXParameter> OperationParameters(const std::string& name) override;
    bool PaletteHasOperation(const std::string& name) override;
    void RunPanelOperation(const std::string& name) override;

private:
    editviews::ViewsState& views_;
    editviews::ViewsWindow& window_;
    documents::DocumentSession& documents_;
    editviews::ViewEventsHost& events_;
};

}  // namespace shell
