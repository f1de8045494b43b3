#include "WriteBackFixture.h"

#include <zutil/modFile.h>

#include <fstream>

namespace zscene::testing {
namespace {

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
    int32_t snapMode = 0;
    float snapInterval = 1;
    int32_t SnapToMode() override { return snapMode; }
    float SnapToInterval() override { return snapInterval; }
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

TEST_F(AddersTest, AMalformedTagNumberRaisesBeforeAnythingIsAdded) {
    const int32_t frames = Count("SELECT ID FROM Frame");
    EXPECT_THROW(Drop(3, "point|", Group(7), {}), com::Error);
    EXPECT_EQ(Count("SELECT ID FROM Frame"), frames);
}

}  // namespace
}  // namespace zscene::testing
