#include "dialogs/testing/UiTestSupport.h"

#include "dialogs/Modal.h"
#include "dialogs/frmProgress.h"
#include "dialogs/frmWarn.h"

#include <util/AppSettings.h>
#include <util/modGenerallyUseful.h>
#include <util/modProgress.h>
#include <util/modWarn.h>
#include <win/Prompt.h>
#include <win/testing/ScriptedPrompt.h>

#include <QCheckBox>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

namespace {

[[maybe_unused]] auto* const kQt = ::testing::AddGlobalTestEnvironment(new uitest::QtEnvironment);

// Every way the window goes away tells the job to stop.
TEST(ProgressWindow, EveryCloseClearsTheActiveFlag) {
    const std::function<void(dialogs::frmProgress&)> closers[] = {
        [](dialogs::frmProgress& f) { f.cmdCancel->click(); },
        [](dialogs::frmProgress& f) { f.close(); },   // close box
        [](dialogs::frmProgress& f) { f.reject(); },  // Escape
    };
    for (const auto& close : closers) {
        dialogs::frmProgress window;
        EXPECT_EQ(window.windowTitle(), "Progress");
        modProgress::blnProgressActive = true;
        window.show();
        window.prgProgress->setValue(window.prgProgress->maximum());
        close(window);
        EXPECT_FALSE(modProgress::blnProgressActive);
    }
    modProgress::blnProgressActive = true;
    delete new dialogs::frmProgress;  // the job unloads it
    EXPECT_FALSE(modProgress::blnProgressActive);
}

class TipBox : public uitest::SettingsTest {
protected:
    void SetUp() override {
        SettingsTest::SetUp();
        dialogs::InstallTipBox();
    }
    void TearDown() override {
        dialogs::SetModalRunner({});
        modWarn::SetTipBox({});
        SettingsTest::TearDown();
    }
    // Runs the box: reads what it shows, then lets `act` close it.
    void Answer(std::function<void(dialogs::frmWarn&)> act) {
        dialogs::SetModalRunner([this, act](QDialog& dialog) {
            auto& box = dynamic_cast<dialogs::frmWarn&>(dialog);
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
        return win::GetSetting(util::kSettingsApp, util::kSectionTips, key, "absent");
    }
    int shows = 0;
    std::string text;
};

TEST_F(TipBox, OkWithTheBoxClearedSwitchesTheTipOff) {
    Answer([](dialogs::frmWarn& box) {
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
    Answer([](dialogs::frmWarn& box) { box.close(); });
    modWarn::ShowTip("Tip text", "Record");
    EXPECT_EQ(Stored("Record"), "1");
    Answer([](dialogs::frmWarn& box) {
        box.chkContinueToReceiveWarning->setChecked(false);
        box.close();
    });
    modWarn::ShowTip("Tip text", "Record");
    EXPECT_EQ(Stored("Record"), "0");
    EXPECT_EQ(shows, 2);
}

TEST_F(TipBox, ASwitchedOffTipIsNotShown) {
    win::SaveSetting(util::kSettingsApp, util::kSectionTips, "DXF", "0");
    Answer([](dialogs::frmWarn& box) { box.cmdOK->click(); });
    modWarn::ShowTip("Polygonal models only.", "DXF");
    EXPECT_EQ(shows, 0);
}

// The desktop's opener is xdg-open: missing, or ending in failure, the user
// is told which page could not be shown; a success says nothing.
TEST(DesktopOpener, APageThatCannotBeShownIsNamed) {
    QTemporaryDir tools;
    ASSERT_TRUE(tools.isValid());
    const QByteArray path = qgetenv("PATH");
    auto opener = [&](const char* body) {
        if (!body) return;
        QFile script(tools.filePath("xdg-open"));
        ASSERT_TRUE(script.open(QIODevice::WriteOnly));
        script.write(QByteArray("#!/bin/sh\n") + body + "\n");
        script.close();
        script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    };
    struct Case {
        const char* name;
        const char* script;  // none: no xdg-open at all
        bool reported;
    };
    const Case cases[] = {
        {"missing", nullptr, true}, {"failing", "exit 3", true}, {"working", "exit 0", false}};
    dialogs::InstallDesktopOpener();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(tools.filePath("xdg-open"));
        opener(c.script);
        qputenv("PATH", tools.path().toLocal8Bit());
        auto prompts = std::make_shared<win::testing::ScriptedPromptService>();
        win::ScopedPromptService scoped(prompts);
        if (c.reported) prompts->AnswerMsgBox(win::vbOK);
        modGenerallyUseful::OpenWebPage("file:///nowhere/help/index.html");
        QDeadlineTimer deadline(10000);
        while (prompts->Shown().size() < (c.reported ? 1u : 0u) && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        if (!c.reported) QTest::qWait(300);
        qputenv("PATH", path);
        ASSERT_EQ(prompts->Shown().size(), c.reported ? 1u : 0u);
        if (c.reported)
            EXPECT_NE(prompts->Shown()[0].text.find("/nowhere/help/index.html"), std::string::npos)
                << prompts->Shown()[0].text;
    }
    modGenerallyUseful::SetUrlOpener({});
}

}  // namespace
