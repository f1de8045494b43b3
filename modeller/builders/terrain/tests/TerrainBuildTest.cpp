/*
 * Builds terrain meshes from pictures, fractals and random heights, and checks their counts,
 * sizes, texture coordinates and refusals. The fixture holds one mesh, one height grid and one set
 * of inputs for the whole test, so a second Build shows whether the geometry and heights of the
 * first were replaced. A test sets parameters, calls Build for the outcome, then reads the
 * geometry back from the mesh. The installed counting clock moves when a test moves it, so
 * terrains that take their seed from the ticks can be repeated or changed at will.
 */
#include "TerrainTestSupport.h"

#include <ZintraSG/ZintraFace2.h>
#include <ZintraSG/ZintraObject2.h>
#include <ZintraSG/ZintraTexture2.h>
#include <com/testing/TempDir.h>
#include <meshedit/GeometryTrap.h>
#include <terrain/TerrainBuild.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

namespace terrain {
namespace {

using testing::ClockScope;

class TerrainBuildTest : public ::testing::Test {
protected:
    void SetUp() override {
        testing::EnsureApp();
        mesh = meshedit::SharedSceneGraph().CreateObject();
    }
    BuildResult Build(const TerrainParameters& p) {
        return BuildTerrainMesh(meshedit::SharedSceneGraph(), *mesh, p, grid, inputs);
    }
    // The file is named after its size, so two calls with the same size in one test write to the
    // same path. A single colour gives equal heights everywhere, which means a flat terrain.
    TerrainParameters Picture(int w, int h, QRgb colour = qRgb(200, 100, 0)) {
        TerrainParameters p;
        p.heightMapFile = testing::SavePicture(
            dir.file(std::to_string(w) + "x" + std::to_string(h) + ".png"), w, h, colour);
        return p;
    }
    ZintraSG::ZGXBox Box() {
        ZintraSG::ZGXBox box{};
        mesh->GetBox(box);
        return box;
    }
    // Flattens the faces into one list of point indices, in face order and then corner order, so a
    // test can compare the triangles and their winding in one go.
    std::vector<int32_t> Corners() {
        std::vector<int32_t> corners;
        for (int32_t f = 0; f < mesh->GetFaceCount(); ++f) {
            com::Ref<ZintraSG::ZintraFace2> face;
            mesh->GetFace(f, face);
            for (int32_t k = 0; k < face->GetPointCount(); ++k)
                corners.push_back(face->GetPointIndex(k));
        }
        return corners;
    }

    // Declared first, so the counting clock is in place before the other members are made and is
    // put back after they are gone.
    ClockScope scope;
    com::testing::TempDir dir{"terrain-build"};
    com::Ref<ZintraSG::ZintraObject2> mesh;
    HeightGrid grid;
    BuildInputs inputs;
};

TEST_F(TerrainBuildTest, ATwoByTwoGridPutsTheFirstRowAtTheLargerZWithItsTrianglesAndUVs) {
    grid.columns = grid.rows = 2;
    grid.heights = {0, 1, 0.5f, 0.25f};
    AddGridMesh(*mesh, grid, true);
    const auto points = testing::Points(*mesh);
    ASSERT_EQ(points.size(), 4u);
    // Points are numbered row by row: 0 and 1 are the first row, 2 and 3 the second. One grid step
    // is 0.1, so the first of two rows lies at Z 0.1 and the last at 0.
    EXPECT_FLOAT_EQ(points[0].Z, 0.1f);
    EXPECT_FLOAT_EQ(points[1].Z, 0.1f);
    EXPECT_FLOAT_EQ(points[2].Z, 0.0f);
    EXPECT_FLOAT_EQ(points[1].x, 0.1f);
    EXPECT_FLOAT_EQ(points[1].Y, 1 * 2 / 100.0f);
    ASSERT_EQ(mesh->GetFaceCount(), 2);
    const auto corners = Corners();
    // The two triangles share the diagonal from point 1 to point 2. The order of the corners
    // decides which side a face shows, so the exact sequence is compared and not just the set of
    // points.
    EXPECT_EQ(corners, (std::vector<int32_t>{1, 3, 2, 1, 2, 0}));
    // U grows with the column and V with the row, so the picture's first row, the one at the
    // larger Z, gets V 0.
    const float uv[4][2] = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};
    for (int32_t k = 0; k < 4; ++k) {
        float u = -1, v = -1;
        mesh->GetTextureCoordinates(k, u, v);
        EXPECT_FLOAT_EQ(u, uv[k][0]) << k;
        EXPECT_FLOAT_EQ(v, uv[k][1]) << k;
    }
}

TEST_F(TerrainBuildTest, TheLargestPictureBuildsOnePixelMoreIsRefusedWithAnEmptyMesh) {
    TerrainParameters p = Picture(200, 200);
    ASSERT_EQ(Build(p).outcome, BuildOutcome::Built);
    EXPECT_EQ(mesh->GetPointCount(), 40000);
    // A grid has two triangles for each cell: 199 * 199 * 2 = 79202.
    EXPECT_EQ(mesh->GetFaceCount(), 79202);
    p = Picture(201, 200);
    // 201 * 200 is 40200 points, over the limit of 40000. The mesh still holds the previous
    // terrain here, so the zero counts show that a refusal clears it.
    EXPECT_EQ(Build(p).outcome, BuildOutcome::TooLarge);
    EXPECT_EQ(mesh->GetFaceCount(), 0);
    EXPECT_EQ(mesh->GetPointCount(), 0);
    // No picture and a picture that does not load: an empty grid.
    p.heightMapFile = "";
    EXPECT_EQ(Build(p).outcome, BuildOutcome::Built);
    EXPECT_EQ(grid.Points(), 0);
    p.heightMapFile = dir.file("missing.png");
    EXPECT_EQ(Build(p).outcome, BuildOutcome::PictureFailed);
    EXPECT_EQ(mesh->GetPointCount(), 0);
}

TEST_F(TerrainBuildTest, EveryTypesBoxIsExactlyWidthHeightDepthAroundTheOrigin) {
    QImage slope(30, 20, QImage::Format_RGB32);
    // Red rises to 29 * 8 = 232 and green to 19 * 12 = 228, so both stay within a byte. The slope
    // matters: a flat picture has no height span that could be stretched to the asked height.
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 30; ++x) slope.setPixel(x, y, qRgb(x * 8, y * 12, 0));
    const std::string file = dir.file("slope.bmp");
    ASSERT_TRUE(slope.save(QString::fromStdString(file)));
    struct Case {
        int32_t type;
        const char *width, *height, *depth;
        int32_t quality;
    };
    for (const Case c :
         {Case{kHeightMap, "10", "1", "10", 3}, Case{kHeightMap, "250", "37", "4", 3},
          Case{kFractal, "10", "1", "10", 1}, Case{kFractal, "300", "100", "20", 7},
          Case{kRandom, "10", "1", "10", 3}, Case{kRandom, "400", "5", "100", 7}}) {
        TerrainParameters p;
        p.type = c.type;
        p.width = c.width;
        p.height = c.height;
        p.depth = c.depth;
        p.quality = c.quality;
        p.heightMapFile = file;
        inputs.seed = 42;
        ASSERT_EQ(Build(p).outcome, BuildOutcome::Built);
        ASSERT_GT(mesh->GetFaceCount(), 0);
        const auto box = Box();
        // Coordinates are floats, so the allowed error grows with the size: 400 allows 0.004,
        // while 10 falls back to the floor of 0.0001.
        const auto tolerance = [](double v) { return std::max(1e-4, v * 1e-5); };
        EXPECT_NEAR(box.Max.x - box.Min.x, std::stod(c.width), tolerance(std::stod(c.width)))
            << c.type << " " << c.width;
        EXPECT_NEAR(box.Max.Y - box.Min.Y, std::stod(c.height), tolerance(std::stod(c.height)));
        EXPECT_NEAR(box.Max.Z - box.Min.Z, std::stod(c.depth), tolerance(std::stod(c.depth)));
        // Max and Min cancel out when the box is centred on the origin, which the size checks
        // above would not notice.
        EXPECT_NEAR(box.Max.x + box.Min.x, 0, tolerance(std::stod(c.width)));
        EXPECT_NEAR(box.Max.Y + box.Min.Y, 0, tolerance(std::stod(c.height)));
        EXPECT_NEAR(box.Max.Z + box.Min.Z, 0, tolerance(std::stod(c.depth)));
        EXPECT_EQ(mesh->GetQuality() != 0, true);
    }
}

TEST_F(TerrainBuildTest, FlatOrSinglePixelPicturesGiveNoNaN) {
    struct Case {
        int w, h;
        int32_t faces;
    };
    // 20 x 20 pixels give 19 * 19 * 2 = 722 faces. A single row or column has points but no cells,
    // so no faces, and dividing by its count of steps would mean dividing by zero.
    for (const Case c : {Case{20, 20, 722}, Case{1, 5, 0}, Case{5, 1, 0}}) {
        TerrainParameters p = Picture(c.w, c.h, qRgb(50, 50, 50));
        p.fill = true;
        ASSERT_EQ(Build(p).outcome, BuildOutcome::Built);
        EXPECT_EQ(mesh->GetFaceCount(), c.faces);
        for (const auto& v : testing::Points(*mesh))
            ASSERT_TRUE(std::isfinite(v.x) && std::isfinite(v.Y) && std::isfinite(v.Z));
        for (int32_t k = 0; k < mesh->GetPointCount(); ++k) {
            float u = 0, v = 0;
            mesh->GetTextureCoordinates(k, u, v);
            ASSERT_TRUE(std::isfinite(u) && std::isfinite(v)) << c.w << "x" << c.h;
        }
        if (c.faces > 0) {
            const auto box = Box();
            EXPECT_NEAR(box.Max.x - box.Min.x, 10, 1e-4);
            // The width is still stretched to 10 while the height stays 0, because equal heights
            // leave nothing to scale.
            EXPECT_FLOAT_EQ(box.Max.Y - box.Min.Y, 0);
        }
    }
}

TEST_F(TerrainBuildTest, FractalRepeatsWithItsSeedRandomDrawsAnewAndFillIsForPicturesOnly) {
    TerrainParameters p;
    p.type = kFractal;
    p.quality = 1;
    inputs.seed = 5;
    Build(p);
    // Quality 1 splits each side in two: 3 * 3 points and 2 * 2 * 2 triangles.
    EXPECT_EQ(mesh->GetFaceCount(), 8);
    EXPECT_EQ(mesh->GetPointCount(), 9);
    const auto first = testing::Points(*mesh);
    Build(p);
    auto same = testing::Points(*mesh);
    // Comparing the bytes asks for the very same floats, not merely close ones. The length comes
    // from the first build, which holds as long as the quality, and with it the point count, stays
    // the same.
    EXPECT_EQ(std::memcmp(first.data(), same.data(), first.size() * sizeof first[0]), 0);
    inputs.seed = 6;
    Build(p);
    auto other = testing::Points(*mesh);
    EXPECT_NE(std::memcmp(first.data(), other.data(), first.size() * sizeof first[0]), 0);

    p.type = kRandom;
    Build(p);
    const auto random = testing::Points(*mesh);
    // The seed in the inputs stays at 6 for both random builds, so the moved ticks are what makes
    // the second one differ.
    scope.clock->ticks += 10;
    Build(p);
    const auto again = testing::Points(*mesh);
    ASSERT_EQ(random.size(), again.size());
    EXPECT_NE(std::memcmp(random.data(), again.data(), random.size() * sizeof random[0]), 0);

    // Counts how often a build asks for a texture. The callback returns an empty reference, so a
    // build must also cope with getting none.
    int asked = 0;
    inputs.texture = [&](const std::string&) {
        ++asked;
        return com::Ref<ZintraSG::ZintraTexture2>();
    };
    p = Picture(4, 4);
    p.fill = true;
    // The picture and the fill flag stay set for both types, so a count of 0 shows that the type
    // decides and not the leftover parameters.
    for (const int32_t type : {kFractal, kRandom}) {
        p.type = type;
        Build(p);
    }
    EXPECT_EQ(asked, 0);
    p.type = kHeightMap;
    Build(p);
    EXPECT_EQ(asked, 1);
}

}  // namespace
}  // namespace terrain
