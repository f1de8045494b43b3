/*
 * Loads, edits and saves the stored options of the soften operation. ShowSoftenOptions copies the
 * settings into the dialog's fields, runs it modally and saves the fields only after OK. Inside
 * the dialog, Load moves the fields to the controls and OK moves them back, so a cancelled dialog
 * changes neither fields nor settings.
 */
#include "plugsmoothing/SoftenOptions.h"

#include <util/VbNumber.h>
#include <win/Modal.h>
#include <win/Settings.h>

#include <QLabel>

namespace soften {

using namespace smoothkit;

namespace {
constexpr const char* kCaption = "Soften Options";
}  // namespace

Options LoadSoftenOptions() {
    Options o;
    // Each read passes the member's own initial value as the fallback, so a setting that was never
    // saved keeps the default of Options.
    o.Condition = win::GetSetting(plugframe::kSettingsApp, kSection, "Condition", o.Condition);
    o.Angle = plugframe::LoadLong(kSection, "Angle", o.Angle);
    o.Balance = plugframe::LoadSingle(kSection, "Balance", o.Balance);
    o.Strength = plugframe::LoadSingle(kSection, "Strength", o.Strength);
    return o;
}

void SaveSoftenOptions(const Options& o) {
    plugframe::SaveLong(kSection, "Angle", o.Angle);
    win::SaveSetting(plugframe::kSettingsApp, kSection, "Condition", o.Condition);
    plugframe::SaveSingle(kSection, "Strength", o.Strength);
    plugframe::SaveSingle(kSection, "Balance", o.Balance);
}

frmOptionsSoften::frmOptionsSoften(QWidget* parent)
    : QDialog(parent),
      lblAngle(Label(this, Twips(60, 150, 1095, 285), "Smooth Angles")),
      angle(this, Twips(1200, 120, 1185, 315), Twips(2430, 120, 555, 315),
            Twips(2970, 120, 240, 315)),
      lblStrength(Label(this, Twips(60, 570, 645, 195), "Strength")),
      sldStrength(
          WholeSlider(this, Twips(1140, 540, 2145, 285), 0, 20, 1, 5, 1, "Effect Strength")),
      lblFaceEdgeBalance(Label(this, Twips(60, 930, 765, 195), "Balance")),
      sldBalance(WholeSlider(this, Twips(1140, 900, 2145, 285), -10, 10, 1, 5, 1, "Balance")),
      cmdOK(Button(this, Twips(420, 1260, 800, 315), "OK")),
      cmdCancel(Button(this, Twips(1230, 1260, 800, 315), "Cancel")),
      cmdDefault(Button(this, Twips(2040, 1260, 800, 315), "Default")) {
    FixDialog(*this, kCaption, 3255, 1695);
    cmdOK->setDefault(true);
    connect(cmdOK, &QPushButton::clicked, this, [this] { OK(); });
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(cmdDefault, &QPushButton::clicked, this, [this] { Default(); });
    // Each call puts its second control right after its first, so the chain has to be built in
    // this order: condition, angle, strength, balance, then the buttons.
    setTabOrder(angle.cboCondition, angle.txtAngle);
    setTabOrder(angle.txtAngle, sldStrength);
    setTabOrder(sldStrength, sldBalance);
    setTabOrder(sldBalance, cmdOK);
    setTabOrder(cmdOK, cmdCancel);
    setTabOrder(cmdCancel, cmdDefault);
    plugframe::InstallHelpKey(*this, 0);
}

void frmOptionsSoften::Load() {
    DialogStep(kCaption, [&] {
        // A condition that is neither entry leaves the other controls as they were.
        if (!angle.ShowCondition(strCondition)) com::Raise(com::err::InvalidProcedureCall, "");
        angle.ShowAngle(lngAngle);
        // The sliders hold whole numbers within their range. A stored strength of 3.4 shows as 3,
        // and 25 stops at 20; pressing OK then stores what is shown.
        sldStrength->setValue(vb::CLng(sngStrength));
        sldBalance->setValue(vb::CLng(sngBalance));
    });
}

void frmOptionsSoften::Show() {
    Load();
    // Blocks until the dialog closes; the caller reads the fields after that.
    win::RunModal(*this);
}

void frmOptionsSoften::OK() {
    // OK straight from the box (Enter) skips its focus check: the angle is
    // limited here, and a box without a number keeps the dialog open.
    const auto typed = angle.txtAngle->TakeClamped();
    if (!typed) return;
    // Set only once the angle is known to be good, because the caller saves on the strength of
    // this flag.
    blnOKClicked = true;
    sngBalance = float(sldBalance->value());
    sngStrength = float(sldStrength->value());
    lngAngle = *typed;
    strCondition = angle.cboCondition->currentText().toStdString();
    accept();
}

// Changes the controls alone. The fields and the stored settings follow only if OK is pressed, so
// Cancel still drops the defaults.
void frmOptionsSoften::Default() {
    sldStrength->setValue(3);
    sldBalance->setValue(-5);
    angle.txtAngle->setText("0");
    // The result can be ignored, as this text is one of the two entries AngleRow puts in the list.
    angle.ShowCondition(kMoreThan);
}

void ShowSoftenOptions() {
    const Options stored = LoadSoftenOptions();
    frmOptionsSoften dialog;
    dialog.lngAngle = stored.Angle;
    dialog.strCondition = stored.Condition;
    dialog.sngStrength = stored.Strength;
    dialog.sngBalance = stored.Balance;
    // Cleared before Show, since only OK sets it and cancelling leaves it as it was.
    dialog.blnOKClicked = false;
    dialog.Show();
    if (!dialog.blnOKClicked) return;
    // The values go by position: condition, angle, strength, balance. Strength and balance are
    // both floats, so swapping them would still compile.
    SaveSoftenOptions(
        {dialog.strCondition, dialog.lngAngle, dialog.sngStrength, dialog.sngBalance});
}

}  // namespace soften
