// The channel controls: colour, the four texture slots, the percentage
// boxes, wraps and flips, and the raytrace buttons. Each change is the
// editor's and its preview's only; nothing of the scene changes here.
#include "material_editor/frmMaterial.h"

#include "UpDown.h"
#include "material_editor/NamedColors.h"
#include "material_editor/frmPreviewPrimitiveDialog.h"

#include <ZintraViewport/Viewport.h>
#include <ZintraViewport/ViewportWidget.h>
#include <program/SettingValues.h>
#include <tooloptions/frmOptionsFlatWrap.h>
#include <tooloptions/frmOptionsTexture.h>
#include <util/modFile.h>
#include <util/modWarn.h>
#include <win/Prompt.h>

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTabBar>
#include <QToolButton>

namespace material_editor {

namespace {

constexpr float kHidden = -20000, kShown = 1470;

const char* kRaytraceActive =
    "The primary texture is disabled because a raytracing material is "
    "active.";

}  // namespace

void frmMaterial::tabChannels_Click() {
    const int32_t i = tabChannels->currentIndex() + 1;
    for (QFrame* group : fraOption) {
        SetLeft(group, kHidden);
        group->setEnabled(false);
    }
    if (i == 1) {
        SetLeft(fraOption[0], kShown);
        fraOption[0]->setEnabled(true);
    } else {
        const bool secondary = i == 3;
        for (QWidget* w : std::initializer_list<QWidget*>{
                 lblTexture2Translucency, txtTexture2Translucency, updTexture2Translucency})
            w->setVisible(secondary);
        if (secondary)
            modWarn::ShowTip(
                "Secondary Textures do not apply to images raytraced with "
                "RenderMan/BMRT.",
                "RaytraceSecondaryTexture", window());
        if (i == 4)
            modWarn::ShowTip(
                "Translucency Maps do not apply to images raytraced with POVRay. "
                "POVray requires that a texture contain a translucency layer. The "
                "PNG and TGA file formats support this translucency layer.",
                "RaytraceTranslucency", window());
        for (QToolButton* picture : imgTextureBox) {
            picture->setEnabled(false);
            SetLeft(picture, kHidden);
        }
        SetLeft(imgTextureBox[size_t(i - 2)], 0);
        imgTextureBox[size_t(i - 2)]->setEnabled(true);
        SetLeft(fraOption[1], kShown);
        fraOption[1]->setEnabled(true);
    }
    if (lngRaytraceType() == 0 && lngRaytraceColorPattern() != 0) {
        const bool primary = i == 2;
        cmdSelectTexture->setEnabled(!primary);
        cmdDeleteTexture->setEnabled(!primary);
        if (primary) imgTextureBox[0]->setEnabled(false);
    }
}

// ---- colour ----

void frmMaterial::ShowColorDialog() {
    const std::optional<int32_t> chosen = win::ShowColor(lngVBColor_);
    SetlngVBColor(chosen.value_or(lngVBColor_));
    BuildPreviewObject();
}

void frmMaterial::cboColor_Click() {
    // The list's own state: a hidden channel group does not count.
    if (!cboColor->isEnabledTo(cboColor->parentWidget())) return;
    const std::string name = cboColor->currentText().toStdString();
    if (name == "Custom") return ShowColorDialog();
    SetlngVBColor(GetNamedColorValue(name));
    BuildPreviewObject();
    cboColor->setFocus();
}

void frmMaterial::cmdDeleteColor_Click() {
    SetlngVBColor(0xFFFFFF);
    BuildPreviewObject();
}

// ---- textures ----

void frmMaterial::imgTexture_Click(int32_t k) {
    const std::string file = host_.SelectTextureFile();
    switch (k) {
        case 0:
            SetTextureFileName(file);
            break;
        case 1:
            SetTextureOverlayFileName(file);
            break;
        case 2:
            SetTextureAlphaFileName(file);
            break;
        default:
            SetTextureBumpmapFileName(file);
            break;
    }
    MaterialViewport().RenderScene();
}

void frmMaterial::cmdSelectTexture_Click() {
    imgTexture_Click(tabChannels->currentIndex() + 1 - 2);
}

void frmMaterial::cmdDeleteTexture_Click() {
    switch (tabChannels->currentIndex() + 1) {
        case 2:
            SetTextureFileName("");
            break;
        case 3:
            SetTextureOverlayFileName("");
            txtTexture2Translucency->setText("50");
            break;
        case 4:
            SetTextureAlphaFileName("");
            break;
        default:
            SetTextureBumpmapFileName("");
            break;
    }
    BuildPreviewObject();
}

void frmMaterial::imgTexture_MouseMove(int32_t k) {
    const std::string found = host_.FindTextureFile(textures_[size_t(std::clamp(k, 0, 3))]);
    host_.SetStatusLabels(
        " " + (found.empty() ? std::string() : modFile::MakeApplicationRelativePath(found)), "");
}

void frmMaterial::cmdTexturePopup_Click() {
    const int32_t i = tabChannels->currentIndex() + 1;
    if (!tabChannels->isEnabled() ||
        ((i == 1 || i == 2) && lngRaytraceType() == 0 && lngRaytraceColorPattern() != 0)) {
        win::MsgBox(kRaytraceActive, win::vbOKOnly);
        return;
    }
    program::SaveAppSetting("TextureSelectionComplete", "0");
    const bool compatibility = host_.CompatibilityMode() == 1;
    if (compatibility) host_.UseSoftwareDevice();
    host_.ShowTextureDialog(*this);
    if (compatibility) host_.RestoreViewDevices();
    program::SaveAppSetting("TextureSelectionComplete", "1");
    MaterialViewport().RenderScene();
}

void frmMaterial::cmdTexture_Click() {
    tooloptions::frmOptionsTexture dialog(*this, window(), nullptr);
    dialog.exec();
}

// ---- percentage boxes ----

void frmMaterial::Box_LostFocus(PercentBox box) {
    QLineEdit* edit = BoxOf(box);
    const std::string text = edit->text().toStdString();
    const std::string kept = LeaveBoxText(box, text);
    if (kept != text) edit->setText(QString::fromStdString(kept));
    if (box == PercentBox::Transparency) {
        ApplyPreviewTranslucency();
        MaterialViewport().RenderScene();
    } else {
        BuildPreviewObject();
    }
}

void frmMaterial::UpDown_Change(PercentBox box, int32_t direction) {
    QLineEdit* edit = BoxOf(box);
    edit->setText(QString::number(StepBox(box, edit->text().toStdString(), direction)));
    if (box == PercentBox::Transparency) {
        ApplyPreviewTranslucency();
        MaterialViewport().RenderScene();
    } else {
        BuildPreviewObject();
    }
}

// ---- wraps and flips ----

void frmMaterial::optWrapType_Click(int32_t k) {
    if (k == 3) {
        chkApplyRelative->setChecked(true);
        chkApplyRelative->setEnabled(false);
    } else {
        chkApplyRelative->setChecked(false);
        if (host_.Animating()) chkApplyRelative->setEnabled(true);
    }
    BuildPreviewObject();
    if (host_.ViewsReady()) {
        host_.RefreshBoundingBox();
        host_.RenderViews(true);
    }
}

void frmMaterial::optWrapType_MouseDown(int32_t k, int32_t button) {
    if (button != 2 || optWrapType[size_t(k)]->property("Tag").toString() != "Flat") return;
    tooloptions::frmOptionsFlatWrap dialog(*this, window(), nullptr);
    dialog.exec();
    BuildPreviewObject();
}

void frmMaterial::Flip_Click() {
    BuildPreviewObject();
}

void frmMaterial::chkApplyRelative_Click() {
    BuildPreviewObject();
    if (host_.ViewsReady()) {
        host_.RefreshBoundingBox();
        host_.RenderViews(true);
    }
}

void frmMaterial::ModeControls(bool animation) {
    optWrapType[3]->setEnabled(animation);
    chkApplyRelative->setEnabled(animation && WrapType() != 3);
    if (animation) return;
    if (WrapType() == 3)
        optWrapType[0]->setChecked(true);
    else if (chkApplyRelative->isChecked())
        chkApplyRelative->setChecked(false);
}

// ---- raytrace ----

void frmMaterial::cmdMaterialExtended_Click() {
    modWarn::ShowTip(
        "These material attributes only apply when rendering using raytracing. "
        "Options that do not apply to your selected raytracer will be disabled.",
        "MaterialExtended", window());
    host_.ShowRaytraceAttributes(*this);
    if (lngRaytraceType() == 1)
        modWarn::ShowTip(
            "A material has been created that simulates the effect produced by "
            "raytracing. All Zintra material attibutes will be disabled while this "
            "material is active to ensure the best match with the Raytraced "
            "rendering.",
            "RaytraceSimulation", window());
    else if (lngRaytraceColorPattern() != 0)
        modWarn::ShowTip(
            "A material has been created that simulates the effect produced by "
            "raytracing. Several Zintra material attibutes will be disabled while "
            "this material is active to ensure the best match with the Raytraced "
            "rendering.",
            "RaytraceSimulation", window());
}

void frmMaterial::cmdPreview_Click() {
    cmdPreview->setEnabled(false);
    // The button and the recording flag come back on every path; a failed
    // raytrace reports its message and the program goes on.
    struct Restore {
        frmMaterial& panel;
        bool recording = false;
        ~Restore() {
            if (recording) panel.host_.SetRecording(false);
            panel.cmdPreview->setEnabled(true);
        }
    } restore{*this};
    BuildPreviewObject();
    if (!host_.CheckRaytracerAvailable()) return;
    const TwipRect& r = Twips(plexvMaterialViewport);
    const int32_t width = static_cast<int32_t>(std::nearbyint(r.Width / 15.0f - 2));
    const int32_t height = static_cast<int32_t>(std::nearbyint(r.Height / 15.0f - 2));
    host_.SetRecording(true);
    restore.recording = true;
    try {
        const QImage picture = host_.RaytracePreview(*this, width, height);
        if (!picture.isNull()) MaterialViewport().DisplayPreRenderedImage(picture);
    } catch (const com::Error& e) {
        win::MsgBox(e.Description().empty() ? std::string("An error occurred while raytracing.")
                                            : e.Description(),
                    win::vbCritical);
    }
}

void frmMaterial::cmdPreviewPrimitive_Click() {
    frmPreviewPrimitiveDialog dialog(*this, window());
    dialog.exec();
    MaterialViewport().RenderScene();
}

}  // namespace material_editor
