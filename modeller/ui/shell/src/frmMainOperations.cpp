// The main window's side of the operations panel: what the panel asks of
// the window, the views and the panel column, and the layer store's palette
// calls routed to the panel.
#include "operations/frmOperations.h"

#include <material_editor/frmMaterial.h>

#include "PanelColumnShell.h"
#include "shell/frmMain.h"
#include "shell/modMain.h"

#include <ZintraEditport/Editport.h>
#include <documents/SceneMeshes.h>
#include <documents/modMainDocument.h>
#include <editviews/ViewEvents.h>
#include <editviews/ViewsShell.h>
#include <editviews/frmViewMulti.h>
#include <modes/ModeHooks.h>
#include <program/ApplicationSettings.h>
#include <program/NotBuilt.h>
#include <scene/LayerHost.h>
#include <scene/clsSceneDataBase.h>

#include <QCheckBox>

class frmMain::OperationsShell final : public PanelColumnShell<operations::OperationsPanelHost> {
public:
    using PanelColumnShell::PanelColumnShell;

    scene::clsSceneDataBase* Scene() override { return owner_.Scene(); }
    scene::HierarchyTree* Tree() override { return owner_.HierarchyTree(); }
    const scene::OperationPluginLoader& Operations() override {
        return scene::Layers().Operations();
    }
    // The window's image list: the built-in pictures, then the palette's.
    operations::ImageList& ilsOperations() override {
        if (!images_.Exists("DefaultOperation")) images_.AddBuiltIns();
        return images_;
    }
    int32_t SliderValue() override { return documents::modMain::TimeSlider().Value; }
    ObjectRef ActiveMeshBuilder() override { return owner_.ActiveMeshBuilder(); }
    GroupRef ActiveFrame() override { return owner_.ActiveFrame(); }
    ZintraSG::ZGXSelection& ActiveSelection() override { return owner_.views_->MutableSelection(); }
    int32_t CurrentMode() override { return owner_.lngMode; }
    float CurrentTime() override { return owner_.AnimationTime(); }
    int32_t AlternateSelectionMode() override { return owner_.views_->Modes().alternate; }
    std::string EditToolTag() override {
        return owner_.viewMulti_ ? Views().EditTool() : owner_.strCurrentEditTool;
    }
    int32_t SnapToMode() override { return program::ApplicationSettings().SnapToMode; }
    float SnapToInterval() override { return owner_.sngSnapToInterval(); }
    float SnapToIntervalVertex() override { return owner_.sngSnapToIntervalVertex(); }
    // The views keep the flag: their Operation Adjust selection reaches a run
    // of layers, and a press in the layer grid ends it.
    bool LayerRunHighlight() override {
        return owner_.viewMulti_ && owner_.viewMulti_->EventsHost().blnAdjustAlternateSelect;
    }
    void SetLayerRunHighlight(bool on) override {
        if (owner_.viewMulti_) owner_.viewMulti_->EventsHost().blnAdjustAlternateSelect = on;
    }

    void SelectObject(const GroupRef& group, const ObjectRef& mesh) override {
        owner_.SelectObject(group, mesh);
    }
    void ReleaseSelection(bool clear, bool disable) override {
        owner_.ReleaseSelection(clear, disable);
    }
    void SetViewsSelection(ZintraSG::ZGXSelection& selection, const ObjectRef& mesh,
                           const GroupRef& group) override {
        for (ZintraEditport::Editport* view : owner_.plexeView) view->SetActiveSelection(selection);
        const int16_t active = owner_.viewMulti_ ? Views().intActiveView() : 0;
        ObjectRef m = mesh;
        GroupRef g = group;
        if (active >= 0 && size_t(active) < owner_.plexeView.size())
            owner_.plexeView[size_t(active)]->DetermineEditCoordinateData(selection, m, g, false);
    }
    void RenderViews(bool correctTranslucency) override { owner_.RenderViews(correctTranslucency); }
    void BeginRenderBatch() override { owner_.views_->BeginRenderBatch(); }
    void EndRenderBatch() override { owner_.views_->EndRenderBatch(); }
    // A layer run again changes the object's size: the status bar shows it.
    void RefreshBoundingBox(bool) override {
        if (!owner_.viewMulti_) return;
        Views().RefreshBoundingBox();
        owner_.viewMulti_->RefreshStatusDimensions();
    }
    void EnableComponentCommands(bool enable) override { owner_.EnableComponentCommands(enable); }
    void EnableOperationButtons(bool objectActive) override {
        owner_.EnableOperationButtons(objectActive);
    }
    void ApplyItemVisibility(const ObjectRef& mesh, bool highlighted) override {
        owner_.ApplyItemVisibility(mesh, highlighted);
    }
    void ApplyDisplayMode(bool) override { owner_.ApplyDisplayMode(owner_.Scene(), true); }
    void RebuildAllMeshVisuals(bool full) override {
        owner_.documents_.RebuildAllMeshVisuals(full);
    }
    void UseSoftwareDevice() override { owner_.UseSoftwareDevice(); }
    void RestoreViewDevices() override { owner_.RestoreViewDevices(); }
    void MarkSceneChanged() override { owner_.Documents().SetChanged(true); }
    void PushUndoEntry(int32_t action, const ObjectRef& mesh, const GroupRef& group, int32_t undoID,
                       int32_t storage, bool flag) override {
        owner_.PushUndoEntry(action, mesh, group, undoID, storage, flag);
    }
    void ClearUndoStacks() override { owner_.ClearUndoStacks(); }
    void ChooseSelectTool() override {
        if (owner_.viewMulti_) Views().ApplySelectTool();
    }
    modes::ModeHooks& Hooks() override { return owner_.Hooks(); }
    void ShowOperationParameters(const std::string& operation) override {
        owner_.ShowOperationParameters(operation);
    }
    void SetMaterialTextureFileName(const std::string& file) override {
        if (auto* panel = owner_.MaterialPanel()) panel->SetTextureFileName(file);
    }
    void ShowMaterialLayer(const scene::LayerValues& values) override {
        if (auto* panel = owner_.MaterialPanel()) panel->ShowMaterialLayer(values);
    }
    bool TakeMaterialSettings(scene::LayerValues& values) override {
        auto* panel = owner_.MaterialPanel();
        return panel && panel->TakeMaterialSettings(values);
    }
    scene::MaterialLayerData EncodeMaterial(const ZintraSG::ZGXVector& wrapDirection,
                                            const ZintraSG::ZGXVector& wrapUp) override {
        return owner_.EncodeMaterial(wrapDirection, wrapUp);
    }

private:
    operations::ImageList images_;
    editviews::ViewsShell& Views() { return owner_.viewMulti_->Shell(); }
};

QWidget* frmMain::NewOperationsPanel(QWidget* client) {
    operationsShell_ = std::make_shared<OperationsShell>(*this);
    auto* panel = new ::frmOperations(*operationsShell_, client);
    OperationPalette = &panel->Palette();
    return panel;
}

::frmOperations* frmMain::OperationsPanel() const {
    return qobject_cast<::frmOperations*>(frmOperations);
}

void frmMain::MirrorPanelSection(int32_t code, int32_t state) {
    panelSections_[code] = state != 0 ? 1 : 0;
    if (code < 9) {
        QCheckBox* box = chkPanel[code];
        box->setEnabled(false);
        box->setChecked(state != 0);
        box->setEnabled(true);
    }
}

std::vector<std::string> frmMain::OperationsPaletteTags() const {
    if (auto* panel = OperationsPanel()) return panel->PaletteTags();
    return {};
}

void frmMain::RunPaletteOperation(int32_t index) {
    if (auto* panel = OperationsPanel()) panel->RunOperation(static_cast<int16_t>(index));
}
