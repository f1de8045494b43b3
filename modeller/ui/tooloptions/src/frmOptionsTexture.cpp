#include "tooloptions/frmOptionsTexture.h"

#include "CropPicture.h"

#include <editviews/MaterialEditor.h>

#include <QLabel>
#include <QLineEdit>

namespace tooloptions {

using dialogs::Px;

namespace {
constexpr int kRowLeft = 60, kRowTop = 7890;
}

frmOptionsTexture::frmOptionsTexture(editviews::MaterialEditor& editor, QWidget* owner,
                                     QWidget* tabs)
    : OptionsDialog(owner, "OptionsTextureLeft", "OptionsTextureTop", tabs), editor_(editor) {
    setWindowTitle("Texture Cropping");
    setFixedSize(Px(7875), Px(8295));
    imgTextureCropping = new CropPicture(this);
    imgTextureCropping->setObjectName("imgTextureCropping");
    imgTextureCropping->setGeometry(Px(60), Px(60), Px(7770), Px(7770));
    imgTextureCropping->crop = [this] { return Crop(); };
    imgTextureCropping->pressed = [this](float x, float y) { PictureMouseDown(x, y); };
    imgTextureCropping->moved = [this](float x, float y) { PictureMouseMove(x, y); };
    imgTextureCropping->released = [this] { PictureMouseUp(); };

    struct Field {
        const char* label;
        int labelLeft, labelWidth;
        const char* name;
        const char* tip;
        int boxLeft;
        QLineEdit** box;
    } fields[] = {
        {"Origin Left:", 30, 765, "txtOriginLeft", "Left Origin", 840, &txtOriginLeft},
        {"Top:", 1500, 405, "txtOriginTop", "Top Origin", 1950, &txtOriginTop},
        {"Width:", 2670, 495, "txtScaleWidth", "Width", 3210, &txtScaleWidth},
        {"Height:", 3870, 615, "txtScaleHeight", "Height", 4530, &txtScaleHeight},
    };
    for (const Field& f : fields) {
        auto* label = new QLabel(f.label, this);
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        // Right-aligned: reaching further left keeps a wide caption whole.
        label->setGeometry(Px(f.labelLeft), Px(kRowTop + 60), Px(kRowLeft + f.labelWidth), Px(285));
        *f.box = AddBox(kRowLeft + f.boxLeft, kRowTop + 30, 435, 315, f.tip, CropBoxRules());
        (*f.box)->setObjectName(f.name);
        AddArrows(*f.box, kRowLeft + f.boxLeft + 420, kRowTop + 30);
    }
    AddButtons(kRowLeft + 5340, kRowTop + 30, 810);

    SetCrop(OpeningCrop(editor_.TextureOriginU(), editor_.TextureOriginV(), editor_.TextureScaleU(),
                        editor_.TextureScaleV()));
    // The first channel that has a file; the bump map when none has.
    const int32_t channel = !editor_.TextureFileName().empty()          ? 0
                            : !editor_.TextureOverlayFileName().empty() ? 1
                            : !editor_.TextureAlphaFileName().empty()   ? 2
                                                                        : 3;
    imgTextureCropping->SetPicture(editor_.imgTexture(channel));
}

CropTexts frmOptionsTexture::Crop() const {
    return {txtOriginLeft->text().toStdString(), txtOriginTop->text().toStdString(),
            txtScaleWidth->text().toStdString(), txtScaleHeight->text().toStdString()};
}

void frmOptionsTexture::SetCrop(const CropTexts& crop) {
    txtOriginLeft->setText(QString::fromStdString(crop.OriginLeft));
    txtOriginTop->setText(QString::fromStdString(crop.OriginTop));
    txtScaleWidth->setText(QString::fromStdString(crop.ScaleWidth));
    txtScaleHeight->setText(QString::fromStdString(crop.ScaleHeight));
}

void frmOptionsTexture::DrawCropRectangle() {
    imgTextureCropping->update();
}

void frmOptionsTexture::PictureMouseDown(float x, float y) {
    Event([&] {
        blnCropping = true;
        CropTexts crop = Crop();
        PressCrop(crop, x, y, float(imgTextureCropping->width()),
                  float(imgTextureCropping->height()));
        SetCrop(crop);
        sngCropStartX = x;
        sngCropStartY = y;
        DrawCropRectangle();
    });
}

void frmOptionsTexture::PictureMouseMove(float x, float y) {
    if (!blnCropping) return;
    Event([&] {
        CropTexts crop = Crop();
        DragCrop(crop, x, y, sngCropStartX, sngCropStartY, float(imgTextureCropping->width()),
                 float(imgTextureCropping->height()));
        SetCrop(crop);
        DrawCropRectangle();
    });
}

void frmOptionsTexture::PictureMouseUp() {
    blnCropping = false;
}

void frmOptionsTexture::BoxChanged(QLineEdit*) {
    CropTexts crop = Crop();
    LimitCropScale(crop);
    SetCrop(crop);
    DrawCropRectangle();
}

bool frmOptionsTexture::Accept() {
    // Repaired and cut to the picture as leaving the boxes would.
    RepairBoxes();
    CropTexts crop = Crop();
    LimitCropScale(crop);
    SetCrop(crop);
    float u = CropValue(crop.OriginLeft), v = CropValue(crop.OriginTop);
    float w = CropValue(crop.ScaleWidth), h = CropValue(crop.ScaleHeight);
    editor_.SetTextureCropping(u, v, w, h);
    return true;
}

void frmOptionsTexture::Defaults() {
    SetCrop({CropText(0.0f), CropText(0.0f), CropText(1.0f), CropText(1.0f)});
    DrawCropRectangle();
}

}  // namespace tooloptions
