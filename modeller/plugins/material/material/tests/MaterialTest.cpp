// The material layer record and the Material and MaterialClassic plug-ins
// through the host: decoding of older arrays, the look of a face, the wrap
// fitted to a flat square, and a textured face selection rebuilt with its
// faces first, with the frame compared before and after every call.
#include <plugmaterial/MaterialApply.h>
#include <plugshift/testing/ShiftScaleSupport.h>

#include <ZintraSG/ZintraMaterialTwo.h>
#include <meshedit/modMaterial.h>
#include <rm/Math.h>

namespace {

using namespace sstest;
using modMaterial::MaterialSettings;
using ZintraSG::ZGXModifyCreate;
using ZintraSG::ZGXModifyMove;
using ZintraSG::ZGXModifyReapply;
using ZintraSG::ZGXModifyScale;

class MaterialTest : public FramedTest {
protected:
    // A layer of the full layout with colour (0.2, 0.4, 0.6) and the
    // orientation of the frame as it stands.
    void Layer(ModifyArgs& a, const MaterialSettings& s) {
        a.DataSingles = Orientation();
        modMaterial::EncodeMaterialLayerData(s, a.DataSingles, a.DataLongs);
    }
    // Six unit quads along X, face f over x = f .. f + 1.
    com::Ref<meshedit::Mesh> Strip() {
        std::vector<ZGXVector> points;
        std::vector<std::vector<int32_t>> faces;
        for (int32_t f = 0; f < 6; ++f) {
            const int32_t b = int32_t(points.size());
            points.insert(
                points.end(),
                {{float(f), 0, 0}, {float(f + 1), 0, 0}, {float(f + 1), 1, 0}, {float(f), 1, 0}});
            faces.push_back({b, b + 1, b + 2, b + 3});
        }
        return MakeMesh(*sg, points, faces);
    }
    static float FaceLeft(meshedit::Mesh& mesh, int32_t f) {
        float left = 1e30f;
        for (const auto& p : plugintest::Positions(mesh, f)) left = std::min(left, p.x);
        return left;
    }
};

TEST_F(MaterialTest, OlderArraysDecodeWithWhatTheyHold) {
    MaterialSettings s;
    s.Red = 0.25f, s.Green = 1.5f, s.Blue = -0.2f;
    s.WrapType = 2, s.FlatWrapType = 1, s.TilesPerUnit = 3;
    s.DiffusePercent = 150, s.TranslucentPercent = -5, s.OrientToFaces = false;
    s.Brilliance = 2.5f, s.NormalScale = 7, s.Metallic = 4, s.ColorPattern = 9;
    s.ColorPatternColors[11] = 0.75f, s.NormalTurbulence = 6;
    std::vector<float> ds(6, 0);
    std::vector<int32_t> dl;
    modMaterial::EncodeMaterialLayerData(s, ds, dl);
    ASSERT_EQ(ds.size(), 46u);
    ASSERT_EQ(dl.size(), 14u);
    struct Case {
        size_t singles, longs;
        bool orient;
        float brilliance, turbulence;
        int32_t metallic, pattern;
    };
    const Case cases[] = {{46, 14, false, 2.5f, 6, 4, 9},
                          {22, 7, true, 0, 0, 0, 0},
                          {30, 8, false, 2.5f, 0, 0, 0},
                          {46, 10, false, 2.5f, 6, 4, 0},
                          {22, 14, false, 0, 0, 4, 9}};
    for (const auto& c : cases) {
        MaterialSettings d;
        modMaterial::DecodeMaterialLayerData({ds.begin(), ds.begin() + long(c.singles)},
                                             {dl.begin(), dl.begin() + long(c.longs)}, d);
        EXPECT_EQ(d.Red, 0.25f);
        EXPECT_EQ(d.Green, 1);
        EXPECT_EQ(d.Blue, 0);
        EXPECT_EQ(d.WrapType, 2);
        EXPECT_EQ(d.TilesPerUnit, 3);
        EXPECT_EQ(d.DiffusePercent, 100);
        EXPECT_EQ(d.TranslucentPercent, 0);
        EXPECT_EQ(d.OrientToFaces, c.orient) << c.singles << " " << c.longs;
        EXPECT_EQ(d.Brilliance, c.brilliance) << c.singles;
        EXPECT_EQ(d.NormalTurbulence, c.turbulence) << c.singles;
        EXPECT_EQ(d.Metallic, c.metallic) << c.longs;
        EXPECT_EQ(d.ColorPattern, c.pattern) << c.longs;
    }
    // The older form reads no raytrace value.
    MaterialSettings older;
    modMaterial::DecodeMaterialLayerData(ds, dl, older, false);
    EXPECT_EQ(older.Brilliance, 0);
    EXPECT_EQ(modMaterial::EncodeRaytraceAttributes(older), std::string(60, ' '));
    MaterialSettings none;
    EXPECT_THROW(modMaterial::DecodeMaterialLayerData({ds.begin(), ds.begin() + 21}, dl, none),
                 com::Error);
    EXPECT_EQ(modMaterial::PackColour(1.5f, 0.5f, -0.2f), 128 * 256 + 255);
}

TEST_F(MaterialTest, FacesWithoutATextureTakeTheLook) {
    struct Case {
        int32_t translucent, specular;
        float alpha, power;
    };
    const Case cases[] = {{100, 0, 0, 0}, {0, 100, 1, 1}, {150, 50, 0, 125.5f}};
    for (const auto& c : cases) {
        MaterialSettings s;
        s.Red = 1, s.Green = 0.5f, s.Blue = 0;
        s.DiffusePercent = 50, s.TranslucentPercent = c.translucent, s.SpecularPercent = c.specular;
        s.Brilliance = 3;  // stored, but this operation names its materials without it
        ModifyArgs a = Framed(Strip(), 1, {4, 1}, ZGXModifyCreate, 100);
        Layer(a, s);
        a.DataSingles[22] = 3;
        const std::vector<int32_t> listed = a.SelectionDataLongs;
        ASSERT_FALSE(RunKeepingPose("Material", a));
        EXPECT_EQ(a.SelectionDataLongs, listed);
        for (int32_t f : {4, 1}) {
            com::Ref<meshedit::Face> face;
            a.Object->GetFace(f, face);
            const auto colour = rm::Color(face->GetColor());
            EXPECT_NEAR(rm::ColorGetAlpha(colour), c.alpha, 1e-2) << c.translucent;
            EXPECT_NEAR(rm::ColorGetRed(colour), 1, 1e-2);
            auto material = face->GetMaterial();
            ASSERT_TRUE(material);
            EXPECT_NEAR(material->GetPower(), c.power, 1e-3) << c.specular;
            std::string name;
            material->GetName(name);
            EXPECT_EQ(name, std::string(60, ' '));
            float r, g, b;
            material->GetAmbient(r, g, b);
            EXPECT_NEAR(r, 0.5f, 1e-2);
        }
        EXPECT_EQ(FaceLeft(*a.Object, 4), 4);
    }
}

TEST_F(MaterialTest, TexturedFaceSelectionComesFirst) {
    struct Case {
        const char* name;
        int32_t mode;
        int32_t points;  // after the call
    };
    // The rebuilt faces 5, 3, 2 share two points (faces 2 and 3 meet):
    // modelling keeps those 10 and the other faces' 12; animating and the
    // classic layers keep all 24 former points besides.
    const Case cases[] = {{"Material", 0, 22}, {"Material", 1, 34}, {"MaterialClassic", 0, 34}};
    for (const auto& c : cases) {
        MaterialSettings s;
        s.Red = 0.5f;
        ModifyArgs a = Framed(Strip(), 1, {2, 5, 3}, ZGXModifyCreate, 100);
        Layer(a, s);
        a.Texture = SolidTexture();
        a.Mode = c.mode;
        ASSERT_FALSE(RunKeepingPose(c.name, a));
        EXPECT_EQ(a.SelectionDataLongs, (std::vector<int32_t>{5, 3, 2})) << c.name;
        ASSERT_EQ(a.Object->GetFaceCount(), 6);
        const float order[] = {5, 3, 2, 0, 1, 4};
        for (int32_t f = 0; f < 6; ++f) EXPECT_EQ(FaceLeft(*a.Object, f), order[f]) << c.name << f;
        EXPECT_EQ(a.Object->GetPointCount(), c.points) << c.name << " " << c.mode;
        com::Ref<meshedit::Face> first;
        a.Object->GetFace(0, first);
        EXPECT_TRUE(first->GetTexture()) << c.name;
        ExpectLoadsInModelTool(*a.Object, std::string("material-faces-") + c.name);

        // Moved afterwards, the layer maps onto the first three faces, which
        // it rebuilds again, still first.
        ModifyArgs m = Framed(a.Object, 1, a.SelectionDataLongs, ZGXModifyMove, 100);
        m.DataSingles = a.DataSingles;
        m.DataLongs = a.DataLongs;
        m.Texture = a.Texture;
        m.OperationData = {0, 0, 0, 100, -50};
        m.Mode = c.mode;
        ASSERT_FALSE(RunKeepingPose(c.name, m));
        EXPECT_EQ(m.SelectionDataLongs, (std::vector<int32_t>{5, 3, 2}));
        EXPECT_FLOAT_EQ(m.DataSingles[9], a.DataSingles[9] - 0.01f);
        EXPECT_FLOAT_EQ(m.DataSingles[10], a.DataSingles[10] + 0.005f);
        std::vector<float> lefts{FaceLeft(*m.Object, 0), FaceLeft(*m.Object, 1),
                                 FaceLeft(*m.Object, 2)};
        std::sort(lefts.begin(), lefts.end());
        EXPECT_EQ(lefts, (std::vector<float>{2, 3, 5})) << c.name;
        for (int32_t f = 3; f < 6; ++f) EXPECT_EQ(FaceLeft(*m.Object, f), order[f]) << c.name << f;
    }
}

TEST_F(MaterialTest, ScaleDragKeepsTheCropAboveAHundredth) {
    struct Case {
        float u, v;
        float fu, fv;
    };
    const Case cases[] = {{20000, 20000, 0.01f, 3}, {0, -9950, 1, 0.01f}, {0, 0, 1, 1}};
    for (const auto& c : cases) {
        MaterialSettings s;
        s.ScaleU = 2, s.ScaleV = 4;
        ModifyArgs a = Framed(Box(), 0, {}, ZGXModifyScale, 100);
        Layer(a, s);
        a.OperationData = {0, 0, 0, c.u, c.v};
        ASSERT_FALSE(RunKeepingPose("Material", a));
        EXPECT_NEAR(a.DataSingles[11], 2 * c.fu, 1e-6) << c.u;
        EXPECT_NEAR(a.DataSingles[12], 4 * c.fv, 1e-6) << c.v;
    }
    ModifyArgs shortLayer = Framed(Box(), 0, {}, ZGXModifyReapply, 100);
    shortLayer.DataSingles.assign(21, 0);
    shortLayer.DataLongs.assign(7, 0);
    auto error = RunKeepingPose("Material", shortLayer);
    ASSERT_TRUE(error);
    EXPECT_EQ(error->Source(), "Material");
}

TEST_F(MaterialTest, FlatWrapsFitTheSquare) {
    // A unit square facing the wrap: size to fit spans the crop once, tile
    // to fit and tile by unit count tiles.
    struct Case {
        int32_t fit;
        float tiles, scale;
        float du;  // u across the square
    };
    const Case cases[] = {{0, 0, 1, 1}, {0, 0, 0.5f, 0.5f}, {1, 0, 0.5f, 1}, {2, 3, 1, 3}};
    for (const auto& c : cases) {
        auto square = MakeMesh(*sg, {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}, {{0, 1, 2, 3}});
        modMaterial::WrapSettings w;
        w.FlatWrapType = c.fit, w.TilesPerUnit = c.tiles, w.ScaleU = c.scale, w.ScaleV = c.scale;
        com::Ref<ZintraSG::ZintraWrap2> wrap;
        auto owner = sg->CreateGroup(scene);
        modMaterial::ApplyMaterialToMesh(*sg, *square, wrap, *owner, com::Nothing, SolidTexture(),
                                         w, {0, 0, 1}, {0, 1, 0}, {}, true);
        ASSERT_TRUE(wrap);
        float u0, v0, u1, v1, u3, v3;
        square->GetTextureCoordinates(0, u0, v0);
        square->GetTextureCoordinates(1, u1, v1);
        square->GetTextureCoordinates(3, u3, v3);
        EXPECT_NEAR(std::fabs(u1 - u0), c.du, 1e-4) << c.fit << " " << c.scale;
        EXPECT_NEAR(std::fabs(v3 - v0), c.du, 1e-4) << c.fit << " " << c.scale;
        EXPECT_NEAR(v1, v0, 1e-4);
        EXPECT_NEAR(u3, u0, 1e-4);
    }
}

TEST_F(MaterialTest, WrapsOfACubeAgainstHandValues) {
    // The box of side 2 around the origin, the wrap looking along +z with up
    // +y and no crop: the flat wrap's u runs across x and v up y; the other
    // wraps give every point finite coordinates and the sphere its pole
    // values (the angle from the pole of a corner is acos(1 / sqrt 3)).
    const float pole = std::acos(1 / std::sqrt(3.0f)) / 3.1415927f;
    for (int32_t type : {0, 1, 2, 3}) {
        auto box = Box();
        modMaterial::WrapSettings w;
        w.WrapType = type;
        com::Ref<ZintraSG::ZintraWrap2> wrap;
        auto owner = sg->CreateGroup(scene);
        modMaterial::ApplyMaterialToMesh(*sg, *box, wrap, *owner, com::Nothing, SolidTexture(), w,
                                         {0, 0, 1}, {0, 1, 0}, {}, true);
        ASSERT_TRUE(wrap) << type;
        const auto p = Points(*box);
        for (int32_t i = 0; i < int32_t(p.size()); ++i) {
            float u, v;
            box->GetTextureCoordinates(i, u, v);
            ASSERT_TRUE(std::isfinite(u) && std::isfinite(v)) << type;
            if (type == 0) {
                EXPECT_NEAR(u, (p[size_t(i)].x + 1) / 2 - 1, 1e-5) << i;
                EXPECT_NEAR(v, (p[size_t(i)].Y + 1) / 2, 1e-5) << i;
            } else if (type == 2) {
                EXPECT_TRUE(std::fabs(v - pole) < 1e-4f || std::fabs(v - (1 - pole)) < 1e-4f)
                    << i << " " << v;
            }
        }
    }
}

}  // namespace
