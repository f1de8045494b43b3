/*
 * Checks moves of groups and items between groups, in the loaded scene, the hierarchy tree and the
 * database rows alike. Prepare writes the rows the tests start from, and Activate names the item a
 * move acts on through the host. An item move calls the host's paste first and deletes the source
 * afterwards, so the tests replace paste with lambdas that record or check the state halfway
 * through.
 */
#include "WriteBackFixture.h"
#include "scene/testing/RecordReaders.h"

#include "scene/MeshSnapshots.h"

#include <ZintraSG/ZintraSceneGraph.h>
#include <document/modDataBase.h>
#include <meshedit/GeometryTrap.h>
#include <meshedit/modPrimitiveCreation.h>

namespace scene::testing {
namespace {

// 7 at (1, 2, 3) under the root holds object 1; 8 holds object 3 and 9,
// at (0, 1, 0) in 8, which holds object 2 and group 10 with object 4.
class MovesTest : public WriteBackTest {
protected:
    // Each keyed group gets two keys of type 0 and one of type 2, so a move that reduces them to
    // one of each type shows as 3 rows becoming 2. Group 11 holds nothing but 12, which lets a
    // move of 12 empty it.
    void Prepare() override {
        AddFrame(7, 1, 1, 2, 3);
        AddFrame(8, 1, 5, 0, 0);
        AddFrame(9, 8, 0, 1, 0);
        for (int32_t id : {7, 8, 9}) {
            AddKey(id, 0, 0);
            AddKey(id, 2, 0);
            AddKey(id, 0, 5, 2);
        }
        Exec("INSERT INTO Mesh (ID, Name, FrameID) VALUES (1, 'Box', 7)");
        Exec("INSERT INTO Mesh (ID, Name, FrameID) VALUES (2, 'Ball', 9)");
        Exec("INSERT INTO Mesh (ID, Name, FrameID) VALUES (3, 'Cone', 8)");
        AddFrame(10, 9);
        AddFrame(11, 1);
        AddFrame(12, 11, 0, 1, 0);
        for (int32_t id : {11, 12}) {
            AddKey(id, 0, 0);
            AddKey(id, 2, 0);
            AddKey(id, 0, 5, 2);
        }
        Exec("INSERT INTO Mesh (ID, Name, FrameID) VALUES (4, 'Ring', 10)");
    }
    void GiveGeometry(int32_t meshID) {
        GiveCubeGeometry(*db, meshID,
                         *scene->colMeshBuilders().Item(KeyOf(meshID * 100 + 11))->rmmbMeshBuilder);
    }
    // The group must be the one that holds the mesh, as the move takes both from the host.
    void Activate(int32_t meshID, int32_t frameID) {
        host.active = scene->colMeshBuilders().Item(KeyOf(meshID * 100 + 11))->rmmbMeshBuilder;
        host.activeFrame = Group(frameID);
    }
};

TEST_F(MovesTest, MovedGroupKeepsItsOffsetGetsOneKeyOfEachTypeAndItsEmptiedParentGoes) {
    scene->MoveGroupRecord(&tree, 12, 1);
    EXPECT_EQ(Group(12)->GetParent(), Group(1));
    EXPECT_EQ(tree.Item("N1210").parent, "N110");
    EXPECT_EQ(Field("Frame", 12, "ParentFrameID").AsLong(), 1);
    EXPECT_EQ(Field("Frame", 12, "PositionY").AsSingle(), 1);
    // The three keys of group 12 shrink to two, and the 1 in the first matches the kept PositionY.
    auto keys = LiveKeys(12);
    ASSERT_EQ(keys.size(), 2u);
    EXPECT_EQ(keys[0], (KeyRow{0, 0, 0, 1, 0, 0}));
    EXPECT_EQ(keys[1].type, 2);
    EXPECT_EQ(Field("Frame", 12, "AnimationStyle").AsLong(), 1);
    // 11 held nothing else.
    EXPECT_FALSE(scene->colFrames().Contains("1110"));
    EXPECT_FALSE(tree.Exists("N1110"));
    EXPECT_TRUE(Field("Frame", 11, "ID").IsNull());
}

TEST_F(MovesTest, RefusedMoveChangesNothing) {
    // The cast gives both list elements one type, which the deduction of the list needs. Both
    // passes share a scene, so a change made by the first would also show in the second.
    for (HierarchyTree* t : {&tree, static_cast<HierarchyTree*>(nullptr)}) {
        SCOPED_TRACE(t ? "with the tree" : "without a tree");
        scene->MoveGroupRecord(t, 8, 9);  // onto its own child
        EXPECT_EQ(Group(8)->GetParent(), Group(1));
        EXPECT_EQ(tree.Item("N810").parent, "N110");
        EXPECT_EQ(Field("Frame", 8, "ParentFrameID").AsLong(), 1);
        EXPECT_EQ(LiveKeys(8).size(), 3u);
    }
}

TEST_F(MovesTest, ObjectMovedStraightInGetsAShiftLayerThatKeepsItsPlace) {
    // The layer is there when the item is pasted; the source's rows go after.
    std::vector<std::pair<com::Ref<ZintraSG::ZintraGroup2>, bool>> pasted;
    std::vector<float> singles;
    std::string source;
    int32_t version = 0, layerClass = 0;
    GiveGeometry(1);
    // Reads the layer inside the callback because its rows are gone once the move returns. If no
    // layer is found, source stays empty and the check on it fails.
    host.paste = [&](const auto& target, bool straightIn) {
        pasted.emplace_back(target, straightIn);
        auto rs = db->OpenRecordset(
            "SELECT * FROM State INNER JOIN StateTemporal ON State.ID = StateTemporal.StateID "
            "WHERE MeshID = 1 AND Source = 'Shift'");
        if (rs->Eof()) return;
        source = rs->Collect("Source").AsText();
        version = rs->Collect("Version").AsLong();
        layerClass = rs->Collect("Class").AsLong();
        modDataBase::GetSinglesChunk(*rs->Fields("DataSingles"), singles);
        rs->Close();
    };
    Activate(1, 7);
    scene->MoveActiveItemToGroup(&tree, Group(6), true);
    ASSERT_EQ(pasted.size(), 1u);
    EXPECT_EQ(pasted[0].first, Group(6));
    EXPECT_TRUE(pasted[0].second);
    EXPECT_EQ(source, "Shift");
    EXPECT_EQ(version, 400);
    EXPECT_EQ(layerClass, 4);
    ASSERT_EQ(singles.size(), 15u);
    // Both groups face +z: the offset is the groups' difference.
    EXPECT_NEAR(singles[6], 1 - 6.2775f, 1e-5f);
    EXPECT_NEAR(singles[7], 2 - 3.0425f, 1e-5f);
    EXPECT_NEAR(singles[8], 3 - 0.9275f, 1e-5f);
    for (int i = 0; i < 6; ++i) EXPECT_EQ(singles[i], singles[9 + i]) << i;
    // The source item is deleted.
    EXPECT_TRUE(Field("Mesh", 1, "ID").IsNull());

    source.clear();
    // Without the straight-in flag no Shift layer may be written. Counting after the move would
    // prove nothing, since the source's rows are deleted by then.
    host.paste = [&](const auto&, bool) {
        EXPECT_EQ(Count("SELECT * FROM State WHERE MeshID = 2 AND Source = 'Shift'"), 0);
    };
    Activate(2, 9);
    scene->MoveActiveItemToGroup(&tree, Group(6), false);
}

TEST_F(MovesTest, MovingTheAnimationCameraLeavesOneCamera) {
    host.paste = [&](const auto& target, bool) {
        // A group's number is its ID times 100 plus 10, so 910 / 100 gives 9.
        const int32_t frameID = target->GetAppData() / 100;
        Exec("INSERT INTO Camera (Name, FrameID, FieldOfView) VALUES ('Camera', " +
             std::to_string(frameID) + ", 0.5)");
        scene->AddCameraObject(target, frameID, 0.5f, false, 0.25f, 5, 30);
    };
    host.active = scene->colCameras().Item(1)->rmmbMeshBuilder;
    host.activeFrame = Group(2);
    scene->MoveActiveItemToGroup(&tree, Group(9), false);
    EXPECT_EQ(Count("SELECT * FROM Camera"), 1);
    EXPECT_EQ(Count("SELECT * FROM Camera WHERE FrameID = 9"), 1);
    ASSERT_EQ(scene->colCameras().Count(), 1);
    // The camera's number follows its group, not its row: 9 * 100 + 80.
    EXPECT_EQ(scene->colCameras().Item(1)->rmmbMeshBuilder->GetAppData(), 980);
    EXPECT_EQ(host.cameraUpdates, 1);
}

TEST_F(MovesTest, GroupItemsMoveTheBranchParentsFirstOnlyAtLevelTwo) {
    std::vector<int32_t> moved;
    // MoveGroupItems makes each item active in turn, so the active number tells which one is being
    // pasted.
    host.paste = [&](const auto&, bool) { moved.push_back(host.active->GetAppData()); };
    scene->MoveGroupItems(&tree, Group(6), false, Group(9), 1);
    EXPECT_EQ(moved, std::vector<int32_t>{211});  // not 10's object
    moved.clear();
    // Level 2 goes down from 8 through 9 to 10. Object 2 is not listed, as the first call already
    // took it out of 9.
    scene->MoveGroupItems(&tree, Group(6), false, Group(8), 2);
    EXPECT_EQ(moved, (std::vector<int32_t>{311, 411}));
    EXPECT_EQ(host.groupSelectionCleared, 2);
}

}  // namespace
}  // namespace scene::testing
