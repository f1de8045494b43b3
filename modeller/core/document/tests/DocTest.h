// Shared set-up of the document tests: a scratch folder that is also the
// temp folder and the settings root, a scripted prompt service, the real
// error handlers, and a program that "ends" by recording it.
#pragma once

#include "document/DocumentServices.h"
#include "document/ErrorHandlers.h"

#include <com/Error.h>
#include <com/testing/ErrorOf.h>
#include <com/testing/TempDir.h>
#include <dao/Dao.h>
#include <util/ErrorTrap.h>
#include <util/VbNumber.h>
#include <win/Files.h>
#include <win/Prompt.h>
#include <win/Settings.h>
#include <win/testing/ScriptedPrompt.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

namespace doctest {

namespace fs = std::filesystem;

using com::testing::ErrorOf;

class DocTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Set first, so that settings and temp files of the tested code go to the scratch folder.
        win::SetSettingsRoot((dir / "settings").string());
        win::SetTempFolder((dir / "temp").string());
        fs::create_directories(dir / "temp");
        // A prompt that the test has not scripted counts as a failure; a test that expects some
        // can replace this handler.
        prompts->OnUnexpected([](const std::string& what) { ADD_FAILURE() << what; });
        document::InstallErrorHandlers();
        // The hook holds this object, so TearDown has to clear it before the object goes away.
        modZintraApplicationErrorHandler::SetEndProgramHook([this] { ++ended; });
    }
    // Handlers, settings root and temp folder outlive a test; resetting them keeps one test's
    // values out of the next.
    void TearDown() override {
        util::SetGeneralErrorHandler({});
        util::SetApplicationErrorHandler({});
        modZintraApplicationErrorHandler::SetEndProgramHook({});
        document::SetSceneChangedHandler({});
        win::SetSettingsRoot({});
        win::SetTempFolder({});
    }
    std::string Path(const std::string& name) const { return (dir / name).string(); }
    std::vector<std::string> Messages() const {
        std::vector<std::string> texts;
        for (const auto& p : prompts->Shown()) texts.push_back(p.text);
        return texts;
    }

    // Members are built in this order: the path comes from the folder object, and the guard at the
    // end takes the prompts and is destroyed before them.
    com::testing::TempDir tmp{"zdoc"};
    fs::path dir = tmp.path();
    int ended = 0;
    std::shared_ptr<win::testing::ScriptedPromptService> prompts =
        std::make_shared<win::testing::ScriptedPromptService>();
    win::ScopedPromptService promptGuard{prompts};
};

}  // namespace doctest
