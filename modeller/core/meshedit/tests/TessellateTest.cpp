/*
 * Pins down the two ways of making triangles: fanning the faces of an existing mesh, and cutting
 * ears off a bare polygon. The fan is tested first on raw face lists, where each face is a corner
 * count followed by its indexes and a 0 ends the list, and then on a whole mesh, whose points,
 * normals and attributes must survive. The ear cases fix the exact order of the triangles, so
 * another valid triangulation of the same polygon fails here too.
 */
#include "GeometrySupport.h"

#include <meshedit/modTessellate.h>

namespace {

using namespace geomtest;
using Data = std::vector<int32_t>;

TEST(FanTest, FacesBecomeFansAroundTheirFirstCorner) {
    // Stride 2 pairs a point with a normal: the quad becomes corners 0, 1, 2 and 0, 2, 3, and each
    // corner takes its normal along (10 to 13).
    EXPECT_EQ(modTessellate::FanFaceData(Data{4, 0, 10, 1, 11, 2, 12, 3, 13, 0}, 2),
              (Data{3, 0, 10, 1, 11, 2, 12, 3, 0, 10, 2, 12, 3, 13, 0}));
    // Five corners give 5 - 2 = 3 triangles; the face with two corners has no area and vanishes
    // from the list.
    EXPECT_EQ(modTessellate::FanFaceData(Data{5, 0, 1, 2, 3, 4, 2, 7, 8, 0}, 1),
              (Data{3, 0, 1, 2, 3, 0, 2, 3, 3, 0, 3, 4, 0}));
    EXPECT_EQ(modTessellate::FanFaceData(Data{0}, 2), Data{0});
    // The count promises 4 * 2 = 8 values but only 3 follow, so the list must be refused.
    EXPECT_THROW(modTessellate::FanFaceData(Data{4, 0, 1, 0}, 2), com::Error);
}

TEST_F(GeometryTest, TessellateMeshKeepsPointsNormalsAndAttributes) {
    auto mesh = sg->CreateObject();
    const std::vector<ZGXVector> points = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {2, 0, 0}};
    const std::vector<ZGXVector> normals = {{0, 0, 1}, {0, 0, -1}};
    com::Ref<ZintraSG::ZintraFaceArray> faces;
    // A quad over points 0 to 3 and a triangle 1, 4, 2; quad corner 2 uses normal 1, so a lost
    // normal index shows up later.
    mesh->AddFaces(5, points, 2, normals, {4, 0, 0, 1, 0, 2, 1, 3, 0, 3, 1, 0, 4, 1, 2, 0, 0},
                   faces);
    for (int i = 0; i < 5; ++i) mesh->SetTextureCoordinates(i, float(i) / 5, 0.5f);
    com::Ref<meshedit::Face> face;
    mesh->GetFace(0, face);
    face->SetColor(int32_t(0xFF00FF00u));
    meshedit::Mesh* before = mesh.Get();
    modTessellate::TessellateMesh(*mesh);
    EXPECT_EQ(mesh.Get(), before);
    EXPECT_EQ(mesh->GetPointCount(), 5);
    EXPECT_EQ(mesh->GetNormalCount(), 2);
    ASSERT_EQ(mesh->GetFaceCount(), 3);
    EXPECT_EQ(FaceIndexes(*mesh, 0), (Data{0, 1, 2}));
    EXPECT_EQ(FaceIndexes(*mesh, 1), (Data{0, 2, 3}));
    const auto g = Read(*mesh);
    // Count 3, then the pairs (0, 0), (1, 0), (2, 1): the odd normal stayed with its corner.
    EXPECT_EQ(std::vector<int32_t>(g.data.begin(), g.data.begin() + 7),
              (Data{3, 0, 0, 1, 0, 2, 1}));
    // Both halves of the quad inherit its colour, while the former triangle, now face 2, must not
    // pick it up.
    for (int32_t f = 0; f < 2; ++f) {
        mesh->GetFace(f, face);
        EXPECT_EQ(face->GetColor(), int32_t(0xFF00FF00u));
    }
    mesh->GetFace(2, face);
    EXPECT_NE(face->GetColor(), int32_t(0xFF00FF00u));
    for (int i = 0; i < 5; ++i) EXPECT_FLOAT_EQ(g.uv[size_t(2 * i)], float(i) / 5);
}

TEST_F(GeometryTest, TessellateMeshLeavesEmptyMeshesAlone) {
    auto empty = sg->CreateObject();
    EXPECT_NO_THROW(modTessellate::TessellateMesh(*empty));
    auto points = sg->CreateObject();
    points->AddPoint(1, 2, 3);
    EXPECT_NO_THROW(modTessellate::TessellateMesh(*points));
    EXPECT_EQ(points->GetPointCount(), 1);
}

// Each triangle reads previous, ear, next, and the last three entries are emitted as they stand:
// the square cuts entry 0 as 3, 0, 1 and leaves 1, 2, 3. With the reflex corner, (1, 1) also lies
// on the edge of entry 1's triangle, so the first cut is entry 2. Two points give no face, yet the
// mesh still holds them and one normal.
TEST_F(GeometryTest, TessellatePolygonCutsEars) {
    struct Case {
        std::vector<ZGXVector> polygon;
        std::vector<Data> faces;
    } cases[] = {
        {{{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}, {{3, 0, 1}, {1, 2, 3}}},
        {{{0, 1, 0}, {1, 1, 0}, {1, 0, 0}, {0, 0, 0}}, {{3, 0, 1}, {1, 2, 3}}},  // either winding
        {{{0, 0, 0}, {2, 0, 0}, {3, 1, 0}, {1, 2, 0}, {-1, 1, 0}},
         {{4, 0, 1}, {4, 1, 2}, {2, 3, 4}}},
        {{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {{0, 1, 2}}},
        {{{0, 0, 0}, {1, 0, 0}}, {}},
        // The reflex corner (entry 3) is never an ear, and it lies on the
        // edge of entry 0's triangle, which counts as blocking it.
        {{{0, 0, 0}, {2, 0, 0}, {2, 2, 0}, {1, 1, 0}, {0, 2, 0}},
         {{1, 2, 3}, {3, 4, 0}, {0, 1, 3}}},
    };
    for (const auto& c : cases) {
        auto mesh = modTessellate::TessellatePolygon(*sg, c.polygon);
        EXPECT_EQ(mesh->GetPointCount(), int32_t(c.polygon.size()));
        EXPECT_EQ(mesh->GetNormalCount(), 1);
        ASSERT_EQ(mesh->GetFaceCount(), int32_t(c.faces.size())) << c.polygon.size();
        for (size_t f = 0; f < c.faces.size(); ++f)
            EXPECT_EQ(FaceIndexes(*mesh, int32_t(f)), c.faces[f]) << c.polygon.size() << " " << f;
    }
}

TEST_F(GeometryTest, StraightCornersAreCutFromTheSecondLevel) {
    // A square with a point in the middle of its first side.
    const std::vector<ZGXVector> polygon = {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {2, 2, 0}, {0, 2, 0}};
    // Entry 1 lies on the line between its neighbours, so its own triangle has no area; 5 - 2 = 3
    // faces show that the cutting still runs to the end.
    auto mesh = modTessellate::TessellatePolygon(*sg, polygon);
    EXPECT_EQ(mesh->GetFaceCount(), 3);
}

}  // namespace
