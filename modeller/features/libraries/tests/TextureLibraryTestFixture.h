// A material panel with its library sections under the offscreen platform,
// with settings, program folder and prompts private to the test, and a host
// that answers from its fields and hands the library loads to the sections
// as the main window does.
#pragma once

#include "libraries/LibraryFiles.h"
#include "libraries/LibrarySections.h"
#include "libraries/TextureLibrary.h"

#include <ZintraEditport/Editport.h>
#include <ZintraSG/ZintraFace2.h>
#include <com/testing/TempDir.h>
#include <material_editor/frmMaterial.h>
#include <util/ErrorTrap.h>
#include <util/modFile.h>
#include <util/modWarn.h>
#include <win/Files.h>
#include <win/Prompt.h>
#include <win/Settings.h>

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
    static char name[] = "texture_library_tests";
    static char* argv[] = {name, nullptr};
    if (!QApplication::instance()) new QApplication(argc, argv);
}

struct Host : material_editor::MaterialHost {
    int32_t lastPanel = -1;
    std::string chosenTexture, position = "<unset>", misc = "<unset>";
    int32_t dialogs = 0;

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
        LibrarySections::Of(panel)->ShowTextureDialog();
    }
    void LoadTextureLibrary(material_editor::frmMaterial& panel, const std::string& path) override {
        LibrarySections::Of(panel)->Textures().pLoadTextureLibrary(path);
    }
    void LoadMaterialLibrary(material_editor::frmMaterial& panel,
                             const std::string& path) override {
        LibrarySections::Of(panel)->Materials().pLoadMaterialLibrary(path);
    }
};

class TextureLibraryTest : public ::testing::Test {
protected:
    void SetUp() override {
        EnsureApp();
        win::SetProgramFolder(ZINTRA_BIN_DIR);
        win::SetTempFolder(dir.path().string());
        win::SetSettingsRoot(dir.file("settings"));
        modFile::SetApplicationFolder(dir.path().string());
        prompts = std::make_shared<win::ScriptedPromptService>();
        prompts->OnUnexpected([](const std::string& p) { ADD_FAILURE() << "unexpected: " << p; });
        previous = win::SetPromptService(prompts);
        util::SetApplicationErrorHandler(
            [](const com::Error& e, const std::string& where, bool, bool) {
                ADD_FAILURE() << where << ": #" << e.Number() << " " << e.Description();
                return int32_t(util::ZGXExitSub);
            });
        modWarn::SetTipBox([this](const std::string& text, QWidget*) {
            tips.push_back(text);
            return true;
        });
        // The panel opens the libraries of the settings: empty ones of the
        // test's own.
        std::filesystem::create_directories(dir.file("libs"));
        library = dir.file("libs/Mine.zlt");
        CreateTextureLibraryFile(library);
        const std::string materials = dir.file("libs/Mine.zlm");
        CreateMaterialLibraryFile(materials);
        Store(material_editor::LibraryKey("TextureLibrary"), library);
        Store(material_editor::LibraryKey("MaterialLibrary"), materials);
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
        EXPECT_TRUE(prompts->Unexpected().empty());
    }

    material_editor::frmMaterial& Load() {
        panel = std::make_unique<material_editor::frmMaterial>(host);
        LibrarySections::Attach(*panel, host);
        panel->Form_Load();
        return *panel;
    }
    TextureLibrary& Section() { return LibrarySections::Of(*panel)->Textures(); }
    ZintraEditport::Editport& View() { return panel->TextureLibraryView(); }

    // A picture file in the test's folder.
    std::string Picture(const std::string& name, QColor colour = QColor(200, 100, 50)) {
        QImage image(16, 16, QImage::Format_RGB32);
        image.fill(colour);
        const std::string path = dir.file(name);
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        EXPECT_TRUE(image.save(QString::fromStdString(path)));
        return path;
    }
    // Rows written straight into a library file, in the order given.
    static void AddRows(const std::string& file, const std::vector<std::string>& names) {
        LibraryDatabase db(file);
        auto rs = db->OpenRecordset("Texture", dao::dbOpenTable);
        for (const std::string& name : names) {
            rs->AddNew();
            rs->SetCollect("FileName", dao::Value(name));
            rs->Update();
        }
        rs->Close();
    }
    static std::vector<std::string> StoredNames(const std::string& file) {
        LibraryDatabase db(file);
        auto rs = db->OpenRecordset("SELECT FileName FROM Texture ORDER BY ID");
        std::vector<std::string> names;
        for (; !rs->Eof(); rs->MoveNext()) names.push_back(rs->Collect("FileName").AsText());
        rs->Close();
        return names;
    }
    static bool Textured(const com::Ref<ZintraSG::ZintraObject2>& mesh) {
        com::Ref<ZintraSG::ZintraFace2> face;
        mesh->GetFace(0, face);
        return face->GetTexture() != nullptr;
    }
    std::vector<std::string> Keys() {
        std::vector<std::string> keys;
        for (int32_t i = 1; i <= Section().colTextures().Count(); ++i)
            keys.push_back(Section().colTextures().Key(i));
        return keys;
    }
    // The tile of that key made the view's active item, as a press on it
    // does, and the press reported.
    void Press(const std::string& key) {
        ZintraEditport::ObjectRef mesh;
        for (int32_t i = 1; i <= Section().colTextures().Count(); ++i)
            if (Section().colTextures().Key(i) == key) mesh = Section().colTextures().Item(i);
        View().SetActiveMeshBuilder(mesh);
        int16_t button = 1, shift = 0;
        float x = 0, y = 0;
        emit View().MouseDown(button, shift, x, y);
    }
    void Store(const std::string& key, const std::string& value) {
        win::SaveSetting("Zintra", "Application", key, value);
    }
    std::string Setting(const std::string& key) {
        return win::GetSetting("Zintra", "Application", key, "<none>");
    }
    std::vector<std::string> Messages() {
        std::vector<std::string> texts;
        for (const auto& p : prompts->Shown())
            if (p.kind == win::PromptKind::Message) texts.push_back(p.text);
        return texts;
    }

    com::testing::TempDir dir{"texture-library"};
    std::shared_ptr<win::ScriptedPromptService> prompts;
    std::shared_ptr<win::PromptService> previous;
    std::vector<std::string> tips;
    std::string library;
    Host host;
    std::unique_ptr<material_editor::frmMaterial> panel;
};

}  // namespace libraries::testing
