/*
 * Checks the three sources of terrain heights: fractal subdivision, random grids and pictures. The
 * first two are driven through the counting clock, whose queued numbers, seed, ticks and draw
 * count let a test work out heights by hand or prove that one number is drawn per point. The
 * picture tests write files to a temporary folder, read them into a HeightGrid and compare the
 * heights, the refusals and the state of the grid after a failure. Some of them need an outside
 * converter or outside pictures.
 */
#include "TerrainTestSupport.h"

#include <ZintraSG/ZintraObject2.h>
#include <ZintraSG/testing/TopDownBmp.h>
#include <com/testing/RequireTool.h>
#include <com/testing/RunProgram.h>
#include <com/testing/TempDir.h>
#include <meshedit/GeometryTrap.h>
#include <terrain/TerrainHeights.h>

#include <QImage>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace terrain {
namespace {

using testing::ClockScope;

using testing::EnsureApp;

// Queued numbers make every height computable by hand, and their order is part of what is tested:
// drawing the points in another order would give each height the wrong number. With bumpiness and
// roughness at 10 both factors are 1.
TEST(TerrainFractal, QualityOneDrawsNineNumbersInOrderForNinePointsAndEightTriangles) {
    ClockScope scope;
    // Corners (0,0), (0,n), (n,n), (n,0); the square point; the diamond
    // points column by column.
    scope.clock->queued = {0.5f, 0.25f, 0.75f, 0.0f, 0.5f, 0.5f, 0.5f, 0.5f, 0.0f};
    FractalParameters p;
    p.quality = 1;
    p.height = 3;
    p.bumpiness = 10;
    p.roughness = 10;
    const FractalGrid g = FractalHeights(p);
    EXPECT_EQ(scope.clock->draws, 9);
    ASSERT_EQ(g.n, 2);
    EXPECT_DOUBLE_EQ(g.at(0, 0), 0.5 * 4);
    EXPECT_DOUBLE_EQ(g.at(0, 2), 0.25 * 4);
    EXPECT_DOUBLE_EQ(g.at(2, 2), 0.75 * 4);
    EXPECT_DOUBLE_EQ(g.at(2, 0), 0.0);
    // The corners are 2, 1, 3 and 0, so the centre is 6 / 4 = 1.5.
    const double centre = (2 + 3 + 0 + 1) / 4.0;  // u 0.5: no offset
    EXPECT_DOUBLE_EQ(g.at(1, 1), centre);
    // A border point averages its three neighbours; u 0 adds the full
    // amplitude (bump 1 × Height 3 × rough 1).
    EXPECT_DOUBLE_EQ(g.at(0, 1), (2 + centre + 1) / 3);
    // This is the last point of the column order, so it takes the final queued 0. The average is
    // (0 + 1.5 + 3) / 3 = 1.5, and the full amplitude of 3 lifts it to 4.5.
    EXPECT_DOUBLE_EQ(g.at(2, 1), (0 + centre + 3) / 3 + 3);

    // The queue is used up by now, so this run takes its numbers from the generator. The count of
    // 9 shows that turning the heights into a mesh draws nothing more.
    scope.clock->draws = 0;
    auto mesh = Fractal(meshedit::SharedSceneGraph(), p);
    EXPECT_EQ(scope.clock->draws, 9);
    EXPECT_EQ(mesh->GetPointCount(), 9);
    EXPECT_EQ(mesh->GetFaceCount(), 8);
}

TEST(TerrainFractal, TheSameSeedGivesTheSameHeightsAnotherSeedOthers) {
    ClockScope scope;
    FractalParameters p;
    p.quality = 5;
    p.height = 50;
    // Seeds anew on each call. Without that, the second call would carry on in the sequence and
    // give other heights for the same seed.
    auto heights = [&](uint32_t seed) {
        win::Randomize(seed);
        return FractalHeights(p).g;
    };
    EXPECT_EQ(heights(7), heights(7));
    EXPECT_NE(heights(7), heights(8));
    // 4 corners and one number for each other point.
    scope.clock->draws = 0;
    heights(7);
    // Quality 5 gives 2^5 = 32 cells a side and so 33 points.
    EXPECT_EQ(scope.clock->draws, 33 * 33);
}

// Recomputes every point's neighbour average from the finished grid and measures how far the point
// lies from it. This works because a level leaves the points of coarser levels as they are. For
// bumpiness 5, roughness 5 and height 10 the bound is 0.5 * 0.5 * 10 = 2.5 at level 1 and 1.25 at
// level 2.
TEST(TerrainFractal, EachLevelsOffsetsStayWithinBumpinessTimesRoughnessToTheLevelTimesHeight) {
    ClockScope scope;
    struct Case {
        int32_t bump, rough, height;
    };
    for (const Case c : {Case{1, 1, 100}, Case{5, 5, 10}, Case{10, 10, 1000}, Case{10, 3, 7}}) {
        FractalParameters p;
        p.quality = 5;
        p.bumpiness = c.bump;
        p.roughness = c.rough;
        p.height = c.height;
        // A seed of its own for each case keeps a failure repeatable.
        win::Randomize(uint32_t(c.bump * 100 + c.rough));
        const FractalGrid g = FractalHeights(p);
        const int32_t n = g.n;
        for (int32_t i = 1; i <= p.quality; ++i) {
            // The spacing halves with each level: at quality 5 it is 16 at level 1 and 1 at level
            // 5.
            const int32_t s = 1 << (p.quality - i);
            const double bound =
                c.bump / 10.0 * std::pow(c.rough / 10.0, i) * c.height * (1 + 1e-6);
            double largest = 0;
            for (int32_t x = 0; x <= n; x += s) {
                for (int32_t y = 0; y <= n; y += s) {
                    // Counted in steps of s, a square point has two odd coordinates and a diamond
                    // point exactly one. Two even ones mean a point of a coarser level, which is
                    // skipped here.
                    const bool square = (x / s) % 2 == 1 && (y / s) % 2 == 1;
                    const bool diamond = (x / s + y / s) % 2 == 1;
                    if (!square && !diamond) continue;
                    double average = 0;
                    if (square) {
                        average = 0.25 * (g.at(x - s, y - s) + g.at(x + s, y + s) +
                                          g.at(x + s, y - s) + g.at(x - s, y + s));
                    } else {
                        double sum = 0;
                        int count = 0;
                        // The comma keeps the sum and the count under the same condition. A point
                        // on the border has three neighbours, so the divisor must follow what was
                        // really added.
                        if (x > 0) sum += g.at(x - s, y), ++count;
                        if (y > 0) sum += g.at(x, y - s), ++count;
                        if (x < n) sum += g.at(x + s, y), ++count;
                        if (y < n) sum += g.at(x, y + s), ++count;
                        average = sum / count;
                    }
                    largest = std::max(largest, std::fabs(g.at(x, y) - average));
                }
            }
            EXPECT_LE(largest, bound) << c.bump << "/" << c.rough << " level " << i;
        }
    }
}

TEST(TerrainRandom, TheGridKeepsTheTerrainsProportionsAndHasACellAtLeast) {
    ClockScope scope;
    struct Case {
        float width, depth;
        int32_t quality, columns, rows;
    };
    // The expected counts fit 200 * quality / 7 a side, stretched by the square root of width over
    // depth. At 10 x 10 and quality 3 that is 85.7, so 86. At 10000 x 1 and quality 1 it is 2857
    // columns and 0.29 rows, raised to the two rows that a cell needs.
    for (const Case c :
         {Case{100, 100, 7, 200, 200}, Case{400, 100, 7, 400, 100}, Case{10, 10, 3, 86, 86},
          Case{10000, 1, 1, 2857, 2}, Case{1, 10000, 1, 2, 2857}}) {
        HeightGrid grid;
        scope.clock->draws = 0;
        GenerateRandomHeights(c.width, c.depth, c.quality, grid);
        EXPECT_EQ(grid.columns, c.columns) << c.width << " x " << c.depth;
        EXPECT_EQ(grid.rows, c.rows) << c.width << " x " << c.depth;
        EXPECT_EQ(int64_t(grid.heights.size()), grid.Points());
        // One number per point, which also pins where the sequence stands after a build.
        EXPECT_EQ(scope.clock->draws, grid.Points());
    }
    // Reseeded from the clock: another tick, other heights.
    HeightGrid a, b;
    GenerateRandomHeights(10, 10, 2, a);
    scope.clock->ticks += 1;
    GenerateRandomHeights(10, 10, 2, b);
    EXPECT_NE(a.heights, b.heights);
}

class TerrainPicture : public ::testing::Test {
protected:
    void SetUp() override { EnsureApp(); }
    // Gives a path in the temporary folder and does not create the file.
    std::string File(const std::string& name) { return dir.file(name); }
    com::testing::TempDir dir{"terrain-pictures"};
};

TEST_F(TerrainPicture, APixelsHeightIsTheMeanOfItsChannels) {
    QImage image(4, 1, QImage::Format_RGB32);
    image.setPixel(0, 0, qRgb(255, 0, 0));
    image.setPixel(1, 0, qRgb(255, 255, 255));
    image.setPixel(2, 0, qRgb(0, 0, 0));
    image.setPixel(3, 0, qRgb(10, 20, 30));
    for (const char* type : {"png", "bmp"}) {
        const std::string file = File(std::string("pixels.") + type);
        ASSERT_TRUE(image.save(QString::fromStdString(file)));
        HeightGrid grid;
        ASSERT_EQ(ReadPictureHeights("", file, grid), PictureRead::Read) << type;
        ASSERT_EQ(grid.columns, 4);
        ASSERT_EQ(grid.rows, 1);
        // Pure red is 255 / 3 = 85 of 255, so a third. The fourth pixel is (10 + 20 + 30) / 3 = 20
        // of 255.
        EXPECT_NEAR(grid.heights[0], 1.0 / 3, 1e-7);
        EXPECT_FLOAT_EQ(grid.heights[1], 1);
        EXPECT_FLOAT_EQ(grid.heights[2], 0);
        EXPECT_NEAR(grid.heights[3], 20.0 / 255, 1e-7);
    }
    // Found along the search path by its name alone.
    HeightGrid grid;
    // The folders are separated by semicolons. The first does not exist and the search goes on to
    // the second, while the "elsewhere" part of the name is dropped.
    EXPECT_EQ(
        ReadPictureHeights("/nonexistent;" + dir.path().string(), "elsewhere/pixels.png", grid),
        PictureRead::Read);
    EXPECT_EQ(grid.columns, 4);
}

// The types read through the texture converter give the same heights as
// the ones read here, and a picture too large for a terrain is refused.
TEST_F(TerrainPicture, EveryPictureTypeOfTheTexturesGivesItsHeights) {
    REQUIRE_TOOL("/usr/bin/convert");
    QImage image(3, 2, QImage::Format_RGB32);
    const QRgb colours[] = {qRgb(255, 0, 0),  qRgb(255, 255, 255), qRgb(0, 0, 0),
                            qRgb(10, 20, 30), qRgb(200, 100, 50),  qRgb(7, 7, 7)};
    // Filled row by row with six different colours, so swapped rows, columns or channel offsets
    // would show.
    for (int k = 0; k < 6; ++k) image.setPixel(k % 3, k / 3, colours[k]);
    ASSERT_TRUE(image.save(QString::fromStdString(File("source.png"))));
    testing::SavePicture(File("large.png"), 201, 200, qRgb(1, 2, 3));
    // The converter picks the output format from the file's extension, so the target name alone
    // decides the type.
    auto convert = [&](const std::string& from, const std::string& to) {
        return com::testing::RunProgram({"convert", File(from), File(to)}).ok();
    };
    HeightGrid expected;
    ASSERT_EQ(ReadPictureHeights("", File("source.png"), expected), PictureRead::Read);
    for (const char* type : {"tga", "tif", "pcx", "ppm", "sgi"}) {
        const std::string name = std::string("heights.") + type;
        ASSERT_TRUE(convert("source.png", name)) << type;
        HeightGrid grid;
        ASSERT_EQ(ReadPictureHeights("", File(name), grid), PictureRead::Read) << type;
        EXPECT_EQ(grid.columns, 3) << type;
        EXPECT_EQ(grid.rows, 2) << type;
        // Compared for exact equality: these conversions lose nothing, so equal pixels must give
        // equal floats by either route.
        EXPECT_EQ(grid.heights, expected.heights) << type;

        const std::string large = std::string("large.") + type;
        ASSERT_TRUE(convert("large.png", large)) << type;
        EXPECT_EQ(ReadPictureHeights("", File(large), grid), PictureRead::TooLarge) << type;
        // The grid still held the small picture before this call, so the refusal has to have
        // emptied it.
        EXPECT_EQ(grid.Points(), 0) << type;
    }
}

TEST_F(TerrainPicture, ATopDownBmpGivesItsRowsInOrder) {
    QImage image(3, 2, QImage::Format_RGB32);
    for (int x = 0; x < 3; ++x) {
        image.setPixel(x, 0, qRgb(255, 255, 255));
        image.setPixel(x, 1, qRgb(0, 0, 0));
    }
    const std::string file = File("down.bmp");
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before it is read. A BMP is usually stored bottom row first; this one is not, and a reader
    // that ignores the difference would return the zeros first.
    std::ofstream(file, std::ios::binary) << ZintraSG::testing::TopDownBmp(image);
    HeightGrid grid;
    ASSERT_EQ(ReadPictureHeights("", file, grid), PictureRead::Read);
    ASSERT_EQ(grid.columns, 3);
    ASSERT_EQ(grid.rows, 2);
    EXPECT_EQ(grid.heights, (std::vector<float>{1, 1, 1, 0, 0, 0}));
}

TEST_F(TerrainPicture, APictureOverFortyThousandPixelsIsRefusedFromItsHeader) {
    testing::SavePicture(File("exact.png"), 200, 200, qRgb(1, 2, 3));
    testing::SavePicture(File("over.png"), 201, 200, qRgb(1, 2, 3));
    HeightGrid grid;
    // 200 * 200 is exactly 40000 and still allowed, so the limit itself belongs to the accepted
    // side.
    EXPECT_EQ(ReadPictureHeights("", File("exact.png"), grid), PictureRead::Read);
    EXPECT_EQ(grid.Points(), 40000);
    EXPECT_EQ(ReadPictureHeights("", File("over.png"), grid), PictureRead::TooLarge);
    EXPECT_EQ(grid.Points(), 0);
    // A header that claims a huge picture in a short file: refused before
    // decoding too.
    QImage big(4000, 4000, QImage::Format_Mono);
    big.fill(0);
    ASSERT_TRUE(big.save(QString::fromStdString(File("big.png"))));
    EXPECT_EQ(ReadPictureHeights("", File("big.png"), grid), PictureRead::TooLarge);
}

TEST_F(TerrainPicture, DamagedPicturesOtherTypesAndDevicesLoadNothing) {
    testing::SavePicture(File("good.png"), 20, 20, qRgb(9, 9, 9));
    testing::SavePicture(File("good.bmp"), 20, 20, qRgb(9, 9, 9));
    testing::SavePicture(File("good.jpg"), 20, 20, qRgb(9, 9, 9));
    // Keeps the leading part of the file, so the header survives and the picture data ends early.
    auto cut = [&](const std::string& from, const std::string& to, double keep) {
        std::ifstream in(File(from), std::ios::binary);
        std::string bytes((std::istreambuf_iterator<char>(in)), {});
        std::ofstream(File(to), std::ios::binary) << bytes.substr(0, size_t(bytes.size() * keep));
        return File(to);
    };
    auto garble = [&](const std::string& from, const std::string& to) {
        std::ifstream in(File(from), std::ios::binary);
        std::string bytes((std::istreambuf_iterator<char>(in)), {});
        // Spoils every third byte from a quarter of the way in, leaving the start and the last 16
        // bytes alone, so the file still looks like its type. The source must be longer than 16
        // bytes, as the subtraction is unsigned.
        for (size_t i = bytes.size() / 4; i < bytes.size() - 16; i += 3) bytes[i] = char(0xA5);
        std::ofstream(File(to), std::ios::binary) << bytes;
        return File(to);
    };
    std::ofstream(File("text.png")) << "not a picture";
    std::ofstream(File("text.tga")) << "not a picture";
    // The list mixes broken data, text under picture names, a missing file, a device that never
    // ends and a folder. Reading the device to its end would hang the test.
    const std::vector<std::string> files = {cut("good.png", "cut.png", 0.5),
                                            cut("good.bmp", "cut.bmp", 0.5),
                                            cut("good.jpg", "cut.jpg", 0.5),
                                            garble("good.png", "garbled.png"),
                                            File("text.png"),
                                            File("text.tga"),
                                            File("missing.png"),
                                            "/dev/zero",
                                            dir.path().string()};
    for (const auto& file : files) {
        HeightGrid grid;
        // Starts with one point in the grid, so an empty grid afterwards proves that a failed read
        // clears it rather than leaving old heights behind.
        grid.columns = grid.rows = 1;
        grid.heights = {0.5f};
        EXPECT_EQ(ReadPictureHeights("", file, grid), PictureRead::Failed) << file;
        EXPECT_EQ(grid.Points(), 0) << file;
    }
}

TEST_F(TerrainPicture, OutsidePalettePictureGivesTheMeansImageMagickReads) {
    const std::string plasma = "/usr/share/povray-3.7/include/plasma3.png";
    const std::string mount = "/usr/share/povray-3.7/include/Mount1.png";
    REQUIRE_OUTSIDE(std::filesystem::exists(plasma), "povray's height fields");
    HeightGrid grid;
    ASSERT_EQ(ReadPictureHeights("", plasma, grid), PictureRead::Read);
    ASSERT_EQ(grid.columns, 100);
    ASSERT_EQ(grid.rows, 100);
    if (std::filesystem::exists(mount)) {
        HeightGrid large;
        EXPECT_EQ(ReadPictureHeights("", mount, large), PictureRead::TooLarge);
    }
    const std::string text =
        com::testing::RunProgram({"convert", plasma, "-depth", "8", "txt:-"}).out;
    REQUIRE_OUTSIDE(!text.empty(), "convert's output");
    std::istringstream lines(text);
    int checked = 0;
    for (std::string line; std::getline(lines, line);) {
        int x, y;
        // Lines without all five numbers, such as the heading of the listing, are passed over.
        double r, g, b;
        // "x,y: (r,g,b...)" with the channels as 0 to 255.
        if (std::sscanf(line.c_str(), "%d,%d: (%lf,%lf,%lf", &x, &y, &r, &g, &b) != 5) continue;
        const double expected = (r / 255 + g / 255 + b / 255) / 3;
        // The grid is stored row by row, so pixel (x, y) of this 100-wide picture is at y * 100 +
        // x.
        ASSERT_NEAR(grid.heights[size_t(y * 100 + x)], expected, 1e-6) << x << "," << y;
        ++checked;
    }
    // Guards the loop above: if the listing changed its form and no line matched, the test would
    // otherwise pass without comparing anything.
    EXPECT_EQ(checked, 10000);
}

}  // namespace
}  // namespace terrain
