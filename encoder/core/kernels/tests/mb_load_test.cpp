#include "vireo/kernels/mb_load.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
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

using load_mb_fn = mb_load_packed_fn;

// A macroblock that is the whole picture: the field loads read nothing around it.
constexpr int kAlone = kNoLineAbove | kNoLineBelow;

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
        EXPECT_EQ(op(s.line[0], s.line[1], 32, &wb, 90 * 256, kAlone), 0u);
        EXPECT_EQ(dsp.mb_field_frame_measure(&wb), 0);
        EXPECT_EQ(wb.row[16][0], 20);
        EXPECT_EQ(wb.row[23][15], 30);
    }
    // luma_sum 65280 rounds to the mean 255.
    EXPECT_EQ(dsp.mb_load_packed_frame(s.line[0], s.line[1], 32, &wb, 65280, kAlone),
              256u * (255 - 90));
}

TEST_P(LoadTest, AlternatingLinesSelectFieldDct) {
    packed_mb s;
    for (int y = 0; y < 16; ++y) s.set(y, y & 1 ? 255 : 0, 128, 128);
    mb_work_buffer wb;
    dsp.mb_load_packed_frame(s.line[0], s.line[1], 32, &wb, 128 * 256, kAlone);
    EXPECT_EQ(dsp.mb_field_frame_measure(&wb), 12 * 16 * 255);
    EXPECT_EQ(wb.row[1][7], 255);
}

TEST_P(LoadTest, FrameChromaAveragesRoundUp) {
    packed_mb s;
    for (int y = 0; y < 16; ++y) s.set(y, 0, y & 1 ? 11 : 10, 0);
    mb_work_buffer wb;
    dsp.mb_load_packed_frame(s.line[0], s.line[1], 32, &wb, 0, kAlone);
    EXPECT_EQ(wb.row[16][0], 11);  // avg(10, 11)
}

// A macroblock at line 8 of a taller packed picture, so that the field loads
// can reach the lines around it.
struct packed_picture {
    alignas(16) uint8_t line[32][32];
    void set(int y, uint8_t cb, uint8_t cr) {
        for (int x = 0; x < 8; ++x) {
            line[y][4 * x] = line[y][4 * x + 2] = 0;
            line[y][4 * x + 1] = cb;
            line[y][4 * x + 3] = cr;
        }
    }
    uint32_t load(load_mb_fn op, mb_work_buffer* wb, int edges) {
        return op(line[8], line[9], 32, wb, 0, edges);
    }
};

// Cb and Cr of chroma row `row` across the macroblock, or -1 where they differ.
int chroma_of(const mb_work_buffer& wb, int row, int component) {
    const uint8_t* r = wb.row[16 + row] + 8 * component;
    for (int x = 1; x < 8; ++x)
        if (r[x] != r[0]) return -1;
    return r[0];
}

TEST_P(LoadTest, FieldChromaKeepsTheFrameSitingAndDropsTheFieldsHighestFrequency) {
    struct Case {
        const char* name;
        int (*cr)(int y);        // of picture line y; the macroblock holds lines 8 .. 23
        int frame[8], field[8];  // the chroma rows each load gives
    } cases[] = {
        // A smooth ramp: both loads give the value at line 2i + 1/2 of the macroblock.
        {"ramp",
         [](int y) { return 4 * y; },
         {34, 42, 50, 58, 66, 74, 82, 90},
         {34, 42, 50, 58, 66, 74, 82, 90}},
        // Each field alternates from its line to its next: nothing of it is left.
        {"field Nyquist",
         [](int y) { return (y >> 1) & 1 ? 255 : 0; },
         {0, 255, 0, 255, 0, 255, 0, 255},
         {128, 128, 128, 128, 128, 128, 128, 128}},
        // One bright line of a field lands in that field's rows alone.
        {"top field line",
         [](int y) { return y == 10 ? 160 : 0; },
         {0, 80, 0, 0, 0, 0, 0, 0},
         {50, 0, 30, 0, 0, 0, 0, 0}},
        {"bottom field line",
         [](int y) { return y == 11 ? 160 : 0; },
         {0, 80, 0, 0, 0, 0, 0, 0},
         {0, 70, 0, 10, 0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        packed_picture pic;
        for (int y = 0; y < 32; ++y) pic.set(y, 100, static_cast<uint8_t>(c.cr(y)));
        for (bool field : {false, true}) {
            mb_work_buffer wb;
            pic.load(field ? dsp.mb_load_packed_field : dsp.mb_load_packed_frame, &wb, 0);
            for (int row = 0; row < 8; ++row) {
                EXPECT_EQ(chroma_of(wb, row, 0), 100) << field << row;
                EXPECT_EQ(chroma_of(wb, row, 1), (field ? c.field : c.frame)[row]) << field << row;
            }
        }
    }
}

TEST_P(LoadTest, FieldChromaAtThePictureEdgesRepeatsTheMacroblocksOwnLines) {
    // Lines outside the macroblock that must not be read where the picture ends...
    packed_picture far, near;
    for (int y = 0; y < 32; ++y) {
        const bool inside = y >= 8 && y < 24;
        far.set(y, 50, static_cast<uint8_t>(inside ? 3 * y : 255));
        // ...give what the macroblock's first and last line of each field would.
        const int own = y < 8 ? 8 + (y & 1) : (y >= 24 ? 22 + (y & 1) : y);
        near.set(y, 50, static_cast<uint8_t>(3 * own));
    }
    for (int edges : {kNoLineAbove, kNoLineBelow, kNoLineAbove | kNoLineBelow}) {
        SCOPED_TRACE(edges);
        mb_work_buffer a, b;
        far.load(dsp.mb_load_packed_field, &a, edges);
        near.load(dsp.mb_load_packed_field, &b, 0);
        for (int row = 0; row < 8; ++row) {
            const bool edge =
                (row < 2 && (edges & kNoLineAbove)) || (row >= 6 && (edges & kNoLineBelow));
            if (edge) {
                EXPECT_EQ(chroma_of(a, row, 1), chroma_of(b, row, 1)) << row;
            }
        }
        // Away from a marked edge the lines around the macroblock count.
        far.load(dsp.mb_load_packed_field, &b, kNoLineAbove | kNoLineBelow);
        if (edges != (kNoLineAbove | kNoLineBelow)) {
            EXPECT_NE(0, std::memcmp(&a, &b, sizeof a));
        }
    }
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
        EXPECT_EQ(op(y[0], y[1], 16, cb[0], cb[1], cr[0], cr[1], 4, &wb, 7 * 256, kAlone), 0u);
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
    dsp.mb_load_packed_frame(s.line[0], s.line[8], 16, &wb, 0, kAlone);
    EXPECT_EQ(wb.row[0][0], 0);
    EXPECT_EQ(wb.row[1][0], 8);
    EXPECT_EQ(wb.row[2][0], 1);
    EXPECT_EQ(wb.row[15][0], 15);
}

}  // namespace
}  // namespace vireo::kernels
