#include "animation/frmRecordOptions.h"

#include <com/testing/TempDir.h>
#include <program/SettingValues.h>
#include <win/Prompt.h>
#include <win/Settings.h>
#include <win/testing/ScriptedPrompt.h>

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QTest>

#include <memory>

namespace {

class RecordOptionsTest : public ::testing::Test {
protected:
    void SetUp() override {
        static int argc = 1;
        static char arg0[] = "test";
        static char* argv[] = {arg0, nullptr};
        if (!QApplication::instance()) new QApplication(argc, argv);
        win::SetSettingsRoot(dir.path().string());
    }
    void TearDown() override { win::SetSettingsRoot(""); }
    com::testing::TempDir dir;
    animation::RecordOptions options;
};

TEST_F(RecordOptionsTest, AFirstShowingOffersTheDefaults) {
    animation::frmRecordOptions d(false, options, {}, true);
    EXPECT_EQ(d.cboSize->currentText(), "320 x 240");
    EXPECT_TRUE(d.optSize0->isChecked());
    EXPECT_EQ(d.txtRecordWidth->text(), "320");
    EXPECT_FALSE(d.txtRecordWidth->isEnabled());
    EXPECT_EQ(d.txtFPS->text(), "15");
    EXPECT_EQ(d.cboAntiAliasing->currentText(), "None");
}

TEST_F(RecordOptionsTest, OkCorrectsTheBoxesAndACustomSizeShowsAgain) {
    {
        animation::frmRecordOptions d(false, options, {}, true);
        d.optSize1->click();
        d.txtRecordWidth->setText("2000");  // Enter without leaving the box
        d.txtRecordHeight->setText("500");
        d.txtFPS->setText("75");
        d.cmdOK_Click();
    }
    EXPECT_EQ(options.width, 1600);
    EXPECT_EQ(options.height, 500);
    EXPECT_EQ(options.fps, 60);
    EXPECT_FALSE(options.cancel);
    animation::frmRecordOptions again(false, options, {}, true);
    EXPECT_TRUE(again.optSize1->isChecked());
    EXPECT_EQ(again.txtRecordWidth->text(), "1600");
    EXPECT_EQ(again.txtRecordHeight->text(), "500");
}

TEST_F(RecordOptionsTest, ACapRefusesOkAndCancelStoresNothing) {
    auto prompts = std::make_shared<win::testing::ScriptedPromptService>();
    prompts->AnswerMsgBox(win::vbOK);
    win::ScopedPromptService scoped(prompts);
    animation::frmRecordOptions d(false, options, {}, true);
    d.cboAntiAliasing->setCurrentIndex(2);
    d.cboSize->setCurrentIndex(2);  // 640 x 480
    options.width = 7;
    d.cmdOK_Click();
    ASSERT_EQ(prompts->Shown().size(), 1u);
    EXPECT_EQ(prompts->Shown()[0].text, "When using 16x Anti-Aliasing the maximum Width is 512");
    EXPECT_EQ(options.width, 7);
    d.cmdCancel_Click();
    EXPECT_TRUE(options.cancel);
    EXPECT_EQ(program::GetAppSetting("AnimationAntiAlias", "none"), "none");
}

// Escape in a number box cancels as Cancel does: the caller is told, and
// nothing typed is kept.
TEST_F(RecordOptionsTest, EscapeInANumberBoxCancels) {
    animation::frmRecordOptions d(false, options, {}, true);
    d.show();
    d.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&d));
    d.txtFPS->setFocus();
    QTest::keyClick(d.txtFPS, Qt::Key_2);
    QTest::keyClick(d.txtFPS, Qt::Key_Escape);
    EXPECT_FALSE(d.isVisible());
    EXPECT_EQ(d.result(), QDialog::Rejected);
    EXPECT_TRUE(options.cancel);
    EXPECT_EQ(program::GetAppSetting("AnimationFPS", "none"), "none");
}

TEST_F(RecordOptionsTest, AStoredRaytraceIsClearedWithoutARaytracer) {
    program::SaveAppSetting("SnapshotRaytrace", "1");
    animation::frmRecordOptions d(true, options, {}, false);
    EXPECT_FALSE(d.chkRaytrace->isChecked());
    EXPECT_FALSE(d.chkRaytrace->isEnabled());
    EXPECT_EQ(d.txtFPS, nullptr);
    d.cmdOK_Click();
    EXPECT_EQ(options.fps, 1);
    EXPECT_FALSE(options.raytrace);
}

}  // namespace
