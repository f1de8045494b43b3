#include "WriteBackFixture.h"

#include <ZintraSG/ZintraSceneGraph.h>
#include <ZintraSG/testing/ScreenGif.h>
#include <meshedit/GeometryTrap.h>
#include <util/modFile.h>

#include <QImage>

#include <fstream>

namespace scene::testing {
namespace {

// The record's loaded layers: its active one, then each layer's values.
std::string LoadedLayers(const clsMeshBuilder& record) {
    std::string text = std::to_string(record.lngActiveState());
    for (int32_t i = 0; i < record.lngOperationStateCount(); ++i) {
        int32_t id = 0, layerClass = 0, version = 0, style = 0;
        std::string source;
        bool active = false;
        record.GetLayer(i, id, source, layerClass, active, version, style);
        text += " | " + std::to_string(id) + " " + source + " " + std::to_string(layerClass) + " " +
                std::to_string(active) + " " + std::to_string(version) + " " +
                std::to_string(style);
    }
    return text;
}

// A cube from -1 to 1 on each axis; with textures, its faces use the
// materials in `faceMaterials`, each naming its texture file ("" none).
std::string CubeFile(const std::vector<std::string>& textures = {},
                     const std::string& faceMaterials = "") {
    std::string x =
        "xof 0303txt 0032\nMesh Box {\n 8;\n"
        " -1;-1;-1;, -1;1;-1;, 1;1;-1;, 1;-1;-1;,\n"
        " -1;-1;1;, -1;1;1;, 1;1;1;, 1;-1;1;;\n 6;\n"
        " 4;0,1,2,3;, 4;7,6,5,4;, 4;4,5,1,0;, 4;3,2,6,7;, 4;1,5,6,2;, 4;4,0,3,7;;\n";
    if (!textures.empty()) {
        x += " MeshMaterialList {\n  " + std::to_string(textures.size()) + ";\n  6;\n  " +
             faceMaterials + ";;\n";
        for (const auto& t : textures) {
            x +=
                "  Material {\n   1.0;1.0;1.0;1.0;;\n   0.0;\n   0.0;0.0;0.0;;\n   0.0;0.0;0.0;;\n";
            if (!t.empty()) x += "   TextureFilename {\n    \"" + t + "\";\n   }\n";
            x += "  }\n";
        }
        x += " }\n";
    }
    return x + "}\n";
}

class AddHost : public WriteBackHost {
public:
    AddHost() { settings.SnapToInterval = 1; }
    int32_t& snapMode = settings.SnapToMode;
    float& snapInterval = settings.SnapToInterval;
};

class AddersTest : public WriteBackTest {
protected:
    void SetUp() override {
        previousFolder = modFile::ApplicationFolder();
        modFile::SetApplicationFolder(dir.path().string());
        std::filesystem::create_directories(dir.file("System"));
        Write("System/cube.x", CubeFile());
        WriteBackTest::SetUp();
        scene->SetHost(&addHost);
    }
    void Prepare() override { AddFrame(7, 1, 0, 5, 0); }
    void TearDown() override {
        WriteBackTest::TearDown();
        modFile::SetApplicationFolder(previousFolder);
    }
    void Write(const std::string& name, const std::string& text) {
        std::ofstream(dir.file(name)) << text;
    }
    bool Drop(int32_t kind, const std::string& tag, const com::Ref<ZintraSG::ZintraGroup2>& target,
              ZintraSG::ZGXVector at, const com::Ref<ZintraSG::ZintraObject2>& item = nullptr,
              int32_t mode = 0) {
        clsSceneDataBase::Placement placement;
        placement.position = at;
        return scene->AddComponent(&tree, target, item, mode, kind, 0, tag, placement, "", {}, true,
                                   true);
    }
    ZintraSG::ZGXVector WorldPosition(int32_t frameCode) {
        ZintraSG::ZGXVector v;
        scene->colFrames().Item(KeyOf(frameCode))->rmfFrame->GetPosition(scene->rmfScene(), v);
        return v;
    }

    AddHost addHost;
    std::string previousFolder;
};

TEST_F(AddersTest, DropsChooseTheGroupAndRestOnlyObjectsOnTheHeight) {
    struct Case {
        int32_t kind;
        std::string tag;
        int32_t parentID;  // of the new group
        ZintraSG::ZGXVector world;
        int32_t itemKind;
    };
    const ZintraSG::ZGXVector at{2, 0, -3};
    const Case cases[] = {
        {3, "3|-8355712|", 1, {0, 0, 0}, 63},   // directional: under the root at the origin
        {3, "1|-8355712|", 7, {2, 0, -3}, 61},  // point: at the drop, not lifted
        {5, "0|1|0|0|1|", 7, {2, 0, -3}, 16},   // bone: not lifted
        {0, "cube.x", 7, {2, 1, -3}, 11},       // lowest point on the height
        {3, "4|7|1|2|3|4|5|6|7|8|", 7, {2, 0, -3}, 64},  // extra fields are dropped
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tag);
        ASSERT_TRUE(Drop(c.kind, c.tag, Group(7), at));
        const int32_t frameID = scene->lngAddedFrameCode / 100;
        EXPECT_EQ(Field("Frame", frameID, "ParentFrameID").AsLong(), c.parentID);
        const auto p = WorldPosition(scene->lngAddedFrameCode);
        EXPECT_NEAR(p.x, c.world.x, 1e-5);
        EXPECT_NEAR(p.Y, c.world.Y, 1e-5);
        EXPECT_NEAR(p.Z, c.world.Z, 1e-5);
        EXPECT_EQ(scene->lngAddedItemCode % 100, c.itemKind);
    }
    // The palette's light tag leaves the other light fields 0.
    auto rs = db->OpenRecordset("SELECT * FROM Light ORDER BY ID DESC");
    EXPECT_EQ(rs->Collect("Color").AsLong(), 7);
    EXPECT_EQ(rs->Collect("AttenuationType").AsLong(), 1);
    rs->MoveNext();
    rs->MoveNext();
    EXPECT_EQ(rs->Collect("Color").AsLong(), -8355712);
    EXPECT_EQ(rs->Collect("AttenuationType").AsLong(), 0);
    EXPECT_EQ(rs->Collect("Attenuation").AsSingle(), 0);
    rs->Close();
    EXPECT_TRUE(Messages().empty());
}

TEST_F(AddersTest, ABoneDroppedOnABoneHangsAtItsTipAsAJoint) {
    ASSERT_TRUE(Drop(5, "0|2.5|0|0|1|", Group(7), {1, 1, 1}));
    const int32_t firstGroup = scene->lngAddedFrameCode;
    auto firstBone = scene->colSkeletal().Item(KeyOf(scene->lngAddedItemCode))->rmmbMeshBuilder;
    EXPECT_EQ(scene->colFrames().Item(KeyOf(firstGroup))->lngIKJointStatus, 0);

    auto target = scene->colFrames().Item(KeyOf(firstGroup))->rmfFrame;
    ASSERT_TRUE(Drop(5, "1|1|0|0|1|", target, {9, 9, 9}, firstBone));
    auto chained = scene->colFrames().Item(KeyOf(scene->lngAddedFrameCode));
    EXPECT_EQ(chained->lngIKJointStatus, 1);
    ZintraSG::ZGXVector p;
    chained->rmfFrame->GetPosition(target, p);
    EXPECT_NEAR(p.x, 0, 1e-5);
    EXPECT_NEAR(p.Y, 0, 1e-5);
    EXPECT_NEAR(p.Z, 2.5, 1e-5);
    EXPECT_NEAR(Field("Frame", scene->lngAddedFrameCode / 100, "PositionZ").AsSingle(), 2.5, 1e-5);
}

TEST_F(AddersTest, SnapModeTwoPutsTheOriginOnWholeNumbers) {
    addHost.snapMode = 2;
    ASSERT_TRUE(Drop(3, "1|0|", Group(7), {2.4f, 0.6f, -1.2f}));
    const auto p = WorldPosition(scene->lngAddedFrameCode);
    EXPECT_NEAR(p.x, 2, 1e-5);
    EXPECT_NEAR(p.Y, 1, 1e-5);
    EXPECT_NEAR(p.Z, -1, 1e-5);
}

TEST_F(AddersTest, AMissingSystemFileAddsNothing) {
    const int32_t frames = Count("SELECT ID FROM Frame"), meshes = Count("SELECT ID FROM Mesh");
    prompts->AnswerMsgBox(win::vbOK);
    EXPECT_FALSE(Drop(0, "nosuch.x", Group(7), {}));
    EXPECT_EQ(Messages(), std::vector<std::string>{"Nothing to Add"});
    EXPECT_EQ(Count("SELECT ID FROM Frame"), frames);
    EXPECT_EQ(Count("SELECT ID FROM Mesh"), meshes);
}

TEST_F(AddersTest, CameraSettingsInModeOneChangeTheLastCameraAndWriteNoRow) {
    const int32_t cameras = Count("SELECT ID FROM Camera");
    ASSERT_TRUE(Drop(4, "0.75|True|0.5|8|12|", Group(2), {}, nullptr, 1));
    auto camera = scene->colCameras().Item(scene->colCameras().Count());
    EXPECT_FLOAT_EQ(camera->sngFieldOfView, 0.75f);
    EXPECT_TRUE(camera->blnRaytraceFocalBlur);
    EXPECT_EQ(camera->lngRaytraceFocalBlurSamples, 12);
    EXPECT_EQ(scene->lngAddedItemCode, 280);
    EXPECT_EQ(Count("SELECT ID FROM Camera"), cameras);
}

TEST_F(AddersTest, AMalformedTagNumberOrNoGroupRaisesBeforeAnythingIsAdded) {
    const int32_t frames = Count("SELECT ID FROM Frame");
    EXPECT_THROW(Drop(3, "point|", Group(7), {}), com::Error);
    EXPECT_THROW(Drop(3, "1|0|", nullptr, {}), com::Error);
    EXPECT_EQ(Count("SELECT ID FROM Frame"), frames);
}

TEST_F(AddersTest, LightsTakeTheirDefaultNamesAndKeepTheirAttenuationLiveAndAfterAReload) {
    const char* names[] = {"Ambient Light",     "Point Light", "Spot Light",
                           "Directional Light", "Area Light",  "Area Light"};
    for (int32_t type = 0; type <= 5; ++type) {
        scene->AddDBLight(nullptr, Group(7), type, 0, 1, 0.5f, 0, 0, 0, "");
        EXPECT_EQ(Field("Light", scene->lngAddedItemCode / 100, "Name").AsText(), names[type]);
        EXPECT_EQ(scene->lngAddedItemCode % 100, 60 + type);
    }
    scene->AddDBLight(&tree, Group(7), 2, 0, 1, 0.5f, 0, 0, 0, "Lamp");
    const int32_t code = scene->lngAddedItemCode;
    EXPECT_EQ(Field("Light", code / 100, "Name").AsText(), "Lamp");
    EXPECT_FLOAT_EQ(Field("Light", code / 100, "Attenuation").AsSingle(), 0.5f);
    auto live = scene->colLights().Item(KeyOf(code))->rmlLight;
    EXPECT_EQ(live->GetLinearAttenuation(), com::Variant(0.5f));

    auto reloaded = NewScene();
    bool scripts = true;
    LoadAll(*reloaded, nullptr, scripts);
    EXPECT_EQ(reloaded->colLights().Item(KeyOf(code))->rmlLight->GetLinearAttenuation(),
              live->GetLinearAttenuation());
}

TEST_F(AddersTest, ADirectionalLightsNodeHangsAtTheRootAndItsGroupStays) {
    auto group = meshedit::SharedSceneGraph().CreateGroup(Group(7));
    scene->prmfAddDBFrame(&tree, group, Group(7), 0, 0, 0, "Group", 0);
    const int32_t frameCode = group->GetAppData();
    scene->AddDBLight(&tree, group, 3, 0, 0, 0, 0, 0, 0, "");
    EXPECT_EQ(tree.Item(NodeKey(scene->lngAddedItemCode)).parent,
              NodeKey(scene->rmfScene()->GetAppData()));
    EXPECT_FALSE(tree.Exists(NodeKey(frameCode)));
    EXPECT_EQ(Count("SELECT ID FROM Frame WHERE ID = " + std::to_string(frameCode / 100)), 1);
    EXPECT_EQ(scene->lngAddedFrameCode, frameCode);
}

TEST_F(AddersTest, BonesAreFreeAndCamerasAreCodedByTheirGroup) {
    scene->AddDBSkeletal(&tree, Group(7), 1, 2, 0.5f, 0.25f, 3, "");
    const int32_t bone = scene->lngAddedItemCode / 100;
    EXPECT_EQ(Field("Skeletal", bone, "Name").AsText(), "Bone");
    EXPECT_TRUE(Field("Skeletal", bone, "MeshID").IsNull());
    EXPECT_FLOAT_EQ(Field("Skeletal", bone, "Weight").AsSingle(), 100);
    EXPECT_FLOAT_EQ(Field("Skeletal", bone, "ExtentIrregular").AsSingle(), 1);
    EXPECT_FLOAT_EQ(Field("Skeletal", bone, "RangeEnd").AsSingle(), 0.25f);
    for (const char* f : {"RelaxedPositionX", "RelaxedOrientationUpZ", "OffsetY"})
        EXPECT_FLOAT_EQ(Field("Skeletal", bone, f).AsSingle(), 0) << f;
    EXPECT_EQ(tree.Item(NodeKey(bone * 100 + 16)).parent, NodeKey(710));
    EXPECT_TRUE(scene->colSkeletal().Contains(KeyOf(bone * 100 + 16)));

    scene->AddDBCamera(&tree, Group(7), "", 0.6f, true, 0.3f, 4, 9);
    EXPECT_EQ(scene->lngAddedItemCode, 780);
    EXPECT_EQ(tree.Item(NodeKey(780)).text, "Camera");
    EXPECT_TRUE(scene->colCameras().Item(KeyOf(780))->blnRaytraceFocalBlur);
}

TEST_F(AddersTest, MeshRowsTakeTheDefaultsOfTheirSourceKind) {
    struct Case {
        int32_t kind;
        std::string name;
        dao::Value latitude, file;
        const char* extraField;
        dao::Value extra;
    };
    const Case cases[] = {
        {16, "", dao::Value(10), dao::Value(), "SourcePrimitiveR", dao::Value(1)},
        {8, "Statue", dao::Value(), dao::Value("statue.x"), "SourcePrimitiveR", dao::Value()},
        {9, "Box", dao::Value(3), dao::Value(), "SourcePrimitiveR", dao::Value(5)},
        {5, "", dao::Value(3), dao::Value(), "SourceTextFontName", dao::Value("Arial")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        auto mesh = meshedit::SharedSceneGraph().CreateObject();
        scene->AddMesh(&tree, mesh, Group(7), c.name, {c.kind, "statue.x", 3, 4, 5});
        const int32_t id = mesh->GetAppData() / 100;
        EXPECT_EQ(mesh->GetAppData() % 100, 11);
        EXPECT_EQ(Field("Mesh", id, "Name").AsText(), c.name.empty() ? "Object" : c.name);
        EXPECT_EQ(Field("Mesh", id, "SourcePrimitiveLatitude"), c.latitude);
        EXPECT_EQ(Field("Mesh", id, "SourceFile"), c.file);
        EXPECT_EQ(Field("Mesh", id, c.extraField), c.extra);
        EXPECT_EQ(Field("Mesh", id, "ShowShadow").AsLong(), 1);
        EXPECT_NE(Field("Mesh", id, "ActiveModellingState").AsLong(), -1);  // the source layer
        auto record = scene->colMeshBuilders().Item(KeyOf(mesh->GetAppData()));
        EXPECT_EQ(record->lngFrameID, 7);
        EXPECT_EQ(tree.Item(NodeKey(mesh->GetAppData())).parent, NodeKey(710));
        // The source layer the record lists is the one its rows give.
        const std::string kept = LoadedLayers(*record);
        EXPECT_EQ(record->lngOperationStateCount(), 1);
        record->LoadLayerList(*scene, 0);
        EXPECT_EQ(LoadedLayers(*record), kept);
    }
}

TEST_F(AddersTest, OnlyTheProgramsOwnTemporaryImagesAreKeptInTheirRows) {
    QImage image(2, 2, QImage::Format_RGB32);
    image.fill(Qt::blue);
    std::filesystem::create_directories(dir.file("~ZTRfolder"));
    struct Case {
        std::string file;
        bool stored;
    };
    const Case cases[] = {{"~ZTR1.png", true}, {"~ztr2.png", false}, {"~ZTRfolder/3.png", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        const std::string path = dir.file(c.file);
        ASSERT_TRUE(image.save(QString::fromStdString(path), "PNG"));
        auto texture = scene->GetTexture(path, "", 40, "", "");
        ASSERT_TRUE(texture);
        const int32_t id = texture->GetAppData() / 100;
        EXPECT_EQ(Field("Texture", id, "TextureImage").IsNull(), !c.stored);
        EXPECT_EQ(Field("Texture", id, "Name").AsText(), path);
        EXPECT_EQ(Field("Texture", id, "OverlayTransparency").AsLong(), 40);
    }
}

TEST_F(AddersTest, AnImportedMeshIsStoredInANewOrTheGivenGroupWhichIsAlwaysSaved) {
    for (int32_t mode : {0, 2}) {
        SCOPED_TRACE(mode);
        auto mesh = meshedit::SharedSceneGraph().CreateObject();
        clsSceneDataBase::Placement placement;
        placement.position = {3, 4, 5};
        placement.direction = {1, 0, 0};
        // Mode 2 keeps the group where it is but stores its new turn.
        scene->AddImportedGroup(&tree, Group(7), mode, mesh, placement, "Import", {8, "in.obj"},
                                false);
        const int32_t frameID = scene->lngAddedFrameCode / 100;
        EXPECT_EQ(scene->lngAddedItemCode, mesh->GetAppData());
        EXPECT_EQ(frameID == 7, mode == 2);
        EXPECT_NEAR(Field("Frame", frameID, "OrientationDirX").AsSingle(), 1, 1e-5);
        EXPECT_EQ(Field("Mesh", mesh->GetAppData() / 100, "FrameID").AsLong(), frameID);
        const auto p = WorldPosition(scene->lngAddedFrameCode);
        EXPECT_NEAR(p.x, mode == 2 ? 0 : 3, 1e-5);
    }
}

class FileTexturesTest : public AddersTest {
protected:
    void SetUp() override {
        AddersTest::SetUp();
        QImage image(2, 2, QImage::Format_RGB32);
        image.fill(Qt::green);
        std::filesystem::create_directories(dir.file("obj"));
        for (const char* name : {"obj/a.png", "obj/c.png"})
            image.save(QString::fromStdString(dir.file(name)), "PNG");
    }
    int32_t TexturedFaces(const com::Ref<ZintraSG::ZintraObject2>& mesh) {
        int32_t n = 0;
        for (int32_t i = 0; i < mesh->GetFaceCount(); ++i) {
            com::Ref<ZintraSG::ZintraFace2> face;
            mesh->GetFace(i, face);
            if (face->GetTexture()) ++n;
        }
        return n;
    }
    com::Ref<ZintraSG::ZintraObject2> Loaded(const std::vector<std::string>& textures,
                                             const std::string& faces) {
        Write("obj/box.x", CubeFile(textures, faces));
        auto mesh = meshedit::SharedSceneGraph().CreateObject();
        mesh->Load(dir.file("obj/box.x"));
        return mesh;
    }
    // The message names the file the mesh wanted.
    static std::string Missing(const std::string& name) {
        return "Texture File '" + name +
               "' not found for Object. Texture information for this object has been lost.";
    }
};

TEST_F(FileTexturesTest, AMissingFileDropsItsTexturesAndTheRestWithOneMessage) {
    const std::string file = dir.file("obj/box.x");
    const clsSceneDataBase::MeshSource source{8, file};
    // An unreadable file adds an empty object under the given name.
    scene->AddDBObjectFromFile(&tree, Group(7), file, 1, "Given", source);
    EXPECT_EQ(Field("Mesh", scene->lngAddedItemCode / 100, "Name").AsText(), "Given");
    EXPECT_TRUE(Messages().empty());

    Write("obj/box.x", CubeFile({"a.png", "gone.png", "c.png"}, "0,0,1,1,2,2"));
    prompts->AnswerMsgBox(win::vbOK);
    scene->AddDBObjectFromFile(&tree, Group(7), file, 1, "Given", source);
    EXPECT_EQ(Messages(), std::vector<std::string>{Missing("gone.png")});
    EXPECT_EQ(Field("Mesh", scene->lngAddedItemCode / 100, "Name").AsText(), "Box");
    EXPECT_EQ(Field("Mesh", scene->lngAddedItemCode / 100, "SourceFile").AsText(), file);
    EXPECT_EQ(Count("SELECT ID FROM Texture"), 1);
    auto mesh = scene->colMeshBuilders().Item(KeyOf(scene->lngAddedItemCode))->rmmbMeshBuilder;
    EXPECT_EQ(TexturedFaces(mesh), 2);
}

// A texture file that is there but gives no texture (past the largest
// texture once decoded, or damaged) is left out with a message naming it;
// the object comes in, and the faces of its other textures keep theirs.
TEST_F(FileTexturesTest, APictureNoTextureTakesIsLeftOutAndNamed) {
    // The logical screen 65,535 x 1 around a 1 x 1 frame.
    Write("obj/wide.gif", ZintraSG::testing::ScreenGif(65535, 1));
    QImage wide(40000, 1, QImage::Format_RGB32);
    wide.fill(Qt::blue);
    wide.save(QString::fromStdString(dir.file("obj/wide.png")), "PNG");
    Write("obj/cut.png", "\x89PNG\r\n\x1a\n");
    const std::string file = dir.file("obj/box.x");
    const clsSceneDataBase::MeshSource source{8, file};
    for (const char* name : {"wide.gif", "wide.png", "cut.png"}) {
        SCOPED_TRACE(name);
        // The refused picture's faces come first and last, a good one's between.
        Write("obj/box.x", CubeFile({name, "a.png"}, "0,0,1,1,1,0"));
        prompts->AnswerMsgBox(win::vbOK);
        const size_t before = Messages().size();
        scene->AddDBObjectFromFile(&tree, Group(7), file, 1, "Given", source);
        const auto shown = Messages();
        EXPECT_EQ(std::vector<std::string>(shown.begin() + before, shown.end()),
                  std::vector<std::string>{clsSceneDataBase::UnreadableTextureMessage(name)});
        auto mesh = scene->colMeshBuilders().Item(KeyOf(scene->lngAddedItemCode))->rmmbMeshBuilder;
        EXPECT_EQ(mesh->GetFaceCount(), 6);
        EXPECT_EQ(TexturedFaces(mesh), 3);
    }
}

// A picture of a few bytes whose square would pass the largest texture
// comes in on its faces, stretched into a square bounded by its pixels.
TEST_F(FileTexturesTest, ALongStripComesInAtASquareBoundedByItsPixels) {
    Write("obj/strip.gif", ZintraSG::testing::ScreenGif(16384, 1));
    const std::string file = dir.file("obj/box.x");
    Write("obj/box.x", CubeFile({"strip.gif"}, "0,0,0,0,0,0"));
    scene->AddDBObjectFromFile(&tree, Group(7), file, 1, "Given", {8, file});
    EXPECT_TRUE(Messages().empty());
    auto mesh = scene->colMeshBuilders().Item(KeyOf(scene->lngAddedItemCode))->rmmbMeshBuilder;
    EXPECT_EQ(TexturedFaces(mesh), 6);
    ASSERT_EQ(scene->colTextures().Count(), 1);
    const auto& texture = scene->colTextures().Item(1);
    EXPECT_EQ(std::pair(texture->lngWidth, texture->lngHeight), std::pair(16384, 1));
    EXPECT_EQ(texture->rmtTexture->RMTexture()->GetImage().size(), QSize(2048, 2048));
}

TEST_F(FileTexturesTest, TexturesPairWithTheListInFaceOrder) {
    struct Case {
        std::vector<std::string> list;
        int32_t texturedFaces;
        std::vector<std::string> messages;
    };
    const std::string a = dir.file("obj/a.png"), c = dir.file("obj/c.png");
    const Case cases[] = {
        {{a, c}, 6, {}},
        // A list shorter than the textures met: the rest count as missing.
        {{a}, 3, {Missing("c.png")}},
        // A list entry left over.
        {{a, c, a}, 6, {clsSceneDataBase::kTexturesLostMessage}},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.list.size());
        auto mesh = Loaded({"a.png", "c.png"}, "0,0,1,1,1,0");
        for (size_t i = 0; i < k.messages.size(); ++i) prompts->AnswerMsgBox(win::vbOK);
        const size_t before = Messages().size();
        scene->MatchFileTextures(mesh, k.list);
        const auto shown = Messages();
        EXPECT_EQ(std::vector<std::string>(shown.begin() + before, shown.end()), k.messages);
        EXPECT_EQ(TexturedFaces(mesh), k.texturedFaces);
    }
}

}  // namespace
}  // namespace scene::testing
