// What the material panel asks of the main window, and of the neighbours it
// opens but that are built elsewhere (the raytrace attributes dialog, the
// raytracer, the texture pop-up, the library loaders). The main window
// implements it; tests answer from fields.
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

class MaterialHost : public program::PanelColumnHost {
public:
    virtual ~MaterialHost() = default;

    // ---- the main window ----
    // The "Animate" box: the program is in animation mode.
    virtual bool Animating() = 0;
    // The edit views exist.
    virtual bool ViewsReady() = 0;
    virtual void RefreshBoundingBox() = 0;
    virtual void RenderViews(bool correctTranslucency) = 0;
    // The texture open dialog: the chosen file, "" when cancelled.
    virtual std::string SelectTextureFile() = 0;
    // The status bar's first two labels.
    virtual void SetStatusLabels(const std::string& position, const std::string& misc) = 0;
    // The full path of an existing texture file, "" when none.
    virtual std::string FindTextureFile(const std::string& name) = 0;
    virtual void UseSoftwareDevice() = 0;
    virtual void RestoreViewDevices() = 0;
    virtual void SetRecording(bool recording) = 0;
    // The open scene (textures of applied materials come from it), its
    // active selection and active object.
    virtual scene::clsSceneDataBase* Scene() = 0;
    virtual const ZintraSG::ZGXSelection& ActiveSelection() = 0;
    virtual com::Ref<ZintraSG::ZintraObject2> ActiveMeshBuilder() = 0;
    virtual com::Ref<ZintraSG::ZintraGroup2> ActiveFrame() = 0;
    virtual void SelectObject(const com::Ref<ZintraSG::ZintraGroup2>& frame,
                              const com::Ref<ZintraSG::ZintraObject2>& object) = 0;

    // ---- neighbours built elsewhere ----
    // The "Raytracing Attributes" dialog, modal: fills itself from the
    // panel's raytrace values and writes them back on OK.
    virtual void ShowRaytraceAttributes(frmMaterial& panel) = 0;
    // Whether a raytracer can be run.
    virtual bool CheckRaytracerAvailable() = 0;
    // The raytraced preview of the panel's preview mesh; raises on failure.
    virtual QImage RaytracePreview(frmMaterial& panel, int32_t width, int32_t height) = 0;
    // The texture library's pop-up, modal: gives the selected channel a
    // library texture.
    virtual void ShowTextureDialog(frmMaterial& panel) = 0;
    // The library loaders: fill the library's view and chooser from the file.
    virtual void LoadTextureLibrary(frmMaterial& panel, const std::string& path) = 0;
    virtual void LoadMaterialLibrary(frmMaterial& panel, const std::string& path) = 0;
};

}  // namespace material_editor
