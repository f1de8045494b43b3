#include "GeometrySupport.h"

#include <ZintraSG/ZintraMaterialTwo.h>
#include <ZintraSG/ZintraTexture2.h>
#include <meshedit/modMaterialSort.h>

#include <QImage>

#include <cmath>
#include <random>

namespace {

using namespace geomtest;
using modMaterialSort::MaterialGroup;
using Data = std::vector<int32_t>;

class MaterialSortTest : public GeometryTest {
protected:
    // A pentagon, a triangle and a quad over seven points, two normals.
    com::Ref<meshedit::Mesh> Mesh() {
        auto mesh = sg->CreateObject();
        const std::vector<ZGXVector> points = {{0, 0, 0}, {1, 0, 0}, {2, 1, 0}, {1, 2, 0},
                                               {0, 1, 0}, {3, 0, 0}, {3, 3, 0}};
        const std::vector<ZGXVector> normals = {{0, 0, 1}, {0, 0, -1}};
        com::Ref<ZintraSG::ZintraFaceArray> faces;
        mesh->AddFaces(7, points, 2, normals, {5, 0, 0, 1, 0, 2, 0, 3, 0, 4, 0, 3, 1, 1,
                                               5, 1, 6, 1, 4, 0, 0, 5, 1, 6, 1, 3, 0, 0},
                       faces);
        for (int i = 0; i < 7; ++i) mesh->SetTextureCoordinates(i, float(i), 0.5f);
        return mesh;
    }
    com::Ref<meshedit::Face> Face(meshedit::Mesh& mesh, int32_t i) {
        com::Ref<meshedit::Face> f;
        mesh.GetFace(i, f);
        return f;
    }
    std::vector<MaterialGroup> Sort(meshedit::Mesh& mesh, bool triangulate,
                                    std::vector<MaterialGroup> groups = {}) {
        int32_t count = int32_t(groups.size()), points = 0, normals = 0, uvs = 0;
        std::vector<ZGXVector> p, n;
        std::vector<float> uv;
        modMaterialSort::SortFacesByMaterial(mesh, groups, count, p, points, n, normals, uv, uvs,
                                             triangulate);
        EXPECT_EQ(count, int32_t(groups.size()));
        EXPECT_EQ(uvs, 2 * points);
        return groups;
    }
    static Data FacePoints(const MaterialGroup& g) {
        Data out;
        for (const auto& f : g.Faces) {
            out.push_back(int32_t(f.PointIndices.size()));
            out.insert(out.end(), f.PointIndices.begin(), f.PointIndices.end());
        }
        return out;
    }
};

TEST_F(MaterialSortTest, FacesGroupByColourMaterialAndTexture) {
    QImage image(4, 4, QImage::Format_RGB32);
    auto textureA = sg->CreateTextureFromSurface(image);
    auto textureB = sg->CreateTextureFromSurface(image);
    textureA->SetAppData(113);
    textureB->SetAppData(213);
    // What face 1 gets, and whether it then shares face 0's group.
    const struct {
        const char* what;
        std::function<void(meshedit::Face&)> change;
        bool shared;
    } cases[] = {
        {"nothing", [](meshedit::Face&) {}, true},
        {"alpha byte", [](meshedit::Face& f) { f.SetColor(int32_t(0x80FFFFFFu)); }, false},
        {"power", [this](meshedit::Face& f) { f.SetMaterial(sg->CreateMaterial(5)); }, false},
        {"texture", [&](meshedit::Face& f) { f.SetTexture(textureA); }, false},
    };
    for (const auto& c : cases) {
        auto mesh = Mesh();
        for (int i = 0; i < 3; ++i) Face(*mesh, i)->SetColor(int32_t(0xFFFFFFFFu));
        c.change(*Face(*mesh, 1));
        const auto groups = Sort(*mesh, false);
        ASSERT_EQ(groups.size(), c.shared ? 1u : 2u) << c.what;
        // The first use orders the groups; faces keep their corners whole.
        EXPECT_EQ(FacePoints(groups[0]), c.shared
                                             ? (Data{5, 0, 1, 2, 3, 4, 3, 1, 5, 6, 4, 0, 5, 6, 3})
                                             : (Data{5, 0, 1, 2, 3, 4, 4, 0, 5, 6, 3}))
            << c.what;
        EXPECT_EQ(groups[0].FaceCount, int32_t(groups[0].Faces.size()));
    }
    // Textures of one application data are one appearance.
    auto mesh = Mesh();
    Face(*mesh, 0)->SetTexture(textureA);
    textureB->SetAppData(113);
    Face(*mesh, 2)->SetTexture(textureB);
    const auto groups = Sort(*mesh, false);
    ASSERT_EQ(groups.size(), 2u);
    EXPECT_EQ(groups[0].TextureKey, 113);
    EXPECT_EQ(groups[0].FaceCount, 2);
}

TEST_F(MaterialSortTest, CornersCarryTheirPointsNormalsAndCoordinates) {
    auto mesh = Mesh();
    const auto groups = Sort(*mesh, true);
    ASSERT_EQ(groups.size(), 1u);
    // The pentagon as three fans, then the triangle, then the quad as two.
    EXPECT_EQ(FacePoints(groups[0]),
              (Data{3, 0, 1, 2, 3, 0, 2, 3, 3, 0, 3, 4, 3, 1, 5, 6, 3, 0, 5, 6, 3, 0, 6, 3}));
    const auto& triangle = groups[0].Faces[3];
    EXPECT_EQ(triangle.NormalIndices, (Data{1, 1, 1}));
    EXPECT_FLOAT_EQ(triangle.Normals[0].Z, -1.0f);
    EXPECT_FLOAT_EQ(triangle.Points[1].x, 3.0f);
    EXPECT_EQ(triangle.U, (std::vector<float>{1, 5, 6}));
    EXPECT_FLOAT_EQ(triangle.V[2], 0.5f);
}

TEST_F(MaterialSortTest, GroupsAreOnlyAppendedTo) {
    auto mesh = Mesh();
    const auto once = Sort(*mesh, false);
    auto other = Mesh();
    Face(*other, 2)->SetColor(int32_t(0xFF102030u));
    const auto twice = Sort(*other, false, once);
    ASSERT_EQ(twice.size(), 2u);
    EXPECT_EQ(twice[0].FaceCount, 5);
    EXPECT_EQ(twice[1].FaceCount, 1);
    // A mesh without faces leaves them as they were.
    auto empty = sg->CreateObject();
    EXPECT_EQ(Sort(*empty, true, twice).size(), 2u);
}

TEST_F(MaterialSortTest, TwoCornerFaceOpensAnEmptyGroup) {
    auto mesh = sg->CreateObject();
    com::Ref<ZintraSG::ZintraFaceArray> faces;
    mesh->AddFaces(3, {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, 1, {{0, 0, 1}},
                   {2, 0, 0, 1, 0, 3, 0, 0, 1, 0, 2, 0, 0}, faces);
    Face(*mesh, 0)->SetColor(int32_t(0xFF0000FFu));
    Face(*mesh, 1)->SetColor(int32_t(0xFFFFFFFFu));
    const auto groups = Sort(*mesh, true);
    ASSERT_EQ(groups.size(), 2u);
    EXPECT_EQ(groups[0].FaceCount, 0);
    EXPECT_EQ(FacePoints(groups[1]), (Data{3, 0, 1, 2}));
}

// The grouping against a plain scan over the groups, on faces drawn from a
// few colours and materials whose values include -0, +0 and NaN.
TEST_F(MaterialSortTest, GroupsMatchAScanOverManyFaces) {
    constexpr int32_t kFaces = 10000;
    std::vector<ZGXVector> points;
    Data data;
    for (int32_t i = 0; i < kFaces; ++i) {
        points.push_back({float(i), 0, 0});
        points.push_back({float(i), 1, 0});
        points.push_back({float(i), 0, 1});
        data.insert(data.end(), {3, 3 * i, 0, 3 * i + 1, 0, 3 * i + 2, 0});
    }
    data.push_back(0);
    auto mesh = sg->CreateObject();
    com::Ref<ZintraSG::ZintraFaceArray> faces;
    mesh->AddFaces(int32_t(points.size()), points, 1, {{0, 0, 1}}, data, faces);
    const float values[] = {0.0f, -0.0f, 0.5f, std::nanf(""), 1.0f};
    std::vector<com::Ref<ZintraSG::ZintraMaterialTwo>> materials;
    for (float power : values)
        for (float emissive : values) {
            auto m = sg->CreateMaterial(power);
            m->SetEmissive(emissive, 0, 0);
            materials.push_back(m);
        }
    std::mt19937 random(7);
    for (int32_t i = 0; i < kFaces; ++i) {
        auto f = Face(*mesh, i);
        f->SetColor(int32_t(0xFF000000u | (random() % 4)));
        f->SetMaterial(materials[random() % materials.size()]);
    }
    const auto groups = Sort(*mesh, false);
    // The scan: each face in its first equal group, a new group otherwise.
    std::vector<MaterialGroup> scan;
    std::vector<int32_t> expectedCount;
    for (int32_t i = 0; i < kFaces; ++i) {
        MaterialGroup candidate;
        auto f = Face(*mesh, i);
        candidate.Color = f->GetColor();
        auto m = f->GetMaterial();
        candidate.Power = m->GetPower();
        m->GetSpecular(candidate.SpecularRed, candidate.SpecularGreen, candidate.SpecularBlue);
        m->GetEmissive(candidate.EmissiveRed, candidate.EmissiveGreen, candidate.EmissiveBlue);
        m->GetAmbient(candidate.AmbientRed, candidate.AmbientGreen, candidate.AmbientBlue);
        size_t at = scan.size();
        for (size_t j = 0; j < scan.size() && at == scan.size(); ++j)
            if (scan[j].SameAppearance(candidate)) at = j;
        if (at == scan.size()) {
            scan.push_back(candidate);
            expectedCount.push_back(0);
        }
        ++expectedCount[at];
    }
    ASSERT_EQ(groups.size(), scan.size());
    for (size_t j = 0; j < scan.size(); ++j) {
        EXPECT_EQ(groups[j].FaceCount, expectedCount[j]) << j;
        EXPECT_EQ(groups[j].Color, scan[j].Color) << j;
    }
}

}  // namespace
