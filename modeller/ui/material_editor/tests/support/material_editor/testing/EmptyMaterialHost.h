// A test host of the material panel: every member answers as a window without
// the panel's neighbours would. Tests override what they watch.
#pragma once

#include <material_editor/MaterialHost.h>
#include <program/testing/EmptyPanelColumn.h>

namespace material_editor::testing {

class EmptyMaterialHost : public program::testing::EmptyPanelColumn<MaterialHost> {
public:
    // ---- the main window ----
    bool Animating() override { return false; }
    bool ViewsReady() override { return false; }
    void RefreshBoundingBox() override {}
    void RenderViews(bool /*correctTranslucency*/) override {}
    std::string SelectTextureFile() override { return {}; }
    void SetStatusLabels(const std::string& /*position*/, const std::string& /*misc*/) override {}
    std::string FindTextureFile(const std::string& /*name*/) override { return {}; }
    void UseSoftwareDevice() override {}
    void RestoreViewDevices() override {}
    void SetRecording(bool /*recording*/) override {}
    scene::clsSceneDataBase* Scene() override { return nullptr; }
    const ZintraSG::ZGXSelection& ActiveSelection() override {
        static const ZintraSG::ZGXSelection none;
        return none;
    }
    com::Ref<ZintraSG::ZintraObject2> ActiveMeshBuilder() override { return nullptr; }
    com::Ref<ZintraSG::ZintraGroup2> ActiveFrame() override { return nullptr; }
    void SelectObject(const com::Ref<ZintraSG::ZintraGroup2>& /*frame*/,
                      const com::Ref<ZintraSG::ZintraObject2>& /*object*/) override {}

    // ---- neighbours built elsewhere ----
    void ShowRaytraceAttributes(frmMaterial& /*panel*/) override {}
    bool CheckRaytracerAvailable() override { return false; }
    QImage RaytracePreview(frmMaterial& /*panel*/, int32_t /*width*/, int32_t /*height*/) override {
        return {};
    }
    void ShowTextureDialog(frmMaterial& /*panel*/) override {}
    void LoadTextureLibrary(frmMaterial& /*panel*/, const std::string& /*path*/) override {}
    void LoadMaterialLibrary(frmMaterial& /*panel*/, const std::string& /*path*/) override {}
};

}  // namespace material_editor::testing
