/*
 * Checks what a frmViewMulti answers about the scene behind it: groups and objects by index, the
 * animation camera, fog, grid planes and the source of the active object. A test writes rows
 * through the fixture, calls Open() to load them into a scene and build a window on it, then
 * compares the objects the window gives by pointer with those in the scene's collections. Rows
 * changed after Open() exercise answers that are read from the database at the time of the call.
 * The application settings are shared by the whole process, so the tests that change them reset
 * them at the end.
 */
#include "EnsureApp.h"
#include "editviews/SceneBackground.h"
#include "editviews/frmViewMulti.h"
#include "scene/testing/SceneFixture.h"

#include <ZintraEditport/Editport.h>
#include <ZintraEditport/testing/EmptyEditportHost.h>
#include <ZintraSG/ZintraGroup2.h>
#include <program/ApplicationSettings.h>
#include <scene/clsCamera.h>

#include <QApplication>

namespace {

using scene::testing::SceneTest;

using editviews_testing::EnsureApp;

class HostContractTest : public SceneTest {
protected:
    void SetUp() override {
        SceneTest::SetUp();
        // Qt wants its application object before the first widget exists, so this comes ahead of
        // any Open().
        EnsureApp();
    }
    // Loads the document as it stands and hands it to a new window.
    void Open() {
        scene = NewScene();
        scene->SetHost(&sceneHost);
        bool scripts = false;
        LoadAll(*scene, &tree, scripts);
        window = std::make_unique<frmViewMulti>(host);
        // The callback reads the member at each call, so the window gets the scene the fixture
        // holds at that moment, not one fixed here.
        window->SetSceneSource([this] { return scene.Get(); });
    }
    void TearDown() override {
        // The window goes first because its scene source captures this fixture and reads the scene
        // released on the next line.
        window.reset();
        scene = nullptr;
        SceneTest::TearDown();
    }

    scene::testing::TestHost sceneHost;
    // Shares a selection once the test gives one.
    struct Host : ZintraEditport::testing::EmptyEditportHost {
        ZintraEditport::EditSelectionState* SelectionState() override { return shared; }
        // Not owned. A test that points this at a local state sets it back to null before
        // returning, since the window lives on until TearDown().
        ZintraEditport::EditSelectionState* shared = nullptr;
    };
    scene::HierarchyTree tree;
    Host host;
    com::Ref<scene::clsSceneDataBase> scene;
    std::unique_ptr<frmViewMulti> window;
};

TEST_F(HostContractTest, GroupItemsAnswerNothingOutsideTheCount) {
    AddFrame(7, 1);
    Open();
    // Groups are numbered from 1, so 0 and count + 1 are the nearest numbers outside. At least two
    // groups are needed for the first and the last to be different items.
    const int32_t count = scene->colFrames().Count();
    ASSERT_GE(count, 2);
    EXPECT_FALSE(window->rmfGetFrameItem(0));
    EXPECT_FALSE(window->rmfGetFrameItem(count + 1));
    EXPECT_EQ(window->rmfGetFrameItem(1).Get(), scene->colFrames().Item(1)->rmfFrame.Get());
    EXPECT_EQ(window->rmfGetFrameItem(count).Get(), scene->colFrames().Item(count)->rmfFrame.Get());
}

TEST_F(HostContractTest, MeshesOfAGroupInAscendingID) {
    AddFrame(7, 1);
    // Inserted out of order: the walk still goes by ID.
    Exec(
        "INSERT INTO Mesh (ID, Name, FrameID) VALUES (5, 'Second', 7), (2, 'First', 7), "
        "(3, 'Elsewhere', 1)");
    Open();
    struct Case {
        int32_t item;
        const char* key;  // none: nothing
    };
    // Items count from 0 here, unlike the groups above. A key is the row's ID followed by 11: mesh
    // 2 gives "211" and mesh 5 gives "511". Mesh 3 sits in group 1, so group 7 ends after two
    // items.
    const Case cases[] = {{0, "211"}, {1, "511"}, {2, nullptr}, {-1, nullptr}};
    for (const Case& c : cases) {
        auto mesh = window->rmmbGetMeshBuilderFromFrame(7, c.item);
        if (c.key)
            EXPECT_EQ(mesh.Get(), scene->colMeshBuilders().Item(c.key)->rmmbMeshBuilder.Get())
                << c.item;
        else
            EXPECT_FALSE(mesh) << c.item;
    }
    EXPECT_FALSE(window->rmmbGetMeshBuilderFromFrame(99, 0));
    // A move between groups shows at the next walk.
    auto first = scene->colMeshBuilders().Item("211")->rmmbMeshBuilder;
    // Only the scene graph changes, not the FrameID in the row, so the window has to walk the
    // group itself to notice. With mesh 2 gone, mesh 5 moves up from item 1 to item 0.
    scene->colFrames().Item("710")->rmfFrame->DeleteObject(first);
    scene->rmfScene()->AddObject(first);
    EXPECT_EQ(window->rmmbGetMeshBuilderFromFrame(7, 0).Get(),
              scene->colMeshBuilders().Item("511")->rmmbMeshBuilder.Get());
    EXPECT_FALSE(window->rmmbGetMeshBuilderFromFrame(7, 1));
}

TEST_F(HostContractTest, CameraGroupFollowsTheCameraCode) {
    AddFrame(12, 1);
    Open();
    com::Ref<scene::clsCamera> camera = scene->colCameras().Item(1);
    // The group is found from this code rather than from where the camera's object hangs: 1280
    // leads to ID 12, whose group has the key "1210".
    camera->rmmbMeshBuilder->SetAppData(1280);
    camera->sngFieldOfView = 0.75f;
    EXPECT_EQ(window->rmfAnimationCamera()->Get(), scene->colFrames().Item("1210")->rmfFrame.Get());
    EXPECT_EQ(window->rmmbAnimationCamera()->Get(), camera->rmmbMeshBuilder.Get());
    EXPECT_FLOAT_EQ(*window->CameraFieldOfView(), 0.75f);
}

}  // namespace

namespace {

TEST(SceneBackgroundTest, FogModesColoursAndCulling) {
    using editviews::ViewFogMode;
    EXPECT_EQ(ViewFogMode(0), rm::FogMode::Linear);
    EXPECT_EQ(ViewFogMode(1), rm::FogMode::Exponential);
    EXPECT_EQ(ViewFogMode(2), rm::FogMode::ExponentialSquared);
    EXPECT_EQ(ViewFogMode(3), rm::FogMode::Linear);  // raytraced particles only
    // A number outside the listed modes ends up as squared, while 3 just above is linear.
    EXPECT_EQ(ViewFogMode(7), rm::FogMode::ExponentialSquared);
    EXPECT_EQ(editviews::StoredColor(255), rm::CreateColorRGB(1, 0, 0));
    // Stored colours keep red in the lowest byte: 255 is 0x0000FF and gives red, 16711680 is
    // 0xFF0000 and gives blue.
    EXPECT_EQ(editviews::StoredColor(16711680), rm::CreateColorRGB(0, 0, 1));
    EXPECT_EQ(editviews::StoredColor(0x00FF00), rm::CreateColorRGB(0, 1, 0));
    EXPECT_EQ(editviews::CullMethodOf(-1), 1);
    EXPECT_EQ(editviews::CullMethodOf(0), 3);
}

TEST_F(HostContractTest, BackgroundSetsTheRootFogEvenWhenOff) {
    Open();
    auto& settings = program::ApplicationSettings();
    // Starts from default settings so that nothing an earlier test left behind decides the result.
    settings = {};
    settings.ZBuffer = "Yes";
    settings.RenderFog = false;
    settings.RenderImage = false;
    settings.TwoSidedFaces = -1;
    editviews::SceneBackgroundProperties p;
    p.FogMode = 3;
    p.FogLinearStart = 2;
    p.FogLinearmaximum = 40;
    // The density is stored as a percentage: 50 has to arrive at the frame as 0.5, while start and
    // end pass through unchanged.
    p.FogExponentialDensity = 50;
    p.FogColor = 16711680;
    p.BackgroundColor = 255;
    p.BackgroundImage = "/nowhere/sky.bmp";
    // The fog is off in the settings, yet mode, colour and range must still be written to the root
    // frame; only the enable flag stays 0.
    window->ApplySceneBackground(1, p);
    const auto& root = scene->rmfScene();
    EXPECT_EQ(root->GetSceneFogEnable(), 0);
    rm::Frame& frame = *root->RMFrame();
    EXPECT_EQ(frame.GetSceneFogMode(), rm::FogMode::Linear);
    EXPECT_EQ(frame.GetSceneFogColor(), rm::CreateColorRGB(0, 0, 1));
    float start = 0, end = 0, density = 0;
    frame.GetSceneFogParams(start, end, density);
    EXPECT_FLOAT_EQ(start, 2);
    EXPECT_FLOAT_EQ(end, 40);
    EXPECT_FLOAT_EQ(density, 0.5f);
    EXPECT_EQ(window->plexeView(1).CullMethod(), 1);
    // The view takes the background in its stored form, 255, whereas the fog colour above was
    // converted for the frame.
    EXPECT_EQ(window->plexeView(1).BackColor(), 255);
    settings = {};
}

TEST_F(HostContractTest, OnlyExactlyOneShowsTheGridPlanes) {
    Open();
    auto& settings = program::ApplicationSettings();
    // 2 and -1 would both count as true in a plain non-zero test; here they have to hide the
    // planes just as 0 does.
    for (int32_t vertical : {1, 0, 2, -1}) {
        settings = {};
        settings.GridShowVertical = vertical;
        // Kept at 1 in each round, so the bottom plane and the grid as a whole stay on whatever
        // the vertical setting is.
        settings.GridShowHorizontal = 1;
        window->UpdateGrid(0);
        EXPECT_EQ(window->plexeView(0).GridBackEnable(), vertical == 1) << vertical;
        EXPECT_EQ(window->plexeView(0).GridLeftEnable(), vertical == 1) << vertical;
        EXPECT_TRUE(window->plexeView(0).GridBottomEnable()) << vertical;
        EXPECT_TRUE(window->plexeView(0).GridEnable()) << vertical;
    }
    settings = {};
}

}  // namespace

namespace {

TEST_F(HostContractTest, SourceOfTheActiveObjectFromItsRow) {
    Exec("INSERT INTO Mesh (ID, Name, FrameID) VALUES (4, 'Cube', 1), (6, 'Plain', 1)");
    Open();
    // Loading marks rows without layers; the sources are set afterwards.
    Exec("UPDATE Mesh SET Source = 9, SourcePrimitiveR = 4 WHERE ID = 4");
    // A NULL source has no number to print, hence the empty brackets in "Unknown ()", and it is
    // reported as 14.
    Exec("UPDATE Mesh SET Source = NULL WHERE ID = 6");
    ZintraEditport::EditSelectionState state;
    host.shared = &state;
    state.SetActiveMeshBuilder(scene->colMeshBuilders().Item("411")->rmmbMeshBuilder);
    EXPECT_EQ(window->strGetActiveItemSourceStringLine1(), "Cube Primitive");
    EXPECT_EQ(window->strGetActiveItemSourceStringLine2(), "Resolution: 4");
    state.SetActiveMeshBuilder(scene->colMeshBuilders().Item("611")->rmmbMeshBuilder);
    EXPECT_EQ(window->strGetActiveItemSourceStringLine1(), "Unknown ()");
    EXPECT_EQ(window->lngGetActiveItemSource(), 14);
    // The row went away under the object: said once, nothing given.
    Exec("DELETE FROM Mesh WHERE ID = 6");
    // The answer is queued before the call that brings up the message box.
    prompts->AnswerMsgBox(win::vbOK);
    EXPECT_EQ(window->lngGetActiveItemSource(), 0);
    EXPECT_EQ(Messages(),
              std::vector<std::string>{"This should never happen 'lnggetactivesource'"});
    host.shared = nullptr;
}

}  // namespace
