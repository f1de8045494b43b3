#include "ShellFixture.h"

#include "shell/frmValidate.h"
#include "shell/modValidateSystem.h"

#include <win/Clock.h>

#include <QLabel>

namespace shelltest {
namespace {

using modValidateSystem::Hooks;

class ValidateTest : public ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        ClearSection();
    }
    void TearDown() override {
        modValidateSystem::SetHooks({});
        win::SetClock(nullptr);
        ShellTest::TearDown();
    }

    // The status texts: the renderer, views 0 to 7, the continuous render.
    static std::vector<std::string> Statuses(const frmValidate& w) {
        std::vector<std::string> s{w.lblDirectXStatus->text().toStdString()};
        for (QLabel* l : w.lblViewportStatus) s.push_back(l->text().toStdString());
        s.push_back(w.lblRenderStatus->text().toStdString());
        return s;
    }
    // Records the window's statuses as it closes.
    Hooks Recording(Hooks h = {}) {
        h.windowClosing = [this](frmValidate& w) { closing = Statuses(w); };
        return h;
    }
    std::vector<int32_t> Styles() const {
        std::vector<int32_t> styles;
        for (const auto& p : prompts->Shown()) styles.push_back(p.style);
        return styles;
    }

    std::vector<std::string> closing;
};

const std::vector<std::string> kAllPassed(10, "Passed");

TEST_F(ValidateTest, AValidatedVersionSkipsEverything) {
    Put("601ValidSystem", "1");
    EXPECT_TRUE(modMain::ValidateSystem());
    EXPECT_TRUE(prompts->Shown().empty());
    EXPECT_EQ(Get("CompatibilityMode"), "<missing>");
}

TEST_F(ValidateTest, NoRendererEndsTheProgramStoringOnlyTheLoadMark) {
    Put("DirectXDownloadAddress", "https://dx.example/get");
    modValidateSystem::SetHooks(Recording({[] { return false; }, {}, {}}));
    prompts->AnswerMsgBox(win::vbOK).AnswerMsgBox(win::vbOK);
    EXPECT_FALSE(modMain::ValidateSystem());
    ASSERT_EQ(Messages().size(), 2u);
    EXPECT_EQ(Messages()[0],
              "Zintra must run some compatibility tests to ensure proper configuration.");
    EXPECT_EQ(Messages()[1],
              "Zintra requires DirectX 8 or higher which is available at "
              "\"https://dx.example/get\". DirectX 8 is not available for Windows NT 4.0.");
    EXPECT_EQ(Styles(), (std::vector<int32_t>{win::vbOKOnly, win::vbCritical}));
    EXPECT_EQ(Get("LoadComplete"), "1");
    EXPECT_EQ(Get("601ValidSystem"), "<missing>");
    EXPECT_EQ(Get("CompatibilityMode"), "<missing>");
    EXPECT_EQ(closing[0], "Testing");
}

TEST_F(ValidateTest, AFailedViewRetriesInCompatibilityMode) {
    // View 3 fails once; the compatibility pass starts again at view 0 with
    // forms of its own kind.
    bool failed = false;
    std::vector<std::string> atRetry;
    QString retryKind;
    Hooks h;
    h.probe = [] { return true; };
    h.viewTest = [&](frmValidate& w, int32_t view) {
        if (view == 3 && !failed) {
            failed = true;
            com::Raise(5, "test", "the adapter gave up");
        }
        if (failed && atRetry.empty()) {
            atRetry = Statuses(w);
            for (QWidget* top : QApplication::topLevelWidgets())
                if (top->objectName().startsWith("frmValidateEditport"))
                    retryKind = top->objectName();
        }
    };
    modValidateSystem::SetHooks(Recording(h));
    prompts->AnswerMsgBox(win::vbOK).AnswerMsgBox(win::vbOK).AnswerMsgBox(win::vbOK);
    EXPECT_TRUE(modMain::ValidateSystem());

    EXPECT_EQ(atRetry,
              (std::vector<std::string>{"Passed", "Testing", "Passed", "Passed", "Failed", "Failed",
                                        "Failed", "Failed", "Failed", "Failed"}));
    EXPECT_EQ(retryKind, "frmValidateEditportCompatibility");
    EXPECT_EQ(closing, kAllPassed);
    ASSERT_EQ(Messages().size(), 3u);
    EXPECT_EQ(Messages()[1],
              "Some Compatibility tests failed. Retrying tests using compatibility mode.");
    EXPECT_EQ(Messages()[2].rfind("Zintra will run in compatibility mode.", 0), 0u);
    EXPECT_NE(Messages()[2].find("disabled:\r\rBackground Image\rSnapshot\rRecord\rUnWrap"),
              std::string::npos);
    EXPECT_EQ(Styles(),
              (std::vector<int32_t>{win::vbOKOnly, win::vbExclamation, win::vbInformation}));
    EXPECT_EQ(Get("CompatibilityMode"), "2");
    EXPECT_EQ(Get("LoadComplete"), "1");
    EXPECT_EQ(Get("601ValidSystem"), "1");
}

TEST_F(ValidateTest, BothPassesFailedAsksForTheSoftwareDevice) {
    struct Case {
        int32_t answer;
        bool result;
        const char* device;
        const char* validated;
    };
    const Case cases[] = {{win::vbYes, true, "IID_IDirect3DRGBDevice", "1"},
                          {win::vbNo, false, "<missing>", "<missing>"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        ClearSection();
        Put("CompatibilityMode", "1");
        prompts = std::make_shared<win::ScriptedPromptService>();
        win::SetPromptService(prompts);
        Hooks h;
        h.probe = [] { return true; };
        // Fails as the continuous render reaches view 6, in both passes.
        int renders = 0;
        h.viewTest = [&](frmValidate&, int32_t view) {
            if (view == 6 && ++renders % 2 == 0) com::Raise(5, "test", "lost device");
        };
        modValidateSystem::SetHooks(Recording(h));
        prompts->AnswerMsgBox(win::vbOK).AnswerMsgBox(win::vbOK).AnswerMsgBox(c.answer);
        EXPECT_EQ(modMain::ValidateSystem(), c.result);
        EXPECT_EQ(Styles(),
                  (std::vector<int32_t>{win::vbOKOnly, win::vbExclamation, win::vbYesNo}));
        EXPECT_EQ(closing,
                  (std::vector<std::string>{"Passed", "Passed", "Passed", "Passed", "Passed",
                                            "Passed", "Passed", "Failed", "Failed", "Failed"}));
        EXPECT_EQ(Get("Direct3DDeviceGUID"), c.device);
        EXPECT_EQ(Get("601ValidSystem"), c.validated);
        EXPECT_EQ(Get("CompatibilityMode"), "1");
        EXPECT_EQ(Get("LoadComplete"), "<missing>");
    }
}

TEST_F(ValidateTest, ASlowPassSkipsTheRestAndSaysSo) {
    auto clock = std::make_shared<win::FakeClock>(4294900000u);  // wraps during the run
    win::SetClock(clock);
    Hooks h;
    h.probe = [] { return true; };
    h.viewTest = [&](frmValidate&, int32_t view) {
        if (view == 4) clock->Advance(100001);
    };
    modValidateSystem::SetHooks(Recording(h));
    prompts->AnswerMsgBox(win::vbOK).AnswerMsgBox(win::vbOK).AnswerMsgBox(win::vbOK);
    EXPECT_TRUE(modMain::ValidateSystem());
    EXPECT_EQ(closing, (std::vector<std::string>{"Passed", "Passed", "Passed", "Passed", "Passed",
                                                 "Passed", "", "", "", ""}));
    ASSERT_EQ(Messages().size(), 3u);
    EXPECT_EQ(Messages()[1], "All compatibility tests completed successfully.");
    EXPECT_EQ(Messages()[2].rfind("Zintra is not being accelerated", 0), 0u);
    EXPECT_EQ(Get("CompatibilityMode"), "0");
}

TEST_F(ValidateTest, ARealRunPassesOffscreen) {
    modValidateSystem::SetHooks(Recording());
    prompts->AnswerMsgBox(win::vbOK).AnswerMsgBox(win::vbOK);
    EXPECT_TRUE(modMain::ValidateSystem());
    EXPECT_EQ(closing, kAllPassed);
    EXPECT_EQ(Messages().back(), "All compatibility tests completed successfully.");
    EXPECT_EQ(Get("CompatibilityMode"), "0");
    EXPECT_EQ(Get("601ValidSystem"), "1");
    // Nothing of the run stays open.
    for (QWidget* top : QApplication::topLevelWidgets())
        EXPECT_FALSE(top->isVisible() && top->objectName().startsWith("frmValidate"))
            << top->objectName().toStdString();
}

TEST_F(ValidateTest, TheFirstStartOfAVersionValidatesBeforeTheWindow) {
    modMain::SetStartupHooks({{}, [this] { ++tips; }, {}, {}});
    modValidateSystem::SetHooks(Recording());
    prompts->AnswerMsgBox(win::vbOK).AnswerMsgBox(win::vbOK);
    ASSERT_TRUE(Start());
    EXPECT_EQ(closing, kAllPassed);
    EXPECT_NE(modMain::MainWindow(), nullptr);
    EXPECT_EQ(Get("601ValidSystem"), "1");
    EXPECT_EQ(Get("LoadComplete"), "1");
    EXPECT_EQ(modMain::lngCompatibilityMode, 0);
}

TEST_F(ValidateTest, TheCompatibilityButtonAsksForANewValidation) {
    Put("601ValidSystem", "1");
    Put("CompatibilityMode", "2");
    ASSERT_TRUE(Start());
    frmMain* w = modMain::MainWindow();
    QAction* button = w->Button("tbCompatibility", "Compatibility");
    ASSERT_TRUE(button->isVisible());
    for (int click = 0; click < 2; ++click) {
        prompts->AnswerMsgBox(win::vbOK);
        button->trigger();
        EXPECT_EQ(Get("601ValidSystem"), "0");
        EXPECT_TRUE(button->isChecked());
    }
    EXPECT_EQ(Messages(), std::vector<std::string>(
                              2,
                              "Zintra compatibility will be re-detected the next time Zintra "
                              "starts."));
    EXPECT_EQ(modMain::lngCompatibilityMode, 2);
}

}  // namespace
}  // namespace shelltest
