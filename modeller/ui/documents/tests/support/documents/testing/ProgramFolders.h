// What a test of the program's documents runs in: one application object,
// settings, data and cache in the test's own folder, the build's program
// folder, and scripted answers in place of the dialogs.
#pragma once

#include <com/testing/TempDir.h>
#include <win/Files.h>
#include <win/Prompt.h>
#include <win/Settings.h>
#include <win/testing/ScriptedPrompt.h>

#include <QApplication>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace documents::testing {

inline void EnsureApp() {
    static int argc = 1;
    static char name[] = "zintra_tests";
    static char* argv[] = {name, nullptr};
    if (!QApplication::instance()) new QApplication(argc, argv);
}

class ProgramFolders {
public:
    void SetUp(const com::testing::TempDir& dir) {
        EnsureApp();
        setenv("XDG_DATA_HOME", dir.file("data").c_str(), 1);
        setenv("XDG_CACHE_HOME", dir.file("cache").c_str(), 1);
        win::SetSettingsRoot(dir.file("config"));
        win::SetProgramFolder(ZINTRA_BIN_DIR);
        prompts = std::make_shared<win::testing::ScriptedPromptService>();
        previous_ = win::SetPromptService(prompts);
    }
    void TearDown() {
        win::SetPromptService(previous_);
        win::SetSettingsRoot({});
        win::SetProgramFolder({});
    }
    // The texts of the dialogs a service has shown so far.
    static std::vector<std::string> Texts(const win::testing::ScriptedPromptService& service) {
        std::vector<std::string> texts;
        for (const auto& p : service.Shown()) texts.push_back(p.text);
        return texts;
    }

    std::shared_ptr<win::testing::ScriptedPromptService> prompts;

private:
    std::shared_ptr<win::PromptService> previous_;
};

}  // namespace documents::testing
