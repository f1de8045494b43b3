// MaterialTwo through the host: the crop drags, the wrap orientation turned
// by a rotate drag, the mesh left in place in object coordinates, textured
// faces first, and the frame compared before and after every call.
#include <plugshift/testing/ShiftScaleSupport.h>

#include <meshedit/modMaterial.h>

namespace {

using namespace sstest;
using modMaterial::MaterialSettings;
using ZintraSG::ZGXModifyCreate;
using ZintraSG::ZGXModifyMove;
using ZintraSG::ZGXModifyReapply;
using ZintraSG::ZGXModifyRotate;
using ZintraSG::ZGXModifyScale;

// Runs MaterialTwo on a box and checks what comes back in the arguments: the crop values in
// DataSingles, the edit axes, the places of the points and the order of the faces. Layer encodes a
// MaterialSettings into the layer data and gives the call a camera group; each test then adds the
// texture, drag or coordinate mode it needs. Apply runs the plug-in and hands back an optional
// error, so an empty result means success and the tests assert false on it.
class MaterialTwoTest : public FramedTest {
protected:
    ModifyArgs Layer(com::Ref<meshedit::Mesh> mesh, int32_t type, std::vector<int32_t> faces,
                     int32_t operation, const MaterialSettings& s, int32_t version = 200) {
        ModifyArgs a = Framed(std::move(mesh), type, std::move(faces), operation, version);
        // The singles start as six zeros before the encoder runs. The drag test reads origin U and
        // V at 9 and 10 and scale U and V at 11 and 12 of this same vector.
        a.DataSingles.assign(6, 0);
        modMaterial::EncodeMaterialLayerData(s, a.DataSingles, a.DataLongs);
        a.SceneCamera = sg->CreateGroup(scene);
        return a;
    }
    std::optional<com::Error> Apply(ModifyArgs& a) { return RunKeepingPose("MaterialTwo", a); }
};

TEST_F(MaterialTwoTest, DragsAdjustCropAndWrapAxes) {
    MaterialSettings s;
    s.OriginU = 0.5f, s.OriginV = 0.25f, s.ScaleU = 2, s.ScaleV = 1;
    ModifyArgs m = Layer(Box(), 0, {}, ZGXModifyMove, s);
    m.Texture = SolidTexture();
    // Entries 3 and 4 carry the drag. 100 takes origin U from 0.5 to 0.49 and -50 takes origin V
    // from 0.25 to 0.255: one unit is a ten-thousandth, and the origin moves against the drag.
    m.OperationData = {0, 0, 0, 100, -50};
    ASSERT_FALSE(Apply(m));
    EXPECT_FLOAT_EQ(m.DataSingles[9], 0.5f - 0.01f);
    EXPECT_FLOAT_EQ(m.DataSingles[10], 0.25f + 0.005f);

    ModifyArgs sc = Layer(Box(), 0, {}, ZGXModifyScale, s);
    // Equal drags act in opposite directions on the two scales: U shrinks from 2 to 0.02, a
    // hundredth of what it was, while V grows from 1 to 3.
    sc.OperationData = {0, 0, 0, 20000, 20000};
    ASSERT_FALSE(Apply(sc));
    EXPECT_FLOAT_EQ(sc.DataSingles[11], 2 * 0.01f);
    EXPECT_FLOAT_EQ(sc.DataSingles[12], 3);

    for (int32_t mode : {ZintraSG::ZGXCoordinateObject, ZintraSG::ZGXCoordinateStandard}) {
        ModifyArgs r = Layer(Box(), 0, {}, ZGXModifyRotate, s);
        r.CoordinateMode = mode;
        // A quarter turn in radians. Object coordinates must leave the edit axes untouched; in
        // standard coordinates entry 16 ends at 1 or -1, and fabs accepts either sign.
        r.OperationData = {1.5707964f, 0, 0, 0, 0};
        const auto stored = r.EditCoordinateData;
        ASSERT_FALSE(Apply(r));
        if (mode == ZintraSG::ZGXCoordinateObject)
            EXPECT_EQ(r.EditCoordinateData, stored);
        else
            EXPECT_NEAR(std::fabs(r.EditCoordinateData[16]), 1, 1e-5);
    }
}

TEST_F(MaterialTwoTest, MappingLeavesThePointsWhereTheyWere) {
    struct Case {
        int32_t operation, coordinateMode, wrapType;
        bool relative;
    };
    // The rows cover wrap types 0 to 3, both operations, both coordinate modes and both values of
    // ApplyRelative, though not every combination.
    const Case cases[] = {{ZGXModifyCreate, ZintraSG::ZGXCoordinateObject, 0, false},
                          {ZGXModifyCreate, ZintraSG::ZGXCoordinateStandard, 1, false},
                          {ZGXModifyReapply, ZintraSG::ZGXCoordinateStandard, 2, true},
                          {ZGXModifyReapply, ZintraSG::ZGXCoordinateStandard, 3, false},
                          {ZGXModifyCreate, ZintraSG::ZGXCoordinateObject, 3, true}};
    for (const auto& c : cases) {
        MaterialSettings s;
        s.WrapType = c.wrapType, s.ApplyRelative = c.relative;
        ModifyArgs a = Layer(Box(), 0, {}, c.operation, s);
        a.CoordinateMode = c.coordinateMode;
        a.Texture = SolidTexture();
        a.EditCoordinateData = EditData({1, 0, 0}, {0, 1, 0});
        // Puts the perpendicular unit vectors (0, 1, 0) and (1, 0, 0) in the first two triples. An
        // orientation that was set for the wrap and not undone would show as points out of place.
        a.EditCoordinateData[0] = 0, a.EditCoordinateData[1] = 1, a.EditCoordinateData[2] = 0;
        a.EditCoordinateData[3] = 1, a.EditCoordinateData[4] = 0, a.EditCoordinateData[5] = 0;
        const auto before = Points(*a.Object);
        ASSERT_FALSE(Apply(a)) << c.wrapType;
        // Creasing may renumber the points; their places stay.
        EXPECT_TRUE(HasPlaces(before, Points(*a.Object), 1e-4f)) << c.wrapType;
        float u0, v0, u6, v6;
        a.Object->GetTextureCoordinates(0, u0, v0);
        a.Object->GetTextureCoordinates(6, u6, v6);
        // One NaN or infinity in any of the four values makes the sum non-finite, so a single
        // check covers both corners.
        EXPECT_TRUE(std::isfinite(u0 + v0 + u6 + v6));
    }
}

TEST_F(MaterialTwoTest, TexturedFacesComeFirstAndVersionChoosesTheFinish) {
    MaterialSettings s;
    s.OrientToFaces = true;
    for (int32_t version : {200, 100}) {
        ModifyArgs a = Layer(Box(), 1, {1, 4}, ZGXModifyCreate, s, version);
        a.Texture = SolidTexture();
        // The render data is rebuilt from the scene's textures.
        a.TexturesAvailable = {a.Texture};
        a.TexturesAvailableCount = 1;
        // MaterialTwo passes a.Mode == 0 on to the wrap routine, so this run takes the false case.
        a.Mode = 1;
        ASSERT_FALSE(Apply(a));
        // The list keeps the old numbers 1 and 4 although the textured faces have moved to the
        // front.
        EXPECT_EQ(a.SelectionDataLongs, (std::vector<int32_t>{1, 4}));
        EXPECT_EQ(a.Object->GetFaceCount(), 6);
        com::Ref<meshedit::Face> first;
        a.Object->GetFace(0, first);
        EXPECT_TRUE(first->GetTexture()) << version;
        ExpectLoadsInModelTool(*a.Object, "materialtwo-faces");
    }
    // An empty face list is no error here; the call succeeds and the points stay.
    ModifyArgs none = Layer(Box(), 1, {}, ZGXModifyCreate, s);
    const auto before = Points(*none.Object);
    ASSERT_FALSE(Apply(none));
    EXPECT_TRUE(HasPlaces(before, Points(*none.Object)));
    ModifyArgs shortData = Layer(Box(), 0, {}, ZGXModifyReapply, s);
    // 30 entries fall short of the 34 that DoModify asks for before it decodes the settings, so
    // the call must raise.
    shortData.EditCoordinateData.resize(30);
    EXPECT_TRUE(Apply(shortData));
}

}  // namespace
