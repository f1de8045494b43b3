// A new default scene document in a private temp folder, opened, with a
// scene database over it and prompts answered from a script.
#pragma once

#include "scene/clsSceneDataBase.h"

#include <com/testing/TempDir.h>
#include <dao/Dao.h>
#include <scene/HeadlessSceneHost.h>
#include <win/Prompt.h>
#include <win/testing/ScriptedPrompt.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

namespace scene::testing {

// The templates as the build copies them beside the program.
std::string TemplateFolder();

class SceneTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // A fresh scene database on the open document.
    com::Ref<clsSceneDataBase> NewScene();
    // Loads groups, lights, cameras and meshes in the opener's order.
    void LoadAll(clsSceneDataBase& scene, HierarchyTree* tree, bool& scripts);
    void Exec(const std::string& sql) { db->Execute(sql); }
    // A Frame row at (x, y, z) under `parent`, facing +z.
    void AddFrame(int32_t id, int32_t parent, float x = 0, float y = 0, float z = 0);
    std::vector<std::string> Messages() const;

    com::testing::TempDir dir{"scene-test"};
    std::string path;
    com::Ref<dao::Database> db;
    std::shared_ptr<win::testing::ScriptedPromptService> prompts;
    std::shared_ptr<win::PromptService> previous;
};

// A shell that answers from its fields and records what it was asked.
class TestHost : public HeadlessSceneHost {
public:
    SceneClock clock;
    int32_t& mode = clock.mode;
    // The headless settings with shadows rendering.
    SceneSettings settings{0, 0.01f, 0.01f, true, true};
    bool& shadows = settings.RenderShadow;
    com::Ref<ZintraSG::ZintraObject2> active;
    com::Ref<ZintraSG::ZintraGroup2> activeFrame;
    std::vector<int32_t> texturesInUndo;
    int32_t sceneChanged = 0, released = 0;
    std::vector<int32_t> relaxed, deformed;

    SceneLinks Links() override {
        SceneLinks links = HeadlessSceneHost::Links();
        links.clock = &clock;
        links.settings = &settings;
        return links;
    }
    com::Ref<ZintraSG::ZintraObject2> ActiveMeshBuilder() override { return active; }
    com::Ref<ZintraSG::ZintraGroup2> ActiveFrame() override { return activeFrame; }
    // The scene's changed marks counted in sceneChanged.
    void CountChanges(clsSceneDataBase& scene) {
        scene.OnChanged([this] { ++sceneChanged; });
    }
    void ReleaseSelection(bool, bool) override { ++released; }
    bool IsTextureInUndoData(int32_t id) override {
        return std::find(texturesInUndo.begin(), texturesInUndo.end(), id) != texturesInUndo.end();
    }
    void RelaxSkeleton(int32_t id) override { relaxed.push_back(id); }
    void DeformSkin(int32_t id) override { deformed.push_back(id); }
};

}  // namespace scene::testing
