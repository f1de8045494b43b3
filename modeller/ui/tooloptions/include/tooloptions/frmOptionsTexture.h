// "Texture Cropping": the part of the material's texture picture that the
// material uses, dragged over the picture or typed as origin and size. OK
// hands the four fractions to the material editor.
#pragma once

#include "tooloptions/TextureCropRules.h"

#include <dialogs/OptionsDialog.h>

class QLineEdit;

namespace editviews {
class MaterialEditor;
}

namespace tooloptions {

class CropPicture;

class frmOptionsTexture : public dialogs::OptionsDialog {
    Q_OBJECT
public:
    frmOptionsTexture(editviews::MaterialEditor& editor, QWidget* owner, QWidget* tabs);
    QLineEdit *txtOriginLeft = nullptr, *txtOriginTop = nullptr;
    QLineEdit *txtScaleWidth = nullptr, *txtScaleHeight = nullptr;
    CropPicture* imgTextureCropping = nullptr;

    CropTexts Crop() const;
    // The mouse over the picture, in its pixels.
    void PictureMouseDown(float x, float y);
    void PictureMouseMove(float x, float y);
    void PictureMouseUp();

protected:
    bool Accept() override;
    void Defaults() override;
    void BoxChanged(QLineEdit* box) override;

private:
    void SetCrop(const CropTexts& crop);
    void DrawCropRectangle();
    editviews::MaterialEditor& editor_;
    bool blnCropping = false;
    float sngCropStartX = 0, sngCropStartY = 0;
};

}  // namespace tooloptions
