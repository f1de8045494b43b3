#include "UiTestSupport.h"

#include "zui/Modal.h"
#include "zui/frmProgress.h"
#include "zui/frmWarn.h"

#include <zutil/AppSettings.h>
#include <zutil/modProgress.h>
#include <zutil/modWarn.h>

#include <QCheckBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

namespace {

[[maybe_unused]] auto* const kQt = ::testing::AddGlobalTestEnvironment(new uitest::QtEnvironment);

// Every way the window goes away tells the job to stop.
TEST(ProgressWindow, EveryCloseClearsTheActiveFlag) {
    const std::function<void(zui::frmProgress&)> closers[] = {
        [](zui::frmProgress& f) { f.cmdCancel->click(); },
        [](zui::frmProgress& f) { f.close(); },   // close box
        [](zui::frmProgress& f) { f.reject(); },  // Escape
    };
    for (const auto& close : closers) {
        zui::frmProgress window;
        EXPECT_EQ(window.windowTitle(), "Progress");
        modProgress::blnProgressActive = true;
        window.show();
        window.prgProgress->setValue(window.prgProgress->maximum());
        close(window);
        EXPECT_FALSE(modProgress::blnProgressActive);
    }
    modProgress::blnProgressActive = true;
    delete new zui::frmProgress;  // the job unloads it
    EXPECT_FALSE(modProgress::blnProgressActive);
}

class TipBox : public uitest::SettingsTest {
protected:
    void SetUp() override {
        SettingsTest::SetUp();
        zui::InstallTipBox();
    }
    void TearDown() override {
        zui::SetModalRunner({});
        modWarn::SetTipBox({});
        SettingsTest::TearDown();
    }
    // Runs the box: reads what it shows, then lets `act` close it.
    void Answer(std::function<void(zui::frmWarn&)> act) {
        zui::SetModalRunner([this, act](QDialog& dialog) {
            auto& box = dynamic_cast<zui::frmWarn&>(dialog);
            box.show();
            ++shows;
            text = box.lblWarning->text().toStdString();
            EXPECT_TRUE(box.chkContinueToReceiveWarning->isChecked());
            EXPECT_EQ(box.windowTitle(), "Tip");
            act(box);
            return dialog.result();
        });
    }
    static std::string Stored(const char* key) {
        return win::GetSetting(zutil::kSettingsApp, zutil::kSectionTips, key, "absent");
    }
    int shows = 0;
    std::string text;
};

TEST_F(TipBox, OkWithTheBoxClearedSwitchesTheTipOff) {
    Answer([](zui::frmWarn& box) {
        box.chkContinueToReceiveWarning->setChecked(false);
        box.cmdOK->click();
    });
    modWarn::ShowTip("Shift-drag the slider to choose a range.", "Timeline");
    EXPECT_EQ(text, "Shift-drag the slider to choose a range.");
    EXPECT_EQ(Stored("Timeline"), "0");
    modWarn::ShowTip("Shift-drag the slider to choose a range.", "Timeline");
    EXPECT_EQ(shows, 1);
}

TEST_F(TipBox, TheCloseBoxStoresTheStateLikeOk) {
    Answer([](zui::frmWarn& box) { box.close(); });
    modWarn::ShowTip("Tip text", "Record");
    EXPECT_EQ(Stored("Record"), "1");
    Answer([](zui::frmWarn& box) {
        box.chkContinueToReceiveWarning->setChecked(false);
        box.close();
    });
    modWarn::ShowTip("Tip text", "Record");
    EXPECT_EQ(Stored("Record"), "0");
    EXPECT_EQ(shows, 2);
}

TEST_F(TipBox, ASwitchedOffTipIsNotShown) {
    win::SaveSetting(zutil::kSettingsApp, zutil::kSectionTips, "DXF", "0");
    Answer([](zui::frmWarn& box) { box.cmdOK->click(); });
    modWarn::ShowTip("Polygonal models only.", "DXF");
    EXPECT_EQ(shows, 0);
}

}  // namespace
