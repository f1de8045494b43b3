// The Soften options dialog and the crease preview dialog, driven offscreen.
#include "plugsmoothing/testing/SmoothingTestSupport.h"

#include <plugsmoothing/CreaseDialog.h>
#include <plugsmoothing/SoftenOptions.h>
#include <win/Modal.h>

#include <QTest>
#include <QToolButton>

namespace {

using namespace smoothtest;

// Drives the dialogs without a user: a test installs a modal runner, the code under test opens its
// dialog, and the runner checks and clicks the controls before returning the dialog's result. The
// previous runner has to be put back afterwards, or later tests would run this one's lambda with
// dead references. The Soften tests then look at the stored settings, where Stored gives "-" for a
// key that was never written; the crease tests look at the mesh, the OK flag and the window
// position.
class SmoothingDialogTest : public SmoothingTest {
protected:
    std::string Stored(const char* key) { return win::GetSetting("Zintra", "Soften", key, "-"); }
};

// The runner captures ok by reference, so one lambda serves two runs: the first ends with Cancel
// and must store nothing, the second with OK and must store the defaults that the Default button
// brought back.
TEST_F(SmoothingDialogTest, SoftenOptionsDefaultsCancelAndDefault) {
    bool ok = false;
    auto previous = win::SetModalRunner([&](QDialog& d) {
        auto& dialog = dynamic_cast<soften::frmOptionsSoften&>(d);
        EXPECT_EQ(dialog.windowTitle(), "Soften Options");
        EXPECT_EQ(dialog.angle.cboCondition->currentText(), "More Than");
        EXPECT_EQ(dialog.angle.txtAngle->text(), "0");
        EXPECT_EQ(dialog.sldStrength->value(), 3);
        EXPECT_EQ(dialog.sldBalance->value(), -5);
        dialog.sldStrength->setValue(9);
        dialog.angle.txtAngle->setText("40");
        dialog.angle.ShowCondition("Less Than");
        dialog.cmdDefault->click();
        // Default must not end the dialog. The second half lets the check pass for a dialog the
        // runner never made visible, as long as its result is still 0.
        EXPECT_TRUE(dialog.isVisible() || dialog.result() == 0);
        EXPECT_EQ(dialog.sldStrength->value(), 3);
        EXPECT_EQ(dialog.angle.txtAngle->text(), "0");
        EXPECT_EQ(dialog.angle.cboCondition->currentText(), "More Than");
        (ok ? dialog.cmdOK : dialog.cmdCancel)->click();
        return dialog.result();
    });
    soften::ShowSoftenOptions();
    for (const char* key : {"Condition", "Angle", "Strength", "Balance"})
        EXPECT_EQ(Stored(key), "-") << key;
    ok = true;
    soften::ShowSoftenOptions();
    win::SetModalRunner(previous);
    EXPECT_EQ(Stored("Angle"), "0");
    EXPECT_EQ(Stored("Condition"), "More Than");
    EXPECT_EQ(Stored("Strength"), "3");
    EXPECT_EQ(Stored("Balance"), "-5");
}

TEST_F(SmoothingDialogTest, SoftenAngleBox) {
    soften::frmOptionsSoften dialog;
    auto* box = dialog.angle.txtAngle;
    struct Case {
        const char* typed;
        const char* left;
    };
    for (const Case& c : {Case{"250", "180"}, Case{"", "0"}, Case{"45", "45"}}) {
        // setText goes past the keyboard filter, so a number above the limit can get in, and
        // ApplyLeaveRule then does what leaving the box would do: 250 becomes 180, an empty text
        // 0.
        box->setText(c.typed);
        box->ApplyLeaveRule();
        EXPECT_EQ(box->text(), c.left) << c.typed;
    }
    box->setText("");
    // The letter, the sign and the point are swallowed one by one, which leaves the digits 1 and 2
    // as "12".
    QTest::keyClicks(box, "a-1.2");
    EXPECT_EQ(box->text(), "12");
    box->setText("180");
    // At either limit the arrow has to stop, without wrapping round or stepping past it.
    dialog.angle.updAngle->UpButton()->click();
    EXPECT_EQ(box->text(), "180");
    box->setText("0");
    dialog.angle.updAngle->DownButton()->click();
    EXPECT_EQ(box->text(), "0");

    // Enter straight from the box skips its focus check; OK limits the angle.
    auto previous = win::SetModalRunner([&](QDialog& d) {
        auto& shown = dynamic_cast<soften::frmOptionsSoften&>(d);
        shown.angle.txtAngle->setText("250");
        shown.cmdOK->click();
        return shown.result();
    });
    soften::ShowSoftenOptions();
    win::SetModalRunner(previous);
    EXPECT_EQ(Stored("Angle"), "180");
}

TEST_F(SmoothingDialogTest, StoredNumbersReadWithEitherSeparator) {
    win::SaveSetting("Zintra", "Soften", "Strength", "2,5");
    win::SaveSetting("Zintra", "Soften", "Balance", "-1.5");
    // Both spellings are read under both locales, so neither the comma nor the point may depend on
    // the user's own decimal separator.
    for (const QLocale& locale : {QLocale::c(), QLocale(QLocale::German, QLocale::Germany)}) {
        vb::SetUserLocale(locale);
        const auto o = soften::LoadSoftenOptions();
        EXPECT_EQ(o.Strength, 2.5f);
        EXPECT_EQ(o.Balance, -1.5f);
    }
}

class CreaseDialogTest : public SmoothingTest {
protected:
    // Shows the dialog on mesh; act runs inside it.
    bool Show(crease::frmMain& dialog, com::Ref<meshedit::Mesh> mesh, float angle,
              const std::function<void(crease::frmMain&)>& act) {
        // The mesh, the angle and the selection have to be set before Show, which builds the
        // preview. Type 0 selects every face and no points. The act has to click a button or close
        // the window itself, since no event loop waits for a user.
        dialog.rmmbSourceMeshBuilder = mesh;
        dialog.sngCreaseAngle = angle;
        dialog.blnOKClicked = false;
        dialog.SetActiveSelection(crease::SelectionLists(*mesh, 0, {}).Faces, {});
        auto previous = win::SetModalRunner([&](QDialog& d) {
            act(dynamic_cast<crease::frmMain&>(d));
            return d.result();
        });
        dialog.Show();
        win::SetModalRunner(previous);
        return dialog.blnOKClicked;
    }
};

TEST_F(CreaseDialogTest, SliderStartsAtTheAngle) {
    struct Case {
        float angle;
        int position;
    };
    // The slider has 20 steps of pi / 20 and runs against the angle: 0.9424779 is 6 steps, so 20 -
    // 6 = 14. An angle of 0.1 is 0.64 of a step, and 19.36 lands on 19.
    for (const Case& c : {Case{0.9424779f, 14}, Case{0.1f, 19}, Case{3.141593f, 0}, Case{0, 20}}) {
        crease::frmMain dialog;
        Show(dialog, Strip(), c.angle, [&](crease::frmMain& d) {
            EXPECT_EQ(d.sldCreaseThreshold->value(), c.position) << c.angle;
            d.cmdCancel->click();
        });
    }
}

TEST_F(CreaseDialogTest, CancelAndCloseLeaveTheMeshAndThePositionIsKept) {
    for (bool closeBox : {false, true}) {
        auto mesh = Strip();
        const auto normals = CornerNormals(*mesh);
        crease::frmMain dialog;
        const bool ok = Show(dialog, mesh, 1, [&](crease::frmMain& d) {
            d.sldCreaseThreshold->setValue(18);
            // closeBox adds 1 to the position, so the place kept from the first round can't pass
            // for that of the second.
            d.move(40 + closeBox, 30);
            if (closeBox) {
                // QDialog turns a close into a reject only while it is visible, hence the show
                // first.
                d.show();
                d.close();
            } else
                d.cmdCancel->click();
        });
        EXPECT_FALSE(ok);
        EXPECT_TRUE(Same(CornerNormals(*mesh), normals));
        // A new dialog object, so the position must have outlived the first one.
        crease::frmMain again;
        Show(again, mesh, 1, [&](crease::frmMain& d) {
            EXPECT_EQ(d.pos(), QPoint(40 + closeBox, 30));
            d.cmdCancel->click();
        });
    }
}

TEST_F(CreaseDialogTest, OKWhoseCreaseFailsKeepsTheDialogOpen) {
    auto mesh = Strip();
    crease::frmMain dialog;
    dialog.rmmbSourceMeshBuilder = mesh;
    // The strip has faces 0 to 11, so face 99 makes the crease fail. The runner is installed by
    // hand because the fixture's Show would replace this selection with all faces.
    dialog.SetActiveSelection({99}, {});
    auto previous = win::SetModalRunner([&](QDialog& d) {
        auto& shown = dynamic_cast<crease::frmMain&>(d);
        shown.cmdOK->click();
        EXPECT_FALSE(shown.blnOKClicked);
        EXPECT_EQ(shown.result(), 0);
        shown.cmdCancel->click();
        return shown.result();
    });
    dialog.Show();
    win::SetModalRunner(previous);
    EXPECT_FALSE(dialog.blnOKClicked);
}

// Writes the dialog as a picture into the folder CREASE_SCREENSHOTS names,
// for a person to look at.
TEST_F(CreaseDialogTest, Screenshot) {
    const QString folder = qEnvironmentVariable("CREASE_SCREENSHOTS");
    auto mesh = Cube();
    crease::frmMain dialog;
    QImage shot;
    Show(dialog, mesh, 0.9424779f, [&](crease::frmMain& d) {
        shot = d.grab().toImage();
        d.cmdCancel->click();
    });
    // The grabbed image counts device pixels, the dialog logical ones. This check runs even when
    // no folder is named and nothing is saved.
    EXPECT_EQ(shot.size(), dialog.size() * shot.devicePixelRatio());
    if (!folder.isEmpty()) shot.save(folder + "/crease.png");
}

}  // namespace
