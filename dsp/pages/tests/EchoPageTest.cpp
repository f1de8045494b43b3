/*
 * Operates the echo page as a user would and checks both what it shows and which properties it
 * writes, in which order. The fixture opens the page before each test. The recorder lists the ids
 * written and can be told to refuse some. A test that needs another starting state deactivates the
 * page, changes the object and activates it again, because the controls are loaded on activation.
 */
#include "PageHost.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QLocale>
#include <QMessageBox>
#include <QSlider>
#include <QTest>
#include <QTimer>

#include <cmath>
#include <cstdlib>
#include <string>

using namespace pagetest;

namespace {

// The lookups use the object names given in build(); bind() adds "Slider" or "Edit" to a pair's
// name.
class EchoPage : public PageHost {
protected:
    void SetUp() override { Open(dsp::CLSID_DSPDMOProp_Echo); }
    QCheckBox* enable() { return Find<QCheckBox>("enable"); }
    QComboBox* preset() { return Find<QComboBox>("preset"); }
    QSlider* gain() { return Find<QSlider>("gainSlider"); }
    QSlider* depth() { return Find<QSlider>("depthSlider"); }
    QLineEdit* gainEdit() { return Find<QLineEdit>("gainEdit"); }
    QLineEdit* depthEdit() { return Find<QLineEdit>("depthEdit"); }
};

TEST_F(EchoPage, ShowsTheEchoStage) {
    EXPECT_FALSE(enable()->isChecked());
    EXPECT_FALSE(preset()->isEnabled());  // echo is off
    EXPECT_EQ(preset()->currentText(), "Default");
    EXPECT_EQ(preset()->itemText(0), "User Defined");
    EXPECT_EQ(preset()->itemText(3), "Heavy");
    // The stage has no recursive switch.
    EXPECT_FALSE(Find<QCheckBox>("recursive")->isEnabled());
    // Gain 0.5 in 0..1 is position 50, and depth 4000 in 0..10000 is position 40.
    EXPECT_EQ(gain()->value(), 50);
    EXPECT_EQ(gainEdit()->text(), "0.500000");
    EXPECT_EQ(depth()->value(), 40);
    EXPECT_EQ(depthEdit()->text(), "4000.000000");
    EXPECT_EQ(gain()->maximum(), 100);
    EXPECT_EQ(gain()->tickInterval(), 25);
    EXPECT_FALSE(gain()->isEnabled());
    EXPECT_FALSE(depthEdit()->isEnabled());
}

TEST_F(EchoPage, EnableKeepsThePreset) {
    page->Deactivate();
    Set32(1203, 3);
    Activate();
    enable()->click();
    // The click leaves the combo on preset 3, which the object accepts, so only the preset and the
    // switch are sent.
    EXPECT_EQ(recorder->setIds(), (std::vector<uint32_t>{1203, 105}));
    EXPECT_EQ(Get32(105), 1);
    EXPECT_EQ(Get32(1203), 3);
    EXPECT_EQ(preset()->currentText(), "Heavy");
    EXPECT_TRUE(preset()->isEnabled());
    EXPECT_TRUE(gain()->isEnabled());
    EXPECT_TRUE(depthEdit()->isEnabled());
    EXPECT_EQ(gain()->value(), 60);

    enable()->click();
    EXPECT_EQ(Get32(105), 0);
    EXPECT_FALSE(preset()->isEnabled());
    EXPECT_FALSE(gain()->isEnabled());
}

TEST_F(EchoPage, PresetSendsOnlyItselfAndAPairChangeMakesItUserDefined) {
    enable()->click();
    // Forgets what the click on "Enable" wrote, so the next check sees the preset choice alone.
    recorder->sets.clear();
    Choose(preset(), 2);  // "Light"
    EXPECT_EQ(recorder->setIds(), (std::vector<uint32_t>{1203, 105}));
    EXPECT_EQ(Get32(1203), 2);
    // The page reads back what the preset chose.
    EXPECT_EQ(gainEdit()->text(), "0.200000");
    EXPECT_EQ(gain()->value(), 20);
    EXPECT_EQ(depth()->value(), 30);

    recorder->sets.clear();
    // The thumb is not held down, so setValue() takes the same path as a user's step and is
    // applied at once.
    gain()->setValue(70);
    EXPECT_EQ(preset()->currentText(), "User Defined");
    EXPECT_EQ(recorder->setIds(), (std::vector<uint32_t>{1203, 1200, 1201, 1202, 105, 1203}));
    EXPECT_EQ(Get32(1203), 0);
    EXPECT_FLOAT_EQ(GetFloat(1201), 0.7f);
    // Nobody touched the depth; it is the 3000 read back from "Light", sent along because a
    // user-defined setting is written whole.
    EXPECT_EQ(Get32(1202), 3000);
    EXPECT_EQ(Get32(105), 1);
}

TEST_F(EchoPage, DepthEditIsClampedAndSentAsAnInteger) {
    enable()->click();
    // 12345 is clamped to 10000. 2550.9 loses its fraction when sent, and the 2550 read back lies
    // at 25.5, which rounds to 26. -4 is raised to 0.
    struct Case {
        const char* typed;
        int32_t sent;
        int position;
    } cases[] = {{"12345", 10000, 100}, {"2550.9", 2550, 26}, {"-4", 0, 0}};
    for (const auto& c : cases) {
        depthEdit()->setFocus();
        depthEdit()->selectAll();
        QTest::keyClicks(depthEdit(), c.typed);
        QTest::keyClick(depthEdit(), Qt::Key_Return);
        EXPECT_EQ(Get32(1202), c.sent) << c.typed;
        EXPECT_EQ(depth()->value(), c.position) << c.typed;
        EXPECT_EQ(preset()->currentIndex(), 0) << c.typed;
    }
}

// The gain typed with "." or "," is taken, thousands as the desktop's locale groups them, and
// shown in the user's sign; anything else leaves the value as it was, and a box says why.
TEST_F(EchoPage, GainEditReadsEitherSignAndTheUsersGroupingOrSaysWhy) {
    const QLocale was, german(QLocale::German, QLocale::Germany),
        english(QLocale::English, QLocale::UnitedStates), c = QLocale::c();
    enable()->click();
    // The sign's meaning depends on the locale, but a thousand and one both end at 1 here because
    // the gain goes no higher.
    const struct {
        const QLocale& locale;
        const char* typed;
        float sent;         // what 1201 holds afterwards
        const char* shown;  // the edit's text afterwards
        const char* said;   // the word beside the edit, or null
    } cases[] = {
        {german, "0,3", 0.3f, "0,300000", nullptr},
        {german, "0.25", 0.25f, "0,250000", nullptr},
        {c, "0.7", 0.7f, "0.700000", nullptr},
        {c, "0,3", 0.3f, "0.300000", nullptr},
        {english, "0,500", 0.5f, "0.500000", nullptr},
        // A thousand, clamped to the gain's 1; never one.
        {german, "1.000", 1.0f, "1,000000", nullptr},
        {german, "0,7", 0.7f, "0,700000", nullptr},
        {german, "1,000", 1.0f, "1,000000", nullptr},
        {english, "0.7", 0.7f, "0.700000", nullptr},
        {english, "1,000", 1.0f, "1.000000", nullptr},
        {german, "1.000,5,", 1.0f, "1,000000",
         "\"1.000,5,\" is not a number (a decimal number, with \".\" or \",\"; \".\" groups "
         "thousands, as in 1.000): the value stays 1,000000."},
        {c, "inf", 1.0f, "1.000000",
         "\"inf\" is not a number (a decimal number, with \".\" or \",\"): the value stays "
         "1.000000."},
    };
    // The cases share one page and build on each other: the two rejected texts expect 1.0 because
    // the case before them left that value.
    for (const auto& k : cases) {
        // Switched while the page is open, so it has to look up the number signs on each use
        // instead of keeping them from activation.
        QLocale::setDefault(k.locale);
        const std::string name = k.locale.name().toStdString();
        const std::string said = Type(gainEdit(), k.typed);
        EXPECT_FLOAT_EQ(GetFloat(1201), k.sent) << name << " " << k.typed;
        EXPECT_EQ(gainEdit()->text().toStdString(), k.shown) << name << " " << k.typed;
        EXPECT_EQ(gain()->value(), std::lround(k.sent * 100)) << name << " " << k.typed;
        EXPECT_EQ(said, k.said ? k.said : "") << name << " " << k.typed;
    }
    // The default locale belongs to the whole process and would otherwise carry over into later
    // tests.
    QLocale::setDefault(was);
}

TEST_F(EchoPage, UnansweredPropertiesDisableTheirControls) {
    page->Deactivate();
    // Echo is on, so a disabled gain can only come from its refused property; the depth beside it
    // stays usable.
    Set32(105, 1);
    recorder->refused = {1201};
    Activate();
    EXPECT_FALSE(gain()->isEnabled());
    EXPECT_FALSE(gainEdit()->isEnabled());
    EXPECT_TRUE(depth()->isEnabled());

    page->Deactivate();
    // Only the switch is refused now, yet the depth is disabled too, because refresh() gives up on
    // the page without it.
    recorder->refused = {105};
    Activate();
    for (const char* name : {"enable", "recursive"})
        EXPECT_FALSE(Find<QCheckBox>(name)->isEnabled()) << name;
    EXPECT_FALSE(preset()->isEnabled());
    EXPECT_FALSE(depth()->isEnabled());
}

TEST_F(EchoPage, RefusedPresetSendsTheWholeSetting) {
    enable()->click();
    recorder->refused = {1203};
    recorder->sets.clear();
    Choose(preset(), 3);
    // A refused write is still recorded, so 1203 appears first as the attempt and last as the
    // repeat after the single values.
    EXPECT_EQ(recorder->setIds(), (std::vector<uint32_t>{1203, 1200, 1201, 1202, 105, 1203}));
}

}  // namespace
