// A new default scene document in a private temp folder, opened, with a
// scene database over it and prompts answered from a script.
#pragma once

#include "zscene/clsSceneDataBase.h"

#include <com/testing/TempDir.h>
#include <dao/Dao.h>
#include <win/Prompt.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace zscene::testing {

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
    std::vector<std::string> Messages() const;

    com::testing::TempDir dir{"zscene-test"};
    std::string path;
    com::Ref<dao::Database> db;
    std::shared_ptr<win::ScriptedPromptService> prompts;
    std::shared_ptr<win::PromptService> previous;
};

}  // namespace zscene::testing
