// The panel's properties: each setter stores first, then keeps the controls,
// the pictures, the colour list and the preview in step.
#include "material_editor/frmMaterial.h"

#include "UpDown.h"
#include "material_editor/NamedColors.h"

#include <ZintraSG/modTexture.h>
#include <ZintraViewport/Viewport.h>
#include <meshedit/GeometryTrap.h>
#include <program/ApplicationSettings.h>
#include <scene/clsSceneDataBase.h>
#include <util/modFile.h>
#include <util/modGenerallyUseful.h>

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTabBar>
#include <QToolButton>

namespace material_editor {

namespace {

// A texture box's picture; the third box holds the translucency map.
QImage LoadBoxPicture(const std::string& search, int32_t slot, const std::string& name) {
    std::string found;
    return ZintraSG::modTexture::LoadTexturePicture(search, modFile::ResolveApplicationPath(name),
                                                    slot == 2, found,
                                                    program::TranslucencyLayersInverted());
}

}  // namespace

bool BoxKeys::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        const QString text = key->text();
        int32_t code = text.isEmpty() ? 0 : text.at(0).unicode();
        if (key->key() == Qt::Key_Backspace) code = 8;
        if (key->key() == Qt::Key_Tab) code = 9;
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) code = 13;
        // Keys without a character (arrows, Delete, Home) move or edit as usual.
        if (code != 0 && !KeyPasses(code)) return true;
    } else if (event->type() == QEvent::FocusOut) {
        lostFocus_();
    }
    return QObject::eventFilter(watched, event);
}

float StandardRaytraceValue(int32_t index) {
    switch (index) {
        case kBrilliance:
        case kIridescenceThickness:
        case kIridescenceTurbulence:
        case kRoughness:
        case kNormalSize:
        case kNormalScale:
            return 5;
        default:
            return index >= kColorPattern0Red && index < kColorPattern0Red + 12 ? 1.0f : 0.0f;
    }
}

// ---- sections ----

void frmMaterial::SetlngMaterialPanel(int32_t value) {
    lngMaterialPanel_ = value;
    host_.MirrorSection(0, value);
    if (value == 1) host_.SetLastPanelOpened(0);
    if (!blnArrangeSuspended) ArrangePanels();
}

void frmMaterial::SetlngMaterialLibraryPanel(int32_t value) {
    lngMaterialLibraryPanel_ = value;
    host_.MirrorSection(1, value);
    if (value == 1) host_.SetLastPanelOpened(1);
    if (!blnArrangeSuspended) ArrangePanels();
    RenderMaterial();
}

// ---- colour ----

void frmMaterial::SetlngVBColor(int32_t color) {
    lngVBColor_ = color;
    QPalette palette = picVBColor->palette();
    palette.setColor(QPalette::Button,
                     QColor(color & 0xFF, (color >> 8) & 0xFF, (color >> 16) & 0xFF));
    picVBColor->setPalette(palette);
    // With a border of its own the box is drawn flat: the style's button
    // shading would show another colour than the one chosen.
    picVBColor->setStyleSheet(QString("background-color: rgb(%1, %2, %3); border: 1px solid gray")
                                  .arg(color & 0xFF)
                                  .arg((color >> 8) & 0xFF)
                                  .arg((color >> 16) & 0xFF));
    ApplyPreviewTranslucency();
    cboColor->setEnabled(false);
    cboColor->setCurrentText(QString::fromStdString(NameOfColor(color)));
    cboColor->setEnabled(true);
}

void frmMaterial::ApplyPreviewTranslucency() {
    if (!rmmbMaterialMeshBuilder_) return;
    const std::string text = txtTransparency->text().toStdString();
    if (text.empty()) return;
    // A box that holds no whole number leaves the preview as it is.
    if (!BoxNumber(text)) return;
    modMaterial::SetMeshColorAndTranslucency(*rmmbMaterialMeshBuilder_, lngVBColor_, text);
}

void frmMaterial::FillColorList() {
    const QSignalBlocker quiet(cboColor);
    cboColor->clear();
    for (const std::string& name : ColorListEntries())
        cboColor->addItem(QString::fromStdString(name));
}

// ---- preview primitive ----

void frmMaterial::SetlngPreviewPrimitive(int32_t primitive) {
    lngPreviewPrimitive_ = primitive;
    ShowPreviewPrimitive();
}

// ---- textures ----

void frmMaterial::SetTexture(int32_t slot, const std::string& name) {
    textures_[size_t(slot)] = name;
    pictures_[size_t(slot)] = QImage();
    if (!name.empty()) {
        const std::string search = scene::clsSceneDataBase::TextureSearchPath() + ";" +
                                   modGenerallyUseful::strTextureSearchPath();
        pictures_[size_t(slot)] = LoadBoxPicture(search, slot, name);
        if (pictures_[size_t(slot)].isNull()) textures_[size_t(slot)].clear();
    }
    QToolButton* box = imgTextureBox[size_t(slot)];
    box->setIcon(pictures_[size_t(slot)].isNull()
                     ? QIcon()
                     : QIcon(QPixmap::fromImage(pictures_[size_t(slot)])));
    if (!textures_[size_t(slot)].empty())
        modGenerallyUseful::AddTextureSearchPath(meshedit::SharedSceneGraph(),
                                                 textures_[size_t(slot)]);
    crop_ = {0, 0, 1, 1};
    UpdateCropButton();
    if (MaterialViewport().Enabled()) BuildPreviewObject();
}

void frmMaterial::UpdateCropButton() {
    bool any = false;
    for (const std::string& t : textures_) any = any || !t.empty();
    cmdTexture->setEnabled(any);
}

void frmMaterial::SetTextureFileName(const std::string& name) {
    SetTexture(0, name);
    std::string folder, base, extension;
    modFile::SplitPath(name, folder, base, extension);
    if (extension == "PNG" || extension == "TGA") SetTextureAlphaFileName(name);
}
void frmMaterial::SetTextureOverlayFileName(const std::string& name) {
    SetTexture(1, name);
}
void frmMaterial::SetTextureAlphaFileName(const std::string& name) {
    SetTexture(2, name);
}
void frmMaterial::SetTextureBumpmapFileName(const std::string& name) {
    SetTexture(3, name);
}

QImage frmMaterial::imgTexture(int32_t index) {
    // The editor's boxes are 0 texture, 1 overlay, 2 alpha map, 3 bump map.
    return index >= 0 && index < 4 ? pictures_[size_t(index)] : QImage();
}

void frmMaterial::SetTexturesAvoidStateChange(const std::string& texture,
                                              const std::string& overlay,
                                              const std::string& bumpMap,
                                              const std::string& alphaMap) {
    textures_ = {texture, overlay, alphaMap, bumpMap};
    const std::string search = scene::clsSceneDataBase::TextureSearchPath() + ";" +
                               modGenerallyUseful::strTextureSearchPath();
    for (size_t k = 0; k < 4; ++k) {
        pictures_[k] = QImage();
        if (!textures_[k].empty()) {
            pictures_[k] = LoadBoxPicture(search, int32_t(k), textures_[k]);
            if (pictures_[k].isNull())
                textures_[k].clear();
            else
                modGenerallyUseful::AddTextureSearchPath(meshedit::SharedSceneGraph(),
                                                         textures_[k]);
        }
        imgTextureBox[k]->setIcon(pictures_[k].isNull() ? QIcon()
                                                        : QIcon(QPixmap::fromImage(pictures_[k])));
    }
    crop_ = {0, 0, 1, 1};
    UpdateCropButton();
}

// ---- fitting and crop ----

void frmMaterial::SetFlatWrapType(int32_t type) {
    flatWrapType_ = type;
    BuildPreviewObject();
}
void frmMaterial::SetTextureTilesPerUnit(float tiles) {
    tilesPerUnit_ = tiles;
    BuildPreviewObject();
}
void frmMaterial::SetCropValue(int32_t which, float value) {
    crop_[size_t(which)] = value;
    BuildPreviewObject();
}

void frmMaterial::SetTextureCropping(float& originU, float& originV, float& scaleU, float& scaleV) {
    crop_ = {originU, originV, scaleU, scaleV};
    BuildPreviewObject();
}

// ---- wrap, flips, apply relative ----

int32_t frmMaterial::WrapType() const {
    for (int32_t k = 0; k < 3; ++k)
        if (optWrapType[size_t(k)]->isChecked()) return k;
    return 3;
}

void frmMaterial::ChooseWrapOption(int32_t index) {
    if (index >= 0 && index <= 3) optWrapType[size_t(index)]->setChecked(true);
}

void frmMaterial::SetWrapType(int32_t type) {
    ChooseWrapOption(type);
    BuildPreviewObject();
}

float frmMaterial::MaterialWrapOrientationU() const {
    return chkFlipU->isChecked() ? -1.0f : 1.0f;
}
float frmMaterial::MaterialWrapOrientationV() const {
    return chkFlipV->isChecked() ? -1.0f : 1.0f;
}

int32_t frmMaterial::ApplyRelative() const {
    return chkApplyRelative->isChecked() ? 2 : 0;
}

void frmMaterial::SetApplyRelative(int32_t value) {
    chkApplyRelative->setChecked(false);
    if (value == 2) chkApplyRelative->setChecked(true);
}

// ---- raytrace values ----

void frmMaterial::SetRaytraceValue(int32_t index, float value) {
    if (index < 0 || index >= kRaytraceValueCount) return;
    raytrace_[size_t(index)] = value;
    QWidget* percentControls[] = {lblAmbient,      lblEmissive,     lblSpecularHighlighting,
                                  lblTransparency, txtAmbient,      txtEmissive,
                                  txtSpecular,     txtTransparency, updAmbient,
                                  updEmissive,     updSpecular,     updTransparency};
    switch (index) {
        case kRaytraceType:
            if (int32_t(value) == 1) {
                cmdSelectTexture->setEnabled(false);
                cmdDeleteTexture->setEnabled(false);
                tabChannels->setCurrentIndex(1);
                imgTextureBox[0]->setEnabled(false);
                tabChannels->setEnabled(false);
                for (QWidget* w : percentControls) w->setEnabled(false);
            } else {
                cmdSelectTexture->setEnabled(true);
                cmdDeleteTexture->setEnabled(true);
                imgTextureBox[0]->setEnabled(true);
                tabChannels->setEnabled(true);
                for (QWidget* w : percentControls) w->setEnabled(true);
            }
            break;
        case kPredefinedType:
            if (lngRaytraceType() == 1) {
                txtAmbient->setText("60");
                txtSpecular->setText("50");
                txtEmissive->setText("20");
                txtTransparency->setText(int32_t(value) == 0 ? "90" : "0");
            }
            break;
        case kColorPattern:
            if (lngRaytraceType() == 0 && int32_t(value) != 0) {
                tabChannels->setCurrentIndex(1);
                cmdSelectTexture->setEnabled(false);
                cmdDeleteTexture->setEnabled(false);
                imgTextureBox[0]->setEnabled(false);
            }
            break;
        default:
            break;
    }
}

std::string frmMaterial::strCreateRayTraceCombinedAttributes() {
    float values[30];
    for (size_t k = 0; k < 30; ++k) values[k] = raytrace_[k];
    return modMaterial::EncodeRaytraceAttributes(values);
}

// ---- editviews::MaterialEditor ----

QLineEdit* frmMaterial::Box(editviews::MaterialBox box) const {
    using editviews::MaterialBox;
    return box == MaterialBox::Transparency ? txtTransparency
           : box == MaterialBox::Ambient    ? txtAmbient
           : box == MaterialBox::Emissive   ? txtEmissive
           : box == MaterialBox::Specular   ? txtSpecular
                                            : txtTexture2Translucency;
}

void frmMaterial::SetBoxText(editviews::MaterialBox box, const std::string& text) {
    Box(box)->setText(QString::fromStdString(text));
}

std::string frmMaterial::BoxText(editviews::MaterialBox box) {
    return Box(box)->text().toStdString();
}

void frmMaterial::SetWrapTypeOption(int32_t index, bool value) {
    if (index < 0 || index > 3) return;
    // An exclusive group keeps one button on: clearing one is a no-op there.
    if (value) optWrapType[size_t(index)]->setChecked(true);
}

void frmMaterial::LeaveRelativeWraps() {
    optWrapType[3]->setEnabled(false);
    chkApplyRelative->setEnabled(false);
    if (WrapType() == 3)
        optWrapType[0]->setChecked(true);
    else if (chkApplyRelative->isChecked())
        chkApplyRelative->setChecked(false);
}

void frmMaterial::SetFlipChecks(int32_t flipU, int32_t flipV) {
    chkFlipU->setChecked(flipU != 0);
    chkFlipV->setChecked(flipV != 0);
}

void frmMaterial::SetPreviewEnabled(bool enabled) {
    MaterialViewport().SetEnabled(enabled);
}

editviews::MaterialWrap frmMaterial::Wrap() {
    const modMaterial::WrapSettings w = CurrentWrap();
    return {w.WrapType, w.FlatWrapType, w.TilesPerUnit, w.FlipU, w.FlipV,
            w.OriginU,  w.OriginV,      w.ScaleU,       w.ScaleV};
}

modMaterial::WrapSettings frmMaterial::CurrentWrap() const {
    return {WrapType(),
            flatWrapType_,
            tilesPerUnit_,
            MaterialWrapOrientationU(),
            MaterialWrapOrientationV(),
            crop_[0],
            crop_[1],
            crop_[2],
            crop_[3]};
}

}  // namespace material_editor
