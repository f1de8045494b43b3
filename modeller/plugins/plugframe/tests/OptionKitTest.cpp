// The options-dialog kit: what a number box lets through and turns a text
// into, the settings round trip and window placement.
#include <dialogs/testing/UiTestSupport.h>
#include <plugframe/OptionKit.h>

#include <util/VbNumber.h>
#include <win/Settings.h>

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QScreen>
#include <QTest>
#include <QToolButton>

namespace {

using plugframe::NumberBox;

// These tests set text, clicks or stored settings and compare the exact text or number that comes
// out. The boxes use the default rule, which the expected values show as 0.5 for unusable text and
// limits of -100 and 100. The environment is registered during static initialisation, so that Qt
// is set up before the first test builds a widget; googletest owns the object.
const auto* const kQt = ::testing::AddGlobalTestEnvironment(new uitest::QtEnvironment);

class OptionKitTest : public uitest::SettingsTest {
protected:
    // The C locale is pinned so that expected texts with a decimal point hold on every machine.
    // TearDown puts the system locale back, which keeps the German tests from affecting later
    // ones.
    void SetUp() override {
        uitest::SettingsTest::SetUp();
        vb::SetUserLocale(QLocale::c());
    }
    void TearDown() override {
        vb::SetUserLocale(QLocale::system());
        uitest::SettingsTest::TearDown();
    }
};

TEST_F(OptionKitTest, KeyFilterLetsOnlyNumberCharactersThrough) {
    NumberBox box(NumberBox::Rule{});
    // The filter judges single characters, not whole numbers: a, the space, +, b and x are
    // dropped, and what remains is "1.2,-3", which is no valid number.
    QTest::keyClicks(&box, "a1 +b.2,-3x");
    EXPECT_EQ(box.text(), "1.2,-3");
    QTest::keyClick(&box, Qt::Key_Backspace);
    EXPECT_EQ(box.text(), "1.2,-");
    QTest::keyClick(&box, Qt::Key_V, Qt::ControlModifier);  // a control character
    EXPECT_EQ(box.text(), "1.2,-");
}

TEST_F(OptionKitTest, LeaveRuleAndSpinStep) {
    struct Case {
        const char* text;
        const char* left;  // after leaving the box
        const char* up;    // after one click up
        const char* down;  // after one click down
    };
    // Leaving a box replaces unusable text with 0.5 and clamps to the limits, but keeps the
    // spelling of a value in range, so "2.50" stays. A spin rewrites the text with one decimal and
    // leaves unusable text alone. It checks the limit only in the direction it moves: 250 goes up
    // to 100.0 but down to 249.9.
    const Case cases[] = {
        {"", "0.5", "", ""},
        {"250", "100.0", "100.0", "249.9"},
        {"-250", "-100.0", "-249.9", "-100.0"},
        {"1-2", "0.5", "1-2", "1-2"},
        {"-", "0.5", "-", "-"},
        {"2.50", "2.50", "2.6", "2.4"},
        {"100", "100", "100.0", "99.9"},
        {"0.25", "0.25", "0.3", "0.1"},
        {"0.0", "0.0", "0.1", "-0.1"},
        {"-100.0", "-100.0", "-99.9", "-100.0"},
        {"1e30", "100.0", "1e30", "1e30"},
    };
    for (const auto& c : cases) {
        NumberBox box(NumberBox::Rule{});
        box.setText(c.text);
        box.ApplyLeaveRule();
        EXPECT_EQ(box.text(), c.left) << c.text;
        // The text is set again before each action because the previous one may have changed it.
        box.setText(c.text);
        box.Spin(0.1f);
        EXPECT_EQ(box.text(), c.up) << c.text;
        box.setText(c.text);
        box.Spin(-0.1f);
        EXPECT_EQ(box.text(), c.down) << c.text;
    }
}

// Both reading and writing must use the decimal comma: "0,25" plus 0.1 is shown as "0,3".
TEST_F(OptionKitTest, BoxesFollowTheUserLocale) {
    vb::SetUserLocale(QLocale(QLocale::German, QLocale::Germany));
    NumberBox box(NumberBox::Rule{});
    box.SetValue(0.5f);
    EXPECT_EQ(box.text(), "0,5");
    box.setText("0,25");
    box.Spin(0.1f);
    EXPECT_EQ(box.text(), "0,3");
    box.setText("");
    box.ApplyLeaveRule();
    EXPECT_EQ(box.Value(), 0.5f);
}

TEST_F(OptionKitTest, ArrowsDriveTheirBox) {
    NumberBox box(NumberBox::Rule{});
    plugframe::UpDownArrows arrows;
    arrows.Drive(&box, 0.1f);
    box.setText("1.0");
    // One step up and two down take 1.0 through 1.1 and 1.0 to 0.9, so the down arrow applies the
    // negated step given to Drive.
    arrows.UpButton()->click();
    EXPECT_EQ(box.text(), "1.1");
    arrows.DownButton()->click();
    arrows.DownButton()->click();
    EXPECT_EQ(box.text(), "0.9");
}

TEST_F(OptionKitTest, TakeNumbersIsAllOrNothing) {
    NumberBox a(NumberBox::Rule{}), b(NumberBox::Rule{});
    float x = 7, y = 8;
    a.setText("1.5");
    b.setText("abc");
    // The first box holds a valid 1.5, yet x must stay 7 because the second box fails. Targets may
    // be written only after every box has been read.
    EXPECT_FALSE(plugframe::TakeNumbers({{&a, &x}, {&b, &y}}));
    EXPECT_EQ(x, 7);
    EXPECT_EQ(y, 8);
    b.setText("250");  // limits apply on leaving a box, not here
    EXPECT_TRUE(plugframe::TakeNumbers({{&a, &x}, {&b, &y}}));
    EXPECT_EQ(x, 1.5f);
    EXPECT_EQ(y, 250.0f);
}

TEST_F(OptionKitTest, SettingsAreWrittenWithPointAndReadWithEither) {
    vb::SetUserLocale(QLocale(QLocale::German, QLocale::Germany));
    plugframe::SaveSingle("S", "A", 0.25f);
    // The stored text has a point even under the German locale, so a setting stays readable after
    // the user's locale changes.
    EXPECT_EQ(win::GetSetting("Zintra", "S", "A"), "0.25");
    EXPECT_EQ(plugframe::LoadSingle("S", "A", 9), 0.25f);
    struct Case {
        const char* stored;
        float single;
        int32_t whole;
    };
    // Whole numbers round halves to the even neighbour: 2.5 gives 2 and 3.5 gives 4. 1e40 is too
    // large for a float, so both loads return the fallback 9; 1e12 fits a float but not 32 bits,
    // so only LoadLong falls back.
    const Case cases[] = {
        {"2,5", 2.5f, 2}, {"2.5", 2.5f, 2}, {"3.5", 3.5f, 4}, {"abc", 9, 9},
        {"", 9, 9},       {"-", 9, 9},      {"1e40", 9, 9},   {"1e12", 1e12f, 9},
    };
    for (const auto& c : cases) {
        win::SaveSetting("Zintra", "S", "B", c.stored);
        EXPECT_EQ(plugframe::LoadSingle("S", "B", 9), c.single) << c.stored;
        EXPECT_EQ(plugframe::LoadLong("S", "B", 9), c.whole) << c.stored;
    }
    EXPECT_EQ(plugframe::LoadSingle("S", "missing", 0.5f), 0.5f);
}

TEST_F(OptionKitTest, UserDefaultFallsBackToDefault) {
    ZintraSG::ZGXParameter p;
    p.Title = "Extrusion";
    p.Default = 0.5f;
    plugframe::ReadUserDefault("Six", p);
    EXPECT_EQ(p.UserDefault, 0.5f);
    win::SaveSetting("Zintra", "Six", "Extrusion", "2.5");
    plugframe::ReadUserDefault("Six", p);
    EXPECT_EQ(p.UserDefault, 2.5f);
    EXPECT_EQ(p.Default, 0.5f);
    win::SaveSetting("Zintra", "Six", "Extrusion", "x");
    plugframe::ReadUserDefault("Six", p);
    // An unreadable setting must overwrite the 2.5 from the previous read with Default, not leave
    // the old value standing.
    EXPECT_EQ(p.UserDefault, 0.5f);
}

TEST_F(OptionKitTest, WindowsAreKeptOnAScreen) {
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    const QSize size(164, 125);
    const QPoint inside = area.topLeft() + QPoint(10, 10);
    EXPECT_EQ(plugframe::OntoVisibleScreen(QRect(inside, size)), inside);
    // The three positions lie off the screen to the upper left, to the right and below. The whole
    // window rectangle must end up inside the available area, not just its corner.
    for (QPoint far : {QPoint(-100000, -100000), QPoint(100000, 50), QPoint(50, 100000)}) {
        const QPoint moved = plugframe::OntoVisibleScreen(QRect(far, size));
        EXPECT_TRUE(area.contains(QRect(moved, size))) << far.x() << "," << far.y();
    }
    QWidget window;
    window.resize(size);
    EXPECT_FALSE(plugframe::RestoreWindowPosition(window, "W"));
    // Left is readable but Top is not, and a position counts as stored only when both are.
    win::SaveSetting("Zintra", "W", "Left", "-1500000");
    win::SaveSetting("Zintra", "W", "Top", "abc");
    EXPECT_FALSE(plugframe::RestoreWindowPosition(window, "W"));
    win::SaveSetting("Zintra", "W", "Top", "-1500000");
    // Two readable values count as a stored position even far off the screen; the window is then
    // brought back into view.
    EXPECT_TRUE(plugframe::RestoreWindowPosition(window, "W"));
    EXPECT_TRUE(area.contains(window.pos())) << window.pos().x() << "," << window.pos().y();
}

}  // namespace
