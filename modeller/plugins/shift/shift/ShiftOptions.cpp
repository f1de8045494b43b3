/*
 * Holds the settings side of the shift operations: a modal window for three shifts and three
 * angles, their loading and storing, and an apply path that works in an edit frame.
 * EditShiftOptions loads the stored values into the caller's dialog object, Show builds a window
 * over that object, and only a successful OK writes the boxes back and sets the flag that lets the
 * values be stored. StepBox and DriveArrows give the arrow buttons their rounding and limits.
 * ShiftInEditFrame is separate from the window and takes its input from the layer's arrays.
 */
#include "plugshift/ShiftOptions.h"

#include <dialogs/Modal.h>
#include <plugframe/OptionKit.h>
#include <transform/modOperationOrient.h>
#include <transform/modShift.h>

#include <QDialog>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QToolButton>

#include <cmath>

namespace plugshift {

namespace {

using plugframe::NumberBox;
using plugframe::UpDownArrows;

// In degrees, and the same for every dialog; only the shift limit comes from the caller.
constexpr float kRotateLimit = 360;
constexpr int32_t kHelpTopic = 2015;

// The window works on its boxes alone and touches the dialog object in two places: the constructor
// reads the starting values and TakeValues writes the accepted ones.
class ShiftOptionsWindow : public OptionsWindow {
public:
    explicit ShiftOptionsWindow(frmOptionsShift& dialog)
        : OptionsWindow(dialog.Section(), "Shift Options", 4215, 1365, kHelpTopic),
          dialog_(dialog) {
        const NumberBox::Rule shiftRule{-dialog.ShiftLimit(), dialog.ShiftLimit(), 0, 0, "0.0"};
        const NumberBox::Rule rotateRule{-kRotateLimit, kRotateLimit, 0, 0, "0.0"};
        struct Row {
            const char* axis;
            const char* shiftTip;
            const char* rotateTip;
            int labelLeft, labelWidth, boxLeft;
        };
        const Row rows[3] = {{"X", "Shift X", "Rotate X", 105, 555, 975},
                             {"Y", "Shift Y ", "Rotate Y", 1890, 285, 2130},
                             {"Z", "Shift Z ", "Rotate Z", 3060, 195, 3285}};
        // Each pass builds one column: a shift box above a rotate box, each with its arrows. Only
        // the first column's labels carry the full word, so its rotate label needs its own left
        // edge and width. The object names are built from the axis letter, and the controls are
        // looked up by them.
        for (int i = 0; i < 3; ++i) {
            const Row& r = rows[i];
            const QString axis = r.axis;
            auto* shiftLabel = new QLabel(i == 0 ? "Shift X:" : axis + ":", this);
            shiftLabel->setGeometry(dialogs::TwipsRect(r.labelLeft, 180, r.labelWidth, 285));
            shift_[i] = MakeBox(shiftRule, "txtShift" + axis, r.shiftTip, r.boxLeft, 120, "0.50");
            // Shift arrows step by a tenth on a grid of tenths; the rotate arrows below step by
            // one on whole numbers.
            DriveArrows(MakeArrows("updShift" + axis, r.boxLeft + 600, 120), shift_[i], 0.1f, false,
                        -dialog.ShiftLimit(), dialog.ShiftLimit());

            auto* rotateLabel = new QLabel(i == 0 ? "Rotate X:" : axis + ":", this);
            rotateLabel->setGeometry(dialogs::TwipsRect(i == 0 ? 120 : r.labelLeft, 570,
                                                        i == 0 ? 735 : r.labelWidth, 285));
            rotate_[i] =
                MakeBox(rotateRule, "txtRotate" + axis, r.rotateTip, r.boxLeft, 510, "0.0");
            DriveArrows(MakeArrows("updRotate" + axis, r.boxLeft + 600, 510), rotate_[i], 1, true,
                        -kRotateLimit, kRotateLimit);
        }
        auto* ok = MakeButton("cmdOK", "OK", 900, 960);
        ok->setDefault(true);
        connect(ok, &QPushButton::clicked, this, [this] { TakeValues(); });
        connect(MakeButton("cmdCancel", "Cancel", 1710, 960), &QPushButton::clicked, this,
                &QDialog::reject);
        connect(MakeButton("cmdDefault", "Default", 2520, 960), &QPushButton::clicked, this,
                [this] {
                    // Only the boxes change here; the caller's values stay until OK, so Default
                    // followed by Cancel has no effect.
                    for (auto* box : shift_) box->setText(plugframe::FormatNumber(0, "0.0#"));
                    for (auto* box : rotate_) box->SetValue(0);
                });
        // Tab order: each row's boxes left to right, then the buttons.
        QWidget* previous = nullptr;
        for (auto* row : {&shift_, &rotate_})
            for (auto* box : *row) {
                if (previous) setTabOrder(previous, box);
                previous = box;
            }
        // Has to come after the last control is made, because it sets the font on the children
        // that exist at that moment.
        FinishLayout();
        const ZGXVector& s = dialog.xdtShiftAmount;
        const ZGXVector& r = dialog.xdtShiftRotationAmount;
        const float shift[3] = {s.x, s.Y, s.Z}, rotate[3] = {r.x, r.Y, r.Z};
        for (int i = 0; i < 3; ++i) {
            // Shifts are written as text with up to two decimals, while SetValue uses the box's
            // own one-decimal format: 0.25 shows as 0.25, but an angle of 45 as 45.0.
            shift_[i]->setText(plugframe::FormatNumber(shift[i], "0.0#"));
            rotate_[i]->SetValue(rotate[i]);
        }
    }

private:
    NumberBox* MakeBox(const NumberBox::Rule& rule, const QString& name, const char* tip, int left,
                       int top, const char* text) {
        auto* box = new NumberBox(rule, this);
        box->setObjectName(name);
        box->setToolTip(tip);
        box->setText(text);
        box->setGeometry(dialogs::TwipsRect(left, top, 615, 285));
        return box;
    }
    UpDownArrows* MakeArrows(const QString& name, int left, int top) {
        auto* arrows = new UpDownArrows(this);
        arrows->setObjectName(name);
        arrows->setGeometry(dialogs::TwipsRect(left, top, 240, 315));
        return arrows;
    }
    // Every box is read first; a box that holds no number keeps the window
    // open and hands nothing over.
    void TakeValues() {
        // Read into locals, so a failure at a later box cannot leave the dialog object with half
        // of the new values.
        ZGXVector shift, rotate;
        if (!plugframe::TakeNumbers({{shift_[0], &shift.x},
                                     {shift_[1], &shift.Y},
                                     {shift_[2], &shift.Z},
                                     {rotate_[0], &rotate.x},
                                     {rotate_[1], &rotate.Y},
                                     {rotate_[2], &rotate.Z}}))
            return;
        dialog_.xdtShiftAmount = shift;
        dialog_.xdtShiftRotationAmount = rotate;
        // Set before accept() closes the window, since EditShiftOptions looks at the flag as soon
        // as Show returns.
        dialog_.blnOKClicked = true;
        accept();
    }

    // A reference is enough because the window lives only inside the dialog's own Show call.
    frmOptionsShift& dialog_;
    // Both arrays run X, Y, Z.
    NumberBox* shift_[3];
    NumberBox* rotate_[3];
};

}  // namespace

OptionsWindow::OptionsWindow(std::string section, const char* caption, int widthTwips,
                             int heightTwips, int32_t helpTopic)
    : section_(std::move(section)) {
    dialogs::MakeFixedDialog(*this, caption, widthTwips, heightTwips);
    plugframe::InstallHelpKey(*this, helpTopic);
}

// Accepting and rejecting a QDialog both end here, so the position is stored for OK and Cancel
// alike. A failed save is swallowed because the window still has to close.
void OptionsWindow::done(int result) {
    try {
        plugframe::SaveWindowPosition(*this, section_);
    } catch (...) {
    }
    QDialog::done(result);
}

void OptionsWindow::FinishLayout() {
    // The twips layout is made for a narrow 8-point face; a condensed face
    // keeps the labels of wider faces readable.
    QFont small = font();
    small.setPointSizeF(8);
    small.setStretch(QFont::SemiCondensed);
    for (QWidget* child : findChildren<QWidget*>()) child->setFont(small);
    // Without a stored place the window's middle is put on the middle of the usable screen area.
    // With an area of 1920 x 1040 at (0,0) and a window of 280 x 90, the centres are (959,519) and
    // (139,44), so it moves to (820,475). With no screen it stays where it is.
    if (!plugframe::RestoreWindowPosition(*this, section_))
        if (QScreen* screen = QGuiApplication::primaryScreen())
            move(screen->availableGeometry().center() - rect().center());
}

QPushButton* OptionsWindow::MakeButton(const char* name, const char* text, int left, int top) {
    auto* button = new QPushButton(text, this);
    button->setObjectName(name);
    button->setAutoDefault(false);
    button->setGeometry(dialogs::TwipsRect(left, top, 800, 315));
    return button;
}

// Rounds first and steps second, so a value off the grid lands on it with the first click.
void StepBox(NumberBox& box, float step, bool wholes, float lowest, float highest) {
    const auto value = box.Value();
    if (!value) return;
    // The count of grid steps is taken from the Single's exact value, so
    // that 0.35 (a little below it) counts 3 tenths, not 4.
    const double count = wholes ? double(*value) : double(*value) * 10;
    // Written as a negated comparison so that a NaN, for which every comparison is false, also
    // leaves the box alone.
    if (!(std::fabs(count) < 2147483647.0)) return;
    // Under the default rounding mode a half goes to the even neighbour: 0.25 counts 2.5 tenths,
    // rounds to 2 and steps up to 0.3 or down to 0.1. With whole numbers 3.5 rounds to 4 and steps
    // to 5 or 3.
    const double grid = std::nearbyint(count);
    // The sum is made in double and narrowed before the limits are compared, so 99.9 plus the
    // Single 0.1 becomes exactly 100 and is not taken for more.
    auto stepped = float((wholes ? grid : grid / 10) + double(step));
    // Only the limit ahead is applied. With a limit of 100, a typed 150 goes up to 100 but down to
    // 149.9.
    if (step > 0 && stepped > highest) stepped = highest;
    if (step < 0 && stepped < lowest) stepped = lowest;
    box.SetValue(stepped);
}

void DriveArrows(UpDownArrows* arrows, NumberBox* box, float step, bool wholes, float lowest,
                 float highest) {
    // The box is the context object, so the connection ends with it and the copied pointer is not
    // used after its deletion. The step and limits are copied as well, as the caller's arguments
    // are gone by the time of a click.
    QObject::connect(arrows->UpButton(), &QAbstractButton::clicked, box,
                     [=] { StepBox(*box, step, wholes, lowest, highest); });
    QObject::connect(arrows->DownButton(), &QAbstractButton::clicked, box,
                     [=] { StepBox(*box, -step, wholes, lowest, highest); });
}

namespace {

// The order has to match the value arrays in LoadShiftOptions and EditShiftOptions, which pair
// with the keys by index. Renaming a key would cut users off from what they have stored under it.
const char* const kKeys[6] = {"ShiftX", "ShiftY", "ShiftZ", "RotateX", "RotateY", "RotateZ"};

}  // namespace

// Two arrows: right and up.
const plugframe::PixelArt kShiftPicture{{
                                            "................",
                                            "................",
                                            "......#.........",
                                            ".....###........",
                                            "....#.#.#.......",
                                            "......#.........",
                                            "......#.........",
                                            "......#.........",
                                            "......#.....#...",
                                            "......#......#..",
                                            "......#########.",
                                            ".............#..",
                                            "............#...",
                                            "................",
                                            "................",
                                            "................",
                                        },
                                        {{'.', 0xc0c0c0}, {'#', 0x000080}}};

void frmOptionsShift::Show() {
    ShiftOptionsWindow window(*this);
    dialogs::RunModal(window);
}

// The pointers let one loop fill both vectors; every component is overwritten, so the caller need
// not clear them.
void LoadShiftOptions(const std::string& section, ZGXVector& shift, ZGXVector& rotate) {
    float* values[6] = {&shift.x, &shift.Y, &shift.Z, &rotate.x, &rotate.Y, &rotate.Z};
    for (int k = 0; k < 6; ++k) *values[k] = plugframe::LoadSingle(section, kKeys[k], 0);
}

void EditShiftOptions(frmOptionsShift& dialog) {
    ZGXVector shift, rotate;
    meshedit::Step("modMain", [&] { LoadShiftOptions(dialog.Section(), shift, rotate); });
    // The stored options replace whatever the dialog object kept from an earlier showing, and the
    // flag is cleared so that an old OK cannot count for this one.
    dialog.xdtShiftAmount = shift;
    dialog.xdtShiftRotationAmount = rotate;
    dialog.blnOKClicked = false;
    dialog.Show();
    if (!dialog.blnOKClicked) return;
    const ZGXVector& s = dialog.xdtShiftAmount;
    const ZGXVector& r = dialog.xdtShiftRotationAmount;
    const float values[6] = {s.x, s.Y, s.Z, r.x, r.Y, r.Z};
    // All six are written, including those the user left alone, so after an OK no key is missing.
    for (int k = 0; k < 6; ++k) plugframe::SaveSingle(dialog.Section(), kKeys[k], values[k]);
}

void ShiftInEditFrame(plugframe::ModifyArgs& a, float RotateX, float RotateY, float RotateZ) {
    // The highest entries used below are DataSingles(7) and DataLongs(3), hence 8 and 4. Lengths
    // and objects are checked before the frame is turned.
    if (a.DataSingles.size() < 8 || a.DataLongs.size() < 4)
        com::Raise(com::err::SubscriptOutOfRange, "");
    if (!a.Object || !a.ObjectFrame) com::Raise(com::err::ObjectVariableNotSet, "");
    auto& ds = a.DataSingles;
    auto& dl = a.DataLongs;
    modOperationOrient::OrientedFrame oriented(*a.ObjectFrame, a.EditCoordinateData);
    // Runs while the frame stands in the edit orientation; the angles come as arguments and are
    // not read from the array, which supplies only the shift and the snap interval.
    modShift::ShiftSelection(*a.Object, *a.ObjectFrame, a.SelectionType, a.SelectionDataLongs,
                             a.CoordinateMode, a.EditCoordinateData, ds[0], ds[1], ds[2], RotateX,
                             RotateY, RotateZ, dl[1], dl[2], dl[3], dl[0], ds[7], false);
    oriented.Restore();
}

}  // namespace plugshift
