/*
 * Tests how grids of points become faces and how control points become surface meshes. The grid
 * tests compare exact index lists, covering flipping, wrapping and the merging of repeated
 * corners. The surface tests pass control grids from Sheet to CreateSurfaceMesh and check counts,
 * corners and winding for several curve types. The point counts there follow from SampleCount,
 * applied to rows and columns separately.
 */
#include "GeometrySupport.h"

#include <meshedit/clsMeshCreation.h>
#include <meshedit/modGenerateSurfaceFaces.h>

namespace {

using namespace geomtest;
using Data = std::vector<int32_t>;

// Points run row by row: column c of row r is at index r x columns + c. Sheet, further down, runs
// column by column instead.
std::vector<ZGXVector> Grid(int32_t columns, int32_t rows) {
    std::vector<ZGXVector> points;
    for (int32_t r = 0; r < rows; ++r)
        for (int32_t c = 0; c < columns; ++c) points.push_back({float(c), float(r), 0});
    return points;
}

TEST(GridFacesTest, FaceDataOfTheGridVariants) {
    const auto grid = Grid(3, 2);
    struct Case {
        int32_t columns, rows, flip;
        bool wrap;
        Data data;
    } cases[] = {
        {3, 2, 0, false, {4, 0, 0, 3, 0, 4, 0, 1, 0, 4, 1, 0, 4, 0, 5, 0, 2, 0, 0}},
        {3, 2, 1, false, {4, 1, 0, 4, 0, 3, 0, 0, 0, 4, 2, 0, 5, 0, 4, 0, 1, 0, 0}},
        {3, 1, 0, false, {0}},
        {1, 2, 0, false, {0}},
        // Two rows with wrap: each cell twice, in opposite windings.
        {2, 2, 0, true, {4, 0, 0, 2, 0, 3, 0, 1, 0, 4, 2, 0, 0, 0, 1, 0, 3, 0, 0}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(
            modGenerateSurfaceFaces::GridFaceData(grid, c.columns, c.rows, c.flip, c.wrap, false),
            c.data)
            << c.columns << "x" << c.rows << " flip " << c.flip << " wrap " << c.wrap;
    // Terrain data has no normal indexes. The one cell is cut along the diagonal from point 1 to
    // point 2 into two triangles.
    EXPECT_EQ(modGenerateSurfaceFaces::TerrainFaceData(2, 2, 1, false),
              (Data{3, 1, 3, 2, 3, 1, 2, 0, 0}));
}

TEST(GridFacesTest, MergeDropsConsecutiveRepeats) {
    // The first row collapsed to one point: its cells become triangles.
    auto grid = Grid(3, 2);
    // Cell 0, 3, 4, 1 now has points 0 and 1 in one place. They are neighbours across the end of
    // the list, so the first is dropped and 3, 4, 1 remains.
    for (int c = 0; c < 3; ++c) grid[size_t(c)] = {5, 5, 5};
    EXPECT_EQ(modGenerateSurfaceFaces::GridFaceData(grid, 3, 2, 0, false, true),
              (Data{3, 3, 0, 4, 0, 1, 0, 3, 4, 0, 5, 0, 2, 0, 0}));
    // All four corners in one place: nothing.
    const std::vector<ZGXVector> same(4, ZGXVector{1, 1, 1});
    EXPECT_EQ(modGenerateSurfaceFaces::GridFaceData(same, 2, 2, 0, false, true), Data{0});
    // A corner equal to a corner that is not its neighbour stays.
    std::vector<ZGXVector> bow = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 0, 0}};
    // The face order is 0, 2, 3, 1, so the equal points 0 and 3 lie opposite each other and all
    // four corners are kept.
    EXPECT_EQ(modGenerateSurfaceFaces::GridFaceData(bow, 2, 2, 0, false, true),
              (Data{4, 0, 0, 2, 0, 3, 0, 1, 0, 0}));
}

TEST_F(GeometryTest, GridFacesReachTheMeshInOneCall) {
    auto mesh = sg->CreateObject();
    modGenerateSurfaceFaces::GenerateGridFaces(*mesh, Grid(4, 3), 4, 3, 0, true, false);
    EXPECT_EQ(mesh->GetPointCount(), 12);
    EXPECT_EQ(mesh->GetFaceCount(), 3 * 3);  // wrap: R x (C - 1)
    // The last cell of the last row: points 10 and 11 join on to 2 and 3 of the first row.
    EXPECT_EQ(FaceIndexes(*mesh, 8), (std::vector<int32_t>{10, 2, 3, 11}));
    auto terrain = sg->CreateObject();
    modGenerateSurfaceFaces::GenerateTerrainFaces(*terrain, Grid(3, 3), 3, 3, 1, false);
    // Four cells of two triangles each.
    EXPECT_EQ(terrain->GetFaceCount(), 8);
}

TEST(SurfaceSampleCountTest, HalvesGoToTheEvenCount) {
    // The intervals between points are scaled and rounded, then one is added. 3 points at 1.25
    // give 2 x 1.25 = 2.5, rounded to the even 2, so 3 samples; 7 points give 7.5, rounded to 8,
    // so 9. A single point has no interval and stays 1 at any factor.
    EXPECT_EQ(clsMeshCreation::SampleCount(3, 1.33f), 4);
    EXPECT_EQ(clsMeshCreation::SampleCount(4, 1.33f), 5);
    EXPECT_EQ(clsMeshCreation::SampleCount(3, 1.25f), 3);
    EXPECT_EQ(clsMeshCreation::SampleCount(7, 1.25f), 9);
    EXPECT_EQ(clsMeshCreation::SampleCount(1, 5.0f), 1);
}

// Four parallel arrays, one entry per control point in each; w is the weight.
struct ControlGrid {
    std::vector<float> x, y, z, w;
};

// Row r of column c at index c x rows + r, a gently curved sheet.
ControlGrid Sheet(int32_t rows, int32_t columns, float weight = 1) {
    ControlGrid g;
    for (int32_t c = 0; c < columns; ++c)
        for (int32_t r = 0; r < rows; ++r) {
            g.x.push_back(float(c));
            g.y.push_back(float(r));
            // Heights repeat 0, 0.25 and 0.5. The last point of the 3 x 4 sheet has c = 3 and r =
            // 2, so 11 % 3 = 2 gives the 0.5 expected of the far corner.
            g.z.push_back(float((c * c + r) % 3) * 0.25f);
            g.w.push_back(weight);
        }
    return g;
}

TEST_F(GeometryTest, SurfaceMeshCountsForEveryCurveType) {
    clsMeshCreation maker;
    // A new maker holds no scene graph; after creating meshes it does, as the end of this test
    // checks.
    EXPECT_FALSE(maker.SceneGraph());
    for (int32_t type : {0, 1, 2, 3, -1}) {
        const auto g = Sheet(3, 4);
        auto mesh = maker.CreateSurfaceMesh(3, 4, g.x, g.y, g.z, g.w, 1.33f, 0, type, 0.9424779f);
        // 3 rows become 4 samples and 4 columns become 5, which makes 20 points and 3 x 4 faces.
        // Types 3 and -1 must give the same counts as the others.
        EXPECT_EQ(mesh->GetPointCount(), 20) << type;
        EXPECT_EQ(mesh->GetFaceCount(), 12) << type;
        // The corners of the sheet are its first and last control points.
        const auto r = Read(*mesh);
        EXPECT_TRUE(Near(r.points.front(), {0, 0, 0}, 1e-4f)) << type << Text(r.points.front());
        EXPECT_TRUE(Near(r.points.back(), {3, 2, 0.5f}, 1e-4f)) << type << Text(r.points.back());
    }
    const auto square = Sheet(4, 4);
    auto mesh =
        maker.CreateSurfaceMesh(4, 4, square.x, square.y, square.z, square.w, 1.0f, 0, 1, 1);
    EXPECT_EQ(mesh->GetPointCount(), 16);
    EXPECT_EQ(mesh->GetFaceCount(), 9);
    EXPECT_TRUE(maker.SceneGraph());
}

TEST_F(GeometryTest, EqualNurbsWeightsGiveTheUnweightedSurface) {
    clsMeshCreation maker;
    // A weight common to all points cancels out when the weighted sum is divided by the sum of
    // weights, so 1 and 3 must give the same surface.
    const auto one = Sheet(3, 3, 1), three = Sheet(3, 3, 3);
    const auto a = Read(*maker.CreateSurfaceMesh(3, 3, one.x, one.y, one.z, one.w, 2, 0, 2, 1));
    const auto b =
        Read(*maker.CreateSurfaceMesh(3, 3, three.x, three.y, three.z, three.w, 2, 0, 2, 1));
    ASSERT_EQ(a.points.size(), b.points.size());
    for (size_t i = 0; i < a.points.size(); ++i)
        EXPECT_TRUE(Near(a.points[i], b.points[i], 1e-5f)) << i;
}

TEST_F(GeometryTest, FlippedSurfaceReversesEveryFace) {
    clsMeshCreation maker;
    const auto g = Sheet(2, 2);
    auto plain = maker.CreateSurfaceMesh(2, 2, g.x, g.y, g.z, g.w, 1, 0, 1, 1);
    auto flipped = maker.CreateSurfaceMesh(2, 2, g.x, g.y, g.z, g.w, 1, 1, 1, 1);
    auto a = FaceIndexes(*plain, 0), b = FaceIndexes(*flipped, 0);
    // Flipping reverses the whole corner list, including its starting corner, so a plain reversal
    // matches without rotating the list.
    std::reverse(b.begin(), b.end());
    EXPECT_EQ(a, b);
}

TEST_F(GeometryTest, OneRowGivesSampledPointsAndNoFaces) {
    clsMeshCreation maker;
    for (int32_t type : {0, 1, 2}) {
        const auto g = Sheet(1, 3);
        auto mesh = maker.CreateSurfaceMesh(1, 3, g.x, g.y, g.z, g.w, 2, 0, type, 1);
        EXPECT_EQ(mesh->GetFaceCount(), 0) << type;
        // One row by 3 x 2 scaled samples: 2 intervals become 4, so 5 points.
        EXPECT_EQ(mesh->GetPointCount(), 5) << type;
        const auto r = Read(*mesh);
        for (const auto& p : r.points)
            EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.Z)) << type;
    }
}

TEST_F(GeometryTest, OutlineLeavesOutTheLastElement) {
    clsMeshCreation maker;
    // A closed square whose fifth element repeats the first. Dropping it leaves four points and
    // two triangles, the first cut at corner 0 between its neighbours 3 and 1.
    const std::vector<float> x = {0, 1, 1, 0, 0}, y = {0, 0, 1, 1, 0}, z(5, 0);
    auto mesh = maker.CreateOutlineFaces(x, y, z);
    EXPECT_EQ(mesh->GetPointCount(), 4);
    EXPECT_EQ(mesh->GetFaceCount(), 2);
    EXPECT_EQ(FaceIndexes(*mesh, 0), (std::vector<int32_t>{3, 0, 1}));
}

}  // namespace
