// Arranging the dialog for the item's kind and reading the item's values
// into its controls.
#include "properties/frmObjectProperties.h"

#include <com/Variant.h>
#include <meshedit/modOrientation.h>
#include <util/VbNumber.h>
#include <util/modGenerallyUseful.h>
#include <win/Prompt.h>

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QToolButton>

namespace {

constexpr const char* kLightProblem = "More than one light in a group - problem";

// Covers the whole range 60 to 69, not only the kinds that have a caption: 64 / 10 * 10 is 60.
bool IsLight(int32_t kind) {
    return kind / 10 * 10 == 60;
}

}  // namespace

// The kind is the last two digits of the mesh builder's app data, so 162 gives 62. An item without
// a mesh builder counts as 10, a group; any other kind therefore means that the mesh builder is
// there to be dereferenced.
int32_t frmObjectProperties::ItemKind() const {
    return results_.rmmbObjectMeshBuilder ? results_.rmmbObjectMeshBuilder->GetAppData() % 100 : 10;
}

// Gives null after a message when the frame has no light or more than one, so callers must test
// the result. Each call can show the message again, so fetch the light once per action and keep
// it.
com::Ref<ZintraSG::ZintraLight2> frmObjectProperties::OnlyLight() {
    auto lights = results_.rmfObjectFrame->GetLights();
    if (!lights || lights->GetSize() != 1) {
        win::MsgBox(kLightProblem, win::vbOKOnly);
        return nullptr;
    }
    return lights->GetElement(0);
}

// Sets the title and enables the frames that suit the kind. The enabled state is also what LayOut
// goes by to place and show a frame, so a new kind needs its frames enabled before that call.
void frmObjectProperties::ArrangeForItem() {
    const int32_t kind = ItemKind();
    auto enable = [](std::initializer_list<QGroupBox*> frames) {
        for (QGroupBox* f : frames) f->setEnabled(true);
    };
    // The cases only enable. A frame not named for a kind keeps the state it already had.
    switch (kind) {
        case 10:
            setWindowTitle("Group Properties");
            enable({fraPosition, fraOrientation, fraVelocity, fraIK});
            break;
        case 11:
            setWindowTitle("Object Properties");
            enable({fraAttributes, fraPosition, fraOrientation, fraVelocity, fraIK});
            break;
        case 16:
            setWindowTitle("Skeletal Bone Properties");
            enable({fraPosition, fraOrientation, fraIK, fraVelocity});
            break;
        case 80:
            setWindowTitle("Camera Properties");
            enable({fraPosition, fraOrientation, fraVelocity, fraCamera});
            break;
        default:
            if (IsLight(kind)) {
                enable({fraLightGeneral});
                // Ambient (60) and directional (63) lights get no position frame, in line with OK,
                // which sets their position boxes back to zero.
                if (kind != 60 && kind != 63) enable({fraPosition});
                if (kind == 62 || kind == 63) enable({fraVelocity, fraOrientation});
            }
            break;
    }

    if (kind == 11) {
        const bool plain = host_.AlternateSelectionMode() == 0;
        auto& mesh = *results_.rmmbObjectMeshBuilder;
        for (QGroupBox* f : {fraSmoothing, fraObjectRayTrace, fraMirror}) f->show();
        // Smoothing needs both the plain selection mode and an item of mesh type; ray tracing and
        // mirroring need only the mode.
        fraSmoothing->setEnabled(plain && mesh.ObjectType() == ZintraSG::ZGXMesh);
        lblSmoothingLevel->setEnabled(fraSmoothing->isEnabled());
        fraObjectRayTrace->setEnabled(plain);
        fraMirror->setEnabled(plain);
        lblFacesAmount->setText(QString::number(mesh.GetFaceCount()));
        lblPointsAmount->setText(QString::number(mesh.GetPointCount()));
        ZintraSG::ZGXBox box;
        mesh.GetBox(box);
        // Each size is the far side less the near side: x from -1 to 3 is shown as a length of 4.
        lblDimensionsAmount->setText(
            QString::fromStdString(modGenerallyUseful::FormatLength(box.Max.x - box.Min.x) + " x " +
                                   modGenerallyUseful::FormatLength(box.Max.Y - box.Min.Y) + " x " +
                                   modGenerallyUseful::FormatLength(box.Max.Z - box.Min.Z)));
    }
    if (kind == 80) {
        fraCameraRaytrace->setEnabled(true);
        fraCameraRaytrace->show();
        chkFocalBlur_Click();
    }
    if (IsLight(kind)) {
        chkCastShadow->setEnabled(true);
        static const char* const captions[5] = {
            "Ambient Light Properties", "Point Light Properties", "Spot Light Properties",
            "Directional Light Properties", "Area Light Properties"};
        // The table has five entries for kinds 60 to 64, so 62 picks the spot light's. The test
        // keeps 65 to 69 from reading past its end.
        if (kind <= 64) setWindowTitle(captions[kind - 60]);
        // Has to be done before the height below is worked out, which depends on this state.
        if (kind == 60) chkCastShadow->setEnabled(false);
        const QRect general = Twips(fraLightGeneral);
        const QRect cast = Twips(chkCastShadow), factor = Twips(txtAttenuationFactor);
        // The frame ends below its last usable control: the shadow box, or the factor box when the
        // shadow box is disabled. In Qt a child of a disabled parent reports itself disabled too,
        // so fraLightGeneral must already be enabled here.
        const int height = chkCastShadow->isEnabled() ? cast.top() + cast.height() + 90
                                                      : factor.top() + factor.height() + 80;
        Place(fraLightGeneral, general.left(), general.top(), general.width(), height);
        if (kind == 62) fraLightSpot->setEnabled(true);
        // The entries are appended, so a second call on the same dialog would list them twice.
        // Nothing is selected until LoadItemValues finds the light's type.
        cboAttenuationType->addItems({"Constant", "Linear", "Quadratic"});
        cboAttenuationType->setCurrentIndex(-1);
    }
    // Comes after the enabling and the new light frame height, because it reads both.
    LayOut();

    // The limit boxes and their arrows are usable only with the second joint type selected.
    const bool joint = cboIKJoint->currentIndex() == 1;
    for (QLineEdit* box : txtIKJoint) box->setEnabled(joint);
    for (QLineEdit* box : txtIKJoint)
        for (QToolButton* arrow : Arrows(box)) arrow->setEnabled(joint);

    const bool modelling = host_.ProgramMode() == 0;
    for (QWidget* w : std::initializer_list<QWidget*>{lblAttenuationType, cboAttenuationType,
                                                      chkCastShadow, chkShowShadow})
        w->setEnabled(modelling);
}

// Stacks the enabled frames in two columns, at 30 and at 4110, then puts the buttons under the
// longer one and fits the form's height. Positions are in twips, 15 to a pixel.
void frmObjectProperties::LayOut() {
    // Running tops from 60 with gaps of 45; a frame left out goes off the form.
    auto put = [this](QWidget* w, int left, int top) {
        const QRect r = Twips(w);
        Place(w, left, top, r.width(), r.height());
    };
    // Gives the top of the next frame: one at 60 with a height of 1000 puts the next at 1105.
    auto grow = [](int top, int height) { return top + height + 45; };
    int left = grow(60, Twips(plexvObject).height());
    put(plexvObject, 30, 60);
    if (fraIK->isEnabled()) {
        put(fraIK, 30, left);
        left = grow(left, Twips(fraIK).height());
    } else {
        put(fraIK, 30, 20000);
    }
    int right = 60;
    // The order of this list is the order from top to bottom in the right column.
    for (QGroupBox* f : {fraAttributes, fraLightGeneral, fraLightSpot, fraCamera, fraPosition,
                         fraOrientation, fraVelocity}) {
        if (f->isEnabled()) {
            put(f, 4110, right);
            right = grow(right, Twips(f).height());
        } else {
            put(f, 4110, 20000);
        }
        // Hidden as well as moved away, so a frame left out can't be reached with the Tab key.
        f->setVisible(f->isEnabled());
    }
    fraIK->setVisible(fraIK->isEnabled());
    const int bottom = std::max(left, right) + 60;
    const QRect cancel = Twips(cmdCancel), ok = Twips(cmdOK);
    put(cmdCancel, cancel.left(), bottom);
    put(cmdOK, ok.left(), bottom);
    put(chkWireframe, 30, bottom);
    // Qt wants pixels, so the twips are divided by 15: a bottom of 6000 with a button of 375 gives
    // 6435, or 429 pixels.
    setFixedHeight(static_cast<int>(std::lround((bottom + cancel.height() + 60) / 15.0)));
}

// Besides filling the boxes, this keeps the exact position and angles and the texts as written. OK
// needs these to tell an edited box from an untouched one and to avoid writing rounded values
// back.
void frmObjectProperties::LoadItemValues() {
    auto& frame = *results_.rmfObjectFrame;
    const auto parent = frame.GetParent();
    ZintraSG::ZGXVector position, direction, up, axis;
    frame.GetPosition(parent, position);
    filledPosition_ = position;
    const float p[3] = {position.x, position.Y, position.Z};
    // Shows at least one decimal and at most four: 2 becomes "2.0" and 1.23456 becomes "1.2346".
    for (int i = 0; i < 3; ++i)
        txtPosition[i]->setText(QString::fromStdString(vb::Format(p[i], "0.0###")));
    frame.GetOrientation(parent, direction, up);
    // Kept in radians, while the boxes show degrees.
    filledAngles_ = modOrientation::OrientationToAngles(host_.SceneGraph(), direction, up);
    const float a[3] = {filledAngles_.x, filledAngles_.Y, filledAngles_.Z};
    for (int i = 0; i < 3; ++i)
        txtOrientation[i]->setText(QString::fromStdString(properties::DegreesText(a[i])));
    float theta = 0;
    frame.GetRotation(results_.rmfObjectFrame, axis, theta);
    txtRotationTheta->setText(
        QString::fromStdString(properties::RevolutionsText(theta, host_.KeyFramesPerSecond())));
    // Must follow the setText calls above. A box whose text is written later in the fill would
    // look edited to OK.
    for (QLineEdit* box : {txtPosition[0], txtPosition[1], txtPosition[2], txtOrientation[0],
                           txtOrientation[1], txtOrientation[2], txtRotationTheta})
        filledTexts_[box] = box->text().toStdString();

    // A group has no mesh builder, so the light, smoothing and mirror controls below are not
    // filled for it.
    if (!results_.rmmbObjectMeshBuilder) return;
    const int32_t kind = ItemKind();
    if (IsLight(kind)) {
        if (auto light = OnlyLight()) {
            const float constant = com::CSng(light->GetConstantAttenuation());
            const float linear = com::CSng(light->GetLinearAttenuation());
            const float quadratic = com::CSng(light->GetQuadraticAttenuation());
            // The first factor that isn't zero decides, in the order constant, linear, quadratic:
            // 0, 0.5 and 0 give index 1 and a factor of 0.5. If all three are zero, quadratic is
            // shown with 0.
            const int index = constant != 0 ? 0 : linear != 0 ? 1 : 2;
            const float factor = index == 0 ? constant : index == 1 ? linear : quadratic;
            cboAttenuationType->setCurrentIndex(index);
            txtAttenuationFactor->setText(QString::fromStdString(vb::CStr(factor)));
            if (kind == 62) {
                txtSpotlightRange->setText(
                    QString::fromStdString(vb::CStr(com::CSng(light->GetRange()))));
                txtSpotlightUmbra->setText(
                    QString::fromStdString(vb::CStr(com::CSng(light->GetUmbra()))));
                txtSpotlightPenumbra->setText(
                    QString::fromStdString(vb::CStr(com::CSng(light->GetPenumbra()))));
            }
            // Only the swatch and the stored colour change here; the light itself is not written.
            SetVBColor(GetLightColor(*light));
        }
    }

    auto& mesh = *results_.rmmbObjectMeshBuilder;
    // Level and mirror start from zero with their dependent controls updated to match. The mesh's
    // values go in next, and both updates run again because what is enabled depends on those
    // values.
    sldSmoothingLevel->setValue(0);
    UpdateSmoothingControls();
    cboMirror->setEnabled(false);
    cboMirror->setCurrentIndex(0);
    UpdateMirroringControls();
    cboCondition->setCurrentIndex(mesh.SmoothingCondition());
    txtAngle->setText(QString::number(vb::CLng(mesh.SmoothingAngle())));
    // Tension is stored as a fraction and shown in tenths, so 0.7 puts the slider at 7.
    sldSmoothingTension->setValue(vb::CLng(mesh.SmoothingTension() * 10.0));
    sldSmoothingLevel->setValue(mesh.SmoothingLevel());
    sldCreasingFactor->setValue(vb::CLng(mesh.CreasingFactor()));
    cboMirror->setCurrentIndex(mesh.MirrorAxis());
    UpdateSmoothingControls();
    cboMirror->setEnabled(true);
    UpdateMirroringControls();
}

// Level 0 means no smoothing, so the angle, tension and condition controls are enabled only above
// it. Call this after the level has been changed in code.
void frmObjectProperties::UpdateSmoothingControls() {
    const bool on = sldSmoothingLevel->value() > 0;
    // Needs the operation in the palette as well as a level, since committing resets the level
    // whether or not an operation ran.
    cmdCommitSmoothing->setEnabled(on && host_.PaletteHasOperation("SmoothDivideSix"));
    for (QWidget* w :
         std::initializer_list<QWidget*>{lblAngle, cboCondition, txtAngle, Arrows(txtAngle)[0],
                                         Arrows(txtAngle)[1], lblTension, sldSmoothingTension})
        w->setEnabled(on);
}

// Index 0 stands for no mirroring, and the commit passes the index less one, so only an index
// above 0 may enable the button.
void frmObjectProperties::UpdateMirroringControls() {
    // Committing needs the palette's operation: without it the axis would
    // only be reset.
    cmdCommitMirroring->setEnabled(cboMirror->currentIndex() > 0 &&
                                   host_.PaletteHasOperation("MirrorSix"));
    // The creasing button depends on the palette alone, not on its slider, and is brought up to
    // date here along with the mirror's.
    cmdCommitCreasing->setEnabled(host_.PaletteHasOperation("CreaseSix"));
}
