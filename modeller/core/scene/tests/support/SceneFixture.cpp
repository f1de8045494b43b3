/*
 * Gives each test its own scene document on disk, opened as a database, with prompts answered by a
 * scripted service. SetUp creates the file before opening it and installs the prompt service last.
 * TearDown restores the earlier service and closes the database. Scenes from NewScene share that
 * one connection, so rows a test writes through db are there for them to load.
 */
#include "scene/testing/SceneFixture.h"

#include <document/modDocumentCreation.h>
#include <win/testing/ScriptedPrompt.h>

namespace scene::testing {

std::string TemplateFolder() {
    return std::string(ZINTRA_BIN_DIR) + "/System";
}

void SceneTest::SetUp() {
    path = dir.file("scene.ztr");
    modDocumentCreation::CreateDocumentDatabase(path, 0);
    db = dao::DBEngine::OpenDatabase(path);
    prompts = std::make_shared<win::testing::ScriptedPromptService>();
    // A prompt the script does not expect fails the test but lets it run on.
    prompts->OnUnexpected(
        [](const std::string& what) { ADD_FAILURE() << "unexpected prompt: " << what; });
    previous = win::SetPromptService(prompts);
}

void SceneTest::TearDown() {
    win::SetPromptService(previous);
    // The check covers a SetUp that stopped before the database was opened.
    if (db) db->Close();
}

com::Ref<clsSceneDataBase> SceneTest::NewScene() {
    auto scene = com::New<clsSceneDataBase>(TemplateFolder());
    scene->SetDbsScene(db);
    return scene;
}

void SceneTest::LoadAll(clsSceneDataBase& scene, HierarchyTree* tree, bool& scripts) {
    scene.LoadDBFrames(tree, scripts);
    scene.LoadDBLights(tree, scripts);
    scene.LoadDBCameras(tree, scripts);
    scene.LoadDBMeshes(tree, scripts, 0, true);
}

void SceneTest::AddFrame(int32_t id, int32_t parent, float x, float y, float z) {
    // The fixed values are direction (0, 0, 1), up (0, 1, 0), rotation axis (0, 1, 0) with angle
    // 0, and animation style 1.
    db->Execute(
        "INSERT INTO Frame (ID, Name, ParentFrameID, PositionX, PositionY, PositionZ, "
        "OrientationDirX, OrientationDirY, OrientationDirZ, OrientationUpX, OrientationUpY, "
        "OrientationUpZ, RotationOrientationX, RotationOrientationY, RotationOrientationZ, "
        "RotationTheta, AnimationStyle) VALUES (?, ?, ?, ?, ?, ?, 0, 0, 1, 0, 1, 0, 0, 1, 0, 0, 1)",
        {dao::Value(id), dao::Value("Group " + std::to_string(id)), dao::Value(parent),
         dao::Value(x), dao::Value(y), dao::Value(z)});
}

std::vector<std::string> SceneTest::Messages() const {
    std::vector<std::string> texts;
    for (const auto& p : prompts->Shown()) texts.push_back(p.text);
    return texts;
}

}  // namespace scene::testing
