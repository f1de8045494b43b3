// The "Shift Options" dialog that Shift and ShiftTwo show, the options it
// edits, and the shared apply path of ShiftTwo and ShiftSix.
//
// The dialog object keeps its three values between showings; the caller
// sets them, shows the dialog and reads them back only when blnOKClicked is
// True. Each showing builds a new window, so the boxes always start from the
// values the caller set. The window keeps its position under "Left" and
// "Top" of the dialog's settings section.
#pragma once

#include <plugframe/PluginOperation.h>
#include <plugmesh/PlugMesh.h>

#include <plugframe/OptionKit.h>

#include <QDialog>

#include <string>

class QPushButton;

namespace plugshift {

using meshedit::ZGXVector;

// Degrees become radians as degrees / 180 x this Single, the division
// first: stored layers were written so.
inline constexpr float kPi = 3.141593f;
inline float Radians(float degrees) {
    return degrees / 180.0f * kPi;
}

// The button face of Shift, ShiftTwo and ShiftSix.
extern const plugframe::PixelArt kShiftPicture;

class frmOptionsShift {
public:
    // shiftLimit bounds the three shift boxes (the rotate boxes keep 360);
    // section is the plug-in's settings section.
    frmOptionsShift(std::string section, float shiftLimit)
        : section_(std::move(section)), shiftLimit_(shiftLimit) {}

    ZGXVector xdtShiftAmount{};
    ZGXVector xdtShiftRotationAmount{};  // degrees
    bool blnOKClicked = false;

    // Modal and without an owner; returns when the window has closed.
    void Show();

    const std::string& Section() const { return section_; }
    float ShiftLimit() const { return shiftLimit_; }

private:
    std::string section_;
    float shiftLimit_;
};

// What the windows of the Shift and Scale options dialogs share: a fixed
// window with F1 help, its place restored from and kept under its section
// whichever way it closes, and the three buttons.
class OptionsWindow : public QDialog {
public:
    OptionsWindow(std::string section, const char* caption, int widthTwips, int heightTwips,
                  int32_t helpTopic);
    void done(int result) override;

protected:
    // A button that Enter does not press unless it is made the default.
    QPushButton* MakeButton(const char* name, const char* text, int left, int top);
    // Once the controls stand: the face they fit, and the stored place, or
    // the middle of the screen when none is stored.
    void FinishLayout();

private:
    std::string section_;
};

// One arrow click of an options dialog: the box's value rounded to its grid
// (tenths, or whole numbers), step added, then the limit on the side it
// moved to. A text that is no number, or whose grid count is beyond a Long,
// is left alone. Shift's and Scale's dialogs step so.
void StepBox(plugframe::NumberBox& box, float step, bool wholes, float lowest, float highest);
// The arrows' clicks step box by +step and -step.
void DriveArrows(plugframe::UpDownArrows* arrows, plugframe::NumberBox* box, float step,
                 bool wholes, float lowest, float highest);

// The six options "ShiftX" .. "RotateZ" of section (0 when missing or not a
// number); rotate in degrees.
void LoadShiftOptions(const std::string& section, ZGXVector& shift, ZGXVector& rotate);

// Loads the options into the dialog, shows it and, on OK, stores all six.
void EditShiftOptions(frmOptionsShift& dialog);

// ShiftTwo and ShiftSix: the selection moved by DataSingles(0 .. 2) and
// turned by the angles (radians) in the edit frame of EditCoordinateData,
// with the locks DataLongs(1 .. 3), the snap flag DataLongs(0) and the
// interval DataSingles(7). The frame gets back its orientation and position
// on every path. Short arrays raise error 9.
void ShiftInEditFrame(plugframe::ModifyArgs& a, float RotateX, float RotateY, float RotateZ);

}  // namespace plugshift
