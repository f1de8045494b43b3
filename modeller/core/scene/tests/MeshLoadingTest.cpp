// Loading meshes: the older layout converted into a first layer, its legacy
// materials, the layers' snapshots and the row's own settings.
#include "scene/testing/SceneFixture.h"

#include "scene/LayerLoading.h"

#include <ZintraSG/ZintraFace2.h>
#include <ZintraSG/ZintraSceneGraph.h>
#include <document/modDataBase.h>
#include <meshedit/GeometryTrap.h>

#include <QImage>

namespace scene::testing {
namespace {

// Two triangles over four points; each corner uses normal 0.
const std::vector<int32_t> kTwoFaces = {3, 0, 0, 1, 0, 2, 0, 3, 0, 0, 2, 0, 3, 0, 0};

// Adds the older layout's columns and table to the fixture's database, so that rows can be written
// the old way and then loaded through the current loaders.
class MeshLoadingTest : public SceneTest {
protected:
    void SetUp() override {
        SceneTest::SetUp();
        auto mesh = db->TableDefs("Mesh");
        for (const char* list : {"VertexList", "NormalList", "FaceList", "TextureCoordinateList"})
            mesh->Fields().Append(mesh->CreateField(list, dao::dbLongBinary));
        // The material table is made here because LegacyMaterialsOnTheMeshAndItsFaces inserts into
        // it. Its inserts name no columns, so they depend on this column order.
        Exec(
            "CREATE TABLE Material (ID INTEGER PRIMARY KEY, MeshID INTEGER, TextureTopologyU "
            "INTEGER, TextureTopologyV INTEGER, Ambient INTEGER, emissive INTEGER, Specular "
            "INTEGER, Color INTEGER, TextureID INTEGER)");
    }
    // A mesh row of the older layout in group 2, with four points.
    void AddLegacyMesh(int32_t id, const std::vector<float>& uv) {
        // Writes the plain columns first and the geometry afterwards through a recordset, as the
        // lists are binary chunks. With an empty uv the coordinate column stays Null. The script
        // is there to show on which load it is picked up.
        Exec("INSERT INTO Mesh (ID, Name, FrameID, Script) VALUES (" + std::to_string(id) +
             ", 'Old', 2, 'Language = VBScript')");
        auto rs = db->OpenRecordset("SELECT * FROM Mesh WHERE ID = " + std::to_string(id));
        // A recordset takes changes to its current row between Edit and Update; before Update
        // nothing is stored.
        rs->Edit();
        modDataBase::PutVectorsChunk({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}},
                                     *rs->Fields("VertexList"));
        modDataBase::PutVectorsChunk({{0, 0, -1}}, *rs->Fields("NormalList"));
        modDataBase::PutLongsChunk(kTwoFaces, *rs->Fields("FaceList"));
        if (!uv.empty()) modDataBase::PutSinglesChunk(uv, *rs->Fields("TextureCoordinateList"));
        rs->Update();
        rs->Close();
    }
    com::Ref<clsSceneDataBase> Load() {
        auto scene = NewScene();
        scene->SetHost(&host);
        bool scripts = true;
        // Each load starts with an empty tree, so nodes found afterwards come from this load and
        // not from an earlier one.
        tree = HierarchyTree();
        LoadAll(*scene, &tree, scripts);
        return scene;
    }
    // Registers a small picture as a texture row's object would be. The number ID * 100 + 13
    // serves as both app data and key, so texture 5 is 513 in either place. It has to be called
    // before the meshes load, as they look their textures up in the collection.
    com::Ref<ZintraSG::ZintraTexture2> AddTexture(clsSceneDataBase& scene, int32_t id,
                                                  const std::string& file) {
        QImage picture(4, 4, QImage::Format_RGB32);
        picture.fill(Qt::red);
        auto texture = meshedit::SharedSceneGraph().CreateTextureFromSurface(picture);
        texture->SetAppData(id * 100 + 13);
        scene.colTextures().Add(texture, file, "over.png", 25, "bump.png", "alpha.png",
                                KeyOf(id * 100 + 13));
        return texture;
    }
    TestHost host;
    HierarchyTree tree;
};

// The first load turns the old columns into a layer row and writes that to the database; the
// second must find the layer and not convert again.
TEST_F(MeshLoadingTest, OlderLayoutBecomesAFirstLayerOnce) {
    AddLegacyMesh(1, {0.1f, 0.2f, 0.3f, 0.4f, 0.5f, 0.6f, 0.7f, 0.8f});
    auto scene = Load();
    auto rs = db->OpenRecordset("SELECT * FROM State WHERE MeshID = 1");
    ASSERT_FALSE(rs->Eof());
    // The new layer holds its source as text, while the mesh row, checked further down, holds the
    // same 14 as a number.
    EXPECT_EQ(rs->Collect("Source").AsText(), "14");
    EXPECT_EQ(rs->Collect("Version").AsLong(), 1);
    EXPECT_EQ(rs->Collect("Class").AsLong(), 0);
    EXPECT_EQ(rs->Collect("Mode").AsLong(), 0);
    EXPECT_EQ(rs->Collect("SelectionType").AsLong(), 0);
    int32_t layerID = rs->Collect("ID").AsLong();
    rs->MoveNext();
    EXPECT_TRUE(rs->Eof()) << "exactly one layer";
    rs->Close();
    EXPECT_EQ(db->OpenRecordset("SELECT Source FROM Mesh WHERE ID = 1")->Collect("Source").AsLong(),
              14);

    auto item = scene->colMeshBuilders().Item("111");
    auto mesh = item->rmmbMeshBuilder;
    EXPECT_EQ(mesh->GetPointCount(), 4);
    EXPECT_EQ(mesh->GetFaceCount(), 2);
    float u, v;
    // Coordinates are stored as pairs in point order, so point 3 takes the values at positions 6
    // and 7.
    mesh->GetTextureCoordinates(3, u, v);
    EXPECT_FLOAT_EQ(u, 0.7f);
    EXPECT_FLOAT_EQ(v, 0.8f);
    EXPECT_EQ(item->GetScript(), "") << "no script on the converting load";
    EXPECT_TRUE(tree.Exists("N111"));

    // Loaded again, the mesh has its layer and takes the layers' path.
    auto again = Load();
    // The layer is found by the ID read after the first load, so it is the same row and not a
    // replacement.
    EXPECT_TRUE(again->colStates().Contains(KeyOf(layerID)));
    EXPECT_EQ(db->OpenRecordset("SELECT COUNT(*) AS N FROM State")->Collect("N").AsLong(), 1);
    // The script that the converting load left out is loaded now that the mesh takes the ordinary
    // path.
    EXPECT_EQ(again->colMeshBuilders().Item("111")->GetScript(), "Language = VBScript");
}

// Three values hold one whole pair. Point 0 takes 0.25 and 0.5, the single 0.75 left over is not
// applied, and points 1 to 3 read as zero.
TEST_F(MeshLoadingTest, ShortCoordinateListSetsOnlyThePointsItCovers) {
    AddLegacyMesh(1, {0.25f, 0.5f, 0.75f});  // one and a half points
    auto mesh = Load()->colMeshBuilders().Item("111")->rmmbMeshBuilder;
    float u, v;
    mesh->GetTextureCoordinates(0, u, v);
    EXPECT_EQ((std::pair{u, v}), (std::pair{0.25f, 0.5f}));
    for (int32_t i : {1, 2, 3}) {
        mesh->GetTextureCoordinates(i, u, v);
        EXPECT_EQ((std::pair{u, v}), (std::pair{0.0f, 0.0f})) << i;
    }
}

TEST_F(MeshLoadingTest, MissingRowShowsItsMessageAndMakesNothing) {
    auto scene = Load();
    prompts->AnswerMsgBox(win::vbOK);
    bool scripts = true;
    // Asks for mesh 42 in group 2, a row that does not exist. The loader reports it in a box and
    // returns, adding neither a record nor a tree node, whose keys would both be built from 42 *
    // 100 + 11 = 4211.
    scene->LoadDBMeshItem(&tree, 42, 2, scripts, 0, true);
    EXPECT_EQ(Messages(), std::vector<std::string>{"This should never happen 'LoadDBMeshItem'"});
    EXPECT_FALSE(scene->colMeshBuilders().Contains("4211"));
    EXPECT_FALSE(tree.Exists("N4211"));
}

// Two meshes that differ in their settings alone: row 1 keeps a Null attribute record, row 2 gets
// a stored one along with a shadow flag and a sub type.
TEST_F(MeshLoadingTest, AttributesApplyAndANullRecordKeepsTheNewObjectsValues) {
    AddLegacyMesh(1, {});
    AddLegacyMesh(2, {});
    document::ZGXAttributes stored;
    stored.CreasingFactor = 12.5f;
    stored.SmoothingLevel = 2;
    stored.MirrorAxis = 3;
    {
        // The inner scope releases the recordset before the loaders open the same rows.
        auto rs = db->OpenRecordset("SELECT * FROM Mesh WHERE ID = 2");
        rs->Edit();
        modDataBase::PutAttributesChunk(stored, *rs->Fields("Attributes"));
        rs->SetCollect("ShowShadow", 1);
        rs->SetCollect("SubType", 3);
        rs->Update();
    }
    auto scene = Load();
    auto plain = scene->colMeshBuilders().Item("111")->rmmbMeshBuilder;
    // With no stored record the loader leaves the mesh's own creasing factor of 70 in place and
    // does not reset it to zero.
    EXPECT_FLOAT_EQ(plain->CreasingFactor(), 70.0f);
    auto set = scene->colMeshBuilders().Item("211");
    EXPECT_FLOAT_EQ(set->rmmbMeshBuilder->CreasingFactor(), 12.5f);
    EXPECT_EQ(set->rmmbMeshBuilder->SmoothingLevel(), 2);
    EXPECT_EQ(set->rmmbMeshBuilder->MirrorAxis(), ZintraSG::ZGXAxis(3));
    EXPECT_EQ(set->lngShadowStatus, 1);
    EXPECT_EQ(set->udtSubType(), 3);
    // Sub type 3 from the row also reaches the tree, where it shows as image 10.
    EXPECT_EQ(tree.Item("N211").image, 10);
}

// Each material row carries a target in its ID, colours as packed numbers and strengths in
// percent. The rows are applied in order, so what a face ends up with depends on the last row that
// names it.
TEST_F(MeshLoadingTest, LegacyMaterialsOnTheMeshAndItsFaces) {
    AddLegacyMesh(1, {});
    // Alpha is in the top byte, then red, green and blue. Such values exceed the largest signed
    // 32-bit number, hence the cast from unsigned.
    const int32_t white = static_cast<int32_t>(0xFFFFFFFFu);
    const int32_t red = static_cast<int32_t>(0xFFFF0000u);
    const int32_t blue = static_cast<int32_t>(0xFF0000FFu);
    // ID mod 100000: 0 the whole mesh, 1 the second face; for face 1 the
    // later row wins and its Null texture clears the earlier one's; a row for
    // a face beyond the list is passed over.
    Exec("INSERT INTO Material VALUES (100000, 1, 1, 0, 0, 0, 0, " + std::to_string(white) +
         ", 5)");
    Exec("INSERT INTO Material VALUES (100001, 1, 0, 0, 50, 20, 40, " + std::to_string(red) +
         ", 5)");
    Exec("INSERT INTO Material VALUES (200001, 1, 0, 1, 100, 10, 60, " + std::to_string(blue) +
         ", NULL)");
    Exec("INSERT INTO Material VALUES (100099, 1, 0, 0, 0, 0, 0, 0, NULL)");
    auto scene = NewScene();
    scene->SetHost(&host);
    // Added before loading, because the material rows refer to texture 5 by its ID.
    auto texture = AddTexture(*scene, 5, "five.png");
    bool scripts = false;
    LoadAll(*scene, &tree, scripts);
    auto mesh = scene->colMeshBuilders().Item("111")->rmmbMeshBuilder;
    com::Ref<ZintraSG::ZintraFace2> whole, second;
    mesh->GetFace(0, whole);
    mesh->GetFace(1, second);
    // The first face has no row of its own, so it shows what the whole-mesh row gave it.
    EXPECT_EQ(whole->GetColor(), white);
    ASSERT_TRUE(whole->GetTexture());
    EXPECT_EQ(whole->GetTexture()->GetAppData(), texture->GetAppData());
    int32_t wu, wv;
    whole->GetTextureTopology(wu, wv);
    // Only U was switched on in that row, so its topology is set while V stays 0.
    EXPECT_NE(wu, 0);
    EXPECT_EQ(wv, 0);

    EXPECT_EQ(second->GetColor(), blue);
    // The earlier row for this face named texture 5; the later row's Null takes it away again, and
    // also hides the texture of the whole mesh.
    EXPECT_FALSE(second->GetTexture());
    auto material = second->GetMaterial();
    float r, g, b;
    material->GetAmbient(r, g, b);
    // Ambient is the colour times its percentage: blue at 100 percent gives 0, 0, 1. Emissive at
    // 10 percent gives a blue of 0.1 in the next check.
    EXPECT_EQ((std::array<float, 3>{r, g, b}), (std::array<float, 3>{0, 0, 1.0f}));
    material->GetEmissive(r, g, b);
    EXPECT_FLOAT_EQ(b, 0.1f);
    // The power falls as the specular percentage rises: 60 gives 250 - 149.4 = 100.6. The earlier
    // row's 40 would have given 150.4.
    EXPECT_FLOAT_EQ(material->GetPower(), 250.0f - 2.49f * 60);
}

TEST_F(MeshLoadingTest, LayerSnapshotsEachLayerItsOwnValues) {
    Exec("INSERT INTO Mesh (ID, Name, FrameID) VALUES (1, 'Layered', 2)");
    auto scene = NewScene();
    AddTexture(*scene, 5, "five.png");
    // Layer 11: texture by ID, Null AnimationStyle, one snapshot with data.
    // Layer 12: a name in Texture beats its TextureID; Null CoordinateMode;
    // two snapshots, one without data; a stored sequence's row is not read.
    // Layer 13: none.
    Exec(
        "INSERT INTO State (ID, MeshID, Mode, OrderID, TextureID, CoordinateMode) VALUES "
        "(11, 1, 0, 0, 5, 2)");
    Exec(
        "INSERT INTO State (ID, MeshID, Mode, OrderID, Texture, TextureID, AnimationStyle) "
        "VALUES (12, 1, 0, 1, 'named.png', 5, 2)");
    Exec("INSERT INTO State (ID, MeshID, Mode, OrderID, TextureID) VALUES (13, 1, 1, 1, 0)");
    // Writes one snapshot row. A null sequence and an empty list leave their columns Null, which
    // is how the cases without a name or without data are made.
    auto addSnapshot = [&](int32_t layer, float time, const char* sequence,
                           std::vector<float> singles) {
        auto rs = db->OpenRecordset("StateTemporal", dao::dbOpenTable);
        rs->AddNew();
        rs->SetCollect("StateID", layer);
        rs->SetCollect("Time", time);
        if (sequence) rs->SetCollect("SequenceName", sequence);
        if (!singles.empty()) modDataBase::PutSinglesChunk(singles, *rs->Fields("DataSingles"));
        rs->Update();
    };
    addSnapshot(11, 0, nullptr, {1, 2, 3});
    addSnapshot(12, 0, nullptr, {});
    addSnapshot(12, 5, nullptr, {});
    // This row belongs to a named sequence. If it were read, a third snapshot of layer 12 at time
    // 9 would appear below.
    addSnapshot(12, 9, "Walk", {7});

    struct Seen {
        int32_t layer;
        float time;
        std::string texture, overlay;
        int32_t transparency, coordinateMode, style;
        size_t singles;
        bool operator==(const Seen&) const = default;
    };
    std::vector<int32_t> layers;
    std::vector<Seen> seen;
    auto rs = db->OpenRecordset("SELECT * FROM State WHERE MeshID = 1 ORDER BY ID");
    // The reader calls the first function once for each layer and the second once for each
    // snapshot of it, so both lists together show the order and which layers have none.
    ReadLayerSnapshots(
        *scene, *rs, [&](int32_t id) { layers.push_back(id); },
        [&](int32_t id, const LayerSnapshotValues& v) {
            seen.push_back({id, v.time, v.texture, v.overlay, v.overlayTransparency,
                            v.coordinateMode, v.animationStyle, v.dataSingles.size()});
        });
    // Layer 13 is announced although no snapshot follows.
    EXPECT_EQ(layers, (std::vector<int32_t>{11, 12, 13}));
    // Layer 11 gets the overlay and its 25 percent from texture 5, with style 1 in place of the
    // Null. Layer 12 is given by name, so it has no overlay and transparency 0, and its Null
    // coordinate mode becomes 1. Nothing of layer 11 carries over into it.
    EXPECT_EQ(seen, (std::vector<Seen>{{11, 0, "five.png", "over.png", 25, 2, 1, 3},
                                       {12, 0, "named.png", "", 0, 1, 2, 0},
                                       {12, 5, "named.png", "", 0, 1, 2, 0}}));

    // The loader keeps one state per layer, those without snapshots too.
    auto again = db->OpenRecordset("SELECT * FROM State WHERE MeshID = 1 ORDER BY ID");
    // The first recordset has been read through to its end, so the loader is handed a newly opened
    // one that stands on the first row.
    scene->LoadDBState(*again);
    for (const char* key : {"11", "12", "13"}) EXPECT_TRUE(scene->colStates().Contains(key));
}

}  // namespace
}  // namespace scene::testing
