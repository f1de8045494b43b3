// The Soften options: the stored values, their dialog "Soften Options" and
// the options sequence that joins them.
#pragma once

#include <plugsmoothing/SmoothingKit.h>

#include <QDialog>

namespace soften {

inline constexpr const char* kSection = "Soften";

struct Options {
    std::string Condition = smoothkit::kMoreThan;
    int32_t Angle = 0;
    float Strength = 3;
    float Balance = -5;
};

// The stored options; a missing or unreadable value gives its default.
Options LoadSoftenOptions();
void SaveSoftenOptions(const Options& options);

class frmOptionsSoften : public QDialog {
public:
    explicit frmOptionsSoften(QWidget* parent = nullptr);

    // Fills the controls from the properties and runs the dialog modally.
    void Show();

    std::string strCondition = smoothkit::kMoreThan;
    int32_t lngAngle = 0;
    float sngStrength = 3;
    float sngBalance = -5;
    bool blnOKClicked = false;

    QLabel* lblAngle;
    smoothkit::AngleRow angle;
    QLabel* lblStrength;
    QSlider* sldStrength;
    QLabel* lblFaceEdgeBalance;
    QSlider* sldBalance;
    QPushButton* cmdOK;
    QPushButton* cmdCancel;
    QPushButton* cmdDefault;

private:
    void Load();
    void OK();
    void Default();
};

// The options dialog on the stored options; OK stores what it shows.
void ShowSoftenOptions();

}  // namespace soften
