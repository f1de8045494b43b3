// A loaded default scene to import into, the grid at the origin with size
// 10 (centre (5, 0, 5)), the temp folder private to the test, and helpers
// that count what an import left.
#pragma once

#include "formats/ImportTarget.h"
#include "formats/modImport.h"

#include <ZintraSG/ZintraGroup2.h>
#include <ZintraSG/ZintraObject2.h>
#include <com/testing/RequireTool.h>
#include <com/testing/RunProgram.h>
#include <program/ApplicationSettings.h>
#include <scene/clsMeshBuilder.h>
#include <scene/testing/SceneFixture.h>
#include <win/Files.h>
#include <win/Settings.h>

#include <QCoreApplication>

#include <cstdio>
#include <fstream>
#include <string>

namespace formats::testing {

// Where the packaged free test models stand; tests on them skip without.
inline std::string Model(const std::string& relative) {
    return "/usr/share/assimp/models/" + relative;
}
#define REQUIRE_MODEL(path) REQUIRE_OUTSIDE(win::FileExists(path), path)

// What an outside program writes to either output, whole: its fixed words,
// each {} in them one of `paths`.
inline std::string CommandOutput(const std::string& command,
                                 const std::vector<std::string>& paths) {
    return com::testing::RunProgram(com::testing::Words(command, paths), {.errIntoOut = true}).out;
}

class ImportTest : public scene::testing::SceneTest {
protected:
    void SetUp() override {
        SceneTest::SetUp();
        win::MakeFolder(dir.file("tmp"));
        win::SetTempFolder(dir.file("tmp"));
        auto& settings = program::ApplicationSettings();
        kept = settings;
        settings.GridOriginX = settings.GridOriginY = settings.GridOriginZ = 0;
        settings.GridSize = 10;
        scene = NewScene();
        scene->SetHost(&sceneHost);
        bool scripts = true;
        LoadAll(*scene, &tree, scripts);
        meshesBefore = scene->colMeshBuilders().Count();
    }
    void TearDown() override {
        program::ApplicationSettings() = kept;
        win::SetTempFolder({});
        scene = nullptr;
        SceneTest::TearDown();
    }

    std::string Write(const std::string& name, const std::string& text) {
        const std::string path = dir.file(name);
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }
    ImportTarget Target(const std::string& file) {
        ImportTarget t;
        t.scene = scene.Get();
        t.tree = &tree;
        t.gridCentre = GridCentre();
        t.sourceFile = file;
        return t;
    }
    int32_t Rows(const std::string& table) {
        auto rs = db->OpenRecordset("SELECT COUNT(*) AS N FROM " + table);
        const int32_t n = rs->Collect("N").AsLong();
        rs->Close();
        return n;
    }
    // Rows of the tables an import writes, to see that a refused file
    // changed nothing.
    std::vector<int32_t> Counts() {
        return {Rows("Frame"),
                Rows("Mesh"),
                Rows("FrameAnimationKey"),
                Rows("Texture"),
                scene->colFrames().Count(),
                scene->colMeshBuilders().Count()};
    }
    // The meshes added since the scene loaded.
    std::vector<com::Ref<ZintraSG::ZintraObject2>> NewMeshes() {
        std::vector<com::Ref<ZintraSG::ZintraObject2>> meshes;
        for (int32_t i = meshesBefore + 1; i <= scene->colMeshBuilders().Count(); ++i)
            meshes.push_back(scene->colMeshBuilders().Item(i)->rmmbMeshBuilder);
        return meshes;
    }
    int32_t NewFaces() {
        int32_t faces = 0;
        for (const auto& m : NewMeshes()) faces += m->GetFaceCount();
        return faces;
    }
    std::vector<std::string> MeshNames() {
        std::vector<std::string> names;
        auto rs = db->OpenRecordset("SELECT Name FROM Mesh ORDER BY ID");
        for (; !rs->Eof(); rs->MoveNext()) names.push_back(rs->Collect("Name").AsText());
        rs->Close();
        return {names.end() - static_cast<long>(NewMeshes().size()), names.end()};
    }
    // Where the group added last stands, relative to the scene root.
    ZintraSG::ZGXVector LastGroupPosition() {
        ZintraSG::ZGXVector at;
        scene->colFrames()
            .Item(scene->colFrames().Count())
            ->rmfFrame->GetPosition(scene->rmfScene(), at);
        return at;
    }
    static void ExpectNear(const ZintraSG::ZGXVector& a, const ZintraSG::ZGXVector& b) {
        EXPECT_NEAR(a.x, b.x, 1e-5f);
        EXPECT_NEAR(a.Y, b.Y, 1e-5f);
        EXPECT_NEAR(a.Z, b.Z, 1e-5f);
    }
    bool TempFolderEmpty() { return std::filesystem::is_empty(dir.file("tmp")); }
    // Imports the file through File > Import's dispatcher; the message boxes
    // shown since, but the optimise question.
    std::vector<std::string> ImportThrough(modImport::ImportHost& host, const std::string& file) {
        const size_t shown = prompts->Shown().size();
        modImport::ImportFile(file, host);
        std::vector<std::string> texts;
        for (size_t i = shown; i < prompts->Shown().size(); ++i)
            if (prompts->Shown()[i].text != modImport::kOptimizeQuestion)
                texts.push_back(prompts->Shown()[i].text);
        return texts;
    }

    com::Ref<scene::clsSceneDataBase> scene;
    scene::testing::TestHost sceneHost;
    scene::HierarchyTree tree;
    program::ApplicationSettingsRecord kept;
    int32_t meshesBefore = 0;
};

// The same, with the program's settings in a folder of the test's own.
class ImportSettingsTest : public ImportTest {
protected:
    void SetUp() override {
        ImportTest::SetUp();
        win::SetSettingsRoot(dir.file("config"));
    }
    void TearDown() override {
        win::SetSettingsRoot({});
        ImportTest::TearDown();
    }
};

// The dispatcher's program around the test scene.
class TestImportHost : public modImport::ImportHost {
public:
    TestImportHost(scene::clsSceneDataBase* scene, scene::HierarchyTree* tree)
        : scene_(scene), tree_(tree) {}
    scene::clsSceneDataBase* Scene() override { return scene_; }
    scene::HierarchyTree* Tree() override { return tree_; }
    void SetSceneChanged() override { ++changed; }
    void SelectEditTool() override { calls += "select "; }
    void EnterModellingMode() override { calls += "modelling "; }
    void FinishImport(bool changed) override { calls += changed ? "finish " : "finish-unchanged "; }
    void ClearUndoAndRender() override { calls += "undo "; }
    void RenderViews() override {}
    void HandleMessages() override { QCoreApplication::processEvents(); }
    void SaveSceneProperties() override {}
    void MoveToSliderTime() override {}
    int32_t ProgramMode() override { return 0; }
    void SetProgramMode(int32_t) override {}
    void SetBusyPointer(bool) override {}
    QWidget* Window() override { return nullptr; }
    int32_t changed = 0;
    std::string calls;

private:
    scene::clsSceneDataBase* scene_;
    scene::HierarchyTree* tree_;
};

}  // namespace formats::testing
