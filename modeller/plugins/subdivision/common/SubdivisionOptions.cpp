/*
 * Loads the stored smoothing and division options, lets the user edit them in modal dialogs and
 * saves what was accepted. ShowSmoothOptions and ShowDivideOptions copy the stored values into the
 * dialog's public fields, clear blnOKClicked and call Show, then write the fields back only if the
 * flag came up set. Inside a dialog, Show moves fields to controls and OK moves controls to
 * fields, so a cancelled dialog leaves both the fields and the store as they were.
 */
#include "plugsubdivision/SubdivisionOptions.h"

#include <util/VbNumber.h>
#include <win/Modal.h>
#include <win/Settings.h>

namespace plugsubdivision {

using namespace smoothkit;

namespace {
constexpr const char* kSmoothCaption = "Smooth Options";
constexpr const char* kDivideCaption = "Divide Options";
constexpr const char* kDivisionsTip = "The number of divisions to create when dividing edges.";
}  // namespace

// The freshly made struct supplies the fallback for each setting, so the defaults are kept in
// SmoothOptions alone.
SmoothOptions LoadSmoothOptions() {
    SmoothOptions o;
    o.Condition =
        win::GetSetting(plugframe::kSettingsApp, kSmoothSection, "SmoothCondition", o.Condition);
    o.Angle = plugframe::LoadLong(kSmoothSection, "SmoothAngle", o.Angle);
    o.Level = plugframe::LoadSingle(kSmoothSection, "Level", o.Level);
    o.Tension = plugframe::LoadSingle(kSmoothSection, "Tension", o.Tension);
    return o;
}

int32_t LoadDivideOptions() {
    // The value is handed on without a range check here; the dialog's box and DivideSelection each
    // apply their own limits.
    return plugframe::LoadLong(kDivideSection, "Divisions", 2);
}

// The members are initialised in the order the class declares them, so a control added here needs
// the same place in the header.
frmOptionsSmoothDivide::frmOptionsSmoothDivide(QWidget* parent)
    : QDialog(parent),
      lblSmoothingLevel(Label(this, Twips(90, 60, 1395, 255), "Smoothing Level:")),
      sldSmoothingLevel(
          WholeSlider(this, Twips(1440, 30, 2205, 285), 0, 4, 1, 2, 1, "Smoothing Level")),
      lblTension(Label(this, Twips(90, 390, 1305, 255), "Tension:")),
      sldSmoothingTension(
          WholeSlider(this, Twips(1440, 360, 2205, 285), -10, 10, 1, 5, 10, "Tension")),
      lblAngle(Label(this, Twips(90, 720, 1095, 255), "Smooth Angles")),
      angle(this, Twips(1530, 690, 1185, 315), Twips(2760, 690, 555, 315),
            Twips(3330, 720, 240, 315)),
      cmdOK(Button(this, Twips(635, 1110, 800, 315), "OK")),
      cmdCancel(Button(this, Twips(1445, 1110, 800, 315), "Cancel")),
      cmdDefault(Button(this, Twips(2255, 1110, 800, 315), "Default")) {
    FixDialog(*this, kSmoothCaption, 3690, 1500);
    cmdOK->setDefault(true);
    connect(cmdOK, &QPushButton::clicked, this, [this] { OK(); });
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
    // Default changes only the controls, to the same values SmoothOptions starts with. Nothing
    // reaches the fields until OK, so Cancel still drops it.
    connect(cmdDefault, &QPushButton::clicked, this, [this] {
        sldSmoothingLevel->setValue(1);
        sldSmoothingTension->setValue(0);
        angle.txtAngle->setText("0");
        angle.ShowCondition(kMoreThan);
    });
    plugframe::InstallHelpKey(*this, 0);
}

void frmOptionsSmoothDivide::Show() {
    DialogStep(kSmoothCaption, [&] {
        // A condition text that the row does not accept raises an error instead of leaving some
        // other condition on show.
        if (!angle.ShowCondition(strCondition)) com::Raise(com::err::InvalidProcedureCall, "");
        angle.ShowAngle(lngAngle);
        // The sliders hold whole steps, so a stored fraction is converted on the way in and OK
        // writes a whole number back. The slider also keeps to its range: a stored level of 7
        // shows as 4.
        sldSmoothingLevel->setValue(vb::CLng(sngSmoothingLevel));
        sldSmoothingTension->setValue(vb::CLng(sngSmoothingTension));
    });
    win::RunModal(*this);
}

void frmOptionsSmoothDivide::OK() {
    // Enter in the angle box skips its focus check: the limits apply here.
    const auto typed = angle.txtAngle->TakeClamped();
    if (!typed) return;
    blnOKClicked = true;
    sngSmoothingTension = float(sldSmoothingTension->value());
    sngSmoothingLevel = float(sldSmoothingLevel->value());
    lngAngle = *typed;
    // The condition is kept as the text on display, the same form that ShowCondition is given the
    // next time.
    strCondition = angle.cboCondition->currentText().toStdString();
    accept();
}

frmOptionsDivide::frmOptionsDivide(QWidget* parent)
    : QDialog(parent),
      lblAngle(Label(this, Twips(330, 180, 1125, 285), "Edge Divisions")),
      txtDivisions(new WholeNumberBox(WholeRule(2, kMaxDivisions, 2), this)),
      updDivisions(new plugframe::UpDownArrows(this)),
      cmdOK(Button(this, Twips(90, 570, 800, 315), "OK")),
      cmdCancel(Button(this, Twips(900, 570, 800, 315), "Cancel")),
      cmdDefault(Button(this, Twips(1710, 570, 800, 315), "Default")) {
    FixDialog(*this, kDivideCaption, 2625, 1005);
    txtDivisions->setGeometry(Twips(1440, 150, 555, 315));
    txtDivisions->setToolTip(kDivisionsTip);
    updDivisions->setGeometry(Twips(1980, 150, 240, 315));
    updDivisions->setToolTip(kDivisionsTip);
    updDivisions->Drive(txtDivisions, 1);
    cmdOK->setDefault(true);
    connect(cmdOK, &QPushButton::clicked, this, [this] { OK(); });
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(cmdDefault, &QPushButton::clicked, this, [this] { txtDivisions->setText("2"); });
    plugframe::InstallHelpKey(*this, 0);
}

void frmOptionsDivide::Show() {
    txtDivisions->SetValue(float(lngDivisions));
    win::RunModal(*this);
}

void frmOptionsDivide::OK() {
    // As in the smoothing dialog, no usable number means no change and the dialog stays open.
    const auto typed = txtDivisions->TakeClamped();
    if (!typed) return;
    blnOKClicked = true;
    lngDivisions = *typed;
    accept();
}

void ShowSmoothOptions() {
    // Read once to fill the dialog; the values saved below come from the dialog's fields, which OK
    // alone updates.
    const SmoothOptions stored = LoadSmoothOptions();
    frmOptionsSmoothDivide dialog;
    dialog.lngAngle = stored.Angle;
    dialog.strCondition = stored.Condition;
    dialog.sngSmoothingLevel = stored.Level;
    dialog.sngSmoothingTension = stored.Tension;
    dialog.blnOKClicked = false;
    dialog.Show();
    // Leaving here on Cancel or a closed window comes before the first write, so the four settings
    // are saved together or not at all.
    if (!dialog.blnOKClicked) return;
    plugframe::SaveLong(kSmoothSection, "SmoothAngle", dialog.lngAngle);
    win::SaveSetting(plugframe::kSettingsApp, kSmoothSection, "SmoothCondition",
                     dialog.strCondition);
    plugframe::SaveSingle(kSmoothSection, "Level", dialog.sngSmoothingLevel);
    plugframe::SaveSingle(kSmoothSection, "Tension", dialog.sngSmoothingTension);
}

void ShowDivideOptions() {
    frmOptionsDivide dialog;
    dialog.lngDivisions = LoadDivideOptions();
    dialog.blnOKClicked = false;
    dialog.Show();
    // Saving without a press of OK would turn a fallback of 2 into a stored setting.
    if (dialog.blnOKClicked) plugframe::SaveLong(kDivideSection, "Divisions", dialog.lngDivisions);
}

}  // namespace plugsubdivision
