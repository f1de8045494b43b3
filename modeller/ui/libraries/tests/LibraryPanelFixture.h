// A material panel with its library sections attached, under the offscreen
// platform, with settings, temp folder, program folder and prompts private
// to the test, and a host that answers from its fields and hands the library
// loads and the texture pop-up to the sections as the main window does.
#pragma once

#include "libraries/LibraryFiles.h"
#include "libraries/LibrarySections.h"

#include <ZintraEditport/Editport.h>
#include <com/testing/TempDir.h>
#include <material_editor/frmMaterial.h>
#include <material_editor/testing/EmptyMaterialHost.h>
#include <util/ErrorTrap.h>
#include <util/modFile.h>
#include <util/modWarn.h>
#include <win/Files.h>
#include <win/Prompt.h>
#include <win/Settings.h>
#include <win/testing/ScriptedPrompt.h>

#include <QApplication>
#include <QImage>

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace libraries::testing {

inline void EnsureApp() {
    static int argc = 1;
    static char name[] = "library_tests";
    static char* argv[] = {name, nullptr};
    if (!QApplication::instance()) new QApplication(argc, argv);
}

struct LibraryHost : material_editor::testing::EmptyMaterialHost {
    bool animating = false;
    int32_t lastPanel = -1;
    std::string chosenTexture, position = "<unset>", misc = "<unset>";
    int32_t dialogs = 0;

    bool Animating() override { return animating; }
    void SetLastPanelOpened(int32_t code) override { lastPanel = code; }
    bool ArrangingPanels() override { return false; }
    std::string SelectTextureFile() override { return chosenTexture; }
    void SetStatusLabels(const std::string& p, const std::string& m) override {
        position = p;
        misc = m;
    }
    std::string FindTextureFile(const std::string& name) override {
        const std::string path = modFile::ResolveApplicationPath(name);
        return win::FileExists(path) ? path : std::string();
    }
    void ShowTextureDialog(material_editor::frmMaterial& panel) override {
        ++dialogs;
        if (auto* sections = LibrarySections::Of(panel)) sections->ShowTextureDialog();
    }
    void LoadTextureLibrary(material_editor::frmMaterial& panel, const std::string& path) override {
        if (auto* sections = LibrarySections::Of(panel))
            sections->Textures().pLoadTextureLibrary(path);
    }
    void LoadMaterialLibrary(material_editor::frmMaterial& panel,
                             const std::string& path) override {
        if (auto* sections = LibrarySections::Of(panel))
            sections->Materials().pLoadMaterialLibrary(path);
    }
};

class LibraryPanelTest : public ::testing::Test {
protected:
    explicit LibraryPanelTest(const std::string& prefix) : dir(prefix) {}

    void SetUp() override {
        EnsureApp();
        win::SetProgramFolder(ZINTRA_BIN_DIR);
        std::filesystem::create_directories(dir.file("temp"));
        win::SetTempFolder(dir.file("temp"));
        win::SetSettingsRoot(dir.file("settings"));
        // The folders last used are kept in the user's data folder.
        setenv("XDG_DATA_HOME", dir.file("data").c_str(), 1);
        modFile::SetApplicationFolder(dir.path().string());
        prompts = std::make_shared<win::testing::ScriptedPromptService>();
        previous = win::SetPromptService(prompts);
        modWarn::SetTipBox([this](const std::string& text, QWidget*) {
            tips.push_back(text);
            return true;
        });
    }
    void TearDown() override {
        panel.reset();
        modWarn::SetTipBox({});
        util::SetApplicationErrorHandler({});
        win::SetPromptService(previous);
        modFile::SetApplicationFolder({});
        win::SetSettingsRoot({});
        win::SetTempFolder({});
        win::SetProgramFolder({});
    }

    // Empty libraries of the test's own, which the panel opens from the
    // settings.
    void UseLibraries(const std::string& materials, const std::string& textures) {
        for (const std::string& file : {materials, textures})
            std::filesystem::create_directories(std::filesystem::path(file).parent_path());
        CreateMaterialLibraryFile(materials);
        CreateTextureLibraryFile(textures);
        Store(material_editor::LibraryKey("MaterialLibrary"), materials);
        Store(material_editor::LibraryKey("TextureLibrary"), textures);
    }
    material_editor::frmMaterial& Load() {
        panel = std::make_unique<material_editor::frmMaterial>(host);
        LibrarySections::Attach(*panel, host);
        panel->Form_Load();
        return *panel;
    }
    LibrarySections& Sections() { return *LibrarySections::Of(*panel); }

    // A picture file in the test's folder.
    std::string Picture(const std::string& name, QColor colour = QColor(200, 100, 50)) {
        QImage image(16, 16, QImage::Format_RGB32);
        image.fill(colour);
        const std::string path = dir.file(name);
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        EXPECT_TRUE(image.save(QString::fromStdString(path)));
        return path;
    }
    static void Store(const std::string& key, const std::string& value) {
        win::SaveSetting("Zintra", "Application", key, value);
    }
    static std::string Setting(const std::string& key) {
        return win::GetSetting("Zintra", "Application", key, "<none>");
    }
    std::vector<std::string> Messages() const {
        std::vector<std::string> texts;
        for (const auto& p : prompts->Shown())
            if (p.kind == win::testing::PromptKind::Message) texts.push_back(p.text);
        return texts;
    }

    com::testing::TempDir dir;
    std::shared_ptr<win::testing::ScriptedPromptService> prompts;
    std::shared_ptr<win::PromptService> previous;
    std::vector<std::string> tips;
    std::string library;
    LibraryHost host;
    std::unique_ptr<material_editor::frmMaterial> panel;
};

}  // namespace libraries::testing
