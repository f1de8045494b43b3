// The "Shift Options" dialog offscreen: loading, leaving a box, the arrows,
// OK, Cancel, Default and the stored positions, for Shift and ShiftTwo.
#include <plugshift/ShiftOptions.h>
#include <plugshift/testing/OptionsDialogTest.h>

#include <dialogs/Modal.h>
#include <win/Settings.h>

namespace {

using plugframe::NumberBox;

// Registered during static initialisation, before the tests run; GoogleTest takes ownership of the
// environment, so nothing here deletes it.
const auto* const kQt = ::testing::AddGlobalTestEnvironment(new uitest::QtEnvironment);

// Adds nothing to the shared fixture; it gives these tests a suite name of their own.
class ShiftOptionsTest : public sstest::OptionsDialogTest {};

// The values are chosen to tell the two formats apart: 1.234 has to be cut to two decimals in a
// shift box, while a whole shift still shows one, as in 2.0.
TEST_F(ShiftOptionsTest, LoadsTheCallersValuesInTheirFormats) {
    plugshift::frmOptionsShift dialog("Shift", 100);
    dialog.xdtShiftAmount = {0.25f, 2, 1.234f};
    dialog.xdtShiftRotationAmount = {45, 0, 12.5f};
    QStringList texts;
    Show(dialog, [&](QDialog& w) {
        EXPECT_EQ(w.windowTitle(), "Shift Options");
        for (const char* name :
             {"txtShiftX", "txtShiftY", "txtShiftZ", "txtRotateX", "txtRotateY", "txtRotateZ"})
            texts << Box(w, name)->text();
    });
    EXPECT_EQ(texts, QStringList({"0.25", "2.0", "1.23", "45.0", "0.0", "12.5"}));
}

TEST_F(ShiftOptionsTest, LeavingABoxAndTheArrows) {
    struct Case {
        float shiftLimit;
        const char* box;
        const char* typed;
        const char* left;  // after leaving the box
        const char* up;    // one click up from the typed text
        const char* down;  // one click down
    };
    // The rows cover limits, rounding and text that is no number. 0.35 is stored slightly below
    // itself as a Single, so it counts 3 tenths and goes to 0.4 or 0.2; -720 goes up to -719, as
    // only the upper limit is checked on that side. The lone minus sign and the empty text survive
    // the arrows but become 0.0 on leaving the box.
    const Case cases[] = {
        {100, "txtShiftX", "150", "100.0", "100.0", "149.9"},
        {100, "txtShiftY", "-", "0.0", "-", "-"},
        {100, "txtShiftZ", "", "0.0", "", ""},
        {100, "txtShiftX", "0.25", "0.25", "0.3", "0.1"},
        {100, "txtShiftX", "0.35", "0.35", "0.4", "0.2"},
        {100, "txtShiftX", "99.95", "99.95", "100.0", "99.8"},
        {100, "txtRotateX", "-720", "-360.0", "-719.0", "-360.0"},
        {100, "txtRotateY", "3.5", "3.5", "5.0", "3.0"},
        {100, "txtRotateZ", "2.5", "2.5", "3.0", "1.0"},
        {100, "txtRotateZ", "359.6", "359.6", "360.0", "359.0"},
        {1000, "txtShiftX", "2000", "1000.0", "1000.0", "1999.9"},
        {1000, "txtShiftY", "150", "150", "150.1", "149.9"},
        {1000, "txtRotateX", "400", "360.0", "360.0", "399.0"},
    };
    for (const auto& c : cases) {
        plugshift::frmOptionsShift dialog(c.shiftLimit == 100 ? "Shift" : "ShiftTwo", c.shiftLimit);
        // Skipping the three letters of "txt" turns "txtShiftX" into "updShiftX", the name of the
        // arrows beside that box.
        const std::string arrows = std::string("upd") + (c.box + 3);
        Show(dialog, [&](QDialog& w) {
            NumberBox* box = Box(w, c.box);
            box->setText(c.typed);
            Arrow(w, arrows.c_str(), true);
            EXPECT_EQ(box->text(), c.up) << c.box << " " << c.typed;
            // The typed text is put back before each action, so every expectation starts from the
            // same text and not from the last result.
            box->setText(c.typed);
            Arrow(w, arrows.c_str(), false);
            EXPECT_EQ(box->text(), c.down) << c.box << " " << c.typed;
            box->setText(c.typed);
            box->ApplyLeaveRule();
            EXPECT_EQ(box->text(), c.left) << c.box << " " << c.typed;
        });
    }
}

TEST_F(ShiftOptionsTest, OkStoresAllSixAndCancelNothing) {
    plugshift::frmOptionsShift dialog("ShiftTwo", 1000);
    // Stored beforehand to show that a loaded value passes through the window and is written again
    // on OK.
    win::SaveSetting("Zintra", "ShiftTwo", "ShiftY", "2.5");
    // The runner takes the place of the modal loop: it drives the window directly and returns its
    // result, so the test does not wait for a user.
    dialogs::SetModalRunner([](QDialog& w) {
        w.findChild<NumberBox*>("txtRotateZ")->setText("-12.5");
        w.findChild<QPushButton*>("cmdOK")->click();
        return w.result();
    });
    plugshift::EditShiftOptions(dialog);
    EXPECT_TRUE(dialog.blnOKClicked);
    const char* keys[] = {"ShiftX", "ShiftY", "ShiftZ", "RotateX", "RotateY", "RotateZ"};
    // Stored numbers are plain, without the boxes' trailing decimals, and the keys that had no
    // value before are now written as 0.
    const char* stored[] = {"0", "2.5", "0", "0", "0", "-12.5"};
    for (int k = 0; k < 6; ++k)
        EXPECT_EQ(win::GetSetting("Zintra", "ShiftTwo", keys[k], "missing"), stored[k]) << keys[k];

    // Default, then Cancel: nothing reaches the caller or the store.
    plugshift::frmOptionsShift shift("Shift", 100);
    QStringList texts;
    dialogs::SetModalRunner([&](QDialog& w) {
        w.findChild<NumberBox*>("txtShiftX")->setText("7");
        // The typed 7 must be gone after this click, which the six collected texts confirm; Cancel
        // then follows while the boxes hold the defaults.
        w.findChild<QPushButton*>("cmdDefault")->click();
        for (auto* box : w.findChildren<NumberBox*>()) texts << box->text();
        w.findChild<QPushButton*>("cmdCancel")->click();
        return w.result();
    });
    plugshift::EditShiftOptions(shift);
    EXPECT_FALSE(shift.blnOKClicked);
    EXPECT_EQ(texts, QStringList(6, "0.0"));
    // The fallback text comes back only if the key was never written, which a stored 0 would not
    // show.
    EXPECT_EQ(win::GetSetting("Zintra", "Shift", "ShiftX", "missing"), "missing");

    // A box that holds no number keeps the window open and hands nothing over.
    bool open = false;
    shift.xdtShiftAmount = {1, 1, 1};
    Show(shift, [&](QDialog& w) {
        Box(w, "txtShiftY")->setText("-");
        Click(w, "cmdOK");
        // Looked at between the two clicks, because Cancel closes the window and would hide
        // whether OK had left it open.
        open = w.result() == 0 && !shift.blnOKClicked;
        Click(w, "cmdCancel");
    });
    EXPECT_TRUE(open);
    EXPECT_EQ(shift.xdtShiftAmount.x, 1);
}

TEST_F(ShiftOptionsTest, PositionIsKeptPerSection) {
    plugshift::frmOptionsShift two("ShiftTwo", 1000);
    QPoint at;
    Show(two, [&](QDialog& w) {
        // Closed by Cancel on purpose: the position has to be kept even when the values are not.
        w.move(150, 90);
        at = w.pos();
        Click(w, "cmdCancel");
    });
    EXPECT_NE(win::GetSetting("Zintra", "ShiftTwo", "Left", ""), "");
    EXPECT_EQ(win::GetSetting("Zintra", "Shift", "Left", ""), "");
    // This showing builds a new window, so an equal position can only have come from the stored
    // section.
    Show(two, [&](QDialog& w) {
        EXPECT_EQ(w.pos(), at);
        w.reject();
    });
    // A place off every screen is brought back onto one.
    win::SaveSetting("Zintra", "Shift", "Left", "-9000000");
    win::SaveSetting("Zintra", "Shift", "Top", "-9000000");
    plugshift::frmOptionsShift shift("Shift", 100);
    Show(shift, [&](QDialog& w) {
        // The bound is loose because the exact place depends on the screen; it only has to rule
        // out the stored -9000000.
        EXPECT_GT(w.pos().x(), -1000);
        w.reject();
    });
}

}  // namespace
