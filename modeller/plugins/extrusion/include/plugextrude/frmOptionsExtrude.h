// "Extrude Options": the modal dialog of the extrusion amount, the bevel
// amount and the region flag. The caller sets the four values, shows it and
// reads them back; each show builds a fresh window from the values.
#pragma once

#include <plugframe/OptionKit.h>

#include <QDialog>

#include <cstdint>
#include <string>

class QCheckBox;
class QPushButton;

class frmOptionsExtrude {
public:
    // Set by OK only when both boxes hold numbers.
    bool blnOKClicked = false;
    float sngExtrusionAmount = 0.5f;
    float sngBevelAmount = 0.0f;
    int32_t lngRegion = 1;

    // Shows the window modally (dialogs::RunModal). section is where the
    // window's position is kept.
    void Show(const std::string& section);
};

// The window of one show; public so that tests can drive it.
class OptionsExtrudeWindow : public QDialog {
public:
    OptionsExtrudeWindow(frmOptionsExtrude& values, std::string section);

    plugframe::NumberBox* txtAmount;
    plugframe::UpDownArrows* updAmount;
    plugframe::NumberBox* txtBevel;
    plugframe::UpDownArrows* updBevel;
    QCheckBox* chkRegion;
    QPushButton* cmdOK;
    QPushButton* cmdCancel;
    QPushButton* cmdDefault;

    void cmdOK_Click();
    void cmdDefault_Click();

protected:
    void done(int result) override;

private:
    frmOptionsExtrude& values_;
    std::string section_;
};
