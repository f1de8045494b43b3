// A material panel with its library sections under the offscreen platform,
// with settings, program folder and prompts private to the test, and a host
// that answers from its fields and hands the library loads to the sections
// as the main window does.
#pragma once

#include "LibraryPanelFixture.h"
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

class TextureLibraryTest : public LibraryPanelTest {
protected:
    TextureLibraryTest() : LibraryPanelTest("texture-library") {}
    void SetUp() override {
        LibraryPanelTest::SetUp();
        prompts->OnUnexpected([](const std::string& p) { ADD_FAILURE() << "unexpected: " << p; });
        util::SetApplicationErrorHandler(
            [](const com::Error& e, const std::string& where, bool, bool) {
                ADD_FAILURE() << where << ": #" << e.Number() << " " << e.Description();
                return int32_t(util::ZGXExitSub);
            });
        library = dir.file("libs/Mine.zlt");
        UseLibraries(dir.file("libs/Mine.zlm"), library);
    }
    void TearDown() override {
        LibraryPanelTest::TearDown();
        EXPECT_TRUE(prompts->Unexpected().empty());
    }

    TextureLibrary& Section() { return Sections().Textures(); }
    ZintraEditport::Editport& View() { return panel->TextureLibraryView(); }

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
};

}  // namespace libraries::testing
