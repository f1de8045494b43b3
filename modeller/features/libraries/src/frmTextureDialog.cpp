#include "libraries/frmTextureDialog.h"

#include "libraries/TextureLibrary.h"

#include <ZintraEditport/EditportWidget.h>
#include <material_editor/frmMaterial.h>

namespace libraries {

frmTextureDialog::frmTextureDialog(material_editor::frmMaterial& panel, TextureLibrary& library,
                                   QWidget* parent)
    : QDialog(parent), panel_(panel), library_(library) {
    setWindowTitle("Textures");
}

frmTextureDialog::~frmTextureDialog() = default;

void frmTextureDialog::Form_Load() {}
void frmTextureDialog::Form_Unload() {}
void frmTextureDialog::plexeTextureLibrary_MouseDown() {}
void frmTextureDialog::AddPreviewLights() {}
void frmTextureDialog::BuildTextureTiles() {}
void frmTextureDialog::AddTextureTile(const com::Ref<ZintraSG::ZintraGroup2>& /*root*/,
                                      const com::Ref<ZintraSG::ZintraObject2>& /*mesh*/) {}
void frmTextureDialog::SizeTextureView() {}

}  // namespace libraries
