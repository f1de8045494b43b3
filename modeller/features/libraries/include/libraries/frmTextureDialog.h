// "Textures": the modal dialog that shows the Texture Library section's tiles
// in a near-square grid; one press picks a tile's texture for the material
// editor's selected channel (or clears it) and closes the dialog.
#pragma once

#include <ZintraEditport/EditportHost.h>
#include <ZintraSG/ZintraGroup2.h>
#include <ZintraSG/ZintraObject2.h>
#include <com/Ref.h>

#include <QDialog>

#include <cstdint>

namespace ZintraEditport {
class EditportWidget;
}
namespace material_editor {
class frmMaterial;
}

namespace libraries {

class TextureLibrary;

class frmTextureDialog : public QDialog, public ZintraEditport::EmptyEditportHost {
    Q_OBJECT
public:
    frmTextureDialog(material_editor::frmMaterial& panel, TextureLibrary& library,
                     QWidget* parent = nullptr);
    ~frmTextureDialog() override;

    void Form_Load();
    void Form_Unload();
    void plexeTextureLibrary_MouseDown();

    ZintraEditport::EditportWidget* plexeTextureLibrary = nullptr;
    int32_t lngTextureLibraryItemCount = 0, lngTextureColumns = 0, lngTextureRows = 0;

private:
    void AddPreviewLights();
    void BuildTextureTiles();
    void AddTextureTile(const com::Ref<ZintraSG::ZintraGroup2>& root,
                        const com::Ref<ZintraSG::ZintraObject2>& mesh);
    void SizeTextureView();

    material_editor::frmMaterial& panel_;
    TextureLibrary& library_;
    com::Ref<ZintraSG::ZintraGroup2> rmfTextureLibraryFrame_;
};

}  // namespace libraries
