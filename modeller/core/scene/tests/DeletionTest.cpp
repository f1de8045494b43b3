#include "scene/testing/SceneFixture.h"

#include <document/modDataBase.h>
#include <meshedit/GeometryTrap.h>

namespace scene::testing {
namespace {

class DeletionTest : public SceneTest {
protected:
    void SetUp() override {
        SceneTest::SetUp();
        // A chain 7 > 8 > 9 of groups below the root; the object sits in 9.
        AddFrame(7, 1);
        AddFrame(8, 7);
        AddFrame(9, 8);
        Exec("INSERT INTO Mesh (ID, Name, FrameID) VALUES (1, 'Deep', 9)");
        scene = NewScene();
        scene->SetHost(&host);
        host.CountChanges(*scene);
        bool scripts = false;
        LoadAll(*scene, &tree, scripts);
    }
    int32_t Count(const std::string& table) {
        auto rs = db->OpenRecordset("SELECT COUNT(*) AS N FROM " + table);
        return rs->Collect("N").AsLong();
    }
    TestHost host;
    HierarchyTree tree;
    com::Ref<clsSceneDataBase> scene;
};

TEST_F(DeletionTest, AnObjectTakesItsEmptyGroupsUpToTheRoot) {
    host.active = scene->colMeshBuilders().Item("111")->rmmbMeshBuilder;
    host.activeFrame = scene->colFrames().Item("910")->rmfFrame;
    scene->DeleteActiveItem(&tree);
    EXPECT_EQ(host.released, 1);
    EXPECT_EQ(host.sceneChanged, 1);
    EXPECT_EQ(Count("Mesh"), 0);
    EXPECT_EQ(Count("Frame"), 6);
    for (const char* key : {"710", "810", "910"}) {
        EXPECT_FALSE(scene->colFrames().Contains(key)) << key;
        EXPECT_FALSE(tree.Exists("N" + std::string(key))) << key;
    }
    EXPECT_FALSE(tree.Exists("N111"));
    EXPECT_TRUE(scene->colFrames().Contains("110"));
}

TEST_F(DeletionTest, KindsChooseTheDeleter) {
    prompts->AnswerMsgBox(win::vbOK);
    auto light = [&](const std::string& k) { return scene->colLights().Item(k)->rmmbMeshBuilder; };
    // The ambient light is refused with its message; the scene still counts
    // as changed, as the active item was handled.
    host.active = light("160");
    host.activeFrame = scene->colFrames().Item("310")->rmfFrame;
    scene->DeleteActiveItem(&tree);
    EXPECT_EQ(Messages(), std::vector<std::string>{kAmbientLightMessage});
    EXPECT_EQ(Count("Light"), 4);
    EXPECT_EQ(host.sceneChanged, 1);

    // A group's own mesh (kind 10) is no item: nothing goes, nothing is marked.
    host.active = meshedit::SharedSceneGraph().CreateObject();
    host.active->SetAppData(610);
    scene->DeleteActiveItem(&tree);
    EXPECT_EQ(host.sceneChanged, 1);
    EXPECT_EQ(host.released, 2);

    // A directional light and the camera go with their groups.
    host.active = light("263");
    host.activeFrame = scene->colFrames().Item("410")->rmfFrame;
    scene->DeleteActiveItem(&tree);
    host.active = scene->colCameras().Item("280")->rmmbMeshBuilder;
    host.activeFrame = scene->colFrames().Item("210")->rmfFrame;
    scene->DeleteActiveItem(&tree);
    EXPECT_EQ(Count("Light"), 3);
    EXPECT_EQ(Count("Camera"), 0);
    EXPECT_FALSE(scene->colFrames().Contains("410"));
    EXPECT_FALSE(scene->colFrames().Contains("210"));
    EXPECT_FALSE(tree.Exists("N263"));
    EXPECT_FALSE(tree.Exists("N280"));
    EXPECT_EQ(host.sceneChanged, 3);
}

// The deleters may be handed the collection entry's own fields, which the
// record deletion clears on the way.
TEST_F(DeletionTest, ALightOrCameraGoesWhenGivenItsEntrysOwnFields) {
    auto& light = *scene->colLights().Item("263");
    com::Ref<ZintraSG::ZintraGroup2> lightFrame = scene->colFrames().Item("410")->rmfFrame;
    scene->DeleteLight(&tree, light.rmmbMeshBuilder, lightFrame);
    auto& camera = *scene->colCameras().Item("280");
    com::Ref<ZintraSG::ZintraGroup2> cameraFrame = scene->colFrames().Item("210")->rmfFrame;
    scene->DeleteCamera(&tree, camera.rmmbMeshBuilder, cameraFrame);
    EXPECT_EQ(Messages(), std::vector<std::string>{});
    EXPECT_EQ(Count("Light"), 3);
    EXPECT_EQ(Count("Camera"), 0);
    EXPECT_FALSE(scene->colFrames().Contains("410"));
    EXPECT_FALSE(scene->colFrames().Contains("210"));
}

TEST_F(DeletionTest, GroupPurgeSparesGroupsOfMeshesLeftOut) {
    // Group 10 holds a mesh row that failed to load (its group arrived late);
    // group 11 is empty; group 12's row has no loaded group at all.
    AddFrame(10, 1);
    AddFrame(11, 1);
    // Group 21 holds only group 20, stored before it: the walk removes both
    // at row 20 and passes over row 21.
    AddFrame(21, 1);
    AddFrame(20, 21);
    bool scripts = false;
    scene->LoadDBFrames(&tree, scripts);
    AddFrame(12, 1);
    Exec("INSERT INTO Mesh (ID, Name, FrameID) VALUES (2, 'Lost', 10)");
    // Group 10 looks empty in the scene.
    scene->DeleteEmptyGroups(&tree);
    EXPECT_TRUE(scene->colFrames().Contains("1010"));
    EXPECT_FALSE(scene->colFrames().Contains("1110"));
    EXPECT_FALSE(scene->colFrames().Contains("2010"));
    EXPECT_FALSE(scene->colFrames().Contains("2110"));
    EXPECT_EQ(Count("Mesh"), 2);
    EXPECT_EQ(Count("Frame"), 11);  // 6 + 7, 8, 9, 10, 12
}

class KeptGroupsTest : public DeletionTest {
protected:
    // Groups kept empty on purpose (10, 20, 31 and the object's 9) beside
    // groups left empty (11, 30) and one that holds a kept one (21): the
    // groups the purge leaves, each with its node and row.
    std::vector<std::string> PurgeLeaves(bool spareKept) {
        AddFrame(10, 1);
        AddFrame(11, 1);
        AddFrame(21, 1);
        AddFrame(20, 21);
        AddFrame(31, 1);
        AddFrame(30, 31);
        bool scripts = false;
        scene->LoadDBFrames(&tree, scripts);
        for (const char* key : {"1010", "2010", "3110", "910"})
            scene->KeepGroup(scene->colFrames().Item(key)->rmfFrame);
        scene->DeleteEmptyGroups(&tree, spareKept);
        std::vector<std::string> left;
        for (const char* key : {"1010", "1110", "2010", "2110", "3010", "3110"}) {
            const bool loaded = scene->colFrames().Contains(key);
            EXPECT_EQ(tree.Exists("N" + std::string(key)), loaded) << key;
            if (loaded) left.push_back(key);
        }
        EXPECT_EQ(Count("Frame"), 9 + int32_t(left.size()));
        return left;
    }
};

// A save leaves what was kept empty on purpose; deleting what was then put
// in such a group takes it as any other.
TEST_F(KeptGroupsTest, ASaveLeavesThemTillTheirItemsGo) {
    EXPECT_EQ(PurgeLeaves(true), (std::vector<std::string>{"1010", "2010", "2110", "3110"}));
    host.active = scene->colMeshBuilders().Item("111")->rmmbMeshBuilder;
    host.activeFrame = scene->colFrames().Item("910")->rmfFrame;
    scene->DeleteActiveItem(&tree);
    for (const char* key : {"710", "810", "910"})
        EXPECT_FALSE(scene->colFrames().Contains(key)) << key;
}

// An import's purge takes every empty group.
TEST_F(KeptGroupsTest, AnImportTakesThemAll) {
    EXPECT_EQ(PurgeLeaves(false), std::vector<std::string>{});
}

TEST_F(DeletionTest, OrphanMeshesGoUnlessALayerUsesThem) {
    Exec("INSERT INTO Mesh (ID, Name, FrameID) VALUES (2, 'Operand', NULL)");
    Exec("INSERT INTO Mesh (ID, Name, FrameID) VALUES (3, 'Unused', NULL)");
    Exec("INSERT INTO State (ID, MeshID, Mode, OperandMeshID) VALUES (101, 1, 0, 2)");
    scene->DeleteOrphanMeshes();
    auto rs = db->OpenRecordset("SELECT ID FROM Mesh ORDER BY ID");
    std::vector<int32_t> left;
    for (; !rs->Eof(); rs->MoveNext()) left.push_back(rs->Collect("ID").AsLong());
    EXPECT_EQ(left, (std::vector<int32_t>{1, 2}));
}

}  // namespace
}  // namespace scene::testing
