/*
 * Checks how motion search results become f_codes, per-macroblock weights and a picture cost. Most
 * tests build the same small still picture, alter a few records, windows or statistics, run the P
 * or B selection, and read back what it wrote into the vector sets, the statistics and the log.
 * Because the selection updates those objects in place, a test that runs it twice sees the effects
 * of the first run unless it resets them.
 */
#include "vireo/kernels/f_code.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace vireo::kernels {
namespace {

TEST(FCode, RangeTable) {
    // Pairs sit on either side of the limits: a code f covers magnitudes below 8 << f, so 127
    // still fits 4 (limit 128) and 128 needs 5. From 2048 on the result stays at 9.
    struct {
        int m, f;
    } cases[] = {{0, 1},   {15, 1},  {16, 2},   {31, 2},   {32, 3},   {127, 4},  {128, 5},
                 {255, 5}, {256, 6}, {1023, 7}, {1024, 8}, {2047, 8}, {2048, 9}, {100000, 9}};
    for (auto c : cases) EXPECT_EQ(f_code_for_range(c.m), c.f) << c.m;
}

// One picture of a single row of macroblocks with zero vectors, wide windows.
struct picture {
    explicit picture(int columns = 2)
        : tables(columns, 1, 60, 60), fwd(tables.geometry()), bwd(tables.geometry()) {
        for (int i = 0; i < columns; ++i) {
            windows.push_back({-2000, 2000, -2000, 2000, -2000, 2000, -2000, 2000});
            mb_luma_stats st{0, 1000, 0, 0};
            mb_set_weight(st, 1.0f);
            stats.push_back(st);
        }
        for (mv_set* s : {fwd.set(), bwd.set()})
            for (const int32_t* l = tables.geometry().row_order; *l >= 0; ++l) {
                // Taking each record's own position as its match makes the displacement zero; the
                // low byte steps horizontally and 256 steps one row.
                uint16_t o = s->top[*l].own;
                s->frame[*l] = {o, 100, o, 0};
                s->top[*l].match = o;
                s->bottom[*l] = {static_cast<uint16_t>(o + 256), 0, static_cast<uint16_t>(o + 256),
                                 0};
            }
        // The setup keeps raw pointers into this object, so windows must not be resized after this
        // and the picture must not be copied or moved.
        setup = {tables.geometry().row_order, columns, windows.data(), false, log, &messages};
    }
    static void log(void* ctx, const char* m) {
        static_cast<std::vector<std::string>*>(ctx)->push_back(m);
    }
    int32_t p() { return select_f_code_p(setup, stats.data(), &complexity, fwd.set()); }
    coarse_vector& frame(int i) { return fwd.set()->frame[mb_index(0, i)]; }
    // The tables must be declared before the two sets, which are constructed from their geometry.
    mv_geometry_tables tables;
    mv_set_storage fwd, bwd;
    std::vector<vector_window> windows;
    std::vector<mb_luma_stats> stats;
    std::vector<std::string> messages;
    f_code_setup setup;
    float complexity = 0;
};

TEST(FCode, ZeroVectorsGiveFCodeTwo) {
    picture pic;
    pic.p();
    EXPECT_EQ(pic.fwd.set()->f_code_h, 2);  // X = 21
    EXPECT_EQ(pic.fwd.set()->f_code_v, 2);  // Y = 25
    EXPECT_TRUE(pic.messages.empty());
    const vector_summary& v = pic.fwd.set()->summary[1];
    EXPECT_EQ(v.frame_x, 0);
    EXPECT_EQ(v.bottom_y, 0);  // the bottom record's own line is one lower
}

TEST(FCode, HorizontalRangeAndItsLogLine) {
    picture pic;
    pic.frame(1).match = static_cast<uint16_t>(pic.frame(1).own + 13);  // 104 half samples
    pic.p();
    EXPECT_EQ(pic.fwd.set()->f_code_h, 4);  // X = 125
    EXPECT_EQ(pic.fwd.set()->summary[1].frame_x, 104);
    // 200 steps of 8 half samples would be 1600, so the window's 1016 takes over: 1016 + 21 =
    // 1037, which needs code 8 and is logged. The earlier run at 125 logged nothing.
    pic.frame(1).match = static_cast<uint16_t>(pic.frame(1).own + 200);
    pic.windows[1].x_max = 1016;
    pic.p();
    EXPECT_EQ(pic.fwd.set()->summary[1].frame_x, 1016);
    EXPECT_EQ(pic.fwd.set()->f_code_h, 8);
    ASSERT_EQ(pic.messages.size(), 1u);
    EXPECT_EQ(pic.messages[0], "(P) f_code X: 8 1037\n");
}

TEST(FCode, VerticalRangeLogsFrom256) {
    picture pic;
    // 30 rows give 240 half samples, beyond both limits used below, so the window decides: 234 +
    // 21 = 255 keeps code 5, 235 + 21 = 256 moves to 6.
    pic.frame(0).match = static_cast<uint16_t>(pic.frame(0).own + 30 * 256);
    pic.windows[0].y_max = 234;
    pic.p();
    EXPECT_EQ(pic.fwd.set()->f_code_v, 5);
    EXPECT_TRUE(pic.messages.empty());
    pic.windows[0].y_max = 235;
    pic.p();
    EXPECT_EQ(pic.fwd.set()->f_code_v, 6);
    ASSERT_EQ(pic.messages.size(), 1u);
    EXPECT_EQ(pic.messages[0], "(P) f_code Y: 6 256\n");
}

TEST(FCode, Mpeg1TakesTheLargerForBoth) {
    picture pic;
    pic.setup.mpeg1 = true;
    // Vertical alone would still give 2, so a 3 there can only come from the horizontal code.
    pic.frame(0).match = static_cast<uint16_t>(pic.frame(0).own + 5);  // X = 61: 3
    pic.p();
    EXPECT_EQ(pic.fwd.set()->f_code_h, 3);
    EXPECT_EQ(pic.fwd.set()->f_code_v, 3);
}

TEST(FCode, MacroblockCostsAndWeights) {
    picture pic;
    pic.frame(0).cost = 32;
    pic.fwd.set()->top[mb_index(0, 0)].cost = 4;
    pic.fwd.set()->bottom[mb_index(0, 0)].cost = 6;
    pic.frame(1).cost = 33;
    pic.fwd.set()->top[mb_index(0, 1)].cost = 10;
    // The first macroblock counts its frame cost of 32 although its fields sum to 4 + 6 = 10; the
    // second, at 33, counts its field sum of 10 + 0.
    EXPECT_EQ(pic.p(), 32 + 10);
    // min(cost, deviation 1000), at least 48: ln(52) and ln(52) again.
    EXPECT_FLOAT_EQ(mb_weight(pic.stats[0]), std::log(52.0f));
    // Two equal weights give the same value again, not twice it, so complexity is averaged over
    // the macroblocks.
    EXPECT_FLOAT_EQ(pic.complexity, std::log(52.0f));
    pic.frame(0).cost = 0;
    pic.stats[0].luma_deviation = 0;
    // The selection multiplies the stored weight by the logarithm and writes it back, so the
    // factor must be set again before another run.
    mb_set_weight(pic.stats[0], 2.0f);
    pic.p();
    EXPECT_FLOAT_EQ(mb_weight(pic.stats[0]), 2.0f * std::log(52.0f));
}

// The weight is the formula's float for every cost, below, across and above the activities
// a macroblock can have.
TEST(FCode, WeightsFollowTheLogarithmOfTheCost) {
    picture pic(1);
    const int i = mb_index(0, 0);
    // Kept at the largest cost tested, so the deviation never caps it.
    pic.stats[0].luma_deviation = 20000;
    int wrong = 0;
    for (int c = 0; c <= 20000; ++c) {
        pic.fwd.set()->frame[i].cost = static_cast<uint16_t>(c);
        // With the bottom cost at 0, the field sum equals the frame cost, and either choice yields
        // c.
        pic.fwd.set()->top[i].cost = static_cast<uint16_t>(c);
        mb_set_weight(pic.stats[0], 1.5f);
        pic.p();
        const float want = 1.5f * std::log(static_cast<float>(std::max(c, 48) + 4));
        // Compared exactly, not within a tolerance; only the first five mismatches are printed,
        // while all are counted.
        if (mb_weight(pic.stats[0]) != want && ++wrong <= 5) ADD_FAILURE() << "cost " << c;
    }
    EXPECT_EQ(wrong, 0);
}

TEST(FCode, BidirectionalCostsUseTheBackwardFieldSum) {
    picture pic(1);
    const int i = mb_index(0, 0);
    pic.fwd.set()->frame[i].cost = 40;
    pic.bwd.set()->frame[i].cost = 50;
    pic.fwd.set()->top[i].cost = 1;  // the forward field sum does not count
    // 35 + 0 beats the frame costs 40 and 50; had the forward field sum of 1 counted, the result
    // would be lower.
    pic.bwd.set()->top[i].cost = 35;
    pic.bwd.set()->frame[i].match = static_cast<uint16_t>(pic.bwd.set()->frame[i].own + 4 * 256);
    EXPECT_EQ(
        select_f_code_b(pic.setup, pic.stats.data(), &pic.complexity, pic.fwd.set(), pic.bwd.set()),
        35);
    EXPECT_EQ(pic.fwd.set()->f_code_v, 2);
    EXPECT_EQ(pic.bwd.set()->f_code_v, 3);  // 32 + 21
}

}  // namespace
}  // namespace vireo::kernels
