// The main window's side of the component panel: what the panel asks of
// the window and the panel column.
#include "components/frmComponent.h"

#include "PanelColumnShell.h"
#include "shell/frmMain.h"

#include <modes/HierarchyCommands.h>

class frmMain::ComponentsShell : public PanelColumnShell<components::ComponentsHost> {
public:
    using PanelColumnShell::PanelColumnShell;

    com::Ref<ZintraSG::ZintraObject2> CollectHierarchyMeshes(
        scene::clsSceneDataBase& scene, const com::Ref<ZintraSG::ZintraGroup2>& group,
        int32_t walkMode) override {
        return owner_.hierarchy_->CollectHierarchyMeshes(scene, group, walkMode);
    }
    int32_t AlternateSelectionMode() override { return owner_.views_->Modes().alternate; }
};

QWidget* frmMain::NewComponentPanel(QWidget* client) {
    componentsShell_ = std::make_shared<ComponentsShell>(*this);
    return new components::frmComponent(*componentsShell_, client);
}

components::frmComponent* frmMain::ComponentPanel() const {
    return qobject_cast<components::frmComponent*>(frmComponent);
}
