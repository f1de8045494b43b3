/*
 * Tests the reduction of a mesh to a percentage of its points. Most cases build a flat or bumpy
 * grid, take a snapshot with geomtest::Read, call ReduceMesh and compare a second snapshot with
 * the first. The first snapshot has to come before the call, because ReduceMesh changes the mesh
 * it is given. The remaining cases cover the target arithmetic, the look of the faces that are
 * left, and input that cannot shrink or cannot reach its target.
 */
#include "GeometrySupport.h"

#include <ZintraSG/ZintraMaterialTwo.h>
#include <meshedit/modReduce.h>

#include <cmath>
#include <map>
#include <set>

namespace {

using geomtest::Geometry;
using geomtest::GeometryTest;
using meshedit::ZGXVector;

// An ASSERT that fails inside one of the static checks returns from that check alone; the test
// that called it carries on.
class Reduce : public GeometryTest {
protected:
    // A grid of nx x ny points in the x-y plane (z bumped by `bump`), each
    // with its texture coordinates and its own normal, as quads.
    com::Ref<meshedit::Mesh> Grid(int32_t nx, int32_t ny, float bump = 0) {
        std::vector<ZGXVector> points, normals;
        for (int32_t j = 0; j < ny; ++j)
            for (int32_t i = 0; i < nx; ++i) {
                points.push_back({float(i), float(j), bump * std::sin(float(i * 7 + j * 3))});
                // The normal leans further towards +Y with each column, so normals of different
                // columns differ and a blended one would not be found by ExpectSubset.
                normals.push_back({0, float(i) / float(nx * 4), 1});
            }
        std::vector<int32_t> data;
        for (int32_t j = 0; j + 1 < ny; ++j)
            for (int32_t i = 0; i + 1 < nx; ++i) {
                // Counter-clockwise seen from +z, which is what ExpectFacingUp relies on. With nx
                // = 5 the first cell is 0, 1, 6, 5.
                const int32_t a = j * nx + i, corners[4] = {a, a + 1, a + nx + 1, a + nx};
                data.push_back(4);
                // Each corner is a point index followed by a normal index; both are c because
                // points and normals were pushed in step.
                for (int32_t c : corners) data.insert(data.end(), {c, c});
            }
        // A corner count of zero ends the face list.
        data.push_back(0);
        auto mesh = sg->CreateObject();
        com::Ref<ZintraSG::ZintraFaceArray> faces;
        mesh->AddFaces(int32_t(points.size()), points, int32_t(normals.size()), normals, data,
                       faces);
        for (int32_t p = 0; p < int32_t(points.size()); ++p)
            mesh->SetTextureCoordinates(p, points[size_t(p)].x / 10, points[size_t(p)].Y / 20);
        return mesh;
    }
    com::Ref<ZintraSG::ZintraMaterialTwo> FaceMaterial(meshedit::Mesh& mesh, int32_t i) {
        com::Ref<meshedit::Face> face;
        mesh.GetFace(i, face);
        return face->GetMaterial();
    }

    // Every point of `after` is a point of `before` with its texture
    // coordinates, and every corner normal one of before's.
    static void ExpectSubset(const Geometry& before, const Geometry& after) {
        // Keyed by exact float position: kept points must be bit-for-bit equal in value, not
        // merely near. Points sharing a position would overwrite each other here, which the grids
        // avoid by having distinct x and y.
        std::map<std::tuple<float, float, float>, std::pair<float, float>> uvOf;
        for (int32_t p = 0; p < before.pointCount; ++p) {
            const auto& v = before.points[size_t(p)];
            uvOf[{v.x, v.Y, v.Z}] = {before.uv[2 * size_t(p)], before.uv[2 * size_t(p) + 1]};
        }
        for (int32_t p = 0; p < after.pointCount; ++p) {
            const auto& v = after.points[size_t(p)];
            const auto found = uvOf.find({v.x, v.Y, v.Z});
            ASSERT_NE(found, uvOf.end()) << geomtest::Text(v);
            EXPECT_EQ(found->second.first, after.uv[2 * size_t(p)]);
            EXPECT_EQ(found->second.second, after.uv[2 * size_t(p) + 1]);
        }
        for (const auto& n : after.normals) {
            bool known = false;
            for (const auto& m : before.normals) known |= n.x == m.x && n.Y == m.Y && n.Z == m.Z;
            EXPECT_TRUE(known) << geomtest::Text(n);
        }
    }
    // No triangle of the result faces away from +z (the grids all face it).
    static void ExpectFacingUp(const Geometry& g) {
        // A face takes 1 + 2n entries, so point indexes sit at offsets 1, 3 and 5 and the normal
        // indexes between them are skipped. The walk ends at the zero count or at the end of the
        // data.
        for (size_t at = 0; at < g.data.size() && g.data[at] > 0;) {
            const int32_t n = g.data[at];
            ASSERT_EQ(n, 3);
            const auto& a = g.points[size_t(g.data[at + 1])];
            const auto& b = g.points[size_t(g.data[at + 3])];
            const auto& c = g.points[size_t(g.data[at + 5])];
            // The z part of the cross product of two edges, twice the signed area seen from +z.
            // The strict comparison below also rejects triangles that have collapsed to a line.
            const float z = (b.x - a.x) * (c.Y - a.Y) - (b.Y - a.Y) * (c.x - a.x);
            EXPECT_GT(z, 0.0f);
            at += 1 + 2 * size_t(n);
        }
    }
};

TEST(ReduceTarget, PercentOfThePointsHalfToEvenAtLeastThree) {
    // 50% of 9 is 4.5 and goes to the even 4, while 50% of 7 is 3.5 and also goes to 4. 54% of 4
    // is 2.16, which rounds to 2 and is lifted to the minimum of 3.
    const struct {
        int32_t percentage, points, target;
    } cases[] = {{80, 10, 8}, {54, 4, 3},    {50, 5, 3},          {50, 7, 4},
                 {50, 9, 4},  {33, 100, 33}, {80, 100000, 80000}, {0, 50, 3}};
    for (const auto& c : cases)
        EXPECT_EQ(modReduce::TargetPointCount(c.percentage, c.points), c.target)
            << c.percentage << "% of " << c.points;
}

TEST_F(Reduce, SmallMeshesReachTheirTargetsWithTheirOwnPointsAndNormals) {
    // The 5 x 2 grid has 10 points, so 80% asks for 8; the 2 x 2 grid has 4, where the minimum of
    // 3 decides.
    const struct {
        int32_t nx, ny, percentage, expected;
    } cases[] = {{5, 2, 80, 8}, {2, 2, 54, 3}, {10, 10, 50, 50}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.nx) + " x " + std::to_string(c.ny));
        auto mesh = Grid(c.nx, c.ny);
        const Geometry before = geomtest::Read(*mesh);
        EXPECT_TRUE(modReduce::ReduceMesh(*mesh, c.percentage));
        const Geometry after = geomtest::Read(*mesh);
        EXPECT_EQ(after.pointCount, c.expected);
        ExpectSubset(before, after);
        ExpectFacingUp(after);
    }
}

TEST_F(Reduce, EveryFaceTakesTheFirstFacesLook) {
    auto mesh = Grid(4, 4);
    auto first = sg->CreateMaterial(0.0f), second = sg->CreateMaterial(5.0f);
    for (int32_t f = 0; f < mesh->GetFaceCount(); ++f) {
        com::Ref<meshedit::Face> face;
        mesh->GetFace(f, face);
        // The two materials differ in power, 0 against 5, so the power read back tells which one a
        // face carries.
        face->SetMaterial(f == 0 ? first : second);
        face->SetColor(f == 0 ? int32_t(0xFF102030u) : int32_t(0xFFFFFFFFu));
    }
    EXPECT_TRUE(modReduce::ReduceMesh(*mesh, 60));
    // Without this a mesh left with no faces would pass, since the loop below would check nothing.
    ASSERT_GT(mesh->GetFaceCount(), 0);
    for (int32_t f = 0; f < mesh->GetFaceCount(); ++f) {
        EXPECT_EQ(FaceMaterial(*mesh, f)->GetPower(), 0.0f);
        com::Ref<meshedit::Face> face;
        mesh->GetFace(f, face);
        EXPECT_EQ(uint32_t(face->GetColor()), 0xFF102030u);
    }
}

TEST_F(Reduce, WhatCannotBeReducedIsLeftAsItWas) {
    auto empty = sg->CreateObject();
    EXPECT_FALSE(modReduce::ReduceMesh(*empty, 50));
    EXPECT_EQ(empty->GetFaceCount(), 0);
    // Faces of two corners give no triangle.
    auto lines = sg->CreateObject();
    com::Ref<ZintraSG::ZintraFaceArray> faces;
    // Two faces of two corners each: points 0 and 1, then points 1 and 2, all with normal 0.
    lines->AddFaces(3, {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, 1, {{0, 0, 1}},
                    {2, 0, 0, 1, 0, 2, 1, 0, 2, 0, 0}, faces);
    EXPECT_FALSE(modReduce::ReduceMesh(*lines, 50));
    EXPECT_EQ(geomtest::Read(*lines).pointCount, 3);
}

// Pieces of one triangle each cannot lose their last one: the mesh keeps
// every piece.
TEST_F(Reduce, LoneTrianglesStay) {
    std::vector<ZGXVector> points;
    std::vector<int32_t> data;
    for (int32_t t = 0; t < 5; ++t) {
        const float x = float(3 * t);
        // The triangles start 3 apart and are 1 wide, so no two pieces touch or share a point.
        points.insert(points.end(), {{x, 0, 0}, {x + 1, 0, 0}, {x, 1, 0}});
        data.insert(data.end(), {3, 3 * t, 0, 3 * t + 1, 0, 3 * t + 2, 0});
    }
    data.push_back(0);
    auto mesh = sg->CreateObject();
    com::Ref<ZintraSG::ZintraFaceArray> faces;
    mesh->AddFaces(15, points, 1, {{0, 0, 1}}, data, faces);
    // 33% of 15 points is 4.95, a target of 5, yet all 15 points stay. The call still returns
    // true: missing the target does not count as failure.
    EXPECT_TRUE(modReduce::ReduceMesh(*mesh, 33));
    EXPECT_EQ(mesh->GetFaceCount(), 5);
    EXPECT_EQ(mesh->GetPointCount(), 15);
}

TEST_F(Reduce, ABumpyGridKeepsItsSurfaceAndTheSameInputGivesTheSameResult) {
    // Two separately built but equal meshes, so the comparison of face data below shows that the
    // result depends on the input alone.
    auto a = Grid(30, 30, 0.2f), b = Grid(30, 30, 0.2f);
    const Geometry before = geomtest::Read(*a);
    EXPECT_TRUE(modReduce::ReduceMesh(*a, 10));
    EXPECT_TRUE(modReduce::ReduceMesh(*b, 10));
    const Geometry after = geomtest::Read(*a), again = geomtest::Read(*b);
    // 10% of the 900 points.
    EXPECT_EQ(after.pointCount, 90);
    ExpectSubset(before, after);
    ExpectFacingUp(after);
    EXPECT_EQ(after.data, again.data);
    // The corners of the open border stay where they are.
    std::set<std::pair<float, float>> kept;
    for (const auto& p : after.points) kept.insert({p.x, p.Y});
    for (auto corner : {std::pair{0.f, 0.f}, {29.f, 0.f}, {0.f, 29.f}, {29.f, 29.f}})
        EXPECT_TRUE(kept.count(corner)) << corner.first << ", " << corner.second;
}

}  // namespace
