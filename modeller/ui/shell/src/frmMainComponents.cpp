// The main window's side of the component panel: what the panel asks of
// the window and the panel column.
#include "components/frmComponent.h"

#include "shell/frmMain.h"
#include "shell/modMain.h"

#include <ztrcommon/Twips.h>

#include <QTabBar>

class frmMain::ComponentsShell : public components::ComponentsHost {
public:
    explicit ComponentsShell(frmMain& owner) : owner_(owner) {}

    void MirrorSection(int32_t code, int32_t value) override {
        owner_.MirrorPanelSection(code, value);
    }
    void SetLastPanelOpened(int32_t code) override { owner_.udtLastPanelOpened = code; }
    bool ArrangingPanels() override {
        return !modMain::blnMainWindowReady || owner_.blnPanelStatusBusy;
    }
    void ArrangeMainPanels() override { owner_.ArrangePanels(false, false); }
    int32_t MainInnerHeight() override {
        return owner_.client_ ? ztrcommon::kTwips.ToTwips(owner_.client_->height()) : 0;
    }
    int32_t TabsHeight() override {
        return owner_.frmTabs ? ztrcommon::kTwips.ToTwips(owner_.frmTabs->height()) : 0;
    }
    int32_t SelectedTab() override {
        return owner_.tabForm ? owner_.tabForm->currentIndex() + 1 : 1;
    }
    int32_t CompatibilityMode() override { return modMain::lngCompatibilityMode; }
    com::Ref<ZintraSG::ZintraObject2> CollectHierarchyMeshes(
        scene::clsSceneDataBase& scene, const com::Ref<ZintraSG::ZintraGroup2>& group,
        int32_t walkMode) override {
        return owner_.CollectHierarchyMeshes(scene, group, walkMode);
    }
    int32_t AlternateSelectionMode() override { return owner_.lngAlternateSelectionMode; }

private:
    frmMain& owner_;
};

QWidget* frmMain::NewComponentPanel(QWidget* client) {
    componentsShell_ = std::make_shared<ComponentsShell>(*this);
    return new components::frmComponent(*componentsShell_, client);
}

components::frmComponent* frmMain::ComponentPanel() const {
    return qobject_cast<components::frmComponent*>(frmComponent);
}
