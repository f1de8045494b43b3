// The shell tests' fixture: a private settings store, data, cache and temp
// folders, a scripted prompt service (the documents' ProgramFolders), and a
// start-up whose validation, tip and window are driven by the test.
#pragma once

#include <program/ApplicationSettings.h>
#include <program/SettingValues.h>
#include "shell/frmMain.h"
#include "shell/modMain.h"

#include <com/Error.h>
#include <com/testing/TempDir.h>
#include <documents/testing/ProgramFolders.h>
#include <util/AppSettings.h>
#include <util/VbNumber.h>
#include <win/Files.h>
#include <win/Prompt.h>
#include <win/Settings.h>
#include <win/testing/ScriptedPrompt.h>

#include <QApplication>

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace shelltest {

using documents::testing::EnsureApp;

class ShellTest : public ::testing::Test {
protected:
    void SetUp() override {
        folders.SetUp(dir);
        prompts = folders.prompts;
        modMain::SetStartupHooks({[] { return true; }, [this] { ++tips; }, {}, {}});
        program::ApplicationSettings() = {};
    }
    void TearDown() override {
        CloseWindow();
        modMain::ReleaseInstanceLock();
        modMain::SetStartupHooks({});
        folders.TearDown();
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
        return documents::testing::ProgramFolders::Texts(*prompts);
    }

    com::testing::TempDir dir{"zintra-shell"};
    documents::testing::ProgramFolders folders;
    std::shared_ptr<win::testing::ScriptedPromptService> prompts;
    int tips = 0;
};

}  // namespace shelltest
