#include "DocumentsFixture.h"

#include "documents/RecentFiles.h"
#include "documents/SceneMeshes.h"

#include <com/Error.h>
#include <meshedit/GeometryTrap.h>
#include <meshedit/modPrimitiveCreation.h>
#include <scene/SceneObjects.h>
#include <scene/clsMeshBuilder.h>

#include <fstream>
#include <functional>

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

// The scene the session opens has the window's host and marks the document
// changed through the session; a scene it has closed does neither.
TEST_F(DocumentsTest, TheOpenSceneMarksTheDocumentChanged) {
    Open();
    DocumentSession& session = W().Documents();
    com::Ref<scene::clsSceneDataBase> scene = W().SceneObject();
    ASSERT_TRUE(scene);
    EXPECT_EQ(&scene->Host(), &W().SceneHost());
    session.SetChanged(false);
    scene->MarkChanged();
    EXPECT_TRUE(session.Changed());
    EXPECT_TRUE(W().saveEnabled);

    session.CloseScene();
    EXPECT_NE(&scene->Host(), &W().SceneHost());
    session.SetChanged(false);
    scene->MarkChanged();
    EXPECT_FALSE(session.Changed());
}

TEST_F(DocumentsTest, AWorkingCopyThatIsNoDocumentIsAnInvalidFormat) {
    Open();
    const std::string bad = dir.file("letter.ZTR");
    std::ofstream(bad) << "Dear reader, this is not a scene.";
    W().Documents().SetWorkingCopyFile(bad);
    W().Documents().CloseSceneDatabase();
    try {
        W().Documents().OpenSceneDatabase();
        ADD_FAILURE() << "opened";
    } catch (const com::Error& e) {
        EXPECT_EQ(e.Description(), "Invalid File Format");
    }
}

// The document's identity lives in the session; the window only shows
// what it is told: its title, whether Save may run, and the recently used
// files, which change only when a file is named or listed.
TEST_F(DocumentsTest, TheSessionHoldsTheDocumentAndTheWindowShowsIt) {
    DocumentSession& session = W().Documents();
    const std::string scene = dir.file("scenes") + "/Castle.ZTR";
    const std::string object = dir.file("objects") + "/Chair.ZTO";
    const std::string listed = "&1 " + scene;
    struct Case {
        const char* name;
        std::function<void()> step;
        std::string file, folder, savedFolder;
        std::string firstItem;  // the window's first recent item; "" when not shown
    };
    const Case cases[] = {
        {"scene file", [&] { session.SetFileName(scene); }, scene, dir.file("scenes") + "/",
         dir.file("scenes") + "/", ""},
        {"listed", [&] { session.AddRecentFile(scene); }, scene, dir.file("scenes") + "/",
         dir.file("scenes") + "/", listed},
        {"no file", [&] { session.SetFileName(""); }, "", win::ProgramFolder(), "", listed},
        // Reading a file names it without showing the list again.
        {"object file read", [&] { session.NameFileToRead(object); }, object,
         dir.file("objects") + "/", dir.file("objects") + "/", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        W().recentMenu = {};
        c.step();
        EXPECT_EQ(session.FileName(), c.file);
        EXPECT_EQ(session.Folder(), c.folder);
        EXPECT_EQ(session.SavedFolder(), c.savedFolder);
        EXPECT_EQ(W().recentMenu[0], c.firstItem);
    }
    EXPECT_EQ(RecentFile(0), scene);

    session.SetSceneName("Castle");
    EXPECT_EQ(session.SceneName(), "Castle");
    EXPECT_EQ(W().title, "Castle");
    for (bool changed : {true, false}) {
        session.SetChanged(changed);
        EXPECT_EQ(session.Changed(), changed);
        EXPECT_EQ(W().saveEnabled, changed);
    }
}

// The working copy goes with the log a connection leaves beside it, and the
// session forgets it; without one nothing is deleted.
TEST_F(DocumentsTest, DeletingTheWorkingCopyTakesItsLogAlong) {
    DocumentSession& session = W().Documents();
    const std::string working = dir.file("temp") + "/~RecoverZTR1.tmp";
    for (const char* suffix : {"", "-wal", "-shm"}) std::ofstream(working + suffix) << "x";
    std::ofstream(dir.file("temp") + "/other.tmp") << "x";
    session.SetWorkingCopyFile(working);
    session.DeleteWorkingCopy();
    for (const char* suffix : {"", "-wal", "-shm"})
        EXPECT_FALSE(win::FileExists(working + suffix)) << suffix;
    EXPECT_EQ(session.WorkingCopyFile(), "");
    EXPECT_NO_THROW(session.DeleteWorkingCopy());
    EXPECT_TRUE(win::FileExists(dir.file("temp") + "/other.tmp"));
}

// The scene-less look-up and display switch answer for the session the
// shell named, and for no window without one.
TEST_F(DocumentsTest, TheProgramSessionAnswersTheSceneLessForms) {
    Open();
    const std::string folder = dir.file("scenes");
    win::MakeFolder(folder);
    std::ofstream(folder + "/Stone.bmp") << "x";
    W().Documents().NameFileToRead(folder + "/Scene.ZTR");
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
