// The Object Layers grid, the group operations, the layer commands and the
// parameter controls.
#include "operations/frmOperations.h"

#include "operations/ObjectLayers.h"

#include <documents/Compaction.h>
#include <documents/SceneMeshes.h>
#include <program/NotBuilt.h>

#include <QGroupBox>
#include <QToolButton>

namespace {

// The section whose compaction the File menu's Optimize and Compact All use.
const operations::ObjectLayers* compactionOwner = nullptr;

}  // namespace

// The panel's side of the layer section: its layout, the visual of an
// updated object, and the material editor reached through the program host.
class frmOperations::LayersShell final : public operations::LayersPanelHost {
public:
    // The form is held by reference, so the shell must not outlive it; the form keeps the shell in
    // layersShell_.
    explicit LayersShell(frmOperations& form) : form_(form) {}
    ~LayersShell() override {
        // Withdraws the global compaction callbacks only if the section this shell installed still
        // owns them. If another panel has registered since, compactionOwner holds a different
        // address and that registration stays in place.
        if (compactionOwner && compactionOwner == installed) {
            documents::MeshBuilderCompaction() = {};
            compactionOwner = nullptr;
        }
    }
    // Set at the end of BuildLayerSection and used for comparison only. Until then it is null, and
    // the destructor leaves the callbacks alone.
    const operations::ObjectLayers* installed = nullptr;
    // The height goes in first so that the arrangement of the panels already works with the new
    // value.
    void ArrangePanels(int32_t parametersHeight) override {
        form_.SetHeight(form_.fraParameters, parametersHeight);
        form_.ArrangePanels();
    }
    void SizeLayerColumns() override { form_.SizeLayerColumns(); }
    // Without an open scene there is no texture list to build from, so the mesh keeps the visual
    // it has.
    void BuildVisual(ZintraSG::ZintraObject2& mesh) override {
        if (!form_.Host().Scene()) return;
        std::vector<com::Ref<ZintraSG::ZintraTexture2>> textures;
        documents::modMain::GetSceneTextures(*form_.Host().Scene(), textures);
        mesh.BuildVisual(textures, static_cast<int32_t>(textures.size()), true);
    }
    void ShowMaterialLayer(const scene::LayerValues& values) override {
        form_.host_.ShowMaterialLayer(values);
    }
    bool TakeMaterialSettings(scene::LayerValues& values) override {
        return form_.host_.TakeMaterialSettings(values);
    }

private:
    frmOperations& form_;
};

// Dereferences the shell unconditionally, so BuildLayerSection must have run before this is
// called.
operations::LayersPanelHost& frmOperations::LayersHost() {
    return *layersShell_;
}

// Creates the shell first, because ObjectLayers receives a reference to it, and then the section
// with the form's own buttons and grid. The event handlers below go through layers_ without a null
// test, so this has to run before any of them can fire.
void frmOperations::BuildLayerSection() {
    layersShell_ = std::make_shared<LayersShell>(*this);
    operations::LayerCommandButtons buttons;
    buttons.update = cmdUpdate;
    buttons.compact = cmdCompact;
    buttons.up = cmdUp;
    buttons.down = cmdDown;
    buttons.remove = cmdDelete;
    layers_ = std::make_shared<operations::ObjectLayers>(host_, *layersShell_, msgLayers, buttons,
                                                         fraParameters);
    // These three buttons come from the section's parameter controls, so their pointers can be
    // taken only once layers_ exists.
    cmdRemember = layers_->Controls().cmdRemember;
    cmdResetUser = layers_->Controls().cmdResetUser;
    cmdReset = layers_->Controls().cmdReset;
    // The File menu's per-object work is this panel's.
    operations::ObjectLayers* layers = layers_.get();
    // The callbacks capture a plain pointer, so this global registration does not keep the section
    // alive. They are valid only while layers_ exists, which is why the shell's destructor clears
    // them.
    documents::MeshBuilderCompaction() = {
        [layers](const ObjectRef& mesh, const GroupRef& group, bool progress) {
            layers->OptimizeMeshBuilder(mesh, group, progress);
        },
        [layers](const ObjectRef& mesh, const GroupRef& group, bool progress) {
            layers->CompactMeshBuilder(mesh, group, progress);
        }};
    // The owner and the shell's own note must hold the same address, or the destructor would leave
    // the callbacks registered. The section built last is the owner.
    compactionOwner = layers;
    layersShell_->installed = layers;
}

void frmOperations::LoadObjectLayers(int32_t& row, bool list) {
    layers_->LoadObjectLayers(row, list);
    // Copied after the load, so that the form's member agrees with the selection type the controls
    // hold once the rows are in.
    lngParameterSelectionType = layers_->Controls().lngLayerSelectionType();
}
void frmOperations::HighlightLayerRow(int32_t row) {
    layers_->HighlightLayerRow(row);
}
void frmOperations::SelectLayer(int32_t& row, int32_t column) {
    layers_->SelectLayer(row, column);
}
void frmOperations::msgLayers_Click() {
    layers_->msgLayers_Click();
}
void frmOperations::msgLayers_KeyPress(int16_t& keyAscii) {
    layers_->msgLayers_KeyPress(keyAscii);
}
// The button, shift and position arguments are dropped; the section's handler takes none.
void frmOperations::msgLayers_MouseDown(int32_t, int32_t, float, float) {
    layers_->msgLayers_MouseDown();
}

void frmOperations::cmdUp_Click() {
    layers_->cmdUp_Click();
}
void frmOperations::cmdDown_Click() {
    layers_->cmdDown_Click();
}
void frmOperations::cmdDelete_Click() {
    layers_->cmdDelete_Click();
}
void frmOperations::cmdCompact_Click() {
    layers_->cmdCompact_Click();
}
void frmOperations::CompactMeshBuilder(const ObjectRef& mesh, const GroupRef& group,
                                       bool showProgress) {
    layers_->CompactMeshBuilder(mesh, group, showProgress);
}
void frmOperations::OptimizeMeshBuilder(const ObjectRef& mesh, const GroupRef& group,
                                        bool showProgress) {
    layers_->OptimizeMeshBuilder(mesh, group, showProgress);
}

void frmOperations::cmdUpdate_Click() {
    layers_->cmdUpdate_Click();
}
void frmOperations::cmdRemember_Click() {
    layers_->cmdRemember_Click();
}
// Both reset buttons share ResetLayerParameters and differ only in its flag: true here for the
// remembered values, false for cmdReset.
void frmOperations::cmdResetUser_Click() {
    ResetLayerParameters(true);
}
void frmOperations::cmdReset_Click() {
    ResetLayerParameters(false);
}
void frmOperations::ResetLayerParameters(bool remembered) {
    layers_->ResetLayerParameters(remembered);
}

void frmOperations::ReapplyLayerParameter(float value, int32_t index) {
    layers_->ReapplyLayerParameter(value, index);
}
// Two results come back: the bool, and a value written through restored.
bool frmOperations::RegeneratePrimitiveSource(float value, int32_t position, float& restored) {
    return layers_->RegeneratePrimitiveSource(value, position, restored);
}
void frmOperations::sldParameter_Change(int32_t index) {
    layers_->Controls().sldParameter_Change(index);
}
void frmOperations::cboParameter_Click(int32_t index) {
    layers_->Controls().cboParameter_Click(index);
}
void frmOperations::chkParameter_Click(int32_t index) {
    layers_->Controls().chkParameter_Click(index);
}
void frmOperations::updParameter_UpClick(int32_t index) {
    layers_->Controls().updParameter_UpClick(index);
}
void frmOperations::updParameter_DownClick(int32_t index) {
    layers_->Controls().updParameter_DownClick(index);
}
// The key is passed by reference down to the controls, so a change they make to it reaches the
// caller.
void frmOperations::txtParameter_KeyPress(int32_t index, int16_t& keyAscii) {
    layers_->Controls().txtParameter_KeyPress(index, keyAscii);
}
void frmOperations::txtParameter_LostFocus(int32_t index) {
    layers_->Controls().txtParameter_LostFocus(index);
}
