// The component panel's host: what the panel asks of the program.
#include "components/frmComponent.h"

#include "PanelColumnAnswers.h"
#include "PanelHosts.h"

#include <editviews/ViewsState.h>
#include <editviews/ViewsWindow.h>

namespace shell {

class PanelHosts::ComponentsHost final : public PanelColumnAnswers<components::ComponentsHost> {
public:
    explicit ComponentsHost(PanelServices& s) : PanelColumnAnswers(s.column), s_(s) {}

    com::Ref<ZintraSG::ZintraObject2> CollectHierarchyMeshes(
        scene::clsSceneDataBase& scene, const com::Ref<ZintraSG::ZintraGroup2>& group,
        int32_t walkMode) override {
        return s_.viewsWindow.CollectHierarchyMeshes(scene, group, walkMode);
    }
    // Read from the view state at each call, so a mode changed later is seen by the next question.
    int32_t AlternateSelectionMode() override { return s_.views.Modes().alternate; }

private:
    PanelServices& s_;
};

components::frmComponent* PanelHosts::NewComponentPanel(QWidget* client) {
    // The panel gets the object, not the shared pointer, so this member keeps the host alive for
    // it. A second call replaces the host.
    components_ = std::make_shared<ComponentsHost>(services_);
    return new components::frmComponent(*components_, client);
}

}  // namespace shell
