#include "DocumentsFixture.h"

#include "documents/SceneMeshes.h"

#include <com/Error.h>
#include <meshedit/GeometryTrap.h>
#include <meshedit/modPrimitiveCreation.h>
#include <scene/SceneObjects.h>
#include <scene/clsMeshBuilder.h>

#include <fstream>

namespace documents::testing {
namespace {

// Opening builds the scene from the working copy for the window it works
// for; closing gives everything back, and closes safely a second time.
TEST_F(DocumentsTest, OpenAndCloseTheScene) {
    const std::string path = MakeScene("Two.ZTR", 2);
    auto db = dao::DBEngine::OpenDatabase(path);
    db->Execute("UPDATE Properties SET AnimationKeyFrames = 300, AnimationKeyFramesPerSecond = 30");
    db->Close();
    W().Open(path);
    ASSERT_TRUE(W().Scene());
    EXPECT_EQ(W().Scene()->colMeshBuilders().Count(), 2);
    EXPECT_GT(W().Scene()->colFrames().Count(), 2);  // the root and two groups at least
    EXPECT_GT(W().HierarchyTree()->Count(), 2);
    EXPECT_EQ(W().settingsApplied, 1);
    EXPECT_EQ(documents::modMain::TimeSlider().Max, 300);
    EXPECT_EQ(documents::modMain::TimeSlider().TickFrequency, 30);
    EXPECT_TRUE(Messages().empty());

    DocumentSession& session = W().Documents();
    session.SetViewsHaveScene(true);
    session.CloseScene();
    EXPECT_FALSE(W().Scene());
    EXPECT_FALSE(session.ViewsHaveScene());
    EXPECT_EQ(W().HierarchyTree()->Count(), 0);
    EXPECT_NO_THROW(session.CloseScene());
    EXPECT_NO_THROW(session.CloseSceneDatabase());
}

TEST_F(DocumentsTest, AWorkingCopyThatIsNoDocumentIsAnInvalidFormat) {
    Open();
    const std::string bad = dir.file("letter.ZTR");
    std::ofstream(bad) << "Dear reader, this is not a scene.";
    program::modMain::strWorkingCopyFile = bad;
    W().Documents().CloseSceneDatabase();
    try {
        W().Documents().OpenSceneDatabase();
        ADD_FAILURE() << "opened";
    } catch (const com::Error& e) {
        EXPECT_EQ(e.Description(), "Invalid File Format");
    }
}

// The scene-less look-up and display switch answer for the session the
// shell named, and for no window without one.
TEST_F(DocumentsTest, TheProgramSessionAnswersTheSceneLessForms) {
    Open();
    const std::string folder = dir.file("scenes");
    win::MakeFolder(folder);
    std::ofstream(folder + "/Stone.bmp") << "x";
    W().sceneFileName = folder + "/Scene.ZTR";
    auto mesh = modPrimitiveCreation::CreateCube(meshedit::SharedSceneGraph(), 1);
    mesh->SetAppData(911);
    auto record = com::New<scene::clsMeshBuilder>();
    record->rmmbMeshBuilder = mesh;
    W().Scene()->colMeshBuilders().Add("911", record);

    EXPECT_EQ(W().Documents().FindTextureFile("C:\\Gone\\Stone.bmp"), folder + "/Stone.bmp");
    EXPECT_EQ(documents::modMain::FindTextureFile("C:\\Gone\\Stone.bmp"), "");
    documents::modMain::SetAllMeshesVisualMode(1);
    EXPECT_EQ(mesh->VisualMode(), ZintraSG::ZGXStandard);

    SetProgramSession(&W().Documents());
    EXPECT_EQ(documents::modMain::FindTextureFile("C:\\Gone\\Stone.bmp"), folder + "/Stone.bmp");
    documents::modMain::SetAllMeshesVisualMode(1);
    EXPECT_EQ(mesh->VisualMode(), ZintraSG::ZGXRender);
    SetProgramSession(nullptr);
}

}  // namespace
}  // namespace documents::testing
