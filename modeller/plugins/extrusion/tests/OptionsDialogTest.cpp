// "Extrude Options" offscreen, through ShowOptions and on its own.
#include "ExtrusionSupport.h"

#include <plugextrude/frmOptionsExtrude.h>
#include <plugextrude/modMain.h>

#include <util/VbNumber.h>

#include <QTest>
#include <QToolButton>

#include <cstdlib>

namespace {

using namespace extrusiontest;

class OptionsDialogTest : public ExtrusionTest {
protected:
    // The German locale of the comma test must not carry over into later tests, so it is reset
    // here as well as in SetUp.
    void TearDown() override {
        vb::SetUserLocale(QLocale::c());
        ExtrusionTest::TearDown();
    }
    void SetUp() override {
        ExtrusionTest::SetUp();
        vb::SetUserLocale(QLocale::c());
    }
    // Types into a box and moves the focus on, as a user leaving it.
    static QString Leave(QDialog& d, const char* box, const QString& text) {
        QLineEdit* edit = Box(d, box);
        edit->setText(text);
        // The event is sent by hand, so the box needs no real focus offscreen. sendEvent delivers
        // it before returning and does not take ownership, so the corrected text can be read at
        // once and the event must be deleted here.
        auto* focus = static_cast<QEvent*>(new QFocusEvent(QEvent::FocusOut, Qt::TabFocusReason));
        QApplication::sendEvent(edit, focus);
        delete focus;
        return edit->text();
    }
};

TEST_F(OptionsDialogTest, BoxesFallBackClampAndStep) {
    frmOptionsExtrude dialog;
    DriveDialogs([&](QDialog& d) {
        EXPECT_EQ(d.windowTitle(), "Extrude Options");
        // Leaving a box clamps to -100 and 100. Text that is no number, or empty, becomes 0.5 in
        // either box, not the previous value, and a valid number such as 2.50 stays as typed.
        EXPECT_EQ(Leave(d, "txtAmount", "250"), "100.0");
        EXPECT_EQ(Leave(d, "txtBevel", "-250"), "-100.0");
        EXPECT_EQ(Leave(d, "txtAmount", "1-2"), "0.5");
        EXPECT_EQ(Leave(d, "txtAmount", ""), "0.5");
        EXPECT_EQ(Leave(d, "txtBevel", ""), "0.5");
        EXPECT_EQ(Leave(d, "txtBevel", "2.50"), "2.50");
        auto arrows = d.findChildren<QToolButton*>();
        ASSERT_EQ(arrows.size(), 4);  // up and down of each box, in order
        Box(d, "txtAmount")->setText("0.25");
        arrows[0]->click();
        // An arrow steps by a tenth and shows one decimal. Unlike leaving the box, it does not
        // replace text that is no number, so abc survives below.
        EXPECT_EQ(Box(d, "txtAmount")->text(), "0.3");
        Box(d, "txtBevel")->setText("0.0");
        arrows[3]->click();
        EXPECT_EQ(Box(d, "txtBevel")->text(), "-0.1");
        Box(d, "txtBevel")->setText("abc");
        arrows[2]->click();
        EXPECT_EQ(Box(d, "txtBevel")->text(), "abc");
    });
    dialog.Show("Extrude");
    EXPECT_FALSE(dialog.blnOKClicked);
    EXPECT_EQ(shows, 1);
}

TEST_F(OptionsDialogTest, ShowOptionsStoresOnlyWhatOKConfirms) {
    // Default fills the boxes and stores nothing; Cancel keeps the store.
    DriveDialogs([&](QDialog& d) {
        // Default refills the boxes but leaves the dialog open, and this callback never presses
        // OK, so the 3.25 saved below has to survive.
        Button(d, "cmdDefault")->click();
        EXPECT_EQ(Box(d, "txtAmount")->text(), "0.5");
        EXPECT_EQ(Box(d, "txtBevel")->text(), "0.0");
        EXPECT_TRUE(Region(d)->isChecked());
        EXPECT_TRUE(d.isVisible());
    });
    win::SaveSetting("Zintra", "Extrude", "FaceExtrudeAmount", "3.25");
    win::SaveSetting("Zintra", "Extrude", "FaceRegion", "0");
    Create("Extrude")->ShowOptions(0);
    EXPECT_EQ(win::GetSetting("Zintra", "Extrude", "FaceExtrudeAmount"), "3.25");
    // The bevel was never saved, so getting the fallback back shows that the key was not even
    // created.
    EXPECT_EQ(win::GetSetting("Zintra", "Extrude", "FaceBevelAmount", "none"), "none");

    // Enter on a box that holds no number: the dialog stays open, nothing set.
    bool stayedOpen = false;
    DriveDialogs([&](QDialog& d) {
        EXPECT_EQ(Box(d, "txtAmount")->text(), "3.25");
        EXPECT_FALSE(Region(d)->isChecked());
        // setText gets letters into the box that the key filter would drop if they were typed.
        Box(d, "txtAmount")->setText("abc");
        QTest::keyClick(Box(d, "txtAmount"), Qt::Key_Return);
        // Recorded inside the callback because the dialog has closed by the time Show returns. The
        // flag starts as false, so it also shows that the callback got this far.
        stayedOpen = d.isVisible();
    });
    frmOptionsExtrude direct;
    direct.sngExtrusionAmount = 3.25f;
    direct.lngRegion = 0;
    direct.Show("Extrude");
    EXPECT_TRUE(stayedOpen);
    EXPECT_FALSE(direct.blnOKClicked);
    EXPECT_EQ(direct.sngExtrusionAmount, 3.25f);

    // OK stores the boxes as typed (limits apply on leaving a box), per section.
    for (const char* section : {"ExtrudeTwo", "Extrude"}) {
        DriveDialogs([&](QDialog& d) {
            // ExtrudeTwo has ten letters and gets 150, Extrude has seven and gets 1.75. Enter
            // confirms without leaving the box, so 150 is stored although leaving would clamp it
            // to 100.
            Box(d, "txtAmount")->setText(QString(section).size() > 7 ? "150" : "1.75");
            Box(d, "txtBevel")->setText("-0.5");
            Region(d)->setChecked(true);
            QTest::keyClick(Box(d, "txtAmount"), Qt::Key_Return);
            EXPECT_EQ(d.result(), QDialog::Accepted);
        });
        Create(section)->ShowOptions(1);
    }
    float amount = 0, bevel = 0;
    int32_t region = 0;
    // Read after both saves, so 150 here also shows that saving Extrude did not overwrite the
    // other section.
    plugextrude::modMain::LoadExtrudeOptions("ExtrudeTwo", amount, bevel, region);
    EXPECT_EQ(amount, 150.0f);
    EXPECT_EQ(bevel, -0.5f);
    EXPECT_EQ(region, 1);
    plugextrude::modMain::LoadExtrudeOptions("Extrude", amount, bevel, region);
    EXPECT_EQ(amount, 1.75f);
    EXPECT_EQ(win::GetSetting("Zintra", "Extrude", "FaceExtrudeAmount"), "1.75");
    EXPECT_EQ(win::GetSetting("Zintra", "Extrude", "FaceRegion"), "1");
    // One cancelled dialog, one shown directly and one for each of the two sections.
    EXPECT_EQ(shows, 4);
}

TEST_F(OptionsDialogTest, CommaLocaleShowsAndReadsCommas) {
    vb::SetUserLocale(QLocale(QLocale::German, QLocale::Germany));
    frmOptionsExtrude dialog;
    dialog.sngExtrusionAmount = 0.5f;
    dialog.sngBevelAmount = 0.25f;
    DriveDialogs([&](QDialog& d) {
        EXPECT_EQ(Box(d, "txtAmount")->text(), "0,5");
        EXPECT_EQ(Box(d, "txtBevel")->text(), "0,25");
        // The fallback value is written in the user's locale too, and OK then stores it in place
        // of the 0.25 set above.
        EXPECT_EQ(Leave(d, "txtBevel", ""), "0,5");
        Box(d, "txtAmount")->setText("1,5");
        if (const char* path = std::getenv("EXTRUDE_OPTIONS_SCREENSHOT")) d.grab().save(path);
        Button(d, "cmdOK")->click();
    });
    dialog.Show("Extrude");
    EXPECT_TRUE(dialog.blnOKClicked);
    EXPECT_EQ(dialog.sngExtrusionAmount, 1.5f);
    EXPECT_EQ(dialog.sngBevelAmount, 0.5f);
    // Settings are written with a point even under a comma locale, so a stored value does not
    // depend on the locale it was saved in.
    plugextrude::modMain::SaveExtrudeOptions("Extrude", 1.5f, 0.5f, 1);
    EXPECT_EQ(win::GetSetting("Zintra", "Extrude", "FaceExtrudeAmount"), "1.5");
}

TEST_F(OptionsDialogTest, KeyFilterAndWindowPosition) {
    frmOptionsExtrude dialog;
    QPoint closedAt;
    DriveDialogs([&](QDialog& d) {
        QLineEdit* box = Box(d, "txtAmount");
        box->clear();
        // The filter drops the letter, the space and the plus sign; digits, both separators and
        // the minus pass, even where the result is no number.
        QTest::keyClicks(box, "x1 +2.5,-");
        EXPECT_EQ(box->text(), "12.5,-");
        d.move(40, 60);
        // The position is read back, not assumed to be 40, 60, since the window system may place
        // the window elsewhere.
        closedAt = d.pos();
    });
    dialog.Show("ExtrudeTwo");
    EXPECT_EQ(win::GetSetting("Zintra", "ExtrudeTwo", "Left"),
              std::to_string(dialogs::PixelsToTwips(closedAt.x())));
    // The position was kept although OK was never pressed, and the second Show has to restore it.
    DriveDialogs([&](QDialog& d) { EXPECT_EQ(d.pos(), closedAt); });
    dialog.Show("ExtrudeTwo");
}

}  // namespace
