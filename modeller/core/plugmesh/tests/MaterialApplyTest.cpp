// A material put onto listed faces and onto selections: untextured faces
// keep their numbers, textured ones come first, the points end where they
// were (bit for bit when the mesh was not rebuilt, a failure included).
#include <plugmesh/modMaterialApply.h>
#include <plugmesh/testing/PlugMeshSupport.h>

#include <ZintraSG/ZintraGroup2.h>
#include <ZintraSG/ZintraMaterialTwo.h>
#include <com/testing/ErrorOf.h>
#include <rm/Math.h>

#include <QImage>

namespace {

using meshedit::ZGXVector;
using modMaterial::MaterialLook;
using modMaterial::WrapSettings;
using plugtest::AllPoints;
using plugtest::MakeMesh;
using plugtest::Positions;

constexpr MaterialLook kRed{255, 80, 10, 50, 25, "raytrace"};

bool BitEqual(const std::vector<ZGXVector>& a, const std::vector<ZGXVector>& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i].x != b[i].x || a[i].Y != b[i].Y || a[i].Z != b[i].Z) return false;
    return true;
}

class MaterialApplyTest : public plugtest::MeshLibraryTest {
protected:
    void SetUp() override {
        plugtest::MeshLibraryTest::SetUp();
        scene = sg->CreateGroup(com::Nothing);
        frame = sg->CreateGroup(scene);
        frame->SetPosition(scene, 1, 2, 3);
        frame->SetOrientation(scene, 0.6f, 0, 0.8f, 0, 1, 0);
    }
    void TearDown() override {
        frame = scene = com::Nothing;
        plugtest::MeshLibraryTest::TearDown();
    }
    com::Ref<ZintraSG::ZintraTexture2> Texture() {
        QImage picture(4, 4, QImage::Format_RGB32);
        picture.fill(Qt::yellow);
        return sg->CreateTextureFromSurface(picture);
    }
    // Six unit quads along x, face f over x = f .. f + 1, four points each.
    com::Ref<meshedit::Mesh> Strip(int32_t faces = 6) {
        std::vector<ZGXVector> points;
        std::vector<std::vector<int32_t>> corners;
        for (int32_t f = 0; f < faces; ++f) {
            const int32_t b = int32_t(points.size());
            points.insert(points.end(), {{float(f), 0, 0},
                                         {float(f + 1), 0, 0},
                                         {float(f + 1), 1, 0.5f},
                                         {float(f), 1, 0.5f}});
            corners.push_back({b, b + 1, b + 2, b + 3});
        }
        return MakeMesh(*sg, points, corners);
    }
    static float Left(meshedit::Mesh& mesh, int32_t f) {
        float left = 1e30f;
        for (const auto& p : Positions(mesh, f)) left = std::min(left, p.x);
        return left;
    }
    void Faces(meshedit::Mesh& mesh, std::vector<int32_t>& list,
               const com::Ref<ZintraSG::ZintraTexture2>& texture, bool optimize) {
        com::Ref<ZintraSG::ZintraWrap2> wrap;
        plugmesh::modMaterial::ApplyMaterialToFaces(
            *sg, mesh, wrap, *frame, com::Nothing, ZintraSG::ZGXSelectFace, list, texture, {},
            {0, 0, 1}, {0, 1, 0}, kRed, true, false, optimize);
    }
    // Coordinate data whose world-affect direction and up are given.
    static std::vector<float> Facing(ZGXVector dir, ZGXVector up) {
        std::vector<float> cd(34, 0);
        cd[15] = dir.x, cd[16] = dir.Y, cd[17] = dir.Z, cd[18] = up.x, cd[19] = up.Y, cd[20] = up.Z;
        return cd;
    }
    void Selection(meshedit::Mesh& mesh, int32_t type, const std::vector<int32_t>& list,
                   int32_t mode, const std::vector<float>& cd, bool relative = false,
                   const com::Ref<ZintraSG::ZintraGroup2>& camera = com::Nothing) {
        com::Ref<ZintraSG::ZintraWrap2> wrap;
        plugmesh::modMaterial::ApplyTextureWrapToSelection(*sg, mesh, wrap, *frame, camera, type,
                                                           list, mode, cd, relative, Texture(), {},
                                                           kRed, true, false, true);
    }
    com::Ref<ZintraSG::ZintraGroup2> scene, frame;
};

TEST_F(MaterialApplyTest, UntexturedFacesKeepTheirNumbers) {
    auto mesh = Strip(9);
    const auto before = AllPoints(*mesh);
    auto other = sg->CreateMaterial(3);
    mesh->SetMaterial(other);
    std::vector<int32_t> list{3, 7};
    Faces(*mesh, list, com::Nothing, true);
    EXPECT_EQ(list, (std::vector<int32_t>{3, 7}));
    EXPECT_TRUE(BitEqual(AllPoints(*mesh), before));
    com::Ref<meshedit::Face> three, seven;
    mesh->GetFace(3, three);
    mesh->GetFace(7, seven);
    EXPECT_EQ(rm::Color(three->GetColor()), rm::CreateColorRGBA(1, 0, 0, 0.75f));
    ASSERT_TRUE(three->GetMaterial());
    EXPECT_EQ(three->GetMaterial()->GetPower(), 125.5f);
    EXPECT_EQ(three->GetMaterial()->RMMaterial(), seven->GetMaterial()->RMMaterial());
    EXPECT_FALSE(three->GetTexture());
    for (int32_t f : {0, 2, 4, 6, 8}) {
        com::Ref<meshedit::Face> face;
        mesh->GetFace(f, face);
        EXPECT_EQ(face->GetMaterial()->GetPower(), 3) << f;
        EXPECT_EQ(Left(*mesh, f), float(f));
    }
}

TEST_F(MaterialApplyTest, TexturedFacesComeFirst) {
    // Faces 2 and 5 own eight points; optimising drops the former ones.
    struct Case {
        std::vector<int32_t> list;
        bool optimize;
        int32_t points;
    };
    const Case cases[] = {{{2, 5}, true, 24}, {{5, 2}, true, 24}, {{2, 5}, false, 32}};
    for (const auto& c : cases) {
        auto mesh = Strip();
        std::vector<int32_t> list = c.list;
        auto texture = Texture();
        Faces(*mesh, list, texture, c.optimize);
        EXPECT_EQ(list, (std::vector<int32_t>{5, 2}));
        ASSERT_EQ(mesh->GetFaceCount(), 6);
        const float order[] = {5, 2, 0, 1, 3, 4};
        for (int32_t f = 0; f < 6; ++f) EXPECT_EQ(Left(*mesh, f), order[f]) << f;
        EXPECT_EQ(mesh->GetPointCount(), c.points) << c.optimize;
        com::Ref<meshedit::Face> first, third;
        mesh->GetFace(0, first);
        mesh->GetFace(2, third);
        ASSERT_TRUE(first->GetTexture());
        EXPECT_EQ(first->GetTexture()->RMTexture(), texture->RMTexture());
        EXPECT_EQ(first->GetMaterial()->GetPower(), 125.5f);
        EXPECT_FALSE(third->GetTexture());
    }
}

TEST_F(MaterialApplyTest, PointsEndWhereTheyWere) {
    auto camera = sg->CreateGroup(scene);
    camera->SetOrientation(scene, 0, 0, 1, 0, 1, 0);
    struct Case {
        const char* name;
        int32_t type;
        std::vector<int32_t> list;
        int32_t mode;
        std::vector<float> cd;
        bool relative;
        bool exact;  // the mesh keeps its numbering
    };
    const Case cases[] = {
        {"object, object axes",
         0,
         {},
         ZintraSG::ZGXCoordinateObject,
         Facing({1, 0, 0}, {0, 1, 0}),
         false,
         true},
        {"object, world axes",
         0,
         {},
         ZintraSG::ZGXCoordinateWorld,
         Facing({1, 0, 0}, {0, 1, 0}),
         false,
         true},
        {"camera along z",
         0,
         {},
         ZintraSG::ZGXCoordinateWorld,
         Facing({1, 0, 0}, {0, 1, 0}),
         true,
         true},
        {"reversed facing",
         0,
         {},
         ZintraSG::ZGXCoordinateWorld,
         Facing({0, -1, 0}, {0, 1, 0}),
         false,
         true},
        {"faces, object axes",
         1,
         {1, 4},
         ZintraSG::ZGXCoordinateObject,
         Facing({0, 0.6f, 0.8f}, {0, 0.8f, -0.6f}),
         false,
         false},
        {"no faces",
         1,
         {},
         ZintraSG::ZGXCoordinateWorld,
         Facing({1, 0, 0}, {0, 1, 0}),
         false,
         true},
        {"points",
         2,
         {1, 4},
         ZintraSG::ZGXCoordinateWorld,
         Facing({1, 0, 0}, {0, 1, 0}),
         false,
         true},
    };
    for (const auto& c : cases) {
        auto mesh = Strip();
        const auto before = AllPoints(*mesh);
        Selection(*mesh, c.type, c.list, c.mode, c.cd, c.relative, camera);
        const auto after = AllPoints(*mesh);
        if (c.exact) {
            EXPECT_TRUE(BitEqual(after, before)) << c.name;
        } else {
            // Rebuilt: the faces' corners, carried back through the turns.
            for (int32_t f = 0; f < mesh->GetFaceCount(); ++f)
                for (const auto& p : Positions(*mesh, f))
                    EXPECT_TRUE(plugtest::HasPoint(*Strip(), p, 1e-4f)) << c.name;
        }
        for (int32_t i = 0; i < mesh->GetPointCount(); ++i) {
            float u, v;
            mesh->GetTextureCoordinates(i, u, v);
            EXPECT_TRUE(std::isfinite(u) && std::isfinite(v)) << c.name;
        }
    }
    // Nothing is painted for no faces and for points.
    auto mesh = Strip();
    Selection(*mesh, 2, {1, 4}, 0, Facing({1, 0, 0}, {0, 1, 0}));
    Selection(*mesh, 1, {}, 0, Facing({1, 0, 0}, {0, 1, 0}));
    com::Ref<meshedit::Face> face;
    mesh->GetFace(1, face);
    EXPECT_FALSE(face->GetTexture());
}

TEST_F(MaterialApplyTest, AnUpAgainstTheFacingIsTippedTowardsZ) {
    // Facing straight down with up straight up: up gets +0.0001 in z, which
    // makes the wrap's up +z.
    auto coordinates = [&](ZGXVector up) {
        auto mesh = Strip(2);
        Selection(*mesh, 0, {}, ZintraSG::ZGXCoordinateWorld, Facing({0, -1, 0}, up));
        std::vector<std::array<float, 2>> uv(size_t(mesh->GetPointCount()));
        for (int32_t i = 0; i < mesh->GetPointCount(); ++i)
            mesh->GetTextureCoordinates(i, uv[size_t(i)][0], uv[size_t(i)][1]);
        return uv;
    };
    const auto tipped = coordinates({0, 1, 0}), wanted = coordinates({0, 0, 1});
    ASSERT_EQ(tipped.size(), wanted.size());
    for (size_t i = 0; i < tipped.size(); ++i) {
        EXPECT_NEAR(tipped[i][0], wanted[i][0], 1e-3) << i;
        EXPECT_NEAR(tipped[i][1], wanted[i][1], 1e-3) << i;
    }
}

TEST_F(MaterialApplyTest, ObjectAxesMapTheMeshInItsOwnFrame) {
    // In object coordinates a whole object is only centred: the flat wrap
    // faces its own +z, whatever the frame and the selection's axes say.
    auto mesh = Strip(2);
    Selection(*mesh, 0, {}, ZintraSG::ZGXCoordinateObject, Facing({1, 0, 0}, {0, 1, 0}));
    const auto points = AllPoints(*mesh);
    for (int32_t i = 0; i < mesh->GetPointCount(); ++i) {
        float u, v;
        mesh->GetTextureCoordinates(i, u, v);
        EXPECT_NEAR(u, points[size_t(i)].x / 2 - 1, 1e-5) << i;
        EXPECT_NEAR(v, points[size_t(i)].Y, 1e-5) << i;
    }
}

TEST_F(MaterialApplyTest, AFailureMidApplyPutsThePointsBack) {
    auto mesh = Strip();
    const auto before = AllPoints(*mesh);
    const com::Error e = com::testing::RaisedError([&] {
        Selection(*mesh, 1, {0, 99}, ZintraSG::ZGXCoordinateWorld,
                  Facing({0, 0.6f, 0.8f}, {0, 0.8f, -0.6f}));
    });
    EXPECT_NE(e.Number(), 0);
    EXPECT_EQ(e.Source(), "modMaterial");
    EXPECT_TRUE(BitEqual(AllPoints(*mesh), before));
    EXPECT_EQ(mesh->GetFaceCount(), 6);
    const com::Error shortData = com::testing::RaisedError(
        [&] { Selection(*mesh, 0, {}, ZintraSG::ZGXCoordinateWorld, std::vector<float>(20, 0)); });
    EXPECT_EQ(shortData.Number(), com::err::SubscriptOutOfRange);
}

}  // namespace
