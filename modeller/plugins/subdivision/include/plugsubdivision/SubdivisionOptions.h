// The stored options of SmoothDivide and Divide, their dialogs "Smooth
// Options" and "Divide Options" and the options sequences.
#pragma once

#include <plugsmoothing/SmoothingKit.h>
#include <plugsubdivision/Division.h>

namespace plugsubdivision {

// Both loading and saving use this section name, so changing it would cut users off from their
// stored options.
inline constexpr const char* kSmoothSection = "SmoothDivide";
inline constexpr const char* kDivideSection = "Divide";

// These initial values double as the fallbacks for settings that cannot be read.
struct SmoothOptions {
    std::string Condition = smoothkit::kMoreThan;
    int32_t Angle = 0;
    float Level = 1;
    float Tension = 0;
};

// A missing or unreadable value gives its default.
SmoothOptions LoadSmoothOptions();
int32_t LoadDivideOptions();

// The caller fills the public fields before Show and reads them after it, trusting them as the
// user's choice only if blnOKClicked is true.
class frmOptionsSmoothDivide : public QDialog {
public:
    explicit frmOptionsSmoothDivide(QWidget* parent = nullptr);
    void Show();

    std::string strCondition = smoothkit::kMoreThan;
    int32_t lngAngle = 0;
    float sngSmoothingLevel = 1;
    float sngSmoothingTension = 0;
    // OK sets this and Show does not clear it, so reusing a dialog means resetting it first.
    bool blnOKClicked = false;

    QLabel* lblSmoothingLevel;
    QSlider* sldSmoothingLevel;
    QLabel* lblTension;
    QSlider* sldSmoothingTension;
    QLabel* lblAngle;
    smoothkit::AngleRow angle;
    QPushButton* cmdOK;
    QPushButton* cmdCancel;
    QPushButton* cmdDefault;

private:
    void OK();
};

class frmOptionsDivide : public QDialog {
public:
    explicit frmOptionsDivide(QWidget* parent = nullptr);
    void Show();

    // Goes in as the starting number and comes out, after OK, within 2 to 10.
    int32_t lngDivisions = 2;
    bool blnOKClicked = false;

    // Carries the caption for the divisions box; this dialog has no angle.
    QLabel* lblAngle;
    smoothkit::WholeNumberBox* txtDivisions;
    plugframe::UpDownArrows* updDivisions;
    QPushButton* cmdOK;
    QPushButton* cmdCancel;
    QPushButton* cmdDefault;

private:
    void OK();
};

void ShowSmoothOptions();
void ShowDivideOptions();

}  // namespace plugsubdivision
