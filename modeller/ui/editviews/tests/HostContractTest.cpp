#include "SceneFixture.h"
#include "zeditviews/frmViewMulti.h"

#include <ZintraEditport/Editport.h>
#include <zscene/clsCamera.h>

#include <QApplication>

namespace {

using zscene::testing::SceneTest;

void EnsureApp() {
    static int argc = 1;
    static char name[] = "editviews_tests";
    static char* argv[] = {name, nullptr};
    if (!QApplication::instance()) new QApplication(argc, argv);
}

class HostContractTest : public SceneTest {
protected:
    void SetUp() override {
        SceneTest::SetUp();
        EnsureApp();
    }
    // Loads the document as it stands and hands it to a new window.
    void Open() {
        scene = NewScene();
        scene->SetHost(&sceneHost);
        bool scripts = false;
        LoadAll(*scene, &tree, scripts);
        window = std::make_unique<frmViewMulti>(host);
        window->SetSceneSource([this] { return scene.Get(); });
    }
    void TearDown() override {
        window.reset();
        scene = nullptr;
        SceneTest::TearDown();
    }

    zscene::testing::TestHost sceneHost;
    zscene::HierarchyTree tree;
    ZintraEditport::EditportHost host;
    com::Ref<zscene::clsSceneDataBase> scene;
    std::unique_ptr<frmViewMulti> window;
};

TEST_F(HostContractTest, GroupItemsAnswerNothingOutsideTheCount) {
    AddFrame(7, 1);
    Open();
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
}

TEST_F(HostContractTest, CameraGroupFollowsTheCameraCode) {
    AddFrame(12, 1);
    Open();
    com::Ref<zscene::clsCamera> camera = scene->colCameras().Item(1);
    camera->rmmbMeshBuilder->SetAppData(1280);
    camera->sngFieldOfView = 0.75f;
    EXPECT_EQ(window->rmfAnimationCamera()->Get(), scene->colFrames().Item("1210")->rmfFrame.Get());
    EXPECT_EQ(window->rmmbAnimationCamera()->Get(), camera->rmmbMeshBuilder.Get());
    EXPECT_FLOAT_EQ(*window->CameraFieldOfView(), 0.75f);
}

}  // namespace
