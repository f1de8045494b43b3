// The surface window shown offscreen over settings of its own, with
// scripted message boxes.
#pragma once

#include <surface/frmSurface.h>

#include <com/testing/TempDir.h>
#include <util/modFile.h>
#include <win/Prompt.h>
#include <win/Settings.h>

#include <QApplication>

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace surface {

class SurfaceWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        static int argc = 1;
        static char name[] = "surface_tests";
        static char* argv[] = {name, nullptr};
        if (!QApplication::instance()) new QApplication(argc, argv);
        win::SetSettingsRoot(settings.path().string());
        modFile::SetApplicationFolder(ZINTRA_BIN_DIR);
        prompts = std::make_shared<win::ScriptedPromptService>();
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
    std::shared_ptr<win::ScriptedPromptService> prompts;
    std::shared_ptr<win::PromptService> previous;
    buildercommon::BuilderContext context;
    std::unique_ptr<frmSurface> window;
};

}  // namespace surface
