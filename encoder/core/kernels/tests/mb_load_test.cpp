#include "vireo/kernels/mb_load.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "test_util.h"

namespace vireo::kernels {
namespace {

class LoadTest : public ::testing::TestWithParam<cpu_level> {
protected:
    void SetUp() override { load_dsp_init(&dsp, GetParam()); }
    load_dsp dsp{};
};

INSTANTIATE_TEST_SUITE_P(Levels, LoadTest, ::testing::ValuesIn(test::supported_levels()),
                         [](const auto& i) { return std::string(cpu_level_name(i.param)); });

// A packed 4:2:2 frame of 16 lines, 32 bytes each, 16-byte aligned.
struct packed_mb {
    alignas(16) uint8_t line[16][32];
    void set(int y, uint8_t luma, uint8_t cb, uint8_t cr) {
        for (int x = 0; x < 8; ++x) {
            line[y][4 * x] = line[y][4 * x + 2] = luma;
            line[y][4 * x + 1] = cb;
            line[y][4 * x + 3] = cr;
        }
    }
};

TEST_P(LoadTest, FlatMacroblockHasNoDeviationAndPrefersFrameDct) {
    packed_mb s;
    for (int y = 0; y < 16; ++y) s.set(y, 90, 20, 30);
    mb_work_buffer wb;
    for (auto op : {dsp.mb_load_packed_frame, dsp.mb_load_packed_field}) {
        EXPECT_EQ(op(s.line[0], s.line[1], 32, &wb, 90 * 256), 0u);
        EXPECT_EQ(dsp.mb_field_frame_measure(&wb), 0);
        EXPECT_EQ(wb.row[16][0], 20);
        EXPECT_EQ(wb.row[23][15], 30);
    }
    // luma_sum 65280 rounds to the mean 255.
    EXPECT_EQ(dsp.mb_load_packed_frame(s.line[0], s.line[1], 32, &wb, 65280), 256u * (255 - 90));
}

TEST_P(LoadTest, AlternatingLinesSelectFieldDct) {
    packed_mb s;
    for (int y = 0; y < 16; ++y) s.set(y, y & 1 ? 255 : 0, 128, 128);
    mb_work_buffer wb;
    dsp.mb_load_packed_frame(s.line[0], s.line[1], 32, &wb, 128 * 256);
    EXPECT_EQ(dsp.mb_field_frame_measure(&wb), 12 * 16 * 255);
    EXPECT_EQ(wb.row[1][7], 255);
}

TEST_P(LoadTest, ChromaAveragesRoundUpAndWeighFields) {
    packed_mb s;
    for (int y = 0; y < 16; ++y) {
        bool upper = (y & 3) < 2;  // lines 4k, 4k+1 against 4k+2, 4k+3
        s.set(y, 0, y & 1 ? 11 : 10, upper ? 0 : 255);
    }
    mb_work_buffer wb;
    dsp.mb_load_packed_frame(s.line[0], s.line[1], 32, &wb, 0);
    EXPECT_EQ(wb.row[16][0], 11);  // avg(10, 11)
    dsp.mb_load_packed_field(s.line[0], s.line[1], 32, &wb, 0);
    EXPECT_EQ(wb.row[16][8], 64);   // even row: 3:1 toward the upper line (0 over 255)
    EXPECT_EQ(wb.row[17][8], 192);  // odd row: 3:1 toward the lower line
}

TEST_P(LoadTest, PlanarChromaDoublesEachSampleHorizontally) {
    alignas(16) uint8_t y[16][16], cb[16][4], cr[16][4];
    std::memset(y, 7, sizeof y);
    for (int l = 0; l < 16; ++l)
        for (int x = 0; x < 4; ++x) {
            cb[l][x] = static_cast<uint8_t>(x + 1);
            cr[l][x] = static_cast<uint8_t>(10 * (x + 1));
        }
    mb_work_buffer wb;
    for (auto op : {dsp.mb_load_planar_frame, dsp.mb_load_planar_field}) {
        EXPECT_EQ(op(y[0], y[1], 16, cb[0], cb[1], cr[0], cr[1], 4, &wb, 7 * 256), 0u);
        const uint8_t expect[16] = {1, 1, 2, 2, 3, 3, 4, 4, 10, 10, 20, 20, 30, 30, 40, 40};
        for (int r = 16; r < 24; ++r) EXPECT_EQ(0, std::memcmp(wb.row[r], expect, 16));
        EXPECT_EQ(wb.row[15][15], 7);
    }
}

TEST_P(LoadTest, LumaRowsComeFromTheTwoLinePointers) {
    packed_mb s;
    for (int y = 0; y < 16; ++y) s.set(y, static_cast<uint8_t>(y), 0, 0);
    mb_work_buffer wb;
    // Field macroblock addressing: A = line 0, B = line 8, pitch one line.
    dsp.mb_load_packed_frame(s.line[0], s.line[8], 16, &wb, 0);
    EXPECT_EQ(wb.row[0][0], 0);
    EXPECT_EQ(wb.row[1][0], 8);
    EXPECT_EQ(wb.row[2][0], 1);
    EXPECT_EQ(wb.row[15][0], 15);
}

}  // namespace
}  // namespace vireo::kernels
