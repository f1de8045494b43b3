// Shared set-up of the utility tests: a private settings store, a scripted
// prompt service and a chosen user locale, all restored afterwards.
#pragma once

#include "util/VbNumber.h"

#include <win/Prompt.h>
#include <win/Settings.h>
#include <win/testing/ScriptedPrompt.h>

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <memory>

namespace testsupport {

inline const QLocale kDotLocale(QLocale::English, QLocale::UnitedStates);
inline const QLocale kCommaLocale(QLocale::German, QLocale::Germany);

class UtilTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(temp.isValid());
        win::SetSettingsRoot(temp.filePath("settings").toStdString());
        prompts->OnUnexpected([](const std::string& what) { ADD_FAILURE() << what; });
        vb::SetUserLocale(kDotLocale);
    }
    void TearDown() override {
        win::SetSettingsRoot({});
        vb::SetUserLocale(QLocale());
    }
    std::string TempPath(const char* name) const { return temp.filePath(name).toStdString(); }

    QTemporaryDir temp;
    std::shared_ptr<win::testing::ScriptedPromptService> prompts =
        std::make_shared<win::testing::ScriptedPromptService>();
    win::ScopedPromptService promptGuard{prompts};
};

}  // namespace testsupport
