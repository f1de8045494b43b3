/*
 * Checks how a scene edits an object's stack of layers and records the result in the database. The
 * tests insert rows by SQL, call one scene method and read the tables back, so it is the stored
 * result that counts; the scene's own colStates is checked where it has to follow. A stack is the
 * State rows of one MeshID and Mode, ordered by OrderID, and inserting or deleting a layer has to
 * renumber those behind it. Rows inserted after the scene has loaded are not in colStates until
 * LoadStates brings them in.
 */
#include "WriteBackFixture.h"

#include <ZintraSG/ZintraSceneGraph.h>
#include <document/modDataBase.h>
#include <meshedit/GeometryTrap.h>

namespace scene::testing {
namespace {

// Object 1 in group 7 with its source layer; object 2 in group 8; object 3
// in group 7, whose layers the tests that need none remove.
class LayersTest : public WriteBackTest {
protected:
    void Prepare() override {
        // The two groups stand apart, at (1, 0, 0) and (0, 2, 0) under group 1, so that the union
        // test can recognise the tool's position as seen from the target: 0 - 1 = -1 and 2 - 0 =
        // 2.
        AddFrame(7, 1, 1, 0, 0);
        AddFrame(8, 1, 0, 2, 0);
        Exec("INSERT INTO Mesh (ID, Name, FrameID, ActiveModellingState) VALUES (1, 'Box', 7, 0)");
        Exec("INSERT INTO Mesh (ID, Name, FrameID) VALUES (2, 'Tool', 8)");
        Exec("INSERT INTO Mesh (ID, Name, FrameID) VALUES (3, 'Bare', 7)");
        AddLayerRow(1, 0, 0, "Source", true);
    }
    int32_t AddLayerRow(int32_t mesh, int32_t mode, int32_t order, const char* source, bool active,
                        int32_t operand = 0) {
        // An operand's placement is stored as recording the layer stores it:
        // here where the target stands, facing the same way.
        db->Execute(
            "INSERT INTO State (MeshID, Mode, OrderID, Source, Class, Version, Active, "
            "OperandMeshID, OperandFrameOrientationDirZ, OperandFrameOrientationUpY) VALUES (?, "
            "?, ?, ?, 1, 1, ?, ?, ?, ?)",
            {dao::Value(mesh), dao::Value(mode), dao::Value(order), dao::Value(source),
             dao::Value(active), operand ? dao::Value(operand) : dao::Value(),
             operand ? dao::Value(1.0f) : dao::Value(), operand ? dao::Value(1.0f) : dao::Value()});
        // The highest ID belongs to the row just inserted as long as IDs ascend. It ties the
        // StateTemporal row to its layer; a query joining the two tables would otherwise miss the
        // layer.
        auto rs = db->OpenRecordset("SELECT MAX(ID) AS Last FROM State");
        int32_t id = rs->Collect("Last").AsLong();
        rs->Close();
        db->Execute("INSERT INTO StateTemporal (StateID, Time) VALUES (?, 0)", {dao::Value(id)});
        return id;
    }
    // The mesh's rows added since it loaded go into colStates too.
    void LoadStates(int32_t mesh) {
        // There is no filter on Mode, so layers of both modes are loaded. Only IDs are read here,
        // and each full row gets a recordset of its own because LoadDBState takes the recordset
        // that stands on the row.
        auto rs = db->OpenRecordset("SELECT ID FROM State WHERE MeshID = ?", {dao::Value(mesh)});
        for (; !rs->Eof(); rs->MoveNext()) {
            const int32_t id = rs->Collect("ID").AsLong();
            // A state that the scene or an earlier call has loaded already sits under its key and
            // must not be added again.
            if (scene->colStates().Contains(KeyOf(id))) continue;
            auto row = db->OpenRecordset("SELECT * FROM State WHERE ID = ?", {dao::Value(id)});
            scene->LoadDBState(*row);
            row->Close();
        }
        rs->Close();
    }
    int32_t LaterID() {
        // Relies on a single 'Later' row existing, which the test using it ensures by deleting the
        // row at the end of each round.
        auto rs = db->OpenRecordset("SELECT ID FROM State WHERE Source = 'Later'");
        const int32_t id = rs->Collect("ID").AsLong();
        rs->Close();
        return id;
    }
    com::Ref<ZintraSG::ZintraObject2> Mesh(int32_t id) {
        // A mesh's key is its ID followed by the two digits 11: object 2 has key 211 and the tree
        // node N211.
        return scene->colMeshBuilders().Item(KeyOf(id * 100 + 11))->rmmbMeshBuilder;
    }
    // Source, OrderID and Active of the object's layers of a mode.
    std::vector<std::tuple<std::string, int32_t, bool>> Layers(int32_t mesh, int32_t mode = 0) {
        std::vector<std::tuple<std::string, int32_t, bool>> layers;
        // Reads the table and not colStates, so a change made only in memory does not show up
        // here.
        auto rs =
            db->OpenRecordset("SELECT * FROM State WHERE MeshID = ? AND Mode = ? ORDER BY OrderID",
                              {dao::Value(mesh), dao::Value(mode)});
        for (; !rs->Eof(); rs->MoveNext())
            layers.emplace_back(rs->Collect("Source").AsText(), rs->Collect("OrderID").AsLong(),
                                rs->Collect("Active").AsBoolean());
        rs->Close();
        return layers;
    }
};

TEST_F(LayersTest, MaterialLayerHoldsTheGroupsOrientationAndTheEncodedMaterial) {
    Group(7)->SetOrientation(Group(1), 1, 0, 0, 0, 1, 0);
    host.selection.SelectionType = ZintraSG::ZGXSelectFace;
    host.selection.ActiveFaces = {0, 2};
    // Only the last argument differs from the call below. It decides whether a layer is stored, so
    // the stack must still be the Source layer alone after this one.
    scene->ApplyMaterialLayer(&tree, 0, Mesh(1), Group(7), false);
    EXPECT_EQ(Layers(1).size(), 1u);  // painted only

    scene->ApplyMaterialLayer(&tree, 0, Mesh(1), Group(7), true);
    // The inner join returns the layer only if its StateTemporal row was written too, so the Eof
    // check below covers both tables.
    auto rs = db->OpenRecordset(
        "SELECT * FROM State INNER JOIN StateTemporal ON State.ID = StateTemporal.StateID WHERE "
        "MeshID = 1 AND Source = 'MaterialTwo'");
    ASSERT_FALSE(rs->Eof());
    EXPECT_EQ(rs->Collect("Version").AsLong(), 100);
    EXPECT_EQ(rs->Collect("Class").AsLong(), 5);
    EXPECT_EQ(rs->Collect("OrderID").AsLong(), 1);
    std::vector<float> singles;
    std::vector<int32_t> longs, faces;
    modDataBase::GetSinglesChunk(*rs->Fields("DataSingles"), singles);
    modDataBase::GetLongsChunk(*rs->Fields("DataLongs"), longs);
    modDataBase::GetLongsChunk(*rs->Fields("SelectionDataLongs"), faces);
    rs->Close();
    EXPECT_EQ(singles.size(), 46u);
    EXPECT_EQ(longs.size(), 14u);
    EXPECT_EQ(faces, (std::vector<int32_t>{0, 2}));
    // The stored singles begin with the group's direction and then its up vector, the six numbers
    // set at the top of the test.
    const std::vector<float> orientation(singles.begin(), singles.begin() + 6);
    for (size_t i = 0; i < 6; ++i)
        EXPECT_NEAR(orientation[i], (std::vector<float>{1, 0, 0, 0, 1, 0})[i], 1e-6f) << i;
    // Two calls were made but the host heard of one change: painting without recording is not
    // reported.
    EXPECT_EQ(host.sceneChanged, 1);
}

TEST_F(LayersTest, ChromeWrapLeavesTheGroupAsItWas) {
    host.wrapType = ZintraSG::ZGXWrapChrome;
    host.wrap = meshedit::SharedSceneGraph().CreateWrap(ZintraSG::ZGXWrapChrome, Group(7), 0, 0, 0,
                                                        0, 0, 1, 0, 1, 0, 0, 0, 1, 1);
    // The pair is tilted so that a reset to the axes would show, and it is already of unit length
    // and perpendicular (0.6 * 0.8 - 0.8 * 0.6 = 0), so normalising it cannot shift the values
    // compared below.
    Group(7)->SetOrientation(Group(1), 0, 0.6f, 0.8f, 0, 0.8f, -0.6f);
    ZintraSG::ZGXVector before, up, after, upAfter;
    Group(7)->GetOrientation(Group(1), before, up);
    scene->ApplyMaterialLayer(&tree, 0, Mesh(1), Group(7), true);
    Group(7)->GetOrientation(Group(1), after, upAfter);
    EXPECT_NEAR(after.x, before.x, 1e-5f);
    EXPECT_NEAR(after.Y, before.Y, 1e-5f);
    EXPECT_NEAR(upAfter.Z, up.Z, 1e-5f);
}

TEST_F(LayersTest, UnionSitsAfterTheActiveLayerWithTheToolDetached) {
    // No result operation selected: nothing recorded.
    scene->AddBooleanResultLayer(&tree, Mesh(1), Group(7), Mesh(2), Group(8), 12, 8, -1);
    EXPECT_EQ(Layers(1).size(), 1u);
    EXPECT_EQ(host.released, 0);

    AddLayerRow(1, 0, 1, "Later", true);
    scene->AddBooleanResultLayer(&tree, Mesh(1), Group(7), Mesh(2), Group(8), 12, 8, 0);
    using L = std::tuple<std::string, int32_t, bool>;
    // The union takes order 1, right behind Source, and 'Later' moves from 1 to 2 instead of
    // sharing the number.
    EXPECT_EQ(Layers(1),
              (std::vector<L>{{"Source", 0, true}, {"SysUnion", 1, true}, {"Later", 2, true}}));
    auto rs = db->OpenRecordset("SELECT * FROM State WHERE Source = 'SysUnion'");
    EXPECT_EQ(rs->Collect("Class").AsLong(), 1);
    EXPECT_EQ(rs->Collect("Version").AsLong(), 1);
    EXPECT_EQ(rs->Collect("OperandMeshID").AsLong(), 2);
    EXPECT_EQ(rs->Collect("SelectionOriginalObjectFaces").AsLong(), 12);
    EXPECT_EQ(rs->Collect("OperandFramePositionX").AsSingle(), -1);
    EXPECT_EQ(rs->Collect("OperandFramePositionY").AsSingle(), 2);
    rs->Close();
    // The tool keeps its Mesh row, which the layer names as its operand, but loses its group and
    // its tree node, and the host releases it once.
    EXPECT_TRUE(Field("Mesh", 2, "FrameID").IsNull());
    EXPECT_FALSE(tree.Exists("N211"));
    EXPECT_EQ(host.released, 1);
}

TEST_F(LayersTest, DeletedLayersOperandLivesOrGoesByItsStateAndTheRestoreFlag) {
    struct Case {
        bool active, restore;
        bool operandKept, restored;
    };
    // An inactive layer leaves its operand alone whatever the flag says. For an active one the
    // flag decides: true hands the operand back and reports it, false deletes its Mesh row.
    const Case cases[] = {
        {false, false, true, false},
        {false, true, true, false},
        {true, true, true, true},
        {true, false, false, false},
    };
    int32_t operand = 10;
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.active << c.restore);
        // Each round uses a new ID, 11 to 14, because the operand of an earlier round may still be
        // in the table.
        ++operand;
        Exec("INSERT INTO Mesh (ID, Name) VALUES (" + std::to_string(operand) + ", 'Operand')");
        const int32_t id = AddLayerRow(1, 0, 1, "SysUnion", c.active, operand);
        AddLayerRow(1, 0, 2, "Later", true);
        // The rows were inserted behind the scene's back, so they have to be in colStates before
        // DeleteLayer can be seen to take the deleted one out.
        LoadStates(1);
        bool restored = false;
        scene->DeleteLayer(&tree, 0, 0, 1, Mesh(1), Group(7), scene->SceneCameraGroup(), 0, 0, 0,
                           c.restore, restored);
        EXPECT_EQ(restored, c.restored);
        EXPECT_EQ(!Field("Mesh", operand, "ID").IsNull(), c.operandKept);
        using L = std::tuple<std::string, int32_t, bool>;
        // 'Later' closes the gap, going from order 2 to 1.
        EXPECT_EQ(Layers(1), (std::vector<L>{{"Source", 0, true}, {"Later", 1, true}}));
        EXPECT_FALSE(scene->colStates().Contains(KeyOf(id)));
        EXPECT_EQ(Count("SELECT * FROM StateTemporal WHERE StateID = " + std::to_string(id)), 0);
        // Puts the stack back to Source alone, in memory and in the table, so that the next round
        // can insert the same orders again.
        scene->colStates().Remove(KeyOf(LaterID()));
        Exec("DELETE FROM State WHERE Source = 'Later'");
    }
}

TEST_F(LayersTest, DeletingAnOrderIDWithoutALayerChangesNothing) {
    AddLayerRow(1, 1, 1, "Anim", true);
    AddLayerRow(1, 1, 2, "Anim2", true);
    LoadStates(1);
    struct Case {
        int32_t mode, orderID;
    };
    // Order 5 lies beyond the only layer of mode 0; in mode 1, whose orders are 1 and 2, 0 lies
    // just before the first and 3 just after the last. A neighbour must be neither deleted nor
    // renumbered.
    for (const auto& c : {Case{0, 5}, Case{1, 0}, Case{1, 3}}) {
        SCOPED_TRACE(::testing::Message() << c.mode << " " << c.orderID);
        bool restored = false;
        scene->DeleteLayer(&tree, c.mode, 0, c.orderID, Mesh(1), Group(7),
                           scene->SceneCameraGroup(), 0, 0, 0, true, restored);
        EXPECT_EQ(Layers(1, 1).size(), 2u);
        EXPECT_EQ(std::get<1>(Layers(1, 1)[0]), 1);
        EXPECT_EQ(Layers(1, 0).size(), 1u);
    }
}

TEST_F(LayersTest, ReloadingAMeshsStatesTakesBothModes) {
    const int32_t animating = AddLayerRow(1, 1, 1, "Anim", true);
    LoadStates(1);
    auto before = scene->colStates().Item(KeyOf(animating));
    scene->ReloadMeshStates(1);
    // State 1 is the Source layer of mode 0, the other one belongs to mode 1; a reload limited to
    // one mode would lose one of them.
    EXPECT_TRUE(scene->colStates().Contains("1"));
    ASSERT_TRUE(scene->colStates().Contains(KeyOf(animating)));
    EXPECT_NE(scene->colStates().Item(KeyOf(animating)), before);  // loaded again
    Exec("DELETE FROM State WHERE MeshID = 3");
    EXPECT_NO_THROW(scene->ReloadMeshStates(3));  // no rows
}

TEST_F(LayersTest, NewSourceRewritesTheFirstLayerAndAnObjectWithoutLayersIsLeftAlone) {
    // With no first layer to rewrite, the call must neither throw nor create one.
    Exec("DELETE FROM State WHERE MeshID = 3");
    EXPECT_NO_THROW(scene->ReplaceObjectSource(&tree, 0, Mesh(3), Group(7),
                                               scene->SceneCameraGroup(), 0, 0, 0, 5));
    EXPECT_TRUE(Layers(3).empty());
    scene->ReplaceObjectSource(&tree, 0, Mesh(1), Group(7), scene->SceneCameraGroup(), 0, 0, 0, 5);
    // The last argument, 5, ends up as the TextureID of the layer at order 0.
    auto rs = db->OpenRecordset("SELECT TextureID FROM State WHERE MeshID = 1 AND OrderID = 0");
    EXPECT_EQ(rs->Collect("TextureID").AsLong(), 5);
    rs->Close();
}

}  // namespace
}  // namespace scene::testing
