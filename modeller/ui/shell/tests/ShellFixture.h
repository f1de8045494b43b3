// The shell tests' fixture: a private settings store, data, cache and temp
// folders, a scripted prompt service, and a start-up whose validation, tip
// and window are driven by the test.
#pragma once

#include <program/ApplicationSettings.h>
#include <program/SettingValues.h>
#include "shell/frmMain.h"
#include "shell/modMain.h"

#include <com/Error.h>
#include <com/testing/TempDir.h>
#include <util/AppSettings.h>
#include <util/VbNumber.h>
#include <win/Files.h>
#include <win/Prompt.h>
#include <win/Settings.h>

#include <QApplication>

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace shelltest {

inline void EnsureApp() {
    static int argc = 1;
    static char name[] = "shell_tests";
    static char* argv[] = {name, nullptr};
    if (!QApplication::instance()) new QApplication(argc, argv);
}

class ShellTest : public ::testing::Test {
protected:
    void SetUp() override {
        EnsureApp();
        setenv("XDG_DATA_HOME", dir.file("data").c_str(), 1);
        setenv("XDG_CACHE_HOME", dir.file("cache").c_str(), 1);
        win::SetSettingsRoot(dir.file("config"));
        win::SetProgramFolder(ZINTRA_BIN_DIR);
        prompts = std::make_shared<win::ScriptedPromptService>();
        previous = win::SetPromptService(prompts);
        modMain::SetStartupHooks({[] { return true; }, [this] { ++tips; }, {}, {}});
        modMain::FirstRegistrationFlag = false;
        modMain::strCommandLineFile.clear();
        modMain::lngCompatibilityMode = 0;
        modMain::blnViewsReady = modMain::blnMainWindowReady = false;
        program::ApplicationSettings() = {};
    }
    void TearDown() override {
        CloseWindow();
        modMain::ReleaseInstanceLock();
        modMain::SetStartupHooks({});
        win::SetPromptService(previous);
        win::SetSettingsRoot({});
        win::SetProgramFolder({});
        win::SetTempFolder({});
        vb::SetUserLocale(QLocale::system());
    }

    // Starts the program as the desktop would, with the given command line.
    bool Start(const std::string& commandLine = {}) { return modMain::Main(commandLine); }
    void CloseWindow() {
        if (frmMain* w = modMain::MainWindow()) {
            w->close();
            delete w;
        }
    }

    static std::string Get(const std::string& key, const std::string& def = "<missing>") {
        return win::GetSetting(util::kSettingsApp, util::kSectionApplication, key, def);
    }
    static void Put(const std::string& key, const std::string& value) {
        win::SaveSetting(util::kSettingsApp, util::kSectionApplication, key, value);
    }
    static void ClearSection() {
        try {
            win::DeleteSetting(util::kSettingsApp, util::kSectionApplication);
        } catch (const com::Error&) {
        }
    }
    std::vector<std::string> Messages() const {
        std::vector<std::string> texts;
        for (const auto& p : prompts->Shown()) texts.push_back(p.text);
        return texts;
    }

    com::testing::TempDir dir{"zintra-shell"};
    std::shared_ptr<win::ScriptedPromptService> prompts;
    std::shared_ptr<win::PromptService> previous;
    int tips = 0;
};

}  // namespace shelltest
