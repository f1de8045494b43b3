// The surface window shown offscreen over settings of its own, with
// scripted message boxes.
#pragma once

#include <surface/frmSurface.h>

#include <com/testing/TempDir.h>
#include <util/modFile.h>
#include <win/Prompt.h>
#include <win/Settings.h>
#include <win/testing/ScriptedPrompt.h>

#include <QAction>
#include <QApplication>

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace surface {

using Id = buildercommon::BuilderWindow::Id;
// View > View Selection's layouts, in their order there.
constexpr Id kLayouts[] = {Id::ViewAll, Id::ViewSideModeling, Id::ViewFrontModeling};

// The command run as a click would, even where its entry stands disabled:
// what the command itself refuses.
inline void ForceTrigger(QAction* command) {
    command->setEnabled(true);
    command->trigger();
}

class SurfaceWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        static int argc = 1;
        static char name[] = "surface_tests";
        static char* argv[] = {name, nullptr};
        if (!QApplication::instance()) new QApplication(argc, argv);
        win::SetSettingsRoot(settings.path().string());
        modFile::SetApplicationFolder(ZINTRA_BIN_DIR);
        prompts = std::make_shared<win::testing::ScriptedPromptService>();
        previous = win::SetPromptService(prompts);
        Open();
    }
    // A fresh window over the stored settings; sized unless `firstSize`.
    void Open(bool firstSize = false) {
        window.reset();
        window = std::make_unique<frmSurface>(context);
        if (!firstSize) window->resize(900, 700);
        window->show();
        QApplication::processEvents();
    }
    std::string Setting(const char* key) {
        return win::GetSetting("Zintra", "Application", key, "");
    }
    void TearDown() override {
        window.reset();
        win::SetPromptService(previous);
        win::SetSettingsRoot({});
        modFile::SetApplicationFolder({});
    }

    com::testing::TempDir settings{"surface-settings"};
    std::shared_ptr<win::testing::ScriptedPromptService> prompts;
    std::shared_ptr<win::PromptService> previous;
    buildercommon::BuilderContext context;
    std::unique_ptr<frmSurface> window;
};

}  // namespace surface
