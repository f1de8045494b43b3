#include "WriteBackFixture.h"

#include <com/Variant.h>
#include <document/modDataBase.h>

namespace scene::testing {
namespace {

class RecordsTest : public WriteBackTest {
protected:
    void Prepare() override {
        Exec("INSERT INTO Mesh (ID, Name, FrameID) VALUES (1, 'Box', 2)");
        Exec(
            "INSERT INTO Skeletal (ID, Name, FrameID, MeshID, Type, Size, Range, RangeEnd, "
            "Extent, RelaxedPositionX, RelaxedPositionY, RelaxedPositionZ, "
            "RelaxedOrientationDirX, RelaxedOrientationDirY, RelaxedOrientationDirZ, "
            "RelaxedOrientationUpX, RelaxedOrientationUpY, RelaxedOrientationUpZ) VALUES "
            "(1, 'Bone', 2, 1, 0, 2, 0.5, 0.5, 1.5, 0, 0, 0, 0, 0, 1, 0, 1, 0)");
    }
    int32_t Bytes(const std::string& table, const std::string& field, int32_t id) {
        auto rs = db->OpenRecordset("SELECT * FROM " + table + " WHERE ID = ?", {dao::Value(id)});
        int32_t size = rs->Fields(field)->FieldSize();
        rs->Close();
        return size;
    }
    com::Ref<clsLight> Light(int32_t code) { return scene->colLights().Item(KeyOf(code)); }
};

TEST_F(RecordsTest, MeshRowTakesSettingsScriptAndFortyOneAttributeBytes) {
    auto builder = scene->colMeshBuilders().Item("111");
    auto mesh = builder->rmmbMeshBuilder;
    builder->lngShadowStatus = 1;
    builder->sngRaytraceIndexofRefraction = 1.5f;
    mesh->SetCreasingFactor(30);
    scene->SaveDBMesh(mesh);
    EXPECT_EQ(Field("Mesh", 1, "ShowShadow").AsLong(), 1);
    EXPECT_EQ(Field("Mesh", 1, "RaytraceIndexofRefraction").AsSingle(), 1.5f);
    EXPECT_TRUE(Field("Mesh", 1, "Script").IsNull());
    ASSERT_EQ(Bytes("Mesh", "Attributes", 1), 41);
    auto rs = db->OpenRecordset("SELECT Attributes FROM Mesh WHERE ID = 1");
    dao::Bytes bytes = rs->Fields("Attributes")->GetChunk(0, 41);
    rs->Close();
    EXPECT_EQ(bytes[40], 0);
    float creasing = 0;
    std::memcpy(&creasing, bytes.data() + 16, 4);
    EXPECT_EQ(creasing, 30);

    const std::string script = "Language = VBScript\nSub AnimateObject(t, o)\nEnd Sub";
    ASSERT_TRUE(builder->LoadScript(*scene, &tree, script, false));
    scene->SaveDBMesh(mesh);
    EXPECT_EQ(Field("Mesh", 1, "Script").AsText(), script);

    Exec("DELETE FROM Mesh WHERE ID = 1");
    EXPECT_NO_THROW(scene->SaveDBMesh(mesh));
}

TEST_F(RecordsTest, AnimatingCameraKeepsItsStaticFieldsAndStillKeysTheSlot) {
    auto camera = scene->colCameras().Item(1);
    camera->sngFieldOfView = 0.75f;
    camera->lngRaytraceFocalBlurSamples = 9;
    host.slider = 3;
    host.mode = 1;
    scene->SaveDBCamera(false);
    auto rs = db->OpenRecordset("Camera", dao::dbOpenTable);
    EXPECT_EQ(rs->Collect("FieldOfView").AsSingle(), 0.5f);
    EXPECT_EQ(rs->Collect("RaytraceFocalBlurSamples").AsLong(), 30);
    std::vector<float> keys;
    modDataBase::GetSinglesChunk(*rs->Fields("FieldOfViewKeyFrames"), keys);
    rs->Close();
    ASSERT_GT(keys.size(), 7u);
    EXPECT_EQ(keys[6], 0.75f);
    EXPECT_EQ(keys[7], 1);  // the slot became a key

    host.mode = 0;
    scene->SaveDBCamera(false);
    EXPECT_EQ(db->OpenRecordset("Camera")->Collect("FieldOfView").AsSingle(), 0.75f);
    EXPECT_TRUE(db->OpenRecordset("Camera")->Collect("Script").IsNull());
}

TEST_F(RecordsTest, AttenuationTypeIsTheFirstFactorNotZero) {
    struct Case {
        float constant, linear, quadratic;
        int32_t type;
        float value;
    };
    const Case cases[] = {
        {0.5f, 0.25f, 0.125f, 0, 0.5f},
        {0, 0.25f, 0.125f, 1, 0.25f},
        {0, 0, 0.125f, 2, 0.125f},
        {0, 0, 0, 2, 0},
    };
    auto light = Light(461)->rmlLight;  // the point light
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        light->SetConstantAttenuation(com::Variant(c.constant));
        light->SetLinearAttenuation(com::Variant(c.linear));
        light->SetQuadraticAttenuation(com::Variant(c.quadratic));
        scene->SaveDBLight(light, 1, false);
        EXPECT_EQ(Field("Light", 4, "AttenuationType").AsLong(), c.type);
        EXPECT_EQ(Field("Light", 4, "Attenuation").AsSingle(), c.value);
    }
}

TEST_F(RecordsTest, LightInAnimatingModeKeepsItsAttributesAndKeysTheSlot) {
    auto item = Light(461);
    auto light = item->rmlLight;
    light->SetColor(0x00FF0000);
    light->SetRange(com::Variant(7.0f));  // a point light keeps its spot fields
    host.mode = 1;
    host.slider = 2;
    scene->SaveDBLight(light, 0, false);
    EXPECT_EQ(Field("Light", 4, "Color").AsLong(), static_cast<int32_t>(0xFF323232u));
    EXPECT_EQ(Field("Light", 4, "CastShadow").AsLong(), 1);
    std::vector<int32_t> colors;
    auto rs = db->OpenRecordset("SELECT ColorKeyFrames FROM Light WHERE ID = 4");
    modDataBase::GetLongsChunk(*rs->Fields("ColorKeyFrames"), colors);
    rs->Close();
    ASSERT_EQ(item->ColorKeys(), colors);
    host.mode = 0;
    scene->SaveDBLight(light, 0, true);
    EXPECT_EQ(Field("Light", 4, "Color").AsLong(), light->GetColor());
    EXPECT_EQ(Field("Light", 4, "CastShadow").AsLong(), 0);
    EXPECT_EQ(Field("Light", 4, "SpotlightRange").AsSingle(), 0);
    EXPECT_TRUE(Field("Light", 4, "Script").IsNull());
}

TEST_F(RecordsTest, BoneWithoutVerticesOrSkinGetsNulls) {
    scene->LoadDBSkeletal(&tree);
    auto bone = scene->colSkeletal().Item("116");
    bone->lngMeshID = 0;
    bone->sngSize = 3;
    scene->SaveDBSkeletal(bone->rmmbMeshBuilder);
    EXPECT_TRUE(Field("Skeletal", 1, "MeshID").IsNull());
    EXPECT_EQ(Field("Skeletal", 1, "Size").AsSingle(), 3);
    for (const char* list : {"VertexIndexList", "VertexPositionList", "VertexWeightList"})
        EXPECT_TRUE(Field("Skeletal", 1, list).IsNull()) << list;

    bone->SetAffectedVertices({4, 9}, {1, 2}, {0, 0}, {0, 0}, {0.5f, 1});
    scene->SaveDBSkeletal(bone->rmmbMeshBuilder);
    EXPECT_EQ(Bytes("Skeletal", "VertexIndexList", 1), 9);
    EXPECT_EQ(Bytes("Skeletal", "VertexPositionList", 1), 25);
    EXPECT_EQ(Bytes("Skeletal", "VertexWeightList", 1), 9);

    Exec("DELETE FROM Skeletal WHERE ID = 1");
    EXPECT_NO_THROW(scene->SaveDBSkeletal(bone->rmmbMeshBuilder));
}

}  // namespace
}  // namespace scene::testing
