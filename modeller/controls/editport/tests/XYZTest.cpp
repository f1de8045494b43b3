// The XYZ entry dialog and the scale commands that ask through it.
#include "CommandsFixture.h"
#include "ZintraEditport/frmXYZ.h"

#include <QGuiApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QToolButton>

using namespace eptest;

namespace {

// These tests work the dialog through its own boxes, arrows and buttons and compare the texts
// shown, since the text in a box is what OK reads back.
class XYZTest : public CommandsTestBase {
protected:
    // The position given here is also the one Reset returns to. The flag is cleared so that a true
    // value later on can only come from confirming the dialog.
    void Open(frmXYZ& d, ZGXVector v) {
        d.SetPosition(v);
        d.SetCaption("Object Size");
        d.blnOKClicked = false;
    }
};

TEST_F(XYZTest, ArrowsSnapToTenthsThenStepAndOnlyYsUpArrowIsCapped) {
    // An arrow first snaps the number to a tenth and then steps by 0.1: 0.25 becomes 0.2, then 0.3
    // going up or 0.1 going down. The cap of 1000 holds for axis 1 going up only, so 5000 steps
    // down to 4999.9 there and up to 5000.1 on the other axes. Text that is no number stays as it
    // was.
    struct Case {
        int axis;
        const char* text;
        bool up;
        const char* result;
    } cases[] = {
        {1, "999.95", true, "1000.0"}, {1, "5000", true, "1000.0"},
        {1, "5000", false, "4999.9"},  {0, "5000", true, "5000.1"},
        {2, "5000", true, "5000.1"},   {0, "0.25", true, "0.3"},
        {0, "0.25", false, "0.1"},     {0, "0", false, "-0.1"},
        {2, "0.0", false, "-0.1"},     {0, "", true, ""},
        {0, "-", true, "-"},           {0, "1.2.3", false, "1.2.3"},
    };
    frmXYZ d;
    Open(d, {0, 0, 0});
    for (const Case& c : cases) {
        d.Box(c.axis)->setText(c.text);
        d.Arrow(c.axis, c.up)->click();
        EXPECT_EQ(d.Box(c.axis)->text().toStdString(), c.result)
            << c.text << (c.up ? " up" : " down");
    }
    // The refused texts were reported, not raised.
    EXPECT_EQ(reported.size(), 3u);
}

TEST_F(XYZTest, LoadShowsThreeDecimalsAndResetDropsTheLeadingZero) {
    frmXYZ d;
    // The three values cover the display format: at least one decimal, as in 2.0, and at most
    // three, as in 1.235.
    Open(d, {0.5f, 2, 1.23456f});
    EXPECT_EQ(d.windowTitle(), "Object Size");
    EXPECT_EQ(d.Box(0)->text(), "0.5");
    EXPECT_EQ(d.Box(1)->text(), "2.0");
    EXPECT_EQ(d.Box(2)->text(), "1.235");
    d.Box(0)->setText("7");
    d.ResetButton()->click();
    EXPECT_EQ(d.Box(0)->text(), ".5");
    EXPECT_EQ(d.Box(1)->text(), "2.0");
    d.OKButton()->click();
    EXPECT_TRUE(d.blnOKClicked);
    // OK reads the number from the box, so the digits rounded away for display are lost: 1.23456
    // comes back as 1.235.
    EXPECT_FLOAT_EQ(d.Position().Z, 1.235f);
}

TEST_F(XYZTest, BoxesTakeNumberCharactersAndEnterWithAnEmptyBoxStaysOpen) {
    // The filter looks at single characters, not at the number they form. The letter e is refused,
    // so an exponent cannot be typed. Codes 8 and 13 are Backspace and Enter.
    for (auto [code, ok] : {std::pair{'5', true},
                            {'-', true},
                            {',', true},
                            {'.', true},
                            {'a', false},
                            {'e', false},
                            {' ', false},
                            {8, true},
                            {13, true}})
        EXPECT_EQ(frmXYZ::AcceptsKey(code), ok) << int(code);
    frmXYZ d;
    Open(d, {1, 2, 3});
    d.show();
    // Qt gives a widget the keyboard focus only in the active window, and the fill-in on leaving a
    // box depends on that focus change.
    QApplication::setActiveWindow(&d);
    d.Box(0)->setFocus();
    d.Box(0)->clear();
    // The letter is dropped and the misplaced minus gets through, which leaves a text that is not
    // a number.
    QTest::keyClicks(d.Box(0), "1a-2");
    EXPECT_EQ(d.Box(0)->text(), "1-2");
    // Leaving an emptied box fills it in.
    d.Box(1)->clear();
    d.Box(1)->setFocus();
    d.Box(2)->setFocus();
    EXPECT_EQ(d.Box(1)->text(), "0.0");
    // Enter presses OK while the emptied box still has the focus.
    d.Box(2)->clear();
    QTest::keyClick(d.Box(2), Qt::Key_Return);
    EXPECT_TRUE(d.isVisible());
    EXPECT_FALSE(d.blnOKClicked);
    d.Box(2)->setText("4");
    // This box still holds 1-2 from the typing above, so it needs a number as well before Enter
    // can close the dialog.
    d.Box(0)->setText("1");
    QTest::keyClick(d.Box(2), Qt::Key_Return);
    EXPECT_FALSE(d.isVisible());
    EXPECT_TRUE(d.blnOKClicked);
    EXPECT_FLOAT_EQ(d.Position().Z, 4);
    // Esc in a box cancels.
    frmXYZ e2;
    Open(e2, {1, 2, 3});
    e2.show();
    QApplication::setActiveWindow(&e2);
    e2.Box(1)->setFocus();
    QTest::keyClick(e2.Box(1), Qt::Key_Escape);
    EXPECT_FALSE(e2.isVisible());
    EXPECT_FALSE(e2.blnOKClicked);
}

TEST_F(XYZTest, ThePlaceIsKeptAndBroughtBackOnScreen) {
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    {
        // The block destroys the first dialog, so the next one can learn the place only from the
        // saved settings.
        frmXYZ d;
        Open(d, {1, 1, 1});
        d.move(screen.left() + 30, screen.top() + 20);
        // Closing by Cancel saves the place too, although the values are given up.
        d.CancelButton()->click();
        EXPECT_FALSE(d.blnOKClicked);
    }
    // The settings hold 15 units for each pixel: 30 pixels on a screen that starts at 0 are saved
    // as 450.
    EXPECT_EQ(Setting("Application", "XYZPositionLeft"), std::to_string((screen.left() + 30) * 15));
    EXPECT_EQ(Setting("Application", "XYZPositionTop"), std::to_string((screen.top() + 20) * 15));
    frmXYZ again;
    Open(again, {1, 1, 1});
    EXPECT_EQ(again.pos(), QPoint(screen.left() + 30, screen.top() + 20));
    // 9999999 units are 666666 pixels, far off the screen, and the other value cannot be read at
    // all. Either way the dialog has to open inside the available area.
    win::SaveSetting("Zintra", "Application", "XYZPositionLeft", "9999999");
    win::SaveSetting("Zintra", "Application", "XYZPositionTop", "no number");
    frmXYZ far;
    Open(far, {1, 1, 1});
    EXPECT_TRUE(screen.contains(far.pos())) << far.pos().x() << "," << far.pos().y();
    // The picture is saved only when the variable names a directory, and no check depends on it.
    if (const char* dir = std::getenv("ZINTRA_SCREENSHOT_DIR")) {
        far.show();
        QApplication::processEvents();
        far.grab().save(QString(dir) + "/editport-xyz.png");
    }
}

// ---- the scale commands ----

class ScaleCommandsTest : public CommandsTestBase {
protected:
    void SetUp() override {
        CommandsTestBase::SetUp();
        // A box 1.23456 wide, 2 high and flat along z.
        MakeMesh({{0, 0, 0}, {1.23456f, 0, 0}, {1.23456f, 2, 0}, {0, 2, 0}}, {{0, 1, 2, 3}});
        // The options and the coordinate mode are put back before the command returns, so the
        // values the operation runs with can only be seen from inside this signal. The copies
        // taken here are compared with the state afterwards.
        QObject::connect(&e, &Editport::evtreqOperation, [this](const std::string& name) {
            events.push_back("operation " + name);
            during = Now();
            modeDuring = e.CoordinateMode();
            selection = e.udtActiveSelection();
        });
        QObject::connect(&e, &Editport::evtActiveStateChange, [this](const ZGXSelection& s) {
            events.push_back("state " + std::to_string(int(s.CoordinateMode)));
        });
    }
    // A key that was never saved reads as <absent>, which differs from a saved default.
    std::vector<std::string> Now() {
        std::vector<std::string> v;
        for (const char* key : {"Type", "X", "Y", "Z"}) v.push_back(Setting("ScaleSix", key));
        return v;
    }
    // The dialog is answered by the given step.
    void Answer(std::function<void(frmXYZ&)> step) {
        Internals(e).SetXYZShowHook([this, step](frmXYZ& d) {
            // The caption and the boxes are read before the step runs, because the step may change
            // the texts or close the dialog.
            shownCaption = d.windowTitle().toStdString();
            shownX = d.Box(0)->text().toStdString();
            shownZ = d.Box(2)->text().toStdString();
            step(d);
        });
    }

    std::vector<std::string> during;
    int32_t modeDuring = -1;
    ZGXSelection selection;
    std::string shownCaption, shownX, shownZ;
};

TEST_F(ScaleCommandsTest, ToSizeRunsOnTheShownSizeInObjectCoordinates) {
    // Starting in a mode other than object coordinates makes both the switch and the return
    // visible: state 3 is the object mode and state 1 the screen mode.
    e.SetCoordinateMode(ZintraSG::ZGXCoordinateScreen);
    Answer([](frmXYZ& d) { d.OKButton()->click(); });
    events.clear();
    ASSERT_EQ(Run("mnuOpScaleToSize"), 0);
    EXPECT_EQ(shownCaption, "Object Size");
    EXPECT_EQ(shownX, "1.235");
    EXPECT_EQ(shownZ, "0.0");
    // Type 1 stands for scaling to a size. The numbers are saved in short form, so 2.0 becomes 2,
    // and x is the rounded 1.235 from the box, not the mesh's 1.23456.
    EXPECT_EQ(during, (std::vector<std::string>{"1", "1.235", "2", "0"}));
    EXPECT_EQ(modeDuring, ZintraSG::ZGXCoordinateObject);
    const float world[9] = {0, 0, 1, 0, 1, 0, 1, 0, 0};
    // The nine values sit at indexes 15 to 23, with ones expected at 17, 19 and 21.
    for (int i = 0; i < 9; ++i) EXPECT_EQ(selection.CoordinateData[15 + i], world[i]) << i;
    EXPECT_EQ(events, (std::vector<std::string>{"state 3", "operation ScaleSix", "state 1"}));
    // Keys that were absent hold the defaults now; the user's mode is back.
    EXPECT_EQ(Now(), (std::vector<std::string>{"0", "1", "1", "1"}));
    EXPECT_EQ(e.CoordinateMode(), ZintraSG::ZGXCoordinateScreen);
    EXPECT_EQ(e.udtActiveSelection().CoordinateMode, ZintraSG::ZGXCoordinateScreen);
}

TEST_F(ScaleCommandsTest, ByAmountStartsAtOneAndKeepsTheUsersOptions) {
    win::SaveSetting("Zintra", "ScaleSix", "Type", "1");
    // The trailing zero shows whether the user's text is put back unchanged, since reading it as a
    // number and saving it again would give 2.5.
    win::SaveSetting("Zintra", "ScaleSix", "X", "2.50");
    Answer([](frmXYZ& d) {
        d.Box(1)->setText("3");
        d.OKButton()->click();
    });
    ASSERT_EQ(Run("mnuOpScaleByAmount"), 0);
    EXPECT_EQ(shownCaption, "Object Scale");
    EXPECT_EQ(shownX, "1.0");
    // Type is 0 for an amount, and x is 1 from the dialog, not the user's saved 2.50.
    EXPECT_EQ(during, (std::vector<std::string>{"0", "1", "3", "1"}));
    EXPECT_EQ(Now(), (std::vector<std::string>{"1", "2.50", "1", "1"}));
}

TEST_F(ScaleCommandsTest, CancelOrNoMeshChangesNothing) {
    e.SetCoordinateMode(ZintraSG::ZGXCoordinateWorld);
    Answer([](frmXYZ& d) { d.CancelButton()->click(); });
    events.clear();
    ASSERT_EQ(Run("mnuOpScaleToSize"), 0);
    EXPECT_TRUE(events.empty());
    // A cancelled command does not even leave the defaults behind, unlike one that ran.
    EXPECT_EQ(Now(), (std::vector<std::string>(4, "<absent>")));
    EXPECT_EQ(e.CoordinateMode(), ZintraSG::ZGXCoordinateWorld);
    e.ReleaseActive();
    // The cancelled dialog left its caption here, so it is cleared to show that no second dialog
    // opens.
    shownCaption.clear();
    EXPECT_EQ(Run("mnuOpScaleByAmount"), com::err::ObjectVariableNotSet);
    EXPECT_EQ(shownCaption, "") << "no dialog without a mesh";
}

TEST_F(ScaleCommandsTest, AHostFailureStillRestoresModeAndOptions) {
    e.SetCoordinateMode(ZintraSG::ZGXCoordinateNormal);
    // Qt calls slots in the order they were connected, so the recorder from SetUp runs before this
    // one raises the error. At that moment the temporary options and the object mode are in force,
    // and they have to be undone on the way out.
    QObject::connect(&e, &Editport::evtreqOperation,
                     [](const std::string&) { com::Raise(5, "frmViewMulti", "failed"); });
    Answer([](frmXYZ& d) { d.OKButton()->click(); });
    // The host's error number still reaches the caller after the clean-up.
    EXPECT_EQ(Run("mnuOpScaleToSize"), 5);
    EXPECT_EQ(Now(), (std::vector<std::string>{"0", "1", "1", "1"}));
    EXPECT_EQ(e.CoordinateMode(), ZintraSG::ZGXCoordinateNormal);
}

}  // namespace
