/*
 * Checks the two lookups a shape is built with, for vectors and for image names. Random vectors go
 * through the cell table and a plain search in step, and both must give the same index each time.
 * Hand-made cases then pin down NaN, infinity, huge values and the letter case of names.
 */
#include "formats/ShapeModel.h"

#include <meshedit/modVector.h>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>

namespace formats::testing {
namespace {

using modExportMSTS::VectorTable;
using ZintraSG::ZGXVector;

// The first entry within 0.0001 in every coordinate, searched from index 0.
int32_t LinearFindOrAdd(std::vector<ZGXVector>& list, const ZGXVector& v) {
    for (size_t i = 0; i < list.size(); ++i)
        if (modVector::VectorEquals(list[i], v)) return int32_t(i);
    list.push_back(v);
    return int32_t(list.size() - 1);
}

// Coordinates crowded around cell borders and the match distance, so that
// chains of near neighbours, ties and misses by a hair all occur.
TEST(ShapeModel, TheCellTableFindsWhatASearchFromTheStartFinds) {
    // The seed differs from run to run; the trace prints it, so a failure can be repeated by
    // putting that number here.
    const uint32_t seed = std::random_device{}();
    std::mt19937 random(seed);
    const float steps[] = {0.00003f, 0.00005f, 0.0001f, 0.000099f, 1.0f / 4096, 0.25f};
    for (int round = 0; round < 20; ++round) {
        SCOPED_TRACE("seed " + std::to_string(seed) + " round " + std::to_string(round));
        const float step = steps[size_t(round) % std::size(steps)];
        std::uniform_int_distribution<int> cell(-40, 40);
        std::uniform_real_distribution<float> jitter(-0.00002f, 0.00002f);
        // Near 1000 neighbouring floats lie about 0.00006 apart, so rounding there is as coarse as
        // the smaller steps.
        const float base = round % 3 == 0 ? 1000.0f : round % 3 == 1 ? -3.5f : 0.0f;
        VectorTable table;
        std::vector<ZGXVector> list;
        for (int i = 0; i < 3000; ++i) {
            ZGXVector v{base + float(cell(random)) * step + jitter(random),
                        float(cell(random)) * step, float(cell(random) % 3) * step};
            ASSERT_EQ(table.FindOrAdd(v), LinearFindOrAdd(list, v)) << i;
        }
        ASSERT_EQ(table.Count(), int32_t(list.size()));
    }
}

// NaN is unequal even to itself, so the same NaN vector is stored twice, at 0 and 1. The huge
// finite vector must be found again at 3, though dividing 3e38 by 0.0001 would overflow a float.
TEST(ShapeModel, NumbersThatAreNotNumbersMatchNothing) {
    VectorTable table;
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    EXPECT_EQ(table.FindOrAdd({nan, 0, 0}), 0);
    EXPECT_EQ(table.FindOrAdd({nan, 0, 0}), 1);
    EXPECT_EQ(table.FindOrAdd({inf, 0, 0}), 2);
    EXPECT_EQ(table.FindOrAdd({3e38f, -3e38f, 0}), 3);
    EXPECT_EQ(table.FindOrAdd({3e38f, -3e38f, 0}), 3);
    EXPECT_EQ(table.FindOrAdd({0, 0, 0}), 4);
}

// The first spelling and extension stay: BRICKS with PNG returns entry 0, which remains
// Bricks.BMP. An empty extension still leaves the dot.
TEST(ShapeModel, ImagesAreToldApartByNameAloneInAnyCase) {
    modExportMSTS::ShapeModel model;
    EXPECT_EQ(model.FindOrAddImage("Bricks", "BMP"), 0);
    EXPECT_EQ(model.FindOrAddImage("BRICKS", "PNG"), 0);
    EXPECT_EQ(model.FindOrAddImage("roof", ""), 1);
    EXPECT_EQ(model.Images, (std::vector<std::string>{"Bricks.BMP", "roof."}));
}

}  // namespace
}  // namespace formats::testing
