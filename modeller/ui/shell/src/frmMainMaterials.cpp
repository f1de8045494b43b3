// The main window's side of the material panel: what the panel asks of the
// window, and the scene's material requests answered by the panel.
#include <libraries/LibrarySections.h>
#include <material_editor/PanelRaytracer.h>
#include <material_editor/frmMaterial.h>

#include "PanelColumnShell.h"
#include "shell/frmMain.h"
#include "shell/modMain.h"

#include <animation/Clock.h>
#include <documents/TexturePicker.h>
#include <documents/modMainDocument.h>
#include <editviews/ViewsShell.h>
#include <editviews/frmViewMulti.h>
#include <modes/Modes.h>

#include <QCheckBox>
#include <QLabel>

class frmMain::MaterialShell : public PanelColumnShell<material_editor::MaterialHost> {
public:
    using PanelColumnShell::PanelColumnShell;

    bool Animating() override { return owner_.clock_->Mode() != 0; }
    bool ViewsReady() override { return owner_.ViewsReady(); }
    void RefreshBoundingBox() override {
        if (owner_.viewMulti_) owner_.viewMulti_->Shell().RefreshBoundingBox();
    }
    void RenderViews(bool correct) override { owner_.RenderViews(correct); }
    std::string SelectTextureFile() override {
        return documents::SelectTextureFile(owner_, owner_.SceneGraph());
    }
    void SetStatusLabels(const std::string& position, const std::string& misc) override {
        if (!owner_.picStatus) return;
        if (auto* label = owner_.picStatus->findChild<QLabel*>("lblPosition"))
            label->setText(QString::fromStdString(position));
        if (auto* label = owner_.picStatus->findChild<QLabel*>("lblMisc"))
            label->setText(QString::fromStdString(misc));
    }
    std::string FindTextureFile(const std::string& name) override {
        return owner_.documents_.FindTextureFile(name);
    }
    void UseSoftwareDevice() override { owner_.UseSoftwareDevice(); }
    void RestoreViewDevices() override { owner_.RestoreViewDevices(); }
    void SetRecording(bool recording) override { owner_.Record().blnRecording = recording; }
    bool CheckRaytracerAvailable() override {
        return bool(material_editor::InstalledPanelRaytracer().preview);
    }
    QImage RaytracePreview(material_editor::frmMaterial& panel, int32_t width,
                           int32_t height) override {
        return material_editor::InstalledPanelRaytracer().preview(panel, width, height);
    }
    void ShowRaytraceAttributes(material_editor::frmMaterial& panel) override {
        if (const auto& attributes = material_editor::InstalledPanelRaytracer().attributes)
            attributes(panel);
    }
    scene::clsSceneDataBase* Scene() override { return owner_.Scene(); }
    const ZintraSG::ZGXSelection& ActiveSelection() override {
        return owner_.views_->MutableSelection();
    }
    com::Ref<ZintraSG::ZintraObject2> ActiveMeshBuilder() override {
        return owner_.ActiveMeshBuilder();
    }
    com::Ref<ZintraSG::ZintraGroup2> ActiveFrame() override { return owner_.ActiveFrame(); }
    void SelectObject(const com::Ref<ZintraSG::ZintraGroup2>& frame,
                      const com::Ref<ZintraSG::ZintraObject2>& object) override {
        owner_.SelectObject(frame, object);
    }

    // ---- the library sections ----
    void ShowTextureDialog(material_editor::frmMaterial& panel) override {
        if (auto* sections = libraries::LibrarySections::Of(panel)) sections->ShowTextureDialog();
    }
    void LoadTextureLibrary(material_editor::frmMaterial& panel, const std::string& path) override {
        if (auto* sections = libraries::LibrarySections::Of(panel))
            sections->Textures().pLoadTextureLibrary(path);
    }
    void LoadMaterialLibrary(material_editor::frmMaterial& panel,
                             const std::string& path) override {
        if (auto* sections = libraries::LibrarySections::Of(panel))
            sections->Materials().pLoadMaterialLibrary(path);
    }
};

QWidget* frmMain::NewMaterialPanel(QWidget* client) {
    materialShell_ = std::make_shared<MaterialShell>(*this);
    Modes().materialModeControls = [this](bool animation) {
        if (auto* panel = MaterialPanel()) panel->ModeControls(animation);
    };
    auto* panel = new material_editor::frmMaterial(*materialShell_, client);
    libraries::LibrarySections::Attach(*panel, *materialShell_);
    return panel;
}

material_editor::frmMaterial* frmMain::MaterialPanel() const {
    return qobject_cast<material_editor::frmMaterial*>(frmMaterial);
}

com::Ref<ZintraSG::ZintraWrap2> frmMain::ApplyMeshMaterialSelection(
    const com::Ref<ZintraSG::ZintraObject2>& mesh, const com::Ref<ZintraSG::ZintraGroup2>& group,
    const com::Ref<ZintraSG::ZintraGroup2>& cameraGroup, int32_t selectionType,
    const std::vector<int32_t>& faces, bool optimizePoints) {
    material_editor::frmMaterial* panel = MaterialPanel();
    if (!panel) return nullptr;
    com::Ref<ZintraSG::ZintraWrap2> wrap;
    panel->ApplyMeshMaterialSelection(Scene(), mesh, wrap, group, cameraGroup, selectionType, faces,
                                      optimizePoints);
    return wrap;
}

scene::MaterialLayerData frmMain::EncodeMaterial(const ZintraSG::ZGXVector& wrapDirection,
                                                 const ZintraSG::ZGXVector& wrapUp) {
    material_editor::frmMaterial* panel = MaterialPanel();
    if (!panel) return {std::vector<float>(40), std::vector<int32_t>(14), {}, {}, {}, {}, 0};
    const modMaterial::MaterialSettings s = panel->GetMaterialSettings(wrapDirection, wrapUp);
    std::vector<float> singles(6, 0.0f);
    scene::MaterialLayerData data;
    modMaterial::EncodeMaterialLayerData(s, singles, data.longs);
    data.singles.assign(singles.begin() + 6, singles.end());
    data.texture = s.TextureFileName;
    data.overlay = s.OverlayFileName;
    data.bumpMap = s.BumpmapFileName;
    data.alphaMap = s.AlphamapFileName;
    data.overlayTransparency = s.OverlayTranslucency;
    return data;
}

int32_t frmMain::MaterialWrapType() {
    material_editor::frmMaterial* panel = MaterialPanel();
    return panel ? panel->WrapType() : 0;
}
