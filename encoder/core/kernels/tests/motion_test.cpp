#include "vireo/kernels/motion.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>

#include "test_util.h"
#include "vireo/kernels/plane.h"

namespace vireo::kernels {
namespace {

class MotionTest : public ::testing::TestWithParam<cpu_level> {
protected:
    void SetUp() override {
        motion_dsp_init(&dsp, GetParam());
        ref.fill(0);
        std::memset(cur, 0, sizeof cur);
    }
    // Writes the 16x16 current block into the reference at (x, y).
    void place_current(int x, int y) {
        for (int l = 0; l < 16; ++l) std::memcpy(ref.at(x, y + l), cur[l], 16);
    }
    mb_search_record record(int mv_x, int mv_y, int x_lo, int x_hi, int y_lo, int y_hi) {
        mb_search_record r{};
        r.mv_x = mv_x, r.mv_y = mv_y;
        r.mv_x_min = x_lo, r.mv_x_max = x_hi, r.mv_y_min = y_lo, r.mv_y_max = y_hi;
        return r;
    }
    motion_dsp dsp{};
    padded_plane ref{96, 96};
    alignas(16) uint8_t cur[16][16];
};

INSTANTIATE_TEST_SUITE_P(Levels, MotionTest, ::testing::ValuesIn(test::supported_levels()),
                         [](const auto& i) { return std::string(cpu_level_name(i.param)); });

TEST_P(MotionTest, SadOfEqualAndOppositeBlocks) {
    std::mt19937 rng(3);
    test::fill_random(rng, cur[0], sizeof cur);
    place_current(5, 7);
    EXPECT_EQ(dsp.mb_sad(ref.at(5, 7), ref.stride(), cur[0]), 0u);
    std::memset(cur, 255, sizeof cur);
    ref.fill(0);
    EXPECT_EQ(dsp.mb_sad(ref.at(3, 3), ref.stride(), cur[0]), 65280u);
    EXPECT_EQ(dsp.mb_sad_field(ref.at(3, 3), ref.stride(), cur[0]), 32640u);
    EXPECT_EQ(dsp.mb_sad_field(ref.at(3, 3), ref.stride(), cur[1]), 32640u);
}

// A current block with a unique best match at `at` in a reference of noise.
struct search_scene {
    explicit search_scene(MotionTest& t, uint8_t (*cur)[16], padded_plane& ref, int seed) {
        std::mt19937 rng(seed);
        test::fill_random(rng, ref.at(-32, -32), static_cast<size_t>(ref.stride()) * 150, false);
        test::fill_random(rng, cur[0], 256, false);
        (void)t;
    }
};

TEST_P(MotionTest, IterationMovesDiagonallyToStrictlyBetterCandidates) {
    // A smooth reference: the SAD falls toward the block at (41, 42), one fine
    // step down and right of (40, 41).
    for (int y = -20; y < 80; ++y)
        for (int x = -20; x < 80; ++x) *ref.at(x, y) = static_cast<uint8_t>(2 * x + 3 * y);
    for (int l = 0; l < 16; ++l) std::memcpy(cur[l], ref.at(41, 42 + l), 16);
    auto r = record(0, 0, -64, 64, -64, 64);
    const uint8_t* p = ref.at(40, 41);
    r.best_sad = dsp.mb_sad(p, ref.stride(), cur[0]);
    const uint8_t* q = dsp.mb_sad_neighbours_2(p, ref.stride(), cur[0], &r);
    EXPECT_EQ(q, p + ref.stride() + 1);
    EXPECT_EQ(r.best_ref, q);
    EXPECT_EQ(r.mv_y, 2);
    EXPECT_EQ(r.mv_x, 2);
    EXPECT_EQ(r.best_sad, 0u);
    // left and right were measured around the moved row.
    EXPECT_EQ(r.left_sad, dsp.mb_sad(ref.at(39, 42), ref.stride(), cur[0]));
    EXPECT_EQ(r.right_sad, dsp.mb_sad(ref.at(41, 42), ref.stride(), cur[0]));
    // At the optimum nothing moves: the current vector keeps ties.
    EXPECT_EQ(dsp.mb_sad_neighbours_2(q, ref.stride(), cur[0], &r), q);
}

TEST_P(MotionTest, WindowBoundsBlockCandidatesAndMark65536) {
    search_scene s(*this, cur, ref, 12);
    place_current(40, 38);  // two lines up: the coarse upper candidate
    const uint8_t* p = ref.at(40, 40);
    auto r = record(0, 0, -8, 8, 0, 8);  // mv_y already at its minimum
    r.best_sad = dsp.mb_sad(p, ref.stride(), cur[0]);
    const uint32_t start = r.best_sad;
    EXPECT_EQ(dsp.mb_sad_neighbours_1(p, ref.stride(), cur[0], &r), r.best_ref);
    EXPECT_GE(r.mv_y, 0);  // the exact match above lies outside
    EXPECT_LE(r.best_sad, start);
    // A window of the current vector alone: nothing changes, both sides 65536.
    auto only = record(4, 4, 4, 4, 4, 4);
    only.best_sad = start;
    EXPECT_EQ(dsp.mb_sad_neighbours_1(p, ref.stride(), cur[0], &only), p);
    EXPECT_EQ(only.mv_x, 4);
    EXPECT_EQ(only.mv_y, 4);
    EXPECT_EQ(only.best_sad, start);
    EXPECT_EQ(only.left_sad, sad_outside_window);
    EXPECT_EQ(only.right_sad, sad_outside_window);
    // mv_x - Dh below the minimum marks the left side only.
    auto left = record(1, 0, -2, 64, -64, 64);
    left.best_sad = start;
    dsp.mb_sad_neighbours_1(p, ref.stride(), cur[0], &left);
    EXPECT_EQ(left.left_sad, sad_outside_window);
    EXPECT_NE(left.right_sad, sad_outside_window);
}

TEST_P(MotionTest, TiesGoToTheCurrentVectorThenUpThenLeft) {
    // Flat 50 with two stray rows (40 and 55): the block at line 40 holds
    // both, the blocks one line up and down one each.
    std::memset(cur, 50, sizeof cur);
    auto stray = [&](bool rows) {
        for (int y = 0; y < 96; ++y)
            for (int x = 0; x < 96; ++x) {
                int k = rows ? y : x;
                *ref.at(x, y) = k == 40 || k == 55 ? 60 : 50;
            }
    };
    const uint8_t* p = ref.at(40, 40);
    stray(true);
    auto r = record(0, 0, -8, 8, -8, 8);
    r.best_sad = dsp.mb_sad(p, ref.stride(), cur[0]);
    dsp.mb_sad_neighbours_2(p, ref.stride(), cur[0], &r);
    EXPECT_EQ(r.mv_y, -2);  // up wins the tie with down
    EXPECT_EQ(r.mv_x, 0);
    // A candidate equal to best_sad does not move the vector.
    r = record(0, 0, -8, 8, -8, 8);
    r.best_sad = 160;
    EXPECT_EQ(dsp.mb_sad_neighbours_2(p, ref.stride(), cur[0], &r), p);
    EXPECT_EQ(r.best_sad, 160u);
    stray(false);
    r = record(0, 0, -8, 8, -8, 8);
    r.best_sad = dsp.mb_sad(p, ref.stride(), cur[0]);
    dsp.mb_sad_neighbours_2(p, ref.stride(), cur[0], &r);
    EXPECT_EQ(r.mv_x, -2);  // left wins the tie with right
    EXPECT_EQ(r.mv_y, 0);
    EXPECT_EQ(r.left_sad, r.right_sad);
}

TEST_P(MotionTest, FieldIterationsStepWholeFieldLines) {
    search_scene s(*this, cur, ref, 13);
    std::mt19937 rng(4);
    auto r = record(0, 0, -40, 40, -40, 40);
    const uint8_t* p = ref.at(40, 40);
    r.best_sad = dsp.mb_sad_field(p, ref.stride(), cur[1]);
    for (int i = 0; i < 6; ++i) {
        uint32_t before = r.best_sad;
        p = (i & 1 ? dsp.mb_sad_field_neighbours_2 : dsp.mb_sad_field_neighbours_1)(p, ref.stride(),
                                                                                    cur[1], &r);
        EXPECT_EQ(r.mv_y % 4, 0);
        EXPECT_LE(r.best_sad, before);
        EXPECT_EQ(r.best_sad, dsp.mb_sad_field(p, ref.stride(), cur[1]));
        EXPECT_EQ(p, ref.at(40 + r.mv_x / 2, 40 + r.mv_y / 2));
    }
}

TEST_P(MotionTest, BestSadNeverRisesOverASearch) {
    for (int seed = 0; seed < 20; ++seed) {
        search_scene s(*this, cur, ref, 100 + seed);
        auto r = record(0, 0, -20, 20, -20, 20);
        const uint8_t* p = ref.at(40, 40);
        r.best_sad = dsp.mb_sad(p, ref.stride(), cur[0]);
        for (int i = 0; i < 7; ++i) {
            uint32_t before = r.best_sad;
            p = (i < 3 ? dsp.mb_sad_neighbours_1 : dsp.mb_sad_neighbours_2)(p, ref.stride(), cur[0],
                                                                            &r);
            ASSERT_LE(r.best_sad, before);
            ASSERT_GE(r.mv_x, -20);
            ASSERT_LE(r.mv_y, 20);
        }
    }
}

TEST_P(MotionTest, HalfpelRefinementKeepsTheFullSampleBlockOnAMatch) {
    search_scene s(*this, cur, ref, 21);
    place_current(40, 40);
    alignas(16) uint8_t work[refine_work_bytes_fields];
    auto r = record(0, 0, -8, 8, -8, 8);
    r.best_sad = 0;
    dsp.mb_halfpel_refine(ref.at(40, 40), ref.stride(), cur[0], work, &r);
    EXPECT_EQ(r.refine_pred, work);
    EXPECT_EQ(r.refine_sad, 0u);
    EXPECT_EQ(r.mv_x, 0);
    EXPECT_EQ(r.mv_y, 0);
    EXPECT_EQ(0, std::memcmp(work, cur, 256));
}

// A current block sampled half-way between reference samples in every direction, including the
// diagonals, is found there with the decoder's rounding; positions outside the window are not.
TEST_P(MotionTest, HalfpelFindsEveryNeighbourWithTheDecodersRounding) {
    search_scene s(*this, cur, ref, 22);
    alignas(16) uint8_t work[refine_work_bytes_fields];
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) {
            if (dx == 0 && dy == 0) continue;
            for (int y = 0; y < 16; ++y)
                for (int x = 0; x < 16; ++x) {
                    const uint8_t* a =
                        ref.at(40 + x + (dx < 0 ? -1 : 0), 40 + y + (dy < 0 ? -1 : 0));
                    const int bx = dx != 0, by = dy != 0 ? ref.stride() : 0;
                    cur[y][x] = static_cast<uint8_t>(
                        dx != 0 && dy != 0 ? (a[0] + a[bx] + a[by] + a[by + bx] + 2) >> 2
                                           : (a[0] + a[bx + by] + 1) >> 1);
                }
            auto r = record(0, 0, -8, 8, -8, 8);
            r.best_sad = dsp.mb_sad(ref.at(40, 40), ref.stride(), cur[0]);
            dsp.mb_halfpel_refine(ref.at(40, 40), ref.stride(), cur[0], work, &r);
            EXPECT_EQ(r.mv_x, dx) << dx << "," << dy;
            EXPECT_EQ(r.mv_y, dy) << dx << "," << dy;
            EXPECT_EQ(r.refine_sad, 0u);
            EXPECT_EQ(0, std::memcmp(work, cur, 256));
            // With the window closed on that side the full-sample block stays.
            r = record(0, 0, dx < 0 ? 0 : -8, dx > 0 ? 0 : 8, dy < 0 ? 0 : -8, dy > 0 ? 0 : 8);
            r.best_sad = dsp.mb_sad(ref.at(40, 40), ref.stride(), cur[0]);
            dsp.mb_halfpel_refine(ref.at(40, 40), ref.stride(), cur[0], work, &r);
            EXPECT_TRUE(r.mv_x != dx || r.mv_y != dy) << dx << "," << dy;
        }
}

TEST_P(MotionTest, FieldHalfpelBoundsDifferBetweenTheSides) {
    alignas(16) uint8_t work[refine_work_bytes_fields];
    for (int y = -4; y < 40; ++y)
        for (int x = -4; x < 40; ++x) *ref.at(x, y) = 10;
    std::memset(cur, 10, sizeof cur);
    cur[2][3] = 11;
    auto r = record(0, 2, 0, 0, 0, 8);  // mv_y = mv_y_min + 2, no side
    r.best_sad = 2;
    dsp.mb_halfpel_refine_field_1(ref.at(8, 8), ref.stride(), cur[0], work, &r);
    EXPECT_EQ(r.mv_y, 4);  // left-hand: up may not land on the bound, down wins
    EXPECT_EQ(r.refine_pred, work + refine_down_offset_field);
    r = record(0, 2, 0, 0, 0, 8);
    r.best_sad = 2;
    dsp.mb_halfpel_refine_field_2(ref.at(8, 8), ref.stride(), cur[0], work, &r);
    EXPECT_EQ(r.mv_y, 0);  // right-hand: up may land on it
    // A field call writes only every second 16-byte row.
    std::memset(work, 0xEE, sizeof work);
    r = record(0, 2, -8, 8, -8, 8);
    r.best_sad = 0;
    dsp.mb_halfpel_refine_field_1(ref.at(8, 8), ref.stride(), cur[0], work, &r);
    for (int row = 0; row < 49; ++row) EXPECT_EQ(work[16 * row] == 0xEE, (row & 1) == 1) << row;
}

// The picture coders' loop: start SAD, up to three coarse and four fine
// iterations while the block moves, then the half-sample refinement.
TEST_P(MotionTest, SearchLoopFindsAShiftedSmoothPicture) {
    for (int y = -32; y < 128; ++y)
        for (int x = -32; x < 128; ++x)
            *ref.at(x, y) =
                static_cast<uint8_t>(128 + 60 * std::sin(x * 0.21) * std::cos(y * 0.17) + x / 3);
    const int dx = 3, dy = -2;  // the block moved 3 samples right, 2 lines up
    for (int l = 0; l < 16; ++l) std::memcpy(cur[l], ref.at(40 + dx, 40 + dy + l), 16);
    auto r = record(0, 0, -30, 30, -30, 30);
    const uint8_t* p = ref.at(40, 40);
    r.best_sad = dsp.mb_sad(p, ref.stride(), cur[0]);
    for (int i = 0; i < 3; ++i) {
        const uint8_t* before = p;
        p = dsp.mb_sad_neighbours_1(p, ref.stride(), cur[0], &r);
        if (p == before) break;
    }
    for (int i = 0; i < 4; ++i) {
        const uint8_t* before = p;
        p = dsp.mb_sad_neighbours_2(p, ref.stride(), cur[0], &r);
        if (p == before) break;
    }
    EXPECT_EQ(r.mv_x, 2 * dx);
    EXPECT_EQ(r.mv_y, 2 * dy);
    EXPECT_EQ(r.best_sad, 0u);
    EXPECT_EQ(r.best_ref, ref.at(40 + dx, 40 + dy));
    alignas(16) uint8_t work[refine_work_bytes_fields];
    dsp.mb_halfpel_refine(r.best_ref, ref.stride(), cur[0], work, &r);
    EXPECT_EQ(r.refine_pred, work);  // nothing beats the exact match
    EXPECT_EQ(0, std::memcmp(r.refine_pred, cur, 256));
}

TEST_P(MotionTest, BidirectionalAverageRoundsUp) {
    alignas(16) uint8_t f[256], b[256], c[256], out[256], chroma[128], chroma2[128];
    for (int i = 0; i < 256; ++i) {
        f[i] = static_cast<uint8_t>(i & 1 ? 0 : 1);
        b[i] = static_cast<uint8_t>(i & 1 ? 255 : 2);
        c[i] = 0;
    }
    uint32_t sad = dsp.mb_sad_bidir(f, b, c, out);
    EXPECT_EQ(out[0], 2);
    EXPECT_EQ(out[1], 128);
    EXPECT_EQ(sad, 128u * (2 + 128));
    EXPECT_EQ(dsp.mb_sad_bidir(f, f, c, out), 128u);
    EXPECT_EQ(0, std::memcmp(out, f, 256));
    std::memcpy(chroma, f, 128);
    EXPECT_EQ(dsp.mb_average_predictions(f, b, chroma2), chroma2);
    EXPECT_EQ(dsp.mb_average_predictions(chroma, b, chroma), chroma);
    EXPECT_EQ(0, std::memcmp(chroma, chroma2, 128));
}

}  // namespace
}  // namespace vireo::kernels
