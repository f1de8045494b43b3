// A material on a whole mesh: the wrap's parameters read back through the
// coordinates it gives, the seam flags, the quarter turn of the curved
// wraps, the percentage texts, the facing of a face set.
#include "GeometrySupport.h"

#include <ZintraSG/ZintraGroup2.h>
#include <ZintraSG/ZintraMaterialTwo.h>
#include <meshedit/modMaterial.h>
#include <rm/Math.h>
#include <util/modSort.h>

#include <QImage>

namespace {

using geomtest::GeometryTest;
using meshedit::ZGXVector;
using modMaterial::WrapSettings;

com::Ref<meshedit::Mesh> MakeMesh(meshedit::SceneGraph& sg, const std::vector<ZGXVector>& points,
                                  const std::vector<std::vector<int32_t>>& faces) {
    auto mesh = sg.CreateObject();
    std::vector<int32_t> data;
    for (const auto& f : faces) {
        data.push_back(int32_t(f.size()));
        data.insert(data.end(), f.begin(), f.end());
    }
    data.push_back(0);
    com::Ref<ZintraSG::ZintraFaceArray> added;
    mesh->AddFaces(int32_t(points.size()), points, 0, {}, data, added);
    return mesh;
}

// The box from (0, 0, 0) to size, its six faces.
com::Ref<meshedit::Mesh> Box(meshedit::SceneGraph& sg, ZGXVector size) {
    std::vector<ZGXVector> p;
    for (int i = 0; i < 8; ++i)
        p.push_back({i & 1 ? size.x : 0, i & 2 ? size.Y : 0, i & 4 ? size.Z : 0});
    return MakeMesh(
        sg, p,
        {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4}, {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}});
}

struct FlatParameters {
    float su, sv, ou, ov;
};

class MaterialWrapTest : public GeometryTest {
protected:
    com::Ref<ZintraSG::ZintraTexture2> Texture() {
        QImage picture(4, 4, QImage::Format_RGB32);
        picture.fill(Qt::yellow);
        return sg->CreateTextureFromSurface(picture);
    }
    // The flat wrap's parameters for a box of extents e, read back from three
    // points at the wrap's origin and one unit along its x and y axes (the
    // platform maps u = SU x - OU, v = -SV y - OV).
    FlatParameters Flat(const WrapSettings& w, ZGXVector e) {
        const ZGXVector o{-e.x / 2, -e.Y / 2, -e.Z / 2};
        auto probe = MakeMesh(*sg, {o, {o.x + 1, o.Y, o.Z}, {o.x, o.Y + 1, o.Z}}, {{0, 1, 2}});
        auto wrap = modMaterial::CreateMaterialWrap(*sg, com::Nothing, w, e.x, e.Y, e.Z);
        wrap->Apply(probe);
        float u[3], v[3];
        for (int i = 0; i < 3; ++i) probe->GetTextureCoordinates(i, u[i], v[i]);
        return {u[1] - u[0], v[0] - v[2], -u[0], -v[0]};
    }
    std::vector<std::array<float, 2>> Coordinates(meshedit::Mesh& mesh) {
        std::vector<std::array<float, 2>> uv(size_t(mesh.GetPointCount()));
        for (int32_t i = 0; i < mesh.GetPointCount(); ++i)
            mesh.GetTextureCoordinates(i, uv[size_t(i)][0], uv[size_t(i)][1]);
        return uv;
    }
    com::Ref<ZintraSG::ZintraWrap2> Apply(meshedit::Mesh& mesh, const WrapSettings& w,
                                          const com::Ref<ZintraSG::ZintraTexture2>& texture,
                                          bool setTexture, ZGXVector dir = {0, 0, 1},
                                          ZGXVector up = {0, 1, 0},
                                          const modMaterial::MaterialLook& look = {}) {
        com::Ref<ZintraSG::ZintraWrap2> wrap;
        auto root = sg->CreateGroup(com::Nothing);
        auto owner = sg->CreateGroup(root);
        modMaterial::ApplyMaterialToMesh(*sg, mesh, wrap, *owner, com::Nothing, texture, w, dir, up,
                                         look, setTexture);
        return wrap;
    }
};

TEST_F(MaterialWrapTest, FlatParametersFollowFittingCropAndFlip) {
    struct Case {
        const char* name;
        WrapSettings w;
        ZGXVector box;
        FlatParameters want;
    };
    auto fit = [](int32_t fitting, float tiles = 1) {
        WrapSettings w;
        w.FlatWrapType = fitting, w.TilesPerUnit = tiles;
        return w;
    };
    WrapSettings cropped = fit(2, 2);
    cropped.OriginU = 0.1f, cropped.OriginV = 0.2f, cropped.ScaleU = 0.5f, cropped.ScaleV = 0.5f;
    WrapSettings flipped = fit(0);
    flipped.FlipU = -1, flipped.OriginU = 0.25f, flipped.ScaleU = 0.5f;
    const Case cases[] = {
        {"size to fit", fit(0), {2, 1, 0.5f}, {0.5f, -1, 1, 0}},
        {"tile to fit, wide", fit(1), {2, 1, 0.5f}, {1, -1, 1, 0}},
        {"tile to fit, tall", fit(1), {1, 2, 0.5f}, {1, -1, 1, 0}},
        {"tile to fit, square", fit(1), {2, 2.00005f, 1}, {0.5f, -1 / 2.00005f, 1, 0}},
        {"tile by unit", cropped, {3, 7, 1}, {2, -2, 0.9f, 0.3f}},
        {"flip u", flipped, {1, 1, 1}, {-0.5f, -1, 0.25f, 0}},
        {"flat along z", fit(0), {2, 1, 0}, {0.5f, -1, 1, 0}},
    };
    for (const auto& c : cases) {
        const FlatParameters got = Flat(c.w, c.box);
        EXPECT_NEAR(got.su, c.want.su, 1e-5) << c.name;
        EXPECT_NEAR(got.sv, c.want.sv, 1e-5) << c.name;
        EXPECT_NEAR(got.ou, c.want.ou, 1e-5) << c.name;
        EXPECT_NEAR(got.ov, c.want.ov, 1e-5) << c.name;
    }
}

TEST_F(MaterialWrapTest, CurvedParametersFromProbes) {
    // The curved wraps take (0, 1, 0) as direction and up; the axes the
    // platform makes of that are read from a group given the same.
    auto root = sg->CreateGroup(com::Nothing);
    auto axes = sg->CreateGroup(root);
    axes->SetOrientation(root, 0, 1, 0, 0, 1, 0);
    ZGXVector xs, ys, zs;
    axes->Transform(xs, {1, 0, 0});
    axes->Transform(ys, {0, 1, 0});
    axes->Transform(zs, {0, 0, 1});
    auto coordinates = [&](const WrapSettings& w, ZGXVector e, std::vector<ZGXVector> at) {
        auto probe = MakeMesh(*sg, at, {{0, 1, 2}});
        modMaterial::CreateMaterialWrap(*sg, com::Nothing, w, e.x, e.Y, e.Z)->Apply(probe);
        return Coordinates(*probe);
    };
    // Cylinder on a box 4 high: origin (0, -2, 0); u a quarter turn apart
    // between the axes x and z; v one unit up the axis.
    WrapSettings cylinder;
    cylinder.WrapType = ZintraSG::ZGXWrapCylinder, cylinder.ScaleU = 0.5f, cylinder.ScaleV = 0.5f;
    const ZGXVector o{0, -2, 0};
    const auto c = coordinates(cylinder, {1, 4, 1},
                               {meshedit::Add(o, zs), meshedit::Add(o, xs), meshedit::Add(o, ys)});
    EXPECT_NEAR(c[1][0] - c[0][0], 0.5f / 4, 1e-5);  // SU = crop scale U
    EXPECT_NEAR(c[0][0], -1, 1e-5);                  // OU = 1 - crop origin U
    EXPECT_NEAR(c[0][1], -0.5f, 1e-5);               // OV = 1 - 0.5 - 0
    EXPECT_NEAR(c[2][1] - c[0][1], 0.5f / 4, 1e-5);  // SV = -0.5 / 4
    // Sphere, crop origin (0.1, 0.2), scale (1, 0.5), with and without flip V:
    // the centre gives -OU and -OV, two opposite points SU and SV.
    struct Sphere {
        float flipV, ou, ov, sv;
    };
    for (const Sphere& k : {Sphere{1, -0.1f, -0.2f, 0.5f}, Sphere{-1, -0.1f, -0.7f, -0.5f}}) {
        WrapSettings w;
        w.WrapType = ZintraSG::ZGXWrapSphere, w.OriginU = 0.1f, w.OriginV = 0.2f, w.ScaleV = 0.5f;
        w.FlipV = k.flipV;
        const auto s =
            coordinates(w, {1, 1, 1}, {{0, 0, 0}, {0.3f, 0.5f, 0.7f}, {-0.3f, -0.5f, -0.7f}});
        EXPECT_NEAR(s[0][0], -k.ou, 1e-5) << k.flipV;
        EXPECT_NEAR(s[0][1], -k.ov, 1e-5) << k.flipV;
        EXPECT_NEAR(2 * std::fabs(s[1][0] - s[2][0]), 1, 1e-5) << k.flipV;
        EXPECT_NEAR(s[1][1] + s[2][1] + 2 * k.ov, k.sv, 1e-5) << k.flipV;
    }
}

TEST_F(MaterialWrapTest, SeamFlagsAndTheSetTextureFlag) {
    // An unknown type (here 4) is wrapped as chrome but joins no seam.
    const int32_t seams[5][2] = {{0, 0}, {1, 0}, {1, 1}, {1, 1}, {0, 0}};
    auto own = Texture();
    for (int32_t type = 0; type < 5; ++type) {
        for (bool setTexture : {true, false}) {
            auto box = Box(*sg, {2, 2, 2});
            box->SetTexture(own);
            box->SetTextureTopology(0, 1);
            auto given = Texture();
            WrapSettings w;
            w.WrapType = type;
            ASSERT_TRUE(Apply(*box, w, given, setTexture)) << type;
            com::Ref<meshedit::Face> face;
            box->GetFace(0, face);
            int32_t u = -1, v = -1;
            face->GetTextureTopology(u, v);
            // The face answers a seam flag as -1 (True) or 0.
            const auto held = face->GetTexture();
            ASSERT_TRUE(held);
            if (setTexture) {
                EXPECT_EQ(held->RMTexture(), given->RMTexture()) << type;
                EXPECT_EQ(u != 0, seams[type][0] != 0) << type;
                EXPECT_EQ(v != 0, seams[type][1] != 0) << type;
            } else {
                EXPECT_EQ(held->RMTexture(), own->RMTexture()) << type;
                EXPECT_EQ(u, 0) << type;
                EXPECT_NE(v, 0) << type;
            }
        }
    }
}

TEST_F(MaterialWrapTest, OnlyTheChromeWrapFollowsTheCamera) {
    // A camera facing +x: the chrome wrap reads the normals in its axes, the
    // other wraps ignore it.
    auto root = sg->CreateGroup(com::Nothing);
    auto camera = sg->CreateGroup(root);
    camera->SetOrientation(root, 1, 0, 0, 0, 1, 0);
    auto texture = Texture();
    auto coordinates = [&](int32_t type, const com::Ref<ZintraSG::ZintraGroup2>& relative) {
        auto box = Box(*sg, {2, 1, 3});
        WrapSettings w;
        w.WrapType = type;
        com::Ref<ZintraSG::ZintraWrap2> wrap;
        auto owner = sg->CreateGroup(root);
        modMaterial::ApplyMaterialToMesh(*sg, *box, wrap, *owner, relative, texture, w, {0, 0, 1},
                                         {0, 1, 0}, {}, true);
        return Coordinates(*box);
    };
    for (int32_t type = ZintraSG::ZGXWrapFlat; type <= ZintraSG::ZGXWrapChrome; ++type) {
        const bool chrome = type == ZintraSG::ZGXWrapChrome;
        EXPECT_EQ(coordinates(type, camera) != coordinates(type, com::Nothing), chrome) << type;
    }
}

TEST_F(MaterialWrapTest, FlatBoxesLandOnTheirPoints) {
    // A plane of eight faces (flat along z), and one face over the same
    // points: u runs over the crop across the points' box, v down it,
    // shifted by one tile.
    std::vector<ZGXVector> p;
    std::vector<std::vector<int32_t>> faces;
    for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 5; ++i) p.push_back({float(i), float(j), 0});
    for (int j = 0; j < 2; ++j)
        for (int i = 0; i < 4; ++i)
            faces.push_back({j * 5 + i, j * 5 + i + 1, (j + 1) * 5 + i + 1, (j + 1) * 5 + i});
    for (auto mesh : {MakeMesh(*sg, p, faces), MakeMesh(*sg, p, {faces[0]})}) {
        Apply(*mesh, {}, Texture(), true);
        const auto uv = Coordinates(*mesh);
        for (size_t i = 0; i < p.size(); ++i) {
            EXPECT_NEAR(uv[i][0], p[i].x / 4 - 1, 1e-5) << i;
            EXPECT_NEAR(uv[i][1], p[i].Y / 2, 1e-5) << i;
        }
    }
}

TEST_F(MaterialWrapTest, CurvedWrapsTurnAQuarterAboutUp) {
    // A ring of points around y: facing (0, 0, 1), the cylinder wrap gives
    // the coordinates that the untouched wrap gives the ring turned a
    // quarter about y; facing (1, 0, 0) it gives them unturned.
    std::vector<ZGXVector> ring, turned;
    for (int k = 0; k < 8; ++k) {
        const float a = float(k) * 0.7853982f + 0.3f;
        ring.push_back({std::sin(a), float(k % 2), std::cos(a)});
        turned.push_back({std::cos(a), float(k % 2), -std::sin(a)});
    }
    std::vector<std::vector<int32_t>> faces{{0, 1, 2}, {2, 3, 4}, {4, 5, 6}, {6, 7, 0}};
    WrapSettings w;
    w.WrapType = ZintraSG::ZGXWrapCylinder;
    auto mesh = MakeMesh(*sg, ring, faces);
    Apply(*mesh, w, Texture(), true);
    auto reference = MakeMesh(*sg, turned, faces);
    ZintraSG::ZGXBox box;
    reference->GetBox(box);
    const float cy = (box.Min.Y + box.Max.Y) / 2;
    reference->Translate(0, -cy, 0);
    modMaterial::CreateMaterialWrap(*sg, com::Nothing, w, box.Max.x - box.Min.x,
                                    box.Max.Y - box.Min.Y, box.Max.Z - box.Min.Z)
        ->Apply(reference);
    const auto got = Coordinates(*mesh), want = Coordinates(*reference);
    for (size_t i = 0; i < ring.size(); ++i) {
        EXPECT_NEAR(got[i][0], want[i][0], 1e-4) << i;
        EXPECT_NEAR(got[i][1], want[i][1], 1e-4) << i;
    }
}

TEST_F(MaterialWrapTest, WholeMeshTakesColourMaterialAndName) {
    auto box = Box(*sg, {1, 1, 1});
    auto old = Texture();
    for (bool setTexture : {false, true}) {
        box->SetTexture(old);
        modMaterial::MaterialLook look{255, 80, 10, 50, 25, "raytrace"};
        Apply(*box, {}, com::Nothing, setTexture, {0, 0, 1}, {0, 1, 0}, look);
        com::Ref<meshedit::Face> face;
        box->GetFace(3, face);
        const auto colour = rm::Color(face->GetColor());
        EXPECT_EQ(colour, rm::CreateColorRGBA(1, 0, 0, 0.75f));
        auto material = face->GetMaterial();
        ASSERT_TRUE(material);
        float r, g, b;
        material->GetAmbient(r, g, b);
        EXPECT_EQ((std::array<float, 3>{r, g, b}), (std::array<float, 3>{0.8f, 0, 0}));
        material->GetEmissive(r, g, b);
        EXPECT_EQ((std::array<float, 3>{r, g, b}), (std::array<float, 3>{0.1f, 0, 0}));
        EXPECT_FLOAT_EQ(material->GetPower(), 125.5f);
        std::string name;
        material->GetName(name);
        EXPECT_EQ(name, "raytrace");
        const auto held = face->GetTexture();
        EXPECT_EQ(held ? held->RMTexture() : nullptr, setTexture ? nullptr : old->RMTexture());
    }
}

TEST_F(MaterialWrapTest, PercentTextsFollowTheEditorRules) {
    constexpr int32_t kEditorOrange = 0x0080FF;  // red 255, green 128
    auto material = sg->CreateMaterial(0);
    float r0, g0, b0;
    material->GetAmbient(r0, g0, b0);
    float r, g, b;
    for (const char* kept : {"", "0", "0.4"}) {
        modMaterial::SetDiffuseFromText(*material, kept, kEditorOrange);
        material->GetAmbient(r, g, b);
        EXPECT_EQ((std::array<float, 3>{r, g, b}), (std::array<float, 3>{r0, g0, b0})) << kept;
    }
    modMaterial::SetDiffuseFromText(*material, "0.6", kEditorOrange);
    material->GetAmbient(r, g, b);
    EXPECT_FLOAT_EQ(r, 0.006f);
    EXPECT_FLOAT_EQ(g, 0.006f * 128 / 255);
    modMaterial::SetAmbientFromText(*material, "0", kEditorOrange);
    material->GetEmissive(r, g, b);
    EXPECT_EQ(r + g + b, 0);
    struct Power {
        const char* text;
        float power;
    };
    for (const Power& c : {Power{"0", 0}, Power{"100", 0.99999905f}, Power{"50", 125.5f}}) {
        modMaterial::SetSpecularFromText(*material, c.text);
        EXPECT_FLOAT_EQ(material->GetPower(), c.power) << c.text;
    }
    // Translucency: alpha (100 - t) / 100, held to 0..1.
    struct Alpha {
        const char* text;
        float alpha;
    };
    auto mesh = Box(*sg, {1, 1, 1});
    for (const Alpha& c : {Alpha{"100", 0}, Alpha{"0", 1}, Alpha{"150", 0}, Alpha{"-20", 1},
                           Alpha{"50", 0.5f}, Alpha{"-2147483648", 1}, Alpha{"2147483647", 0}}) {
        modMaterial::SetMeshColorAndTranslucency(*mesh, kEditorOrange, c.text);
        com::Ref<meshedit::Face> face;
        mesh->GetFace(0, face);
        EXPECT_EQ(rm::Color(face->GetColor()), rm::CreateColorRGBA(1, 128 / 255.0f, 0, c.alpha))
            << c.text;
    }
    const com::Error e =
        geomtest::ErrorOf([&] { modMaterial::SetSpecularFromText(*material, "much"); });
    EXPECT_EQ(e.Number(), com::err::TypeMismatch);
}

TEST_F(MaterialWrapTest, FacingOfAFaceSet) {
    struct Case {
        std::vector<ZGXVector> square;
        ZGXVector dir, up;
    };
    const Case cases[] = {
        {{{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}, {0, 0, -1}, {0, 1, 0}},
        {{{0, 0, 0}, {0, 0, 1}, {1, 0, 1}, {1, 0, 0}}, {0, -1, 0}, {0, 0, 1}},
    };
    for (const auto& c : cases) {
        auto mesh = MakeMesh(*sg, c.square, {{0, 1, 2, 3}});
        mesh->CreaseApproximate();
        ZGXVector dir{0, 0, 0}, up{0, 0, 0};
        modMaterial::GetFaceSetFacing(*sg, *mesh, dir, up);
        EXPECT_TRUE(geomtest::Near(dir, c.dir)) << geomtest::Text(dir);
        EXPECT_TRUE(geomtest::Near(up, c.up)) << geomtest::Text(up);
    }
    std::vector<int32_t> list{3, 9, 1, 9, 4};
    modSort::SortLongsDescending(list, 5);
    EXPECT_EQ(list, (std::vector<int32_t>{9, 9, 4, 3, 1}));
}

}  // namespace
