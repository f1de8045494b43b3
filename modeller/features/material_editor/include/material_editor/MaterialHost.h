// What the material panel asks of the main window, and of the neighbours it
// opens but that are built elsewhere (the raytrace attributes dialog, the
// raytracer, the texture pop-up, the library loaders). The main window
// implements it; tests answer from fields. Every member has a default that
// answers as a window without them would.
#pragma once

#include <ZintraSG/ZGXTypes.h>
#include <ZintraSG/ZintraGroup2.h>
#include <ZintraSG/ZintraObject2.h>
#include <com/Ref.h>
#include <program/PanelColumnHost.h>

#include <QImage>

#include <cstdint>
#include <string>

namespace scene {
class clsSceneDataBase;
}

namespace material_editor {

class frmMaterial;

// The panel column's members come from PanelColumnHost, with its defaults.
class MaterialHost : public program::EmptyPanelColumn<program::PanelColumnHost> {
public:
    virtual ~MaterialHost() = default;

    // ---- the main window ----
    // The "Animate" box: the program is in animation mode.
    virtual bool Animating() { return false; }
    // The edit views exist.
    virtual bool ViewsReady() { return false; }
    virtual void RefreshBoundingBox() {}
    virtual void RenderViews(bool /*correctTranslucency*/) {}
    // The texture open dialog: the chosen file, "" when cancelled.
    virtual std::string SelectTextureFile() { return {}; }
    // The status bar's first two labels.
    virtual void SetStatusLabels(const std::string& /*position*/, const std::string& /*misc*/) {}
    // The full path of an existing texture file, "" when none.
    virtual std::string FindTextureFile(const std::string& /*name*/) { return {}; }
    virtual void UseSoftwareDevice() {}
    virtual void RestoreViewDevices() {}
    virtual void SetRecording(bool /*recording*/) {}
    // The open scene (textures of applied materials come from it), its
    // active selection and active object.
    virtual scene::clsSceneDataBase* Scene() { return nullptr; }
    virtual const ZintraSG::ZGXSelection& ActiveSelection();
    virtual com::Ref<ZintraSG::ZintraObject2> ActiveMeshBuilder() { return nullptr; }
    virtual com::Ref<ZintraSG::ZintraGroup2> ActiveFrame() { return nullptr; }
    virtual void SelectObject(const com::Ref<ZintraSG::ZintraGroup2>& /*frame*/,
                              const com::Ref<ZintraSG::ZintraObject2>& /*object*/) {}

    // ---- neighbours built elsewhere ----
    // The "Raytracing Attributes" dialog, modal: fills itself from the
    // panel's raytrace values and writes them back on OK.
    virtual void ShowRaytraceAttributes(frmMaterial& /*panel*/) {}
    // Whether a raytracer can be run (none here).
    virtual bool CheckRaytracerAvailable() { return false; }
    // The raytraced preview of the panel's preview mesh; raises on failure.
    virtual QImage RaytracePreview(frmMaterial& /*panel*/, int32_t /*width*/, int32_t /*height*/) {
        return {};
    }
    // The texture library's pop-up, modal: gives the selected channel a
    // library texture.
    virtual void ShowTextureDialog(frmMaterial& /*panel*/) {}
    // The library loaders: fill the library's view and chooser from the file
    // (nothing here: the views stay empty).
    virtual void LoadTextureLibrary(frmMaterial& /*panel*/, const std::string& /*path*/) {}
    virtual void LoadMaterialLibrary(frmMaterial& /*panel*/, const std::string& /*path*/) {}
};

// The host of a panel without a window.
MaterialHost& NoMaterialHost();

}  // namespace material_editor
