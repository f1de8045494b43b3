// The material panel's host: what the panel asks of the program.
#include <libraries/LibrarySections.h>
#include <material_editor/PanelRaytracer.h>
#include <material_editor/frmMaterial.h>

#include "PanelColumnAnswers.h"
#include "PanelHosts.h"

#include <animation/Clock.h>
#include <documents/DocumentSession.h>
#include <documents/TexturePicker.h>
#include <editviews/ViewsShell.h>
#include <editviews/ViewsState.h>
#include <editviews/ViewsWindow.h>
#include <editviews/frmViewMulti.h>
#include <program/AnimationBar.h>

#include <QLabel>

namespace shell {

// Answers the material panel's requests by forwarding each to the service that owns the matter,
// keeping no state of its own. The base class is built on the panel column and gives the answers
// common to its panels. The services are held by reference and must outlive this host.
class PanelHosts::MaterialHost final : public PanelColumnAnswers<material_editor::MaterialHost> {
public:
    explicit MaterialHost(PanelServices& s) : PanelColumnAnswers(s.column), s_(s) {}

    // Any clock mode other than 0 counts as animating.
    bool Animating() override { return s_.clock.Mode() != 0; }
    bool ViewsReady() override { return s_.viewsWindow.ViewsReady(); }
    void RefreshBoundingBox() override { s_.viewMulti.Shell().RefreshBoundingBox(); }
    void RenderViews(bool correct) override { s_.views.RenderViews(correct); }
    std::string SelectTextureFile() override {
        return documents::SelectTextureFile(s_.window, s_.viewsWindow.SceneGraph());
    }
    // The labels are looked up by object name on each call, so a label that is absent is skipped
    // and the other one is still set.
    void SetStatusLabels(const std::string& position, const std::string& misc) override {
        if (auto* label = s_.statusArea.findChild<QLabel*>("lblPosition"))
            label->setText(QString::fromStdString(position));
        if (auto* label = s_.statusArea.findChild<QLabel*>("lblMisc"))
            label->setText(QString::fromStdString(misc));
    }
    std::string FindTextureFile(const std::string& name) override {
        return s_.documents.FindTextureFile(name);
    }
    // Works as a pair with RestoreViewDevices: the switch stays on until the panel calls the
    // other.
    void UseSoftwareDevice() override { s_.bar.UseSoftwareDevices(true); }
    void RestoreViewDevices() override { s_.bar.UseSoftwareDevices(false); }
    void SetRecording(bool recording) override { s_.clock.Record().blnRecording = recording; }
    bool CheckRaytracerAvailable() override {
        // Tests whether a preview function is installed, without running it. RaytracePreview calls
        // that function directly, so this must have answered true before it.
        return bool(material_editor::InstalledPanelRaytracer().preview);
    }
    QImage RaytracePreview(material_editor::frmMaterial& panel, int32_t width,
                           int32_t height) override {
        return material_editor::InstalledPanelRaytracer().preview(panel, width, height);
    }
    void ShowRaytraceAttributes(material_editor::frmMaterial& panel) override {
        // Without an installed attributes function the request does nothing.
        if (const auto& attributes = material_editor::InstalledPanelRaytracer().attributes)
            attributes(panel);
    }
    scene::clsSceneDataBase* Scene() override { return s_.viewsWindow.Scene(); }
    // Handed out as const, so the panel reads the selection here but changes it through
    // SelectObject.
    const ZintraSG::ZGXSelection& ActiveSelection() override { return s_.views.MutableSelection(); }
    com::Ref<ZintraSG::ZintraObject2> ActiveMeshBuilder() override {
        return s_.views.ActiveMeshBuilder();
    }
    com::Ref<ZintraSG::ZintraGroup2> ActiveFrame() override { return s_.views.ActiveFrame(); }
    void SelectObject(const com::Ref<ZintraSG::ZintraGroup2>& frame,
                      const com::Ref<ZintraSG::ZintraObject2>& object) override {
        s_.views.SelectObject(frame, object);
    }

    // ---- the library sections ----
    void ShowTextureDialog(material_editor::frmMaterial& panel) override {
        // The sections are found through the panel they were attached to; a panel without any
        // makes this and the two library loads do nothing.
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

private:
    PanelServices& s_;
};

// The host is made first because the panel keeps to it by reference, and material_ holds it alive
// afterwards. A further call replaces material_, so an earlier panel must no longer need its host
// by then. The library sections come last, as they attach to the finished panel.
material_editor::frmMaterial* PanelHosts::NewMaterialPanel(QWidget* client) {
    material_ = std::make_shared<MaterialHost>(services_);
    auto* panel = new material_editor::frmMaterial(*material_, client);
    libraries::LibrarySections::Attach(*panel, *material_);
    return panel;
}

}  // namespace shell
