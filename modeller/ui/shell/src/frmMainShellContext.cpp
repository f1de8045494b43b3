// The main window's answers to the narrow shell interface that builders,
// importers, exporters and the raytrace view reach it through.
#include "ShellServices.h"
#include "shell/frmMain.h"
#include "shell/modMain.h"

#include <documents/TexturePicker.h>
#include <documents/modMainDocument.h>
#include <material_editor/frmMaterial.h>


std::shared_ptr<shell::WindowServices> frmMain::MakeServices(frmMain& window) {
    return std::make_shared<shell::WindowServices>(window);
}

program::OpenDocument& frmMain::Document() {
    return documents_;
}

program::ViewsService& frmMain::Views() {
    return services_->views;
}

program::AnimationClock& frmMain::Clock() {
    return *clock_;
}

std::string frmMain::SelectTextureFile() {
    return documents::SelectTextureFile(*this, SceneGraph());
}

std::string frmMain::TextureLibraryFileName() {
    auto* panel = MaterialPanel();
    return panel ? panel->strTextureLibraryFileName() : std::string();
}

