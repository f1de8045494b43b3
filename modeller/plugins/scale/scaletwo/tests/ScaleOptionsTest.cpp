// The "Scale Options" dialog offscreen: loading, leaving a box, the arrows,
// OK, Cancel, Default and the stored positions.
#include <plugscale/ScaleOptions.h>
#include <plugshift/testing/OptionsDialogTest.h>

#include <dialogs/Modal.h>
#include <win/Settings.h>

#include <QComboBox>

namespace {

using plugframe::NumberBox;

// GoogleTest takes ownership of the environment and sets it up before the first test runs.
const auto* const kQt = ::testing::AddGlobalTestEnvironment(new uitest::QtEnvironment);

class ScaleOptionsTest : public sstest::OptionsDialogTest {
protected:
    static QComboBox* Type(QDialog& w) { return w.findChild<QComboBox*>("cboScaleType"); }
};

// Checks each typed text in three separate ways: one step up, one step down, and leaving the box.
TEST_F(ScaleOptionsTest, LeavingABoxAndTheArrows) {
    struct Case {
        const char* typed;
        const char* left;
        const char* up;
        const char* down;
    };
    // The arrows enforce only the limit they move towards: 2000 steps down to 1999.9 and -5 steps
    // up to -4.9. Results land on one decimal, so 0.26 goes up to 0.4, not 0.36. Text without a
    // number is left alone by the arrows, while leaving the box turns an empty text into 0.01 and
    // a lone minus into 0.0.
    const Case cases[] = {
        {"2000", "1000.0", "1000.0", "1999.9"},
        {"-5", "0.01", "-4.9", "0.1"},
        {"0", "0.01", "0.1", "0.1"},
        {"", "0.01", "", ""},
        {"-", "0.0", "-", "-"},
        {"0.26", "0.26", "0.4", "0.2"},
        {"2.345", "2.345", "2.4", "2.2"},
        {"999.95", "999.95", "1000.0", "999.9"},
        {"0.15", "0.15", "0.3", "0.1"},
        {"0.14", "0.14", "0.2", "0.1"},
    };
    plugscale::frmOptionsScale dialog("ScaleTwo");
    for (const auto& c : cases)
        Show(dialog, [&](QDialog& w) {
            NumberBox* box = Box(w, "txtScaleY");
            box->setText(c.typed);
            Arrow(w, "updScaleY", true);
            EXPECT_EQ(box->text(), c.up) << c.typed;
            // The text is typed again before each action because the one before has changed it.
            box->setText(c.typed);
            Arrow(w, "updScaleY", false);
            EXPECT_EQ(box->text(), c.down) << c.typed;
            box->setText(c.typed);
            box->ApplyLeaveRule();
            EXPECT_EQ(box->text(), c.left) << c.typed;
        });
}

TEST_F(ScaleOptionsTest, TypesAmountsAndButtons) {
    plugscale::frmOptionsScale dialog("ScaleTwo");
    // A stored type that is no entry shows as "Scale", and OK stores 0.
    dialog.lngScaleType = 7;
    dialog.xdtScaleAmount = {1, 0.5f, 0.25f};
    QStringList texts;
    Show(dialog, [&](QDialog& w) {
        EXPECT_EQ(w.windowTitle(), "Scale Options");
        EXPECT_EQ(Type(w)->currentText(), "Scale");
        for (const char* name : {"txtScaleX", "txtScaleY", "txtScaleZ"})
            texts << Box(w, name)->text();
        // The third decimal must survive: OK reads the number from the text as typed, not rounded
        // to the two decimals of the display format.
        Box(w, "txtScaleZ")->setText("2.345");
        Click(w, "cmdOK");
    });
    EXPECT_EQ(texts, QStringList({"1.0", "0.5", "0.25"}));
    EXPECT_TRUE(dialog.blnOKClicked);
    EXPECT_EQ(dialog.lngScaleType, 0);
    EXPECT_EQ(dialog.xdtScaleAmount.Z, 2.345f);

    // "Scale To" chosen, then Default: "Scale" and 1.0 everywhere.
    dialog.blnOKClicked = false;
    // Show runs the window without AskScale, so the test has to clear blnOKClicked itself.
    Show(dialog, [&](QDialog& w) {
        Type(w)->setCurrentIndex(1);
        Click(w, "cmdDefault");
        EXPECT_EQ(Type(w)->currentIndex(), 0);
        for (const char* name : {"txtScaleX", "txtScaleY", "txtScaleZ"})
            EXPECT_EQ(Box(w, name)->text(), "1.0");
        // Choosing "Scale To" again after Default shows that OK takes the controls as they stand
        // at that moment.
        Type(w)->setCurrentIndex(1);
        Click(w, "cmdOK");
    });
    EXPECT_EQ(dialog.lngScaleType, 1);
    EXPECT_EQ(dialog.xdtScaleAmount.x, 1);

    // A box without a number keeps the window open; Cancel then stores
    // nothing.
    win::SaveSetting("Zintra", "ScaleTwo", "X", "3");
    bool open = false;
    dialogs::SetModalRunner([&](QDialog& w) {
        EXPECT_EQ(Box(w, "txtScaleX")->text(), "3.0");
        // Text set from code does not run the leave rule, which would turn the minus into 0.0 and
        // let OK accept it.
        Box(w, "txtScaleX")->setText("-");
        Click(w, "cmdOK");
        // A result of 0 is QDialog's rejected value, which also stands while the window is
        // undecided; accept would have made it 1.
        open = w.result() == 0;
        Click(w, "cmdCancel");
        return w.result();
    });
    plugscale::EditScaleOptions(dialog);
    EXPECT_TRUE(open);
    EXPECT_FALSE(dialog.blnOKClicked);
    // "Type" was not stored before, so finding it still missing shows that Cancel saved nothing at
    // all.
    EXPECT_EQ(win::GetSetting("Zintra", "ScaleTwo", "Type", "missing"), "missing");
    EXPECT_EQ(win::GetSetting("Zintra", "ScaleTwo", "X", ""), "3");

    dialogs::SetModalRunner([&](QDialog& w) {
        Box(w, "txtScaleY")->setText("0.75");
        Click(w, "cmdOK");
        return w.result();
    });
    plugscale::EditScaleOptions(dialog);
    // OK stores all the options, also the untouched ones: "Type" and "Z" were missing, loaded as 0
    // and 1, and are now written out.
    EXPECT_EQ(win::GetSetting("Zintra", "ScaleTwo", "Type", ""), "0");
    EXPECT_EQ(win::GetSetting("Zintra", "ScaleTwo", "Y", ""), "0.75");
    EXPECT_EQ(win::GetSetting("Zintra", "ScaleTwo", "Z", ""), "1");
}

// Closing without OK still stores the position, and under the section of this dialog only.
TEST_F(ScaleOptionsTest, PositionIsKeptPerSection) {
    plugscale::frmOptionsScale scale("Scale");
    Show(scale, [&](QDialog& w) {
        w.move(120, 60);
        w.reject();  // the close box of a shown window
    });
    EXPECT_NE(win::GetSetting("Zintra", "Scale", "Top", ""), "");
    EXPECT_EQ(win::GetSetting("Zintra", "ScaleTwo", "Top", ""), "");
}

}  // namespace
