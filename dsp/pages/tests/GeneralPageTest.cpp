#include "PageHost.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QLocale>
#include <QRadioButton>
#include <QSlider>
#include <QTest>

using namespace pagetest;

namespace {

class GeneralPage : public PageHost {
protected:
    void SetUp() override { Open(dsp::CLSID_DSPDMOProp); }
    QSlider* pitch() { return Find<QSlider>("pitchSlider"); }
    QLineEdit* pitchEdit() { return Find<QLineEdit>("pitchEdit"); }
};

TEST_F(GeneralPage, ShowsTheObjectsSettings) {
    page->Deactivate();
    Set32(0, 3);
    Set32(2, 7);
    Set32(103, 1);
    SetFloat(1100, 0.25f);
    Set32(105, 1);
    Set32(107, 1);
    Set32(102, 1);
    Set32(3, 2);
    Activate();

    EXPECT_EQ(Find<QComboBox>("effectType")->currentText(), "Bass");
    EXPECT_EQ(Find<QComboBox>("effectType")->count(), 11);
    EXPECT_EQ(Find<QComboBox>("effectType")->itemText(7), "Voice removal");
    QComboBox* device = Find<QComboBox>("device");
    EXPECT_FALSE(device->isEnabled());
    EXPECT_EQ(device->itemText(1), "EarPhone");
    EXPECT_EQ(Find<QSlider>("qualitySlider")->value(), 7);
    EXPECT_TRUE(Find<QLineEdit>("qualityEdit")->isHidden());
    EXPECT_TRUE(Find<QCheckBox>("pitchEnable")->isChecked());
    EXPECT_EQ(pitch()->value(), 25);
    EXPECT_EQ(pitchEdit()->text(), "25");
    for (const char* on : {"echo", "reverberation", "surround"}) {
        EXPECT_TRUE(Find<QCheckBox>(on)->isChecked()) << on;
        EXPECT_TRUE(Find<QCheckBox>(on)->isEnabled()) << on;
    }
    for (const char* off : {"chorus", "distortion"}) {
        EXPECT_FALSE(Find<QCheckBox>(off)->isChecked()) << off;
        EXPECT_FALSE(Find<QCheckBox>(off)->isEnabled()) << off;
    }
    EXPECT_TRUE(Find<QRadioButton>("precision2")->isChecked());
    // 24-bit output has no pitch shift.
    EXPECT_FALSE(Find<QGroupBox>("pitchGroup")->isEnabled());
    EXPECT_FALSE(pitch()->isEnabled());
    EXPECT_TRUE(recorder->sets.empty());  // reading sends nothing
}

TEST_F(GeneralPage, ApplySendsEveryControlInOrder) {
    Find<QCheckBox>("surround")->click();
    const std::vector<uint32_t> order = {0, 100, 1, 102, 105, 106, 108, 107, 103, 1100, 2, 3};
    EXPECT_EQ(recorder->setIds(), order);
    EXPECT_EQ(page->IsPageDirty(), S_FALSE);
    EXPECT_EQ(Get32(102), 1);
}

TEST_F(GeneralPage, SlidersApplyAtOnceExceptWhileDragged) {
    Find<QCheckBox>("pitchEnable")->click();
    EXPECT_EQ(Get32(103), 1);
    pitch()->setValue(50);
    EXPECT_FLOAT_EQ(GetFloat(1100), 0.5f);
    EXPECT_EQ(pitchEdit()->text(), "50");

    pitch()->setSliderDown(true);
    pitch()->setValue(-30);
    EXPECT_EQ(pitchEdit()->text(), "-30");
    EXPECT_FLOAT_EQ(GetFloat(1100), 0.5f);
    pitch()->setSliderDown(false);
    EXPECT_FLOAT_EQ(GetFloat(1100), -0.3f);

    QSlider* quality = Find<QSlider>("qualitySlider");
    EXPECT_EQ(quality->minimum(), 0);
    EXPECT_EQ(quality->maximum(), 10);
    EXPECT_EQ(quality->tickInterval(), 1);
    EXPECT_EQ(pitch()->tickInterval(), 50);
    quality->setValue(4);
    EXPECT_EQ(Get32(2), 4);
    quality->setValue(10);
    EXPECT_EQ(Get32(2), 10);
}

TEST_F(GeneralPage, EditTakesANumberClampedToTheRange) {
    const QLocale was;
    QLocale::setDefault(QLocale::c());
    Find<QCheckBox>("pitchEnable")->click();
    struct Case {
        const char* typed;
        const char* shown;
        int position;
        const char* said = "";  // the box's words
    } cases[] = {
        {"40", "40", 40},
        {"150", "100", 100},
        {"-7.6", "-8", -8},
        {"-1000", "-100", -100},
        // Not a number: the edit keeps its value, and says why; an emptied edit goes back quietly.
        {"abc", "-100", -100,
         "\"abc\" is not a number (a decimal number, with \".\" or \",\"): the value stays -100."},
        {"12", "12", 12},
        {"", "12", 12},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Type(pitchEdit(), c.typed), c.said) << c.typed;
        EXPECT_EQ(pitchEdit()->text(), c.shown) << c.typed;
        EXPECT_EQ(pitch()->value(), c.position) << c.typed;
        EXPECT_FLOAT_EQ(GetFloat(1100), c.position * 0.01f) << c.typed;
    }
    // Leaving the edit untouched is no change.
    recorder->sets.clear();
    emit pitchEdit()->editingFinished();
    EXPECT_TRUE(recorder->sets.empty());
    QLocale::setDefault(was);
}

TEST_F(GeneralPage, EffectTypeDrivesTheEqualiserAndVoiceRemoval) {
    QComboBox* type = Find<QComboBox>("effectType");
    Choose(type, 7);
    EXPECT_EQ(Get32(0), 7);
    EXPECT_NE(Get32(101), 0);
    EXPECT_EQ(Get32(100), 1);
    Choose(type, 0);
    EXPECT_EQ(Get32(0), 0);
    EXPECT_EQ(Get32(100), 0);
    Choose(type, 10);
    EXPECT_EQ(Get32(0), 10);
    EXPECT_EQ(Get32(100), 1);
}

TEST_F(GeneralPage, SwitchesFollowTheirCheckboxes) {
    struct Case {
        const char* box;
        uint32_t id;
    } cases[] = {{"surround", 102}, {"echo", 105}, {"reverberation", 107}, {"pitchEnable", 103}};
    for (const auto& c : cases) {
        QCheckBox* b = Find<QCheckBox>(c.box);
        b->click();
        EXPECT_EQ(Get32(c.id), 1) << c.box;
        b->click();
        EXPECT_EQ(Get32(c.id), 0) << c.box;
    }
    // The pitch pair goes with its "Enable".
    EXPECT_FALSE(pitch()->isEnabled());
    Find<QCheckBox>("pitchEnable")->click();
    EXPECT_TRUE(pitch()->isEnabled());
    EXPECT_TRUE(pitchEdit()->isEnabled());
}

TEST_F(GeneralPage, PrecisionDecidesWhichEffectsCanBeOn) {
    Find<QCheckBox>("pitchEnable")->click();
    struct Case {
        int radio;
        bool pitch;
    } cases[] = {{3, false}, {1, true}, {2, false}, {0, true}};
    for (const auto& c : cases) {
        Find<QRadioButton>(QString("precision%1").arg(c.radio).toUtf8())->click();
        EXPECT_EQ(Get32(3), c.radio);
        EXPECT_EQ(Find<QGroupBox>("pitchGroup")->isEnabled(), c.pitch) << c.radio;
        EXPECT_EQ(pitch()->isEnabled(), c.pitch) << c.radio;
        EXPECT_EQ(Find<QCheckBox>("pitchEnable")->isEnabled(), c.pitch) << c.radio;
        for (const char* on : {"echo", "reverberation", "surround"})
            EXPECT_TRUE(Find<QCheckBox>(on)->isEnabled()) << c.radio << on;
        for (const char* off : {"chorus", "distortion"})
            EXPECT_FALSE(Find<QCheckBox>(off)->isEnabled()) << c.radio << off;
    }
}

TEST_F(GeneralPage, FailedPropertiesLeaveControlsAsTheyWere) {
    page->Deactivate();
    Set32(105, 1);
    recorder->refused = {105, 3, 6};
    Activate();
    // Not answered: unchecked; no capability answer: nothing is disabled.
    EXPECT_FALSE(Find<QCheckBox>("echo")->isChecked());
    EXPECT_TRUE(Find<QCheckBox>("chorus")->isEnabled());
    EXPECT_FALSE(Find<QRadioButton>("precision0")->isChecked());
    // Apply goes on past refusals and sends precision 0 when none is checked.
    Find<QCheckBox>("reverberation")->click();
    EXPECT_EQ(Get32(107), 1);
    EXPECT_EQ(recorder->sets.back(), (std::pair<uint32_t, int32_t>{3, 0}));
    EXPECT_EQ(page->IsPageDirty(), S_FALSE);
}

}  // namespace
