// The main window's side of the component panel: what the panel asks of
// the window and the panel column.
#include "components/frmComponent.h"

#include "PanelColumnAnswers.h"
#include "shell/frmMain.h"

class frmMain::ComponentsShell : public shell::PanelColumnAnswers<components::ComponentsHost> {
public:
    ComponentsShell(frmMain& owner, shell::PanelColumn& column)
        : PanelColumnAnswers(column), owner_(owner) {}

    com::Ref<ZintraSG::ZintraObject2> CollectHierarchyMeshes(
        scene::clsSceneDataBase& scene, const com::Ref<ZintraSG::ZintraGroup2>& group,
        int32_t walkMode) override {
        return owner_.CollectHierarchyMeshes(scene, group, walkMode);
    }
    int32_t AlternateSelectionMode() override { return owner_.views_->Modes().alternate; }

private:
    frmMain& owner_;
};

QWidget* frmMain::NewComponentPanel(QWidget* client) {
    componentsShell_ = std::make_shared<ComponentsShell>(*this, panels_);
    return new components::frmComponent(*componentsShell_, client);
}
