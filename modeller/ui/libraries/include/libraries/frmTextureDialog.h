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
class Editport;
}  // namespace ZintraEditport
namespace material_editor {
class frmMaterial;
}
namespace program {
class PanelColumnHost;
}

namespace libraries {

class TextureLibrary;

// Rows and columns of the dialog's grid for n tiles: rows the whole number
// nearest to 0.75 × √n (a half to the even one), at least 1; as many columns
// as the tiles need.
struct TextureGrid {
    int32_t rows = 1, columns = 0;
};
TextureGrid TextureGridFor(int32_t tiles);

class frmTextureDialog : public QDialog, public ZintraEditport::PreviewHost {
    Q_OBJECT
public:
    // Builds the form and runs its Load: the grid of the library's tiles,
    // with the selected channel emptied. The form opens at the panel
    // column's tabs.
    frmTextureDialog(material_editor::frmMaterial& panel, TextureLibrary& library,
                     program::PanelColumnHost& column, QWidget* parent = nullptr);
    ~frmTextureDialog() override;

    void Form_Load();
    void Form_Unload();
    void plexeTextureLibrary_MouseDown();
    // Closing in any way unloads the form.
    void done(int result) override;

    ZintraEditport::EditportWidget* plexeTextureLibrary = nullptr;
    ZintraEditport::Editport& View();
    int32_t lngTextureLibraryItemCount = 0, lngTextureColumns = 0, lngTextureRows = 0;
    // The view's size in twips.
    float sngViewWidth = 0, sngViewHeight = 0;
    const com::Ref<ZintraSG::ZintraGroup2>& rmfTextureLibraryFrame() const {
        return rmfTextureLibraryFrame_;
    }

    // ---- the view's host question: it always renders ----
    std::optional<bool> Fill() override { return true; }

private:
    void PlaceForm();
    void AddPreviewLights();
    void BuildTextureTiles();
    void AddTextureTile(const com::Ref<ZintraSG::ZintraGroup2>& root,
                        const com::Ref<ZintraSG::ZintraObject2>& mesh);
    void SizeTextureView();

    material_editor::frmMaterial& panel_;
    TextureLibrary& library_;
    program::PanelColumnHost& column_;
    com::Ref<ZintraSG::ZintraGroup2> rmfTextureLibraryFrame_;
    bool unloaded_ = false;
};

}  // namespace libraries
