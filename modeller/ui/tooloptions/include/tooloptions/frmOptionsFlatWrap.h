// "Flat Wrap Options": how the material editor's flat wrap fits a texture
// (size to fit, tile to fit, tile by unit) and the tiles per unit. The
// values belong to the editor: read on opening, set on OK.
#pragma once

#include <dialogs/OptionsDialog.h>

#include <array>

class QLineEdit;
class QRadioButton;

namespace editviews {
class MaterialEditor;
}

namespace tooloptions {

class frmOptionsFlatWrap : public dialogs::OptionsDialog {
    Q_OBJECT
public:
    frmOptionsFlatWrap(editviews::MaterialEditor& editor, QWidget* owner, QWidget* tabs);
    std::array<QRadioButton*, 3> optFlatWrapType{};
    QLineEdit* txtTilesPerUnit = nullptr;

protected:
    bool Accept() override;
    void Defaults() override;

private:
    // The tiles box is used only when tiling by unit.
    void EnableTiles();
    editviews::MaterialEditor& editor_;
};

}  // namespace tooloptions
