/*
 * Checks the normals computed for triangles, polygons and faces, and the way GenerateNormals
 * rewrites the normals of a whole mesh. Tests of GenerateNormals start from a small mesh such as
 * the one SharedCube builds, pass a crease angle in radians, a face list and a point list, and
 * then use Read to take the result apart into arrays. The face data in those arrays is a run of
 * records, each a corner count followed by a point index and a normal index per corner. A quad
 * therefore fills nine numbers, and the record of face f in an all-quad mesh starts at f * 9.
 */
#include "GeometrySupport.h"
#include "ZintraSG/testing/MeshSupport.h"

#include <ZintraSG/ZintraMaterialTwo.h>
#include <meshedit/modNormal.h>

#include <array>
#include <numeric>

namespace {

using namespace geomtest;

using sgtest::CubeCorner;
const auto& kSides = sgtest::kCubeSides;
const auto& kSideNormals = sgtest::kCubeSideNormals;

// Eight shared points, one normal per side.
com::Ref<meshedit::Mesh> SharedCube(meshedit::SceneGraph& sg) {
    auto mesh = sg.CreateObject();
    std::vector<ZGXVector> points, normals(kSideNormals.begin(), kSideNormals.end());
    for (int i = 0; i < 8; ++i) points.push_back(CubeCorner(i));
    std::vector<int32_t> data;
    for (int s = 0; s < 6; ++s) {
        data.push_back(4);
        // Because normals are handed to AddFaces as well, each corner is a pair: point index
        // first, then the normal index, which here is the side number.
        for (int c : kSides[size_t(s)]) data.push_back(c), data.push_back(s);
    }
    // A zero corner count ends the face data.
    data.push_back(0);
    com::Ref<ZintraSG::ZintraFaceArray> faces;
    mesh->AddFaces(8, points, 6, normals, data, faces);
    return mesh;
}

// The six sides of SharedCube. Tests pass this with an empty point list, which leaves no corner
// out: at crease 1.6 all eight cube points get an averaged normal.
const std::vector<int32_t> kAllFaces = {0, 1, 2, 3, 4, 5};

TEST_F(GeometryTest, TriangleAndPolygonNormals) {
    const std::vector<ZGXVector> triangle = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}};
    EXPECT_TRUE(Near(modNormal::GetTriangleNormal(*sg, triangle), {0, 0, 1}));
    // Three points on one line span no area, so the result must be the zero vector exactly, hence
    // the tolerance of 0.
    const std::vector<ZGXVector> line = {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}};
    EXPECT_TRUE(Near(modNormal::GetTriangleNormal(*sg, line), {0, 0, 0}, 0));

    std::vector<ZGXVector> square = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
    EXPECT_TRUE(Near(modNormal::GetPolygonNormal(*sg, square), {0, 0, 1}));
    // Walking the same outline the other way round flips the normal.
    const std::vector<ZGXVector> reversed(square.rbegin(), square.rend());
    EXPECT_TRUE(Near(modNormal::GetPolygonNormal(*sg, reversed), {0, 0, -1}));
    // Moving the square must not turn its normal. The wider tolerance allows for float rounding,
    // which grows with the size of the coordinates.
    for (auto& p : square) p = meshedit::Add(p, {100, -50, 7});
    EXPECT_TRUE(Near(modNormal::GetPolygonNormal(*sg, square), {0, 0, 1}, 1e-4f));
    // The same direction as the triangle normal of the same three points.
    EXPECT_TRUE(Near(modNormal::GetPolygonNormal(*sg, triangle), {0, 0, 1}));
}

TEST_F(GeometryTest, FaceNormalComesFromTheCorners) {
    auto mesh = SharedCube(*sg);
    com::Ref<meshedit::Face> face;
    // Face 2 is the +x side of the cube.
    mesh->GetFace(2, face);
    EXPECT_TRUE(Near(modNormal::GetFaceNormal(*sg, *face), {1, 0, 0}));
}

// Flat at 1.0 (faces 90 degrees apart stay apart), averaged at 1.6.
TEST_F(GeometryTest, CubeNormalsByCreaseAngle) {
    // A right angle is about 1.571 radians, so 1.0 keeps the sides apart and 1.6 joins them.
    // Joined, a corner averages three perpendicular unit normals, such as (1, 1, 1) / 3, whose
    // length is 0.57735: the average is not scaled back to length 1. That leaves one normal per
    // point, 8 in all. A crease of -1 gives the same flat result as 1.0.
    struct Case {
        float crease;
        int32_t normals;
        float length;
    } cases[] = {{1.0f, 6, 1.0f}, {1.6f, 8, 0.57735f}, {-1.0f, 6, 1.0f}};
    for (const auto& c : cases) {
        auto mesh = SharedCube(*sg);
        modNormal::GenerateNormals(*sg, *mesh, c.crease, kAllFaces, {});
        const auto g = Read(*mesh);
        EXPECT_EQ(g.normalCount, c.normals) << c.crease;
        EXPECT_EQ(g.pointCount, 8);
        EXPECT_EQ(mesh->GetFaceCount(), 6);
        for (const auto& n : g.normals) EXPECT_NEAR(Length(n), c.length, 1e-4) << c.crease;
        if (c.crease == 1.0f) {
            // Every corner of side s keeps the side's own normal.
            for (int s = 0; s < 6; ++s)
                for (int k = 0; k < 4; ++k) {
                    // For s = 2 and k = 1 this reads index 22: the record starts at 18 with its
                    // count, corner 0 takes 19 and 20, and corner 1 has its point at 21 and its
                    // normal at 22.
                    const int32_t normal = g.data[size_t(s * 9 + 2 + 2 * k)];
                    EXPECT_TRUE(Near(g.normals[size_t(normal)], kSideNormals[size_t(s)]));
                }
        }
    }
}

TEST_F(GeometryTest, OnlyListedFacesAndPointsChange) {
    auto mesh = SharedCube(*sg);
    // Side 0 (+z) alone, and of its corners only the one on point 7.
    const std::vector<int32_t> faces = {0}, points = {7};
    // The lists limit which corners are rewritten, not which faces contribute. Point 7 still
    // averages over all three sides that meet there, although only side 0 is listed.
    modNormal::GenerateNormals(*sg, *mesh, 1.6f, faces, points);
    const auto g = Read(*mesh);
    for (int k = 0; k < 4; ++k) {
        // The record of face 0 starts at index 0, so point indices stand at 1, 3, 5, 7 and normal
        // indices right after them.
        const int32_t point = g.data[size_t(1 + 2 * k)];
        const auto& n = g.normals[size_t(g.data[size_t(2 + 2 * k)])];
        if (point == 7)
            EXPECT_NEAR(Length(n), 0.57735f, 1e-4);
        else
            EXPECT_TRUE(Near(n, {0, 0, 1}));
    }
    // Side 2 (+x) has point 7 too, but is not in the face list.
    for (int k = 0; k < 4; ++k)
        EXPECT_TRUE(Near(g.normals[size_t(g.data[size_t(18 + 2 + 2 * k)])], {1, 0, 0}));
}

TEST_F(GeometryTest, CreasingFactorIsKeptExactly) {
    // These fractions are exact in a float, so plain equality holds, and a detour through an
    // integer on the way would show.
    for (float factor : {2.5f, 3.5f, 37.25f}) {
        auto mesh = SharedCube(*sg);
        mesh->SetCreasingFactor(factor);
        modNormal::GenerateNormals(*sg, *mesh, 1.0f, kAllFaces, {});
        EXPECT_EQ(mesh->CreasingFactor(), factor);
        // A mesh without faces accepts a list of six faces without an error and stays empty,
        // unlike the filled cube given a face it lacks in AFaceOutsideTheMeshIsAnError.
        auto empty = sg->CreateObject();
        empty->SetCreasingFactor(factor);
        modNormal::GenerateNormals(*sg, *empty, 1.0f, kAllFaces, {});
        EXPECT_EQ(empty->CreasingFactor(), factor);
        EXPECT_EQ(empty->GetPointCount(), 0);
    }
}

TEST_F(GeometryTest, FaceAttributesAndIdentitySurvive) {
    auto mesh = SharedCube(*sg);
    // A different pair for each point, in eighths that a float holds exactly, so swapped or lost
    // coordinates would be noticed.
    for (int v = 0; v < 8; ++v) mesh->SetTextureCoordinates(v, float(v) / 8, 1 - float(v) / 8);
    com::Ref<meshedit::Face> face;
    mesh->GetFace(3, face);
    face->SetColor(int32_t(0xFF112233u));
    face->SetTextureTopology(1, 0);
    auto material = sg->CreateMaterial(7);
    face->SetMaterial(material);
    meshedit::Mesh* before = mesh.Get();
    modNormal::GenerateNormals(*sg, *mesh, 1.6f, kAllFaces, {});
    EXPECT_EQ(mesh.Get(), before);
    // Fetch the face again, so that the checks read what the mesh holds after the call and not a
    // reference taken before it.
    mesh->GetFace(3, face);
    EXPECT_EQ(face->GetColor(), int32_t(0xFF112233u));
    int32_t u = 0, v = 0;
    face->GetTextureTopology(u, v);
    EXPECT_NE(u, 0);
    EXPECT_EQ(v, 0);
    ASSERT_TRUE(face->RMFace()->GetMaterial());
    // The very same material object must still be attached, not an equal copy.
    EXPECT_EQ(face->RMFace()->GetMaterial().Get(), material->RMMaterial().Get());
    // Faces without a material are not given one.
    mesh->GetFace(0, face);
    EXPECT_FALSE(face->RMFace()->GetMaterial());
    const auto g = Read(*mesh);
    for (int p = 0; p < 8; ++p) {
        EXPECT_TRUE(Near(g.points[size_t(p)], CubeCorner(p), 0));
        EXPECT_FLOAT_EQ(g.uv[size_t(2 * p)], float(p) / 8);
    }
}

// Three quads lying on each other, one facing the other way on the same
// points, and one folded 30 degrees up along the edge of points 1 and 2:
// coincident faces each count, the reversed one stays apart.
com::Ref<meshedit::Mesh> CoincidentQuads(meshedit::SceneGraph& sg) {
    auto mesh = sg.CreateObject();
    // Points 4 and 5 lie one unit from the edge at 30 degrees: x = 1 + cos 30 = 1.866 and z = sin
    // 30 = 0.5.
    const std::vector<ZGXVector> points = {{0, 0, 0}, {1, 0, 0},         {1, 1, 0},
                                           {0, 1, 0}, {1.866f, 0, 0.5f}, {1.866f, 1, 0.5f}};
    const std::vector<std::array<int32_t, 4>> quads = {
        {0, 1, 2, 3}, {0, 1, 2, 3}, {3, 2, 1, 0}, {0, 1, 2, 3}, {1, 4, 5, 2}};
    std::vector<int32_t> data;
    for (const auto& q : quads) {
        data.push_back(4);
        // No normals are passed to AddFaces here, so each corner is a point index alone, not a
        // pair.
        for (int32_t p : q) data.push_back(p);
    }
    data.push_back(0);
    com::Ref<ZintraSG::ZintraFaceArray> faces;
    mesh->AddFaces(int32_t(points.size()), points, 0, {}, data, faces);
    return mesh;
}

TEST_F(GeometryTest, CoincidentFacesAverageAsEachOther) {
    struct Corner {
        int32_t point;
        ZGXVector normal;
    };
    // On the shared edge three normals (0, 0, 1) and one fold normal (-0.5, 0, 0.866) are
    // averaged: (-0.5, 0, 3.866) / 4 = (-0.125, 0, 0.9665). Counting coincident faces once would
    // give a different mean. The fold is 30 degrees, within the crease of 1 radian (about 57),
    // while the reversed quad is 180 degrees away and keeps its own normal.
    const ZGXVector up{0, 0, 1}, down{0, 0, -1}, edge{-0.1250028f, 0, 0.9665048f},
        fold{-0.500011f, 0, 0.8660191f};
    // Per face, its corners in order.
    const std::vector<std::vector<Corner>> expected = {
        {{0, up}, {1, edge}, {2, edge}, {3, up}},     {{0, up}, {1, edge}, {2, edge}, {3, up}},
        {{3, down}, {2, down}, {1, down}, {0, down}}, {{0, up}, {1, edge}, {2, edge}, {3, up}},
        {{1, edge}, {4, fold}, {5, fold}, {2, edge}},
    };
    auto mesh = CoincidentQuads(*sg);
    const std::vector<int32_t> all = {0, 1, 2, 3, 4};
    modNormal::GenerateNormals(*sg, *mesh, 1.0f, all, {});
    const auto g = Read(*mesh);
    ASSERT_EQ(mesh->GetFaceCount(), 5);
    for (size_t f = 0; f < expected.size(); ++f)
        for (size_t k = 0; k < 4; ++k) {
            EXPECT_EQ(g.data[f * 9 + 1 + 2 * k], expected[f][k].point) << f << " " << k;
            const auto& n = g.normals[size_t(g.data[f * 9 + 2 + 2 * k])];
            EXPECT_TRUE(Near(n, expected[f][k].normal)) << f << " " << k;
        }
    // Equal normals are stored once: up, down, edge and fold.
    EXPECT_EQ(g.normalCount, 4);
}

// Many faces on each other: each corner takes the one normal they share.
TEST_F(GeometryTest, ManyCoincidentFacesShareOneNormal) {
    // One more than an unsigned 16-bit number can hold.
    constexpr int32_t kFaces = 65536;
    auto mesh = sg->CreateObject();
    const std::vector<ZGXVector> points = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
    std::vector<int32_t> data;
    for (int32_t f = 0; f < kFaces; ++f) data.insert(data.end(), {4, 0, 1, 2, 3});
    data.push_back(0);
    com::Ref<ZintraSG::ZintraFaceArray> faces;
    mesh->AddFaces(4, points, 0, {}, data, faces);
    std::vector<int32_t> all(kFaces);
    std::iota(all.begin(), all.end(), 0);
    modNormal::GenerateNormals(*sg, *mesh, 1.0f, all, {});
    const auto g = Read(*mesh);
    EXPECT_EQ(mesh->GetFaceCount(), kFaces);
    // Asserted, not just expected, because the next line reads normals[0].
    ASSERT_EQ(g.normalCount, 1);
    EXPECT_TRUE(Near(g.normals[0], {0, 0, 1}));
}

TEST_F(GeometryTest, AFaceOutsideTheMeshIsAnError) {
    auto mesh = SharedCube(*sg);
    // The cube has faces 0 to 5 only.
    const std::vector<int32_t> faces = {9};
    const auto e = ErrorOf([&] { modNormal::GenerateNormals(*sg, *mesh, 1, faces, {}); });
    EXPECT_EQ(e.Number(), com::err::SubscriptOutOfRange);
    EXPECT_EQ(e.Source(), "modNormal");
    EXPECT_EQ(Read(*mesh).normalCount, 6);  // left as it was
}

}  // namespace
