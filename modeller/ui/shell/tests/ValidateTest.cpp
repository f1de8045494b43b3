#include "ShellFixture.h"

#include "shell/frmValidate.h"
#include "shell/modValidateSystem.h"

#include <ZintraEditport/Editport.h>
#include <rm/Engine.h>
#include <shell/testing/frmMainAccess.h>
#include <win/Clock.h>
#include <win/testing/FakeClock.h>

#include <QLabel>

#include <win/testing/ScriptedPrompt.h>
#include <set>

namespace shelltest {
namespace {

using modValidateSystem::Hooks;
using modValidateSystem::RendererProbe;

// A display adapter's context, and the processor's rasterizer.
const RendererProbe kAdapter{true, true, "Example Adapter 3000/PCIe", "Example Graphics"};
const RendererProbe kProcessor{true, true, "llvmpipe (LLVM 15.0.6, 256 bits)", "Mesa"};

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
    modValidateSystem::SetHooks(Recording({[] { return RendererProbe{}; }, {}, {}}));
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
    h.probe = [] { return kAdapter; };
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
        prompts = std::make_shared<win::testing::ScriptedPromptService>();
        win::SetPromptService(prompts);
        Hooks h;
        h.probe = [] { return kAdapter; };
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
    auto clock = std::make_shared<win::testing::FakeClock>(4294900000u);  // wraps during the run
    win::SetClock(clock);
    Hooks h;
    h.probe = [] { return kAdapter; };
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

TEST_F(ValidateTest, TheProbesVerdictDecidesTheRunAndItsMessages) {
    const std::string download =
        " which is available at \"https://dx.example/get\". DirectX 8 "
        "is not available for Windows NT 4.0.";
    struct Case {
        const char* what;
        RendererProbe probe;
        int32_t verdict;
        bool result;
        std::vector<std::string> after;  // the messages after "must run some tests"
        std::vector<int32_t> styles;
    };
    const Case cases[] = {
        {"no display",
         {},
         500,
         false,
         {"Zintra requires DirectX 8 or higher" + download},
         {win::vbCritical}},
        {"a display without a context",
         {true, false, "", ""},
         -1,
         false,
         {"DirectX does not apear to be configured properly. Please reinstall DirectX. DirectX is "
          "available at \"https://dx.example/get\". DirectX 8 is not available for Windows NT "
          "4.0."},
         {win::vbCritical}},
        {"a display adapter",
         kAdapter,
         800,
         true,
         {"All compatibility tests completed successfully."},
         {win::vbInformation}},
        {"the processor's rasterizer",
         kProcessor,
         800,
         true,
         {"All compatibility tests completed successfully.",
          "Zintra is not being accelerated by your display adapter (video card). Installation of "
          "an updated display adapter driver may resolve this. If you have a display adapter "
          "based on a NVIDIA graphics chip you may be able to enable 3D Acceleration by changing "
          "your desktop color depth to True Color (32 bit color)."},
         {win::vbInformation, win::vbInformation}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ClearSection();
        Put("DirectXDownloadAddress", "https://dx.example/get");
        prompts = std::make_shared<win::testing::ScriptedPromptService>();
        win::SetPromptService(prompts);
        EXPECT_EQ(modValidateSystem::Verdict(c.probe), c.verdict);
        // The device each test view was given as it was tested.
        std::set<std::string> devices;
        Hooks h;
        h.probe = [&] { return c.probe; };
        h.viewTest = [&](frmValidate&, int32_t) {
            for (QWidget* top : QApplication::topLevelWidgets())
                if (auto* form = qobject_cast<frmValidateEditport*>(top))
                    devices.insert(form->plexeEditport().Direct3DDeviceGUID());
        };
        modValidateSystem::SetHooks(Recording(h));
        for (size_t k = 0; k <= c.after.size(); ++k) prompts->AnswerMsgBox(win::vbOK);
        EXPECT_EQ(modMain::ValidateSystem(), c.result);
        std::vector<std::string> after = Messages();
        ASSERT_FALSE(after.empty());
        after.erase(after.begin());
        EXPECT_EQ(after, c.after);
        std::vector<int32_t> styles = Styles();
        styles.erase(styles.begin());
        EXPECT_EQ(styles, c.styles);
        EXPECT_EQ(Get("LoadComplete"), "1");
        EXPECT_EQ(Get("601ValidSystem"), c.result ? "1" : "<missing>");
        EXPECT_EQ(Get("CompatibilityMode"), c.result ? "0" : "<missing>");
        if (c.result)
            EXPECT_EQ(devices, std::set<std::string>{"IID_IDirect3DTnLHalDevice"});
        else
            EXPECT_TRUE(devices.empty());
    }
}

TEST_F(ValidateTest, ARealRunPassesOffscreen) {
    // This machine's display through the GL device: the views render on
    // it, and a rasterizer on the processor is reported as not accelerated.
    const RendererProbe real = modValidateSystem::GlProbe();
    ASSERT_EQ(modValidateSystem::Verdict(real), 800) << "no OpenGL context on this machine";
    const bool software = rm::Engine::IsSoftwareRenderer(real.renderer);
    std::set<std::string> drawing;
    modValidateSystem::SetHooks(
        Recording({{},
                   [&](frmValidate&, int32_t) {
                       for (QWidget* top : QApplication::topLevelWidgets())
                           if (auto* form = qobject_cast<frmValidateEditport*>(top))
                               if (form->isVisible())
                                   drawing.insert(form->plexeEditport().Direct3DDeviceName());
                   },
                   {}}));
    prompts->AnswerMsgBox(win::vbOK).AnswerMsgBox(win::vbOK).AnswerMsgBox(win::vbOK);
    EXPECT_TRUE(modMain::ValidateSystem());
    EXPECT_EQ(closing, kAllPassed);
    EXPECT_EQ(drawing, std::set<std::string>{rm::Engine::kGlDevice});
    ASSERT_EQ(Messages().size(), software ? 3u : 2u) << real.renderer;
    EXPECT_EQ(Messages()[1], "All compatibility tests completed successfully.");
    if (software) EXPECT_EQ(Messages()[2].rfind("Zintra is not being accelerated", 0), 0u);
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
    // The real renderer here may run on the processor: one more message.
    if (rm::Engine::IsSoftwareRenderer(modValidateSystem::GlProbe().renderer))
        prompts->AnswerMsgBox(win::vbOK);
    ASSERT_TRUE(Start());
    EXPECT_EQ(closing, kAllPassed);
    EXPECT_NE(modMain::MainWindow(), nullptr);
    EXPECT_EQ(Get("601ValidSystem"), "1");
    EXPECT_EQ(Get("LoadComplete"), "1");
    EXPECT_EQ(Internals(modMain::MainWindow()).startup.compatibilityMode, 0);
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
    EXPECT_EQ(Internals(w).startup.compatibilityMode, 2);
}

}  // namespace
}  // namespace shelltest
