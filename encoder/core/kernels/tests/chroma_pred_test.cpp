/*
 * Runs the chrominance prediction table of each supported level on two small planes with known
 * contents and compares samples with averages computed in the test. The fixture fills the planes
 * and marks the output; luminance vectors then go through the vector conversion, which picks both
 * the table entry and the source position, while the field routines are called directly. One call
 * writes both chrominance blocks, side by side from row 16 on.
 */
#include "vireo/kernels/chroma_pred.h"

#include <gtest/gtest.h>

#include <cstring>

#include "test_util.h"
#include "vireo/kernels/plane.h"
#include "vireo/kernels/types.h"

namespace vireo::kernels {
namespace {

class ChromaTest : public ::testing::TestWithParam<cpu_level> {
protected:
    void SetUp() override {
        chroma_pred_dsp_init(&dsp, GetParam());
        for (int y = -8; y < 40; ++y)
            for (int x = -8; x < 40; ++x) {
                *cb.at(x, y) = static_cast<uint8_t>(3 * x + 7 * y + 40);
                *cr.at(x, y) = static_cast<uint8_t>(200 - x * y);
            }
        std::memset(&pred, 0xEE, sizeof pred);
    }
    // Fetches the frame prediction of a luminance vector for the macroblock at chroma (8, 8).
    void fetch_frame(int mv_x, int mv_y) {
        // The arithmetic shift below floors, so the bit left over is a half sample to the right or
        // down for negative vectors too: cvx = -3 gives offset -2 plus a half, the average of
        // columns 6 and 7.
        int cvx, cvy;
        chroma_vector_frame(mv_x, mv_y, &cvx, &cvy);
        dsp.frame[chroma_pred_index(cvx, cvy)](pred.row[16], cb.stride(),
                                               cb.at(8 + (cvx >> 1), 8 + (cvy >> 1)),
                                               cr.at(8 + (cvx >> 1), 8 + (cvy >> 1)));
    }
    uint8_t cb_at(int x, int y) { return *cb.at(x, y); }
    chroma_pred_dsp dsp{};
    padded_plane cb{48, 48}, cr{48, 48};
    mb_pred pred;
};

INSTANTIATE_TEST_SUITE_P(Levels, ChromaTest, ::testing::ValuesIn(test::supported_levels()),
                         [](const auto& i) { return std::string(cpu_level_name(i.param)); });

TEST_P(ChromaTest, ZeroVectorCopiesTheColocatedBlocks) {
    fetch_frame(0, 0);
    for (int y = 0; y < 8; ++y) {
        EXPECT_EQ(0, std::memcmp(pred.row[16 + y], cb.at(8, 8 + y), 8));
        EXPECT_EQ(0, std::memcmp(pred.row[16 + y] + 8, cr.at(8, 8 + y), 8));
    }
    EXPECT_EQ(pred.row[15][0], 0xEE);  // the luminance part is not touched
}

TEST_P(ChromaTest, HalfSampleCasesFollowTheVectorRounding) {
    fetch_frame(3, 0);  // cvx = 1: half a sample right of offset 0
    EXPECT_EQ(pred.row[16][0], (cb_at(8, 8) + cb_at(9, 8) + 1) >> 1);
    fetch_frame(-3, 0);  // cvx = -1: between -1 and 0
    EXPECT_EQ(pred.row[16][0], (cb_at(7, 8) + cb_at(8, 8) + 1) >> 1);
    EXPECT_EQ(pred.row[23][7], (cb_at(14, 15) + cb_at(15, 15) + 1) >> 1);
    fetch_frame(0, -2);  // cvy = -1: the y case from one line above
    EXPECT_EQ(pred.row[16][0], (cb_at(8, 7) + cb_at(8, 8) + 1) >> 1);
    fetch_frame(-6, 6);  // cvx = -3, cvy = 3: both halves
    EXPECT_EQ(pred.row[16][0], (cb_at(6, 9) + cb_at(7, 9) + cb_at(6, 10) + cb_at(7, 10) + 2) >> 2);
}

TEST_P(ChromaTest, FourSampleAverageIsExact) {
    struct {
        uint8_t a, b, c, d, v;
    } cases[] = {
        {0, 0, 0, 1, 0}, {1, 2, 2, 2, 2}, {255, 255, 255, 254, 255}, {0, 255, 0, 255, 128}};
    // Nested rounding averages would fail here: 0, 0, 0, 1 would give 0 and 1 and then 1, while (1
    // + 2) >> 2 is 0.
    for (auto t : cases) {
        *cb.at(0, 0) = t.a, *cb.at(1, 0) = t.b, *cb.at(0, 1) = t.c, *cb.at(1, 1) = t.d;
        dsp.frame[3](pred.row[16], cb.stride(), cb.at(0, 0), cr.at(0, 0));
        EXPECT_EQ(pred.row[16][0], t.v);
    }
}

TEST_P(ChromaTest, FieldRoutinesWriteEveryOtherLineFromOneField) {
    for (int c = 0; c < 4; ++c) {
        std::memset(&pred, 0xEE, sizeof pred);
        dsp.field[(c & 1) + 2 * (c >> 1)](pred.row[16], cb.stride(), cb.at(8, 8), cr.at(8, 8));
        // The marker can be told from real output because the cb values predicted in this column
        // stay between 120 and 180.
        for (int l = 0; l < 8; ++l) EXPECT_EQ(pred.row[16 + l][0] == 0xEE, (l & 1) == 1) << c;
    }
    dsp.field[2](pred.row[17], cb.stride(), cb.at(8, 9), cr.at(8, 9));  // bottom field, y half
    EXPECT_EQ(pred.row[17][0], (cb_at(8, 9) + cb_at(8, 11) + 1) >> 1);
    EXPECT_EQ(pred.row[23][8], (*cr.at(8, 15) + *cr.at(8, 17) + 1) >> 1);
    int cvx, cvy;
    // The y part goes from -6 to -3 and then to -1, rounding towards zero; an arithmetic shift
    // would give -2.
    chroma_vector_field(-3, -6, &cvx, &cvy);  // field vector -3 half field lines
    EXPECT_EQ(cvx, -1);
    EXPECT_EQ(cvy, -1);
}

}  // namespace
}  // namespace vireo::kernels
