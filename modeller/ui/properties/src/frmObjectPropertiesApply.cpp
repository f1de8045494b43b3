// OK and the Commit buttons: the entered values into the item's frame, its
// light and the active object, and an attribute baked in by its operation.
// And the light's colour, which the swatch applies at once.
#include "properties/frmObjectProperties.h"

#include <com/Variant.h>
#include <meshedit/modOrientation.h>
#include <rm/Math.h>
#include <util/VbNumber.h>
#include <win/Prompt.h>
#include <win/Settings.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QSlider>
#include <QToolButton>

#include <cmath>

using ZintraSG::ZGXVector;

namespace {

// The user's own defaults of an operation come back however its run ends.
class DefaultsRestorer {
public:
    // The list is taken by value, so the defaults kept here are those read before the commit wrote
    // its entered values over the saved settings.
    DefaultsRestorer(std::string section, std::vector<ZintraSG::ZGXParameter> parameters)
        : section_(std::move(section)), parameters_(std::move(parameters)) {}
    // Each save has its own try, so one title that fails doesn't keep the rest from being
    // restored. It also keeps an exception from leaving the destructor, which would end the
    // program if the operation's run was itself unwinding with one.
    ~DefaultsRestorer() {
        for (const auto& p : parameters_) {
            try {
                win::SaveSetting("Zintra", section_, p.Title, vb::CStrInvariant(p.UserDefault));
            } catch (...) {
            }
        }
    }
    // A copy would write the defaults back when it ended, perhaps while the operation still needs
    // the entered values.
    DefaultsRestorer(const DefaultsRestorer&) = delete;
    DefaultsRestorer& operator=(const DefaultsRestorer&) = delete;

private:
    std::string section_;
    std::vector<ZintraSG::ZGXParameter> parameters_;
};

}  // namespace

// The boxes show degrees and the frame works from radians. With exactWhereUnchanged, an untouched
// box gives the radians kept by LoadItemValues instead of its rounded text, so editing one angle
// doesn't shift the other two.
std::pair<ZGXVector, ZGXVector> frmObjectProperties::EnteredOrientation(bool exactWhereUnchanged) {
    const float exact[3] = {filledAngles_.x, filledAngles_.Y, filledAngles_.Z};
    float angles[3];
    for (int i = 0; i < 3; ++i)
        angles[i] = exactWhereUnchanged && !Changed(txtOrientation[i])
                        ? exact[i]
                        : properties::DegreesToRadians(BoxValue(txtOrientation[i]));
    ZGXVector direction, up;
    modOrientation::AnglesToOrientation(host_.SceneGraph(), {angles[0], angles[1], angles[2]},
                                        direction, up);
    return {direction, up};
}

// Both early returns come before accepted_ is set and before any setter on the frame, the light or
// the active mesh builder. New checks belong above that point, as nothing below it is rolled back.
void frmObjectProperties::cmdOK_Click() {
    // What OK reads is what leaving each box would have left in it.
    // A text that is no number goes back to the box's last value, said, and
    // the dialog stays open to show it.
    bool refused = false;
    // The loop goes on after a refusal, so every bad box is put back in one press and not only the
    // first.
    for (auto& [box, info] : boxes_)
        if (!LeftText(const_cast<QLineEdit*>(box))) refused = true;
    if (refused) return;
    ValidateJointLimits();

    // The orientation is checked before anything is applied.
    const bool turned =
        Changed(txtOrientation[0]) || Changed(txtOrientation[1]) || Changed(txtOrientation[2]);
    // Stays empty when no angle box was changed, and the frame's orientation is then not written
    // at all.
    std::optional<std::pair<ZGXVector, ZGXVector>> orientation;
    if (turned) {
        orientation = EnteredOrientation(true);
        if (!properties::OrientationApplies(orientation->first, orientation->second)) {
            win::MsgBox("Invalid Orientation", win::vbExclamation);
            return;
        }
    }

    accepted_ = true;
    GiveResults();
    const int32_t kind = ItemKind();
    if (const auto active = host_.ActiveMeshBuilder()) {
        active->SetSmoothingLevel(sldSmoothingLevel->value());
        // A combo box with nothing selected has index -1; max turns that into 0 before the cast to
        // the enum.
        active->SetSmoothingCondition(
            static_cast<ZintraSG::ZGXCondition>(std::max(0, cboCondition->currentIndex())));
        // Text that yields no number leaves the smoothing angle as it was.
        if (const auto angle = properties::ReadBox(txtAngle->text().toStdString()))
            active->SetSmoothingAngle(*angle);
        // The slider moves in whole steps of a tenth: 7 is a tension of 0.7. LoadItemValues
        // multiplies by 10 to match.
        active->SetSmoothingTension(static_cast<float>(sldSmoothingTension->value() / 10.0));
        active->SetCreasingFactor(static_cast<float>(sldCreasingFactor->value()));
        active->SetMirrorAxis(
            static_cast<ZintraSG::ZGXAxis>(std::max(0, cboMirror->currentIndex())));
    }
    // Integer division drops the last digit, so kinds 60 to 69 pass: 62 / 10 * 10 is 60.
    if (results_.rmmbObjectMeshBuilder && kind / 10 * 10 == 60) {
        if (auto light = OnlyLight()) {
            const float f = BoxValue(txtAttenuationFactor);
            const int type = cboAttenuationType->currentIndex();
            // One factor gets the value and the other two become zero, because the fill finds the
            // type again by looking for the one that isn't zero. With type 1 and 0.5 the three are
            // 0, 0.5 and 0. An index other than 0 or 1 counts as quadratic.
            light->SetConstantAttenuation(type == 0 ? f : 0.0f);
            light->SetLinearAttenuation(type == 1 ? f : 0.0f);
            light->SetQuadraticAttenuation(type != 0 && type != 1 ? f : 0.0f);
            if (kind == 62) {
                light->SetRange(BoxValue(txtSpotlightRange));
                light->SetUmbra(BoxValue(txtSpotlightUmbra));
                light->SetPenumbra(BoxValue(txtSpotlightPenumbra));
            }
        }
    }
    if (results_.rmmbObjectMeshBuilder && (kind == 60 || kind == 63)) {
        bool moved = false;
        // The test is on whole numbers, so an entry such as 0.4 doesn't count as moved.
        for (QLineEdit* box : txtPosition) moved = moved || vb::CLng(BoxValue(box)) != 0;
        if (moved) {
            // The reset has to come before the position step below, which reads these boxes again.
            for (QLineEdit* box : txtPosition) box->setText("0");
            win::MsgBox(kind == 60
                            ? "Ambient Lights cannot be moved. Setting to standard position."
                            : "Directional Lights cannot be moved. Setting to standard position.",
                        win::vbInformation);
        }
    }

    // A box left as the fill wrote it keeps the frame's exact value.
    auto& frame = *results_.rmfObjectFrame;
    // The fill read position and orientation relative to the parent, so they are written back
    // against the same frame.
    const auto reference = frame.GetParent();
    if (Changed(txtPosition[0]) || Changed(txtPosition[1]) || Changed(txtPosition[2])) {
        const float exact[3] = {filledPosition_.x, filledPosition_.Y, filledPosition_.Z};
        float p[3];
        // The fill shows at most four decimals. An untouched 1.23456 would come back from its text
        // as 1.2346, so the stored float is used for it.
        for (int i = 0; i < 3; ++i)
            p[i] = Changed(txtPosition[i]) ? BoxValue(txtPosition[i]) : exact[i];
        frame.SetPosition(reference, p[0], p[1], p[2]);
    }
    if (orientation) {
        const auto& [d, u] = *orientation;
        frame.SetOrientation(reference, d.x, d.Y, d.Z, u.x, u.Y, u.Z);
    }
    if (Changed(txtRotationTheta)) {
        ZGXVector axis;
        float theta = 0;
        // Only the angle is replaced. The axis is read first because SetRotation needs both, and
        // the theta read with it is dropped.
        frame.GetRotation(reference, axis, theta);
        frame.SetRotation(
            reference, axis.x, axis.Y, axis.Z,
            properties::AnglePerKeyFrame(BoxValue(txtRotationTheta), host_.KeyFramesPerSecond()));
    }
    accept();
}

// The entered values reach the operation through its saved settings, and OK then applies the rest.
// The argument indexes the names directly and must be 0, 1 or 2.
void frmObjectProperties::cmdCommit_Click(int which) {
    static const char* const names[3] = {"SmoothDivideSix", "MirrorSix", "CreaseSix"};
    const std::string name = names[which];
    std::vector<std::string> values;
    // The order must match the operation's parameter list, since values are paired by position.
    // Tension goes as the raw slider step, the first condition becomes "1" and any other "0", and
    // mirror index 1 becomes "0".
    if (which == 0)
        values = {std::to_string(sldSmoothingLevel->value()),
                  std::to_string(sldSmoothingTension->value()),
                  cboCondition->currentIndex() == 0 ? "1" : "0", txtAngle->text().toStdString()};
    else if (which == 1)
        values = {std::to_string(cboMirror->currentIndex() - 1)};
    else
        values = {std::to_string(sldCreasingFactor->value())};
    {
        // The parameters are read before any setting is overwritten, as they carry the defaults to
        // restore. The block ends the restorer's life, so the defaults are back before OK runs.
        const auto parameters = host_.OperationParameters(name);
        DefaultsRestorer restore(name, parameters);
        for (size_t i = 0; i < parameters.size() && i < values.size(); ++i)
            win::SaveSetting("Zintra", name, parameters[i].Title, values[i]);
        if (host_.PaletteHasOperation(name)) host_.RunPanelOperation(name);
    }
    // The effect is now part of the mesh, so the live setting goes to zero; otherwise OK would put
    // the same smoothing or mirroring on top of it.
    if (which == 0) sldSmoothingLevel->setValue(0);
    if (which == 1) cboMirror->setCurrentIndex(0);
    cmdOK_Click();
}

// ---- the light's colour ----

void frmObjectProperties::SetVBColor(int32_t color) {
    // Red sits in the low byte, green in the next and blue in the third: 0x0000FF paints the
    // swatch rgb(255, 0, 0).
    lngVBColor_ = properties::StoredColor(color);
    picVBColor->setStyleSheet(QString("background-color: rgb(%1, %2, %3)")
                                  .arg(lngVBColor_ & 0xff)
                                  .arg((lngVBColor_ >> 8) & 0xff)
                                  .arg((lngVBColor_ >> 16) & 0xff));
}

void frmObjectProperties::SetLightColor(ZintraSG::ZintraLight2& light, int32_t color) {
    const auto rgb = properties::ColorToRgb(color);
    light.SetColorRGB(rgb.red, rgb.green, rgb.blue);
}

// The light's packed colour is taken apart with the rm accessors and rebuilt in the dialog's own
// order, so the two integers shouldn't be compared directly.
int32_t frmObjectProperties::GetLightColor(ZintraSG::ZintraLight2& light) {
    const auto packed = static_cast<rm::Color>(light.GetColor());
    return properties::RgbToColor(
        {rm::ColorGetRed(packed), rm::ColorGetGreen(packed), rm::ColorGetBlue(packed)});
}

void frmObjectProperties::picVBColor_Click() {
    // When no colour comes back, lngVBColor_ stays as it is and the light is simply given that
    // same colour.
    if (auto chosen = win::ShowColor(lngVBColor_)) SetVBColor(*chosen);
    if (auto light = OnlyLight()) {
        SetLightColor(*light, lngVBColor_);
        // The scene and the document agree, whatever closes the dialog.
        host_.SaveLightRecord(light);
    }
}
