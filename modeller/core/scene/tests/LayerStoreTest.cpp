// The layer store over a scene with loaded meshes: adding layers, their
// keys and snapshots, compression, re-application and switching.
#include "scene/testing/LayerFixture.h"

#include "scene/MeshSnapshots.h"
#include "scene/modOperationApply.h"

#include <ZintraSG/ZintraFace2.h>
#include <ZintraSG/ZintraMaterialTwo.h>
#include <ZintraSG/ZintraSceneGraph.h>
#include <document/modDataBase.h>
#include <meshedit/GeometryTrap.h>
#include <meshedit/modMaterial.h>
#include <meshedit/modPrimitiveCreation.h>
#include <util/modProgress.h>

#include <QImage>

namespace scene::testing {
namespace {

using namespace modDataBase;
using namespace scene::modDataBase;

// Counts the progress calls of one run. A test installs it with SetProgressSink and must put the
// previous sink back before the object goes out of scope, since the object lives on the test's
// stack. The step total starts at -1, so a run that never started differs from one announced with
// 0 steps.
class RecordingProgress : public modProgress::ProgressSink {
public:
    void StartProgress(const std::string& caption, int32_t n, bool) override {
        captions.push_back(caption);
        steps = n;
    }
    void StepProgress(bool) override { ++stepped; }
    void EndProgress() override { ++ended; }
    std::vector<std::string> captions;
    int32_t steps = -1, stepped = 0, ended = 0;
};

class LayerStore : public LayerTest {
protected:
    // A mesh 1 with its source layer and `count` Move layers of +1 each.
    std::vector<int32_t> Stack(int32_t count) {
        mesh = AddMesh(1, 1);
        // Each Add goes above the active layer and becomes active itself, so the index in ids is
        // also the position: Stack(3) returns four ids, the source at 0 and the Move layers at 1
        // to 3.
        std::vector<int32_t> ids = {Add(*mesh, "9", ZintraSG::ZGXSource)};
        for (int32_t i = 0; i < count; ++i)
            ids.push_back(Add(*mesh, "Move", ZintraSG::ZGXOperationDeform, {1.0f}));
        return ids;
    }
    int32_t OrderOf(int32_t id) {
        return Long("SELECT OrderID FROM State WHERE ID = " + std::to_string(id));
    }
    void SetActivePosition(int32_t position, int32_t mode = 0) {
        // Mode 0 writes the modelling position and any other mode the animating one. The layer
        // list is then loaded again, because the loaded record would otherwise keep the old
        // position while the row holds the new one.
        Exec(std::string("UPDATE Mesh SET ") +
             (mode == 0 ? "ActiveModellingState" : "ActiveAnimatingState") + " = " +
             std::to_string(position) + " WHERE ID = 1");
        scene->colMeshBuilders().Item("111")->LoadLayerList(*scene, mode);
    }
    // Builds a separate object from the mesh and shifts only that. A snapshot taken from it is
    // recognisable by its offset: if FirstX later reads x + 100, the snapshot stored with
    // Moved(100) was the starting point.
    com::Ref<ZintraSG::ZintraObject2> Moved(float dx) {
        auto copy = meshedit::SharedSceneGraph().CreateObject();
        copy->AddObject(mesh);
        copy->Translate(dx, 0, 0);
        return copy;
    }

    com::Ref<ZintraSG::ZintraObject2> mesh;
};

// ---- adding layers ----

TEST_F(LayerStore, NewLayerGoesAboveTheActiveOneAndLaterLayersLoseTheirSnapshots) {
    // With position 1 active the new layer takes 2, and the old layers 2 and 3 move up to 3 and 4.
    // Their snapshots were computed without the new layer below them, so they no longer match the
    // stack and must go.
    auto ids = Stack(3);  // positions 0 to 3
    Snapshot(ids[2], *mesh);
    Snapshot(ids[3], *mesh);
    SetActivePosition(1);
    const int32_t added = Add(*mesh, "Move", ZintraSG::ZGXOperationDeform, {1.0f});
    EXPECT_EQ(OrderOf(added), 2);
    EXPECT_EQ(OrderOf(ids[2]), 3);
    EXPECT_EQ(OrderOf(ids[3]), 4);
    EXPECT_EQ(SnapshotRows(ids[2]), 0);
    EXPECT_EQ(SnapshotRows(ids[3]), 0);
    EXPECT_EQ(Long("SELECT ActiveModellingState FROM Mesh WHERE ID = 1"), 2);
    // The active position is kept in the Mesh row and in the loaded record, and adding a layer has
    // to change both.
    EXPECT_EQ(scene->colMeshBuilders().Item("111")->lngActiveState(), 2);
    EXPECT_TRUE(scene->colStates().Contains(std::to_string(added)));
}

TEST_F(LayerStore, FirstLayerOfANewMeshPushesNoUndoAndEmptyArraysStayNull) {
    mesh = AddMesh(1, 1);
    NewLayer layer;
    layer.OperationName = "9";
    // Undo is asked for, yet the first layer must push nothing, because there is no earlier
    // position to return to. The same NewLayer is used again for the second layer, where the flag
    // does take effect.
    layer.PushUndo = true;
    const int32_t id = AddLayer(*scene, Run(1), *mesh, 0, 0, layer);
    EXPECT_EQ(OrderOf(id), 0);
    EXPECT_TRUE(layers->undo.empty());
    EXPECT_EQ(Long("SELECT ActiveModellingState FROM Mesh WHERE ID = 1"), 0);
    auto key =
        db->OpenRecordset("SELECT * FROM StateTemporal WHERE StateID = " + std::to_string(id));
    ASSERT_FALSE(key->Eof());
    for (const char* field : {"DataSingles", "DataLongs", "CoordinateData"})
        EXPECT_TRUE(key->Collect(field).IsNull()) << field;
    // The number source cannot be computed again: it keeps its geometry.
    EXPECT_FALSE(key->Collect("VertexList").IsNull());
    key->Close();
    EXPECT_EQ(Long("SELECT COUNT(*) FROM State WHERE ID = " + std::to_string(id) +
                   " AND SelectionDataLongs IS NULL"),
              1);

    // The second pushes one entry naming the previous active position.
    layer.OperationName = "Move";
    AddLayer(*scene, Run(1), *mesh, 0, 0, layer);
    ASSERT_EQ(layers->undo.size(), 1u);
    EXPECT_EQ(layers->undo[0].action, 4);
    // The value is the position that was active before the second layer was added, which is the
    // source at 0, and not the new position 1.
    EXPECT_EQ(layers->undo[0].value, 0);
}

TEST_F(LayerStore, MissingMeshRowWritesNothing) {
    auto orphan = modPrimitiveCreation::CreateCube(meshedit::SharedSceneGraph(), 1);
    // The tag follows the same pattern as the key 111 of mesh 1, but for mesh 77, which has no row
    // in the Mesh table. AddLayer then returns 0 as the id and must leave no State row behind.
    orphan->SetAppData(77 * 100 + 11);
    NewLayer layer;
    layer.OperationName = "Move";
    EXPECT_EQ(AddLayer(*scene, Run(1), *orphan, 0, 0, layer), 0);
    EXPECT_EQ(Long("SELECT COUNT(*) FROM State"), 0);
}

TEST_F(LayerStore, AnimatingLayersStartAtOneAndStoreNoSnapshot) {
    mesh = AddMesh(1, 1);
    Add(*mesh, "9", ZintraSG::ZGXSource);
    clock->SetTicks(3);  // the random rule picks this one
    // Params with class 4 and a clock of 3 would each be enough to store a snapshot in modelling
    // mode. No row appears here, so mode 1 alone rules it out.
    const int32_t id = Add(*mesh, "Params", ZintraSG::ZGXOperationDetail, {}, 1);
    EXPECT_EQ(OrderOf(id), 1);
    EXPECT_EQ(SnapshotRows(id), 0);
}

TEST_F(LayerStore, SnapshotRuleOfNewLayers) {
    // (source, class, clock) -> stores a snapshot in modelling mode.
    struct Case {
        // The rows vary one input at a time. Params is stored with class 4 but not with class 5,
        // while Crease is stored even with class 5. Move depends on the clock: 3 and 8 store,
        // while 0, 4 and 0xFFFFFFFE do not. That fits a remainder of 3 after division by 5, with
        // the clock taken as unsigned, where 0xFFFFFFFE leaves 4.
        const char* source;
        int32_t layerClass;
        uint32_t ticks;
        bool stored;
    } cases[] = {
        {"Move", 3, 0, false},   {"Params", 4, 0, true},
        {"Params", 5, 0, false}, {"Crease", 5, 0, true},
        {"Move", 3, 3, true},    {"Move", 3, 8, true},
        {"Move", 3, 4, false},   {"Move", 3, 0xFFFFFFFEu, false},
    };
    mesh = AddMesh(1, 1);
    Add(*mesh, "9", ZintraSG::ZGXSource);
    for (const auto& c : cases) {
        // The clock is set before Add because the choice is made while the layer is being added.
        // The layers pile up on one mesh, but each check reads only the rows of its own new id.
        clock->SetTicks(c.ticks);
        const int32_t id = Add(*mesh, c.source, c.layerClass);
        EXPECT_EQ(SnapshotRows(id) == 1, c.stored)
            << c.source << " " << c.layerClass << " " << c.ticks;
    }
}

TEST_F(LayerStore, ConfirmationsAskOnlyWhenTheirConditionHolds) {
    auto ids = Stack(2);
    // Nothing fixed above, and a plug-in that is not destructive.
    EXPECT_TRUE(ConfirmReapply(*scene, 1, 0));
    EXPECT_TRUE(ConfirmDestructiveChange(*scene, "Move", 1, 0));
    // Later layers all select the whole object.
    EXPECT_TRUE(ConfirmDestructiveChange(*scene, "Params", 1, 0));
    EXPECT_TRUE(Messages().empty());

    // The fixed layer lands at position 3, above the Move layers at 1 and 2. A change at 1 now has
    // something fixed above it and asks, while a change at 3 has nothing above it and returns true
    // without a box.
    Add(*mesh, "SysCompact", ZintraSG::ZGXOperationCompact);
    prompts->AnswerMsgBox(win::vbNo);
    EXPECT_FALSE(ConfirmReapply(*scene, 1, 0));
    EXPECT_TRUE(ConfirmReapply(*scene, 1, 3));  // nothing above the last

    NewLayer faces;
    faces.OperationName = "Move";
    // A later layer that selects single faces depends on the face numbering below it. That makes a
    // destructive plug-in at position 1 worth a question, which it was not while the later layers
    // took the whole object.
    faces.SelectionType = ZintraSG::ZGXSelectFace;
    faces.SelectionData = {0};
    AddLayer(*scene, Run(1), *mesh, 0, 0, faces);
    prompts->AnswerMsgBox(win::vbYes);
    EXPECT_TRUE(ConfirmDestructiveChange(*scene, "Params", 1, 0));
    // Exactly two boxes were shown, in this order. The calls that returned true without asking
    // left no entry, so a question too many would fail here as well.
    EXPECT_EQ(Messages(), (std::vector<std::string>{kConfirmReapply, kConfirmDestructive}));
}

// ---- keys and snapshots ----

TEST_F(LayerStore, UpdateLayerStoresASnapshotByItsRule) {
    // The third and fourth rows share source and class and differ only in the name passed to
    // UpdateLayer, so that argument decides and not the stored source. Force stores a snapshot for
    // a plain Move layer, but in mode 1 nothing is stored, not even with force and class 4
    // together.
    struct Case {
        const char* source;
        int32_t layerClass;
        const char* name;
        bool force;
        int32_t mode;
        bool stored;
    } cases[] = {
        {"Move", 3, "Move", false, 0, false},     {"Params", 4, "Params", false, 0, true},
        {"Params", 5, "Params", false, 0, false}, {"Params", 5, "Crease", false, 0, true},
        {"Move", 3, "Move", true, 0, true},       {"Params", 4, "Params", true, 1, false},
    };
    mesh = AddMesh(1, 1);
    Add(*mesh, "9", ZintraSG::ZGXSource);
    for (const auto& c : cases) {
        const int32_t id = Add(*mesh, c.source, c.layerClass);
        // Add may already have stored a snapshot by its own rule, as it does for Params with class
        // 4. Only the difference shows what UpdateLayer itself did.
        const int32_t before = SnapshotRows(id);
        LayerKey key;
        key.OrderID = OrderOf(id);
        UpdateLayer(*scene, c.mode, 2.0f, id, c.name, *mesh, key, false, false, c.force);
        EXPECT_EQ(SnapshotRows(id) - before, c.stored ? 1 : 0) << c.name << " " << c.layerClass;
        // One live key per time.
        UpdateLayer(*scene, c.mode, 2.0f, id, c.name, *mesh, key, false, false, c.force);
        EXPECT_EQ(Long("SELECT COUNT(*) FROM StateTemporal WHERE StateID = " + std::to_string(id) +
                       " AND Time = 2"),
                  1);
    }
}

TEST_F(LayerStore, UpdateLayerLeavesFixedKeysAndTellsWhenRepeatingStops) {
    mesh = AddMesh(1, 1);
    Add(*mesh, "9", ZintraSG::ZGXSource);
    const int32_t id = Add(*mesh, "SysScript", ZintraSG::ZGXOperationSystem);
    // The row gets a repeating style and a texture, so that the update has something to take away.
    // The key passed below gives neither, which leads to the message and to a Null texture.
    Exec("UPDATE State SET AnimationStyle = 2, Texture = 'old' WHERE ID = " + std::to_string(id));
    const int32_t keys =
        Long("SELECT COUNT(*) FROM StateTemporal WHERE StateID = " + std::to_string(id));
    LayerKey key;
    key.OrderID = 1;
    key.Version = 9;
    prompts->AnswerMsgBox(win::vbOK);
    // Even with force set, a fixed layer gets no new StateTemporal row, so its key count stays the
    // same. The State row is still updated, as Version 9 shows.
    UpdateLayer(*scene, 0, 5.0f, id, "SysScript", *mesh, key, false, true, true);
    EXPECT_EQ(Messages(), std::vector<std::string>{kNoLongerRepeating});
    EXPECT_EQ(Long("SELECT COUNT(*) FROM StateTemporal WHERE StateID = " + std::to_string(id)),
              keys);
    EXPECT_EQ(Long("SELECT Version FROM State WHERE ID = " + std::to_string(id)), 9);
    EXPECT_EQ(
        Long("SELECT COUNT(*) FROM State WHERE Texture IS NULL AND ID = " + std::to_string(id)), 1);
}

TEST_F(LayerStore, PruningKeepsTheNewestFiveSnapshotRows) {
    // Snapshot rows at positions 1 to 6 -> positions cleared.
    struct Case {
        std::vector<int32_t> rows;  // per position 1 to 6
        std::vector<bool> cleared;
    } cases[] = {
        {{1, 1, 1, 1, 1, 1}, {true, false, false, false, false, false}},
        {{1, 1, 1, 1, 2, 1}, {true, true, false, false, false, false}},
    };
    for (const auto& c : cases) {
        // Each case needs an empty database, so the fixture is taken down and set up again by
        // hand. The framework has already called SetUp once and will call TearDown once more, so
        // the calls stay paired.
        TearDown();
        SetUp();
        auto ids = Stack(6);
        // Every row gets its own time, so a position with two rows really holds two snapshots.
        for (int32_t p = 1; p <= 6; ++p)
            for (int32_t r = 0; r < c.rows[size_t(p - 1)]; ++r)
                Snapshot(ids[size_t(p)], *mesh, float(r));
        // Rows are counted from the top position down. In the first case positions 6 to 2 make
        // five, so position 1 is cleared. In the second, position 5 holds two rows: 6 gives 1, 5
        // brings it to 3, 4 to 4 and 3 to 5, so 2 and 1 are cleared.
        PruneLayerSnapshots(*scene, 0, *mesh);
        for (int32_t p = 1; p <= 6; ++p)
            EXPECT_EQ(SnapshotRows(ids[size_t(p)]) == 0, c.cleared[size_t(p - 1)]) << p;
        // The source at position 0 lies outside the pruning and keeps its snapshot, since nothing
        // below it could produce the geometry again.
        EXPECT_EQ(SnapshotRows(ids[0]), 1);
    }
}

TEST_F(LayerStore, CompressionDropsOnlyWhatCanBeComputedAgain) {
    // Positions: 1 fixed, 2 with an operand, 3 destructive, 4 plain, 5 plain
    // and active.
    struct Case {
        // A fixed layer and one with an operand keep their snapshots in all four cases. The last
        // two cases differ only in the group: with the mesh out of its group, the active layer at
        // 5 is kept although includeActive is set, while the destructive layer at 3 is still
        // dropped.
        bool includeActive, includeDestructive, inGroup;
        std::vector<bool> kept;  // positions 1 to 5
    } cases[] = {
        {false, false, true, {true, true, true, false, true}},
        {true, false, true, {true, true, true, false, false}},
        {true, true, true, {true, true, false, false, false}},
        {true, true, false, {true, true, false, false, true}},
    };
    for (const auto& c : cases) {
        TearDown();
        SetUp();
        mesh = AddMesh(1, 1);
        // Elements of a braced list are evaluated from left to right, so the layers are added in
        // the order written and the index equals the position. The last one added is the active
        // one.
        std::vector<int32_t> ids = {Add(*mesh, "9", 0),        Add(*mesh, "SysCompact", 2),
                                    Add(*mesh, "SysUnion", 1), Add(*mesh, "Params", 4),
                                    Add(*mesh, "Move", 3),     Add(*mesh, "Move", 3)};
        Exec("UPDATE State SET OperandMeshID = 9 WHERE ID = " + std::to_string(ids[2]));
        // Some of these layers stored a snapshot when they were added and others did not. Filling
        // the gaps gives each exactly one row, so a 0 afterwards can only come from the
        // compression.
        for (size_t p = 1; p < ids.size(); ++p)
            if (SnapshotRows(ids[p]) == 0) Snapshot(ids[p], *mesh);
        if (!c.inGroup) scene->colMeshBuilders().Item("111")->lngFrameID = 0;
        CompressMesh(*scene, 0, 1, c.includeActive, c.includeDestructive);
        for (size_t p = 1; p < ids.size(); ++p)
            EXPECT_EQ(SnapshotRows(ids[p]) == 1, c.kept[p - 1]) << p;
        EXPECT_EQ(SnapshotRows(ids[0]), 1);
    }
}

TEST_F(LayerStore, ClearingALegacyRowDropsItsMaterialRowsOnly) {
    auto ids = Stack(1);
    // Without the legacy table nothing fails.
    Snapshot(ids[1], *mesh, 1);
    // A Null in MaterialEntries is what marks a row as legacy. At this point the MaterialTwo table
    // does not exist, and clearing must cope with that.
    Exec("UPDATE StateTemporal SET MaterialEntries = NULL WHERE StateID = " +
         std::to_string(ids[1]));
    EXPECT_NO_THROW(ClearLayerSnapshots(*scene, ids[1]));

    Exec("CREATE TABLE MaterialTwo (ID COUNTER, StateTemporalID LONG)");
    Snapshot(ids[1], *mesh, 2);
    Exec("UPDATE StateTemporal SET MaterialEntries = NULL WHERE StateID = " +
         std::to_string(ids[1]) + " AND Time = 2");
    const int32_t legacy =
        Long("SELECT ID FROM StateTemporal WHERE Time = 2 AND StateID = " + std::to_string(ids[1]));
    Exec("INSERT INTO MaterialTwo (StateTemporalID) VALUES (" + std::to_string(legacy) + ")");
    // This row belongs to no key of the layer. It must survive, which is why the count after
    // clearing is 1 and not 0.
    Exec("INSERT INTO MaterialTwo (StateTemporalID) VALUES (4242)");
    // A third key in the current format stands beside the legacy one, so a single clearing has to
    // handle both kinds. With the key written by Add and those at times 1, 2 and 3, the layer has
    // four rows, and all four remain.
    Snapshot(ids[1], *mesh, 3);
    ClearLayerSnapshots(*scene, ids[1]);
    EXPECT_EQ(SnapshotRows(ids[1]), 0);
    EXPECT_EQ(Long("SELECT COUNT(*) FROM MaterialTwo"), 1);
    // Keys stay, with the current format's width.
    EXPECT_EQ(Long("SELECT COUNT(*) FROM StateTemporal WHERE StateID = " + std::to_string(ids[1])),
              4);
    EXPECT_EQ(Long("SELECT MaterialEntries FROM StateTemporal WHERE Time = 3 AND StateID = " +
                   std::to_string(ids[1])),
              100);
    EXPECT_EQ(Long("SELECT COUNT(*) FROM StateTemporal WHERE Materials IS NOT NULL AND StateID = " +
                   std::to_string(ids[1])),
              0);
}

TEST_F(LayerStore, SnapshotsRestorePointsNormalsFacesCoordinatesAndLooks) {
    auto& sceneGraph = meshedit::SharedSceneGraph();
    auto original = modPrimitiveCreation::CreateCube(sceneGraph, 2);
    original->CreaseApproximate();
    original->SetTextureCoordinates(3, 0.25f, 0.75f);
    com::Ref<ZintraSG::ZintraFace2> face;
    original->GetFace(1, face);
    face->SetColor(static_cast<int32_t>(0xFF336699u));
    face->SetTextureTopology(1, 0);
    auto material = sceneGraph.CreateMaterial(0);
    // The diffuse part takes in the face's colour, so the colour has to be set on the face before
    // this call.
    modMaterial::SetDiffusePercent(*material, 80, face->GetColor());
    modMaterial::SetSpecularPercent(*material, 50);
    float raytrace[30] = {};
    raytrace[0] = 3;
    raytrace[10] = 2;
    // Read back as a signed 8-bit character, 200 would become -56, so this slot shows whether the
    // decoding treats characters as unsigned.
    raytrace[29] = 200;  // a character code above 127
    material->SetName(modMaterial::EncodeRaytraceAttributes(raytrace));
    face->SetMaterial(material);

    // The check is a round trip: take a snapshot, build a new object from it, take a second
    // snapshot and compare the two. The fixed colour, percent and raytrace values below guard
    // against both snapshots losing the same thing.
    const auto snapshot = SnapshotOf(*original);
    auto rebuilt = sceneGraph.CreateObject();
    RestoreSnapshot(scene.Get(), snapshot, *rebuilt);
    const auto again = SnapshotOf(*rebuilt);
    EXPECT_EQ(again.Points, snapshot.Points);
    EXPECT_EQ(again.Normals, snapshot.Normals);
    EXPECT_EQ(again.FaceData, snapshot.FaceData);
    EXPECT_EQ(again.TextureCoordinates, snapshot.TextureCoordinates);
    ASSERT_EQ(again.Faces.size(), snapshot.Faces.size());
    EXPECT_EQ(again.Faces, snapshot.Faces);
    EXPECT_EQ(again.Faces[1].Color, static_cast<int32_t>(0xFF336699u));
    EXPECT_EQ(again.Faces[1].DiffusePercent, 80);
    EXPECT_EQ(again.Faces[1].SpecularPercent, 50);
    EXPECT_EQ(again.Faces[1].Raytrace[10], 2.0f);
    EXPECT_EQ(again.Faces[1].Raytrace[29], 200.0f);
    com::Ref<ZintraSG::ZintraFace2> back;
    rebuilt->GetFace(1, back);
    std::string name;
    back->GetMaterial()->GetName(name);
    // The attributes travel as numbers in the snapshot but as text in the material's name, so the
    // restore has to encode them into the very same string again.
    EXPECT_EQ(name, modMaterial::EncodeRaytraceAttributes(raytrace));
}

TEST_F(LayerStore, SnapshotsReadAMaterialsNameAsTheMaterialRoutinesDo) {
    auto& sceneGraph = meshedit::SharedSceneGraph();
    float standard[30] = {};
    // The added half keeps every slot different from zero, so a slot that was read can be told
    // from one left empty. Thirty slots in 60 characters make two characters a slot, and the
    // 10-character name below therefore covers the first five.
    for (int k = 0; k < 30; ++k) standard[k] = float(k) + 0.5f;
    const std::string full = modMaterial::EncodeRaytraceAttributes(standard);
    const struct {
        std::string name;
        bool hasRaytrace;
    } cases[] = {
        {"", false},
        {full.substr(0, 10), true},  // a short name keeps the slots it has
        {full + "xyz", true},        // characters past the 60th are ignored
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto original = modPrimitiveCreation::CreateCube(sceneGraph, 2);
        auto material = sceneGraph.CreateMaterial(0);
        material->SetName(c.name);
        com::Ref<ZintraSG::ZintraFace2> face;
        original->GetFace(0, face);
        face->SetMaterial(material);
        const auto look = SnapshotOf(*original).Faces[0];
        EXPECT_EQ(look.HasRaytrace, c.hasRaytrace);
        // The snapshot is compared with the material routine's own reading of the same name, so
        // the two decoders cannot drift apart unnoticed.
        EXPECT_EQ(look.Raytrace, modMaterial::DecodeRaytraceAttributes(c.name));
        if (c.hasRaytrace) EXPECT_EQ(look.Raytrace[0], 0.5f);
    }
}

// ---- tool runs ----

TEST_F(LayerStore, ToolRunsPassThePathAndTexturesAndKeepTheCreasingFactor) {
    mesh = AddMesh(1, 1);
    mesh->SetCreasingFactor(30);
    for (int32_t id : {1, 2}) {
        QImage image(4, 4, QImage::Format_RGB32);
        image.fill(0xff0000ffu);
        const std::string file = dir.file("t" + std::to_string(id) + ".png");
        image.save(QString::fromStdString(file), "PNG");
        Exec("INSERT INTO Texture (ID, Texture, OverlayTransparency) VALUES (" +
             std::to_string(id) + ", '" + file + "', 0)");
    }
    // The textures are read from the table into the scene here, so the rows and image files have
    // to exist before this call.
    scene->LoadDBTextures();
    auto group = Group(1);
    group->SetPosition(group->GetParent(), 1, 2, 3);

    ZintraOperation6::ModifyArgs args;
    args.Object = mesh;
    args.ObjectFrame = group;
    args.Time = 12;
    ASSERT_TRUE(modOperationApply::ApplyOperation(*scene, "Probe", args));
    // The tool hands back what it was given: 12 is the time, 1, 2, 3 is the group's position, and
    // the closing 2 equals the number of textures inserted above.
    EXPECT_EQ(args.DataSingles, (std::vector<float>{1, 12, 1, 2, 3, 0, 2}));
    EXPECT_EQ(mesh->CreasingFactor(), 30.0f);
    // The texture list is filled for the run only and is empty again afterwards, so the caller's
    // arguments do not hold on to the textures.
    EXPECT_TRUE(args.TexturesAvailable.empty());
    std::vector<std::string> names;
    for (const auto& [key, entry] : scene->colTextures()) {
        std::string name;
        entry->rmtTexture->GetName(name);
        names.push_back(name);
    }
    EXPECT_EQ(names, (std::vector<std::string>{"113", "213"}));
}

TEST_F(LayerStore, ToolRunsThatCannotRunOrFailLeaveTheMeshAsItWas) {
    mesh = AddMesh(1, 1);
    const float x = FirstX(*mesh);
    ZintraOperation6::ModifyArgs args;
    args.Object = mesh;
    args.DataSingles = {7};
    // A tool that cannot be created gives false and leaves the arguments untouched, so the caller
    // still has its object and data.
    EXPECT_FALSE(modOperationApply::ApplyOperation(*scene, "NoSuchTool", args));
    EXPECT_EQ(args.Object, mesh);
    EXPECT_EQ(args.DataSingles, std::vector<float>{7});

    const int32_t faces = mesh->GetFaceCount();
    // A tool that fails midway still returns true, and only the null Object tells the failure. A
    // caller has to check both. The mesh itself keeps its points and faces.
    EXPECT_TRUE(modOperationApply::ApplyOperation(*scene, "HalfDone", args));
    EXPECT_EQ(args.Object, nullptr);
    EXPECT_EQ(FirstX(*mesh), x);
    EXPECT_EQ(mesh->GetFaceCount(), faces);
}

TEST_F(LayerStore, PanelOperationsRunTheFirstButtonOfTheirName) {
    // A tag is one leading character followed by the name. Move is found at index 1 and again at
    // 3, and only the first is clicked. Missing and the lower-case move match nothing, yet each of
    // the three calls rebuilds the panel.
    layers->tags = {"", "4Move", "3Probe", "6Move"};
    modOperationApply::RunPanelOperation("Move");
    modOperationApply::RunPanelOperation("Missing");
    modOperationApply::RunPanelOperation("move");
    EXPECT_EQ(layers->clicked, std::vector<int32_t>{1});
    EXPECT_EQ(layers->rebuilt, 3);
}

// ---- re-application ----

TEST_F(LayerStore, ReapplicationStartsAtTheHighestUsableSnapshot) {
    auto ids = Stack(5);
    const float x = FirstX(*mesh);
    Snapshot(ids[3], *Moved(100));
    Snapshot(ids[4], *Moved(200));
    // Layer 4 has the higher snapshot but is switched off, so the search goes on down to position
    // 3 with its offset of 100. Positions 4 and 5 are then stepped through, hence two steps, but
    // only 5 adds its 1: the result is x + 101 and neither x + 201 nor x + 102.
    SetActive(ids[4], false);
    RecordingProgress progress;
    auto* previous = modProgress::SetProgressSink(&progress);
    ReapplyLayers(*scene, Run(1), 0, 0, *mesh, 5, true, true, true);
    modProgress::SetProgressSink(previous);
    EXPECT_FLOAT_EQ(FirstX(*mesh), x + 101);
    EXPECT_EQ(progress.captions, std::vector<std::string>{kReapplyProgress});
    EXPECT_EQ(progress.steps, 2);
    EXPECT_EQ(progress.stepped, 2);
    EXPECT_EQ(progress.ended, 1);
    // Position 5 was written back with its new result.
    EXPECT_EQ(Long("SELECT COUNT(*) FROM StateTemporal WHERE StateID = " + std::to_string(ids[5])),
              1);

    // A layer with a snapshot at the time is loaded, nothing runs.
    ReapplyLayers(*scene, Run(1), 0, 0, *mesh, 3, false, true, true);
    EXPECT_FLOAT_EQ(FirstX(*mesh), x + 100);
}

TEST_F(LayerStore, AnimatingReapplicationStartsFromTheAnimationSource) {
    auto ids = Stack(1);
    const float x = FirstX(*mesh);
    auto record = scene->colMeshBuilders().Item("111");
    // The source lies 50 away from the modelled mesh, so the starting point can be read from the
    // result: two animating layers of 1 give x + 52, and position 0 gives the bare source at x +
    // 50. The modelling layer is not run again.
    record->rmmbAnimationSource = Moved(50);
    Add(*mesh, "Move", ZintraSG::ZGXOperationDeform, {1.0f}, 1);
    Add(*mesh, "Move", ZintraSG::ZGXOperationDeform, {1.0f}, 1);
    ReapplyLayers(*scene, Run(1), 1, 0, *mesh, 2, false, true, true);
    EXPECT_FLOAT_EQ(FirstX(*mesh), x + 52);
    ReapplyLayers(*scene, Run(1), 1, 0, *mesh, 0, false, true, true);
    EXPECT_FLOAT_EQ(FirstX(*mesh), x + 50);
}

TEST_F(LayerStore, LostSelectionsAreSwitchedOffAndReportedInOneBox) {
    auto ids = Stack(0);
    NewLayer lost;
    lost.OperationName = "Move";
    lost.Class = ZintraSG::ZGXOperationDeform;
    lost.SelectionType = ZintraSG::ZGXSelectFace;
    lost.SelectionData = {0};
    // The recorded face count does not match the mesh, and this makes the selection count as lost.
    lost.SelectionOriginalObjectFaces = 999;
    const int32_t a = AddLayer(*scene, Run(1), *mesh, 0, 0, lost);
    const int32_t b = AddLayer(*scene, Run(1), *mesh, 0, 0, lost);
    const int32_t top = Add(*mesh, "Move", ZintraSG::ZGXOperationDeform, {1.0f});
    const float x = FirstX(*mesh);
    prompts->AnswerMsgBox(win::vbOK);
    ReapplyLayers(*scene, Run(1), 0, 0, *mesh, 3, false, true, true);
    // Both lost layers share one box, whose text starts with their number. The whole-object layer
    // at position 3 still runs, so the mesh moves by exactly 1.
    EXPECT_EQ(Messages(), std::vector<std::string>{"2" + std::string(kLayersDisabled)});
    EXPECT_EQ(Long("SELECT COUNT(*) FROM State WHERE Active = False"), 2);
    EXPECT_FLOAT_EQ(FirstX(*mesh), x + 1);
    (void)a;
    (void)b;
    (void)top;
}

TEST_F(LayerStore, WithoutTheDisableFlagALostSelectionStillRunsAndIsNotStored) {
    Stack(0);
    NewLayer lost;
    lost.OperationName = "Move";
    lost.Class = ZintraSG::ZGXOperationDeform;
    lost.SelectionType = ZintraSG::ZGXSelectFace;
    lost.SelectionData = {0};
    lost.SelectionOriginalObjectFaces = 999;
    lost.DataSingles = {1.0f};
    const int32_t id = AddLayer(*scene, Run(1), *mesh, 0, 0, lost);
    const float x = FirstX(*mesh);
    ReapplyLayers(*scene, Run(1), 0, 0, *mesh, 1, false, true, false);
    EXPECT_FLOAT_EQ(FirstX(*mesh), x + 1);
    EXPECT_EQ(Long("SELECT Active FROM State WHERE ID = " + std::to_string(id)) != 0, true);
    // The key still holds what was recorded, not the plug-in's rewrite {1, 42}.
    auto key = db->OpenRecordset("SELECT DataSingles FROM StateTemporal WHERE StateID = " +
                                 std::to_string(id));
    // One stored value means the recorded list is intact; had the plug-in's rewrite been saved,
    // the count would be 2.
    EXPECT_EQ(GetSinglesChunkCount(*key->Fields("DataSingles")), 1);
    key->Close();
    EXPECT_TRUE(Messages().empty());
}

TEST_F(LayerStore, NewFacesEndWhite) {
    Stack(0);
    NewLayer probe;
    probe.OperationName = "Probe";
    probe.Class = ZintraSG::ZGXOperationDeform;
    probe.DataLongs = {1};
    AddLayer(*scene, Run(1), *mesh, 0, 0, probe);
    com::Ref<ZintraSG::ZintraFace2> face;
    mesh->GetFace(0, face);
    face->SetColor(static_cast<int32_t>(0xFFFF0000u));
    // Without its snapshot the probe layer has to run again; otherwise its stored result would
    // simply be loaded.
    Exec(
        "UPDATE StateTemporal SET VertexList = NULL WHERE StateID IN (SELECT ID FROM State "
        "WHERE OrderID = 1)");
    // The source snapshot was taken before the face was painted: repaint it.
    ReapplyLayers(*scene, Run(1), 0, 0, *mesh, 1, false, true, true);
    const int32_t faces = mesh->GetFaceCount();
    mesh->GetFace(faces - 1, face);
    // The mask leaves out the alpha byte, so only red, green and blue have to be white.
    EXPECT_EQ(static_cast<uint32_t>(face->GetColor()) & 0xFFFFFFu, 0xFFFFFFu);
    mesh->GetFace(0, face);
    EXPECT_NE(static_cast<uint32_t>(face->GetColor()), 0xFDFFFFFFu);
}

TEST_F(LayerStore, UncreatablePlugInsAreReportedOnceAndTheirLayersKept) {
    auto ids = Stack(1);
    const int32_t missing = Add(*mesh, "Vanished", ZintraSG::ZGXOperationDeform, {3.0f});
    Add(*mesh, "Vanished", ZintraSG::ZGXOperationDeform, {3.0f});
    // Nothing can compute them again, so they kept their results: drop them.
    Exec("UPDATE StateTemporal SET VertexList = NULL WHERE StateID <> " + std::to_string(ids[0]));
    const float x = FirstX(*mesh);
    prompts->AnswerMsgBox(win::vbOK);
    ReapplyLayers(*scene, Run(1), 0, 0, *mesh, 3, false, true, true);
    EXPECT_EQ(Messages(), std::vector<std::string>{std::string(kOperationsMissing) + "Vanished"});
    EXPECT_FLOAT_EQ(FirstX(*mesh), x + 1);
    auto key = db->OpenRecordset("SELECT DataSingles FROM StateTemporal WHERE StateID = " +
                                 std::to_string(missing));
    std::vector<float> singles;
    GetSinglesChunk(*key->Fields("DataSingles"), singles);
    key->Close();
    EXPECT_EQ(singles.at(0), 3.0f);
    (void)ids;
}

TEST_F(LayerStore, WithoutAStartAPrimitiveIsRebuiltAndAnythingElseStops) {
    auto ids = Stack(2);
    Exec("UPDATE Mesh SET SourcePrimitiveR = 500 WHERE ID = 1");  // clamped to 20
    Exec("UPDATE StateTemporal SET VertexList = NULL");
    // The old mesh is pushed far away on purpose. If the run started from it instead of a fresh
    // cube, FirstX would be off by 1000.
    mesh->Translate(1000, 0, 0);
    ReapplyLayers(*scene, Run(1), 0, 0, *mesh, 2, false, true, true);
    auto cube = modPrimitiveCreation::CreateCube(meshedit::SharedSceneGraph(), 20);
    EXPECT_EQ(mesh->GetFaceCount(), cube->GetFaceCount());
    // The two Move layers run on top of the rebuilt cube and add 1 each.
    EXPECT_FLOAT_EQ(FirstX(*mesh), FirstX(*cube) + 2);

    Exec("UPDATE Mesh SET Source = 8 WHERE ID = 1");
    // Snapshots are dropped once more so that nothing from the first run can act as a start. With
    // a source that is no primitive, the run then shows its box and leaves the mesh where it was.
    Exec("UPDATE StateTemporal SET VertexList = NULL");
    prompts->AnswerMsgBox(win::vbOK);
    const float before = FirstX(*mesh);
    ReapplyLayers(*scene, Run(1), 0, 0, *mesh, 2, false, true, true);
    EXPECT_EQ(Messages(), std::vector<std::string>{kNoStartingPoint});
    EXPECT_FLOAT_EQ(FirstX(*mesh), before);
    (void)ids;
}

TEST_F(LayerStore, PositionsOutsideTheListAreRefused) {
    Stack(2);
    // Stack(2) fills positions 0 to 2, so 3 is the first one past the end. The moves below fail
    // for a negative position, one past the end and an unknown layer id, and the order stays as it
    // was.
    EXPECT_THROW(ReapplyLayerRange(*scene, Run(1), 0, 0, *mesh, 3, false, false, false, true),
                 com::Error);
    const int32_t id = Long("SELECT ID FROM State WHERE OrderID = 1");
    EXPECT_THROW(SetLayerOrder(*scene, 0, id, -1), com::Error);
    EXPECT_THROW(SetLayerOrder(*scene, 0, id, 9), com::Error);
    EXPECT_THROW(SetLayerOrder(*scene, 0, 4242, 1), com::Error);
    EXPECT_EQ(OrderOf(id), 1);
}

TEST_F(LayerStore, FixedLayersReachedByARangeAreWrittenBackOffInEitherMode) {
    for (int32_t programMode : {0, 1}) {
        TearDown();
        SetUp();
        auto ids = Stack(1);
        const int32_t script = Add(*mesh, "SysScript", ZintraSG::ZGXOperationSystem);
        Add(*mesh, "Move", ZintraSG::ZGXOperationDeform, {1.0f});
        Exec("UPDATE StateTemporal SET VertexList = NULL WHERE StateID <> " +
             std::to_string(ids[0]));
        const int32_t keys =
            Long("SELECT COUNT(*) FROM StateTemporal WHERE StateID = " + std::to_string(script));
        // The program mode is set only after the layers exist, so it affects the re-application
        // alone. The mode passed to ReapplyLayers stays 0 in both rounds.
        host.mode = programMode;
        ReapplyLayers(*scene, Run(1), 0, 0, *mesh, 3, false, true, true);
        // A fixed layer met on the way is not run: it is stored as switched off, and no further
        // key is written for it.
        EXPECT_EQ(Long("SELECT Active FROM State WHERE ID = " + std::to_string(script)), 0)
            << programMode;
        EXPECT_EQ(
            Long("SELECT COUNT(*) FROM StateTemporal WHERE StateID = " + std::to_string(script)),
            keys);
    }
}

TEST_F(LayerStore, CompressingEveryMeshShowsItsProgress) {
    auto ids = Stack(2);
    Snapshot(ids[1], *mesh);
    RecordingProgress progress;
    auto* previous = modProgress::SetProgressSink(&progress);
    CompressAllMeshes(*scene, false, false, true);
    modProgress::SetProgressSink(previous);
    EXPECT_EQ(progress.captions, std::vector<std::string>{"Compress"});
    // The scene holds one mesh, so one step is announced and one is made.
    EXPECT_EQ(progress.steps, 1);
    EXPECT_EQ(progress.stepped, 1);
    EXPECT_EQ(SnapshotRows(ids[1]), 0);
}

TEST_F(LayerStore, DeletingAKeyFrameDropsItsRowAndLoadedKey) {
    auto ids = Stack(1);
    LayerKey key;
    key.OrderID = 1;
    key.DataSingles = {4};
    UpdateLayer(*scene, 0, 6.0f, ids[1], "Move", *mesh, key, false, false, false);
    // The loaded state is fetched before the deletion and asked again after it, so the key has to
    // vanish from this same object as well as from the table.
    auto state = scene->colStates().Item(std::to_string(ids[1]));
    EXPECT_EQ(state->KeysAt(0, 0, 6.0f), 1);
    DeleteLayerKeyFrame(*scene, 0, 6.0f, ids[1], *mesh, 1, true);
    EXPECT_EQ(state->KeysAt(0, 0, 6.0f), 0);
    EXPECT_EQ(Long("SELECT COUNT(*) FROM StateTemporal WHERE Time = 6"), 0);
}

// ---- switching ----

TEST_F(LayerStore, FixedLayersAboveAnEditAreSwitchedOff) {
    // 3 SysCompact (on), 4 plug-in, 5 SysScript (on), changed at 2.
    for (int32_t active : {5, 4}) {
        TearDown();
        SetUp();
        auto ids = Stack(2);
        const int32_t compact = Add(*mesh, "SysCompact", ZintraSG::ZGXOperationCompact);
        const int32_t plugin = Add(*mesh, "Move", ZintraSG::ZGXOperationDeform, {1.0f});
        const int32_t script = Add(*mesh, "SysScript", ZintraSG::ZGXOperationSystem);
        // Gives position 4 a result 10 away from the current mesh, so a reload to that position
        // shows in FirstX.
        Snapshot(plugin, *Moved(10));
        SetActivePosition(active);
        const float x = FirstX(*mesh);
        UpdateLayersAfterEdit(*scene, 0, 0, Run(1), 2, *mesh);
        EXPECT_EQ(Long("SELECT COUNT(*) FROM State WHERE Active = False"), 2) << active;
        EXPECT_EQ(Long("SELECT Active FROM State WHERE ID = " + std::to_string(plugin)) != 0, true);
        // With 5 active, the active layer itself is switched off, so the position falls back to 4
        // and the mesh changes. With 4 active, the position already rests on a layer that stays
        // on, and the mesh is left alone.
        EXPECT_EQ(Long("SELECT ActiveModellingState FROM Mesh WHERE ID = 1"), 4) << active;
        if (active == 5)
            EXPECT_NE(FirstX(*mesh), x);
        else
            EXPECT_EQ(FirstX(*mesh), x);
        (void)compact;
        (void)script;
        (void)ids;
    }
}

TEST_F(LayerStore, SwitchingDropsSnapshotsOnlyInModelling) {
    auto ids = Stack(3);
    Snapshot(ids[2], *mesh);
    Snapshot(ids[3], *mesh);
    // Both flags start as true, so reading false afterwards proves that the call set them.
    bool restored = true, takenIn = true;
    SwitchLayerActive(*scene, 1, nullptr, 2, *mesh, restored, takenIn);
    EXPECT_FALSE(restored || takenIn);
    EXPECT_EQ(SnapshotRows(ids[3]), 1);
    // The same call in mode 0 clears the snapshot of the switched layer and of the one above it,
    // since both were computed with the layer in its former state.
    SwitchLayerActive(*scene, 0, nullptr, 2, *mesh, restored, takenIn);
    EXPECT_FALSE(restored || takenIn);
    EXPECT_EQ(SnapshotRows(ids[2]), 0);
    EXPECT_EQ(SnapshotRows(ids[3]), 0);
    EXPECT_EQ(Long("SELECT Active FROM State WHERE ID = " + std::to_string(ids[2])), 0);
}

}  // namespace
}  // namespace scene::testing
