#include "dialogs/testing/UiTestSupport.h"

#include "dialogs/Modal.h"
#include "dialogs/frmAnimationProperties.h"

#include <util/AppSettings.h>
#include <win/WindowPlace.h>

#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace {

[[maybe_unused]] auto* const kQt = ::testing::AddGlobalTestEnvironment(new uitest::QtEnvironment);

using dialogs::frmAnimationProperties;

class FakeMainWindow : public dialogs::AnimationPropertiesHost {
public:
    int32_t AnimationKeyFrames() const override { return keys; }
    int32_t AnimationKeyFramesPerSecond() const override { return fps; }
    void SetAnimationKeys(int32_t k, int32_t f) override {
        keys = k;
        fps = f;
    }
    void ClearUndoStacks() override { ++undoCleared; }
    void SetFrameSlider(int32_t max, int32_t tick, int32_t selStart, int32_t selLength) override {
        slider = {max, tick, selStart, selLength};
    }
    void SaveSceneProperties() override { ++saved; }
    void SetSceneChanged(bool c) override { changed = c; }
    int32_t MaterialPanelLeft() const override { return 1500; }
    int32_t MaterialPanelHeight() const override { return 3000; }
    int32_t TabPanelTop() const override { return 900; }

    int32_t keys = 200, fps = 25;
    int undoCleared = 0, saved = 0;
    bool changed = false;
    std::array<int32_t, 4> slider{-1, -1, -1, -1};
};

class AnimationProperties : public uitest::SettingsTest {
protected:
    void TearDown() override {
        dialogs::SetModalRunner({});
        SettingsTest::TearDown();
    }
    void Run(std::function<void(frmAnimationProperties&)> act) {
        dialogs::SetModalRunner([act](QDialog& dialog) {
            dialog.show();
            act(dynamic_cast<frmAnimationProperties&>(dialog));
            return dialog.result();
        });
        dialogs::ShowAnimationProperties(host, nullptr);
    }
    FakeMainWindow host;
};

TEST_F(AnimationProperties, LeavingABoxBringsItIntoRange) {
    frmAnimationProperties dialog(host);
    EXPECT_EQ(dialog.txtKeyFrames->text(), "200");
    EXPECT_EQ(dialog.txtKeyFPS->text(), "25");
    const std::pair<const char*, const char*> keyCases[] = {{"0", "1"},
                                                            {"5000", "1000"},
                                                            {"", "100"},
                                                            {"300", "300"},
                                                            {"99999999999999999999", "1000"}};
    for (auto [typed, shown] : keyCases) {
        dialog.txtKeyFrames->setText(typed);
        dialog.txtKeyFrames_Validate();
        EXPECT_EQ(dialog.txtKeyFrames->text(), shown) << typed;
    }
    const std::pair<const char*, const char*> fpsCases[] = {
        {"0", "1"}, {"45", "30"}, {"", "10"}, {"15", "15"}};
    for (auto [typed, shown] : fpsCases) {
        dialog.txtKeyFPS->setText(typed);
        dialog.txtKeyFPS_Validate();
        EXPECT_EQ(dialog.txtKeyFPS->text(), shown) << typed;
    }
    // Pasted text that is no number maps to the box's default.
    EXPECT_EQ(frmAnimationProperties::KeyFramesFromText("12abc"), 100);
    EXPECT_EQ(frmAnimationProperties::KeyFPSFromText("x"), 10);
}

TEST_F(AnimationProperties, TheBoxesTakeDigitsOnly) {
    frmAnimationProperties dialog(host);
    dialog.txtKeyFrames->clear();
    QTest::keyClicks(dialog.txtKeyFrames, "1a2-3.");
    EXPECT_EQ(dialog.txtKeyFrames->text(), "123");
}

TEST_F(AnimationProperties, UpDownButtonsStepWithinTheirLimits) {
    frmAnimationProperties dialog(host);
    dialog.txtKeyFrames->setText("995");
    dialog.updKeyFrames->Up();
    EXPECT_EQ(dialog.txtKeyFrames->text(), "1000");
    dialog.txtKeyFrames->setText("20");
    dialog.updKeyFrames->Down();
    dialog.updKeyFrames->Down();
    EXPECT_EQ(dialog.txtKeyFrames->text(), "10");
    dialog.txtKeyFPS->setText("30");
    dialog.updKeyFPS->Up();
    EXPECT_EQ(dialog.txtKeyFPS->text(), "30");
    dialog.updKeyFPS->Down();
    EXPECT_EQ(dialog.txtKeyFPS->text(), "29");
}

TEST_F(AnimationProperties, OkAppliesToTheSceneAndTheSlider) {
    Run([](frmAnimationProperties& d) {
        d.txtKeyFrames->setText("300");
        d.txtKeyFPS->setText("15");
        d.cmdOK->click();
    });
    EXPECT_EQ(host.keys, 300);
    EXPECT_EQ(host.fps, 15);
    EXPECT_EQ(host.slider, (std::array<int32_t, 4>{300, 15, 0, 300}));
    EXPECT_EQ(host.undoCleared, 1);
    EXPECT_EQ(host.saved, 1);
    EXPECT_TRUE(host.changed);
}

TEST_F(AnimationProperties, OkWithUntouchedValuesStillClearsUndoAndMarksTheScene) {
    Run([](frmAnimationProperties& d) { d.cmdOK->click(); });
    EXPECT_EQ(host.keys, 200);
    EXPECT_EQ(host.fps, 25);
    EXPECT_EQ(host.undoCleared, 1);
    EXPECT_TRUE(host.changed);
}

TEST_F(AnimationProperties, OkTakesOutOfRangeTextThroughTheRules) {
    Run([](frmAnimationProperties& d) {
        d.txtKeyFrames->setText("5000");
        d.txtKeyFPS->setText("");
        d.cmdOK->click();
    });
    EXPECT_EQ(host.keys, 1000);
    EXPECT_EQ(host.fps, 10);
}

TEST_F(AnimationProperties, DefaultThenOkApplies100At10) {
    Run([](frmAnimationProperties& d) {
        d.cmdDefault->click();
        d.cmdOK->click();
    });
    EXPECT_EQ(host.keys, 100);
    EXPECT_EQ(host.fps, 10);
}

// Closing with the close box (or Escape) cancels: no change, undo kept.
TEST_F(AnimationProperties, TheCloseBoxCancels) {
    for (auto close : {+[](frmAnimationProperties& d) { d.close(); },
                       +[](frmAnimationProperties& d) { d.reject(); }}) {
        Run([close](frmAnimationProperties& d) {
            d.cmdDefault->click();
            close(d);
        });
    }
    EXPECT_EQ(host.keys, 200);
    EXPECT_EQ(host.fps, 25);
    EXPECT_EQ(host.undoCleared, 0);
    EXPECT_EQ(host.saved, 0);
    EXPECT_FALSE(host.changed);
}

TEST_F(AnimationProperties, ReopensWhereItWasLeft) {
    {
        frmAnimationProperties first(host);
        // Material panel left + its height, tab panel top, in twips.
        EXPECT_EQ(win::WindowPlace(first),
                  QPoint(dialogs::TwipsToPixels(4500), dialogs::TwipsToPixels(900)));
    }
    Run([](frmAnimationProperties& d) {
        win::PlaceWindow(d, QPoint(120, 80));
        d.close();
    });
    EXPECT_EQ(
        win::GetSetting(util::kSettingsApp, util::kSectionApplication, "AnimationPropertiesLeft"),
        "1800");
    frmAnimationProperties again(host);
    EXPECT_EQ(win::WindowPlace(again), QPoint(120, 80));
    win::SaveSetting(util::kSettingsApp, util::kSectionApplication, "AnimationPropertiesTop",
                     "not a number");
    frmAnimationProperties fallback(host);
    EXPECT_EQ(win::WindowPlace(fallback), QPoint(120, dialogs::TwipsToPixels(900)));
}

}  // namespace
