/*
 * Checks the tables that encoding_setup derives from a parameter block, and the taps that
 * filter_taps_build produces, against fixed expected values. A setup case takes a block from
 * defaults(), changes a few fields and passes it to setUp(), which runs the setup and returns a
 * reference into the shared core() state. A later setUp() call changes what an earlier reference
 * shows, so each case finishes checking one result before asking for the next. The FilterTaps
 * cases need no setup and work on a local array.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <numeric>
#include <set>
#include <vector>

#include "vireo/core.h"
#include "vireo/kernels/vlc.h"
#include "vireo/params.h"
#include "vireo/setup.h"
#include "vireo/testing/test_host.h"
#include "vireo/vireo.h"

using namespace vireo;

namespace {

// The block stays at one heap address because ve_vinfo_source_name points at the text buffer
// inside the same block. A copy made by value would keep pointing into the old block.
std::unique_ptr<vireo_params> defaults() {
    auto p = std::make_unique<vireo_params>();
    vireo_params_default(p.get());
    return p;
}

// The reference leads into core(), not into p, so it stays usable after a temporary argument is
// gone, as in setUp(*defaults()). The capture needs a name: an unnamed temporary would end before
// encoding_setup runs.
const vireo_setup& setUp(const vireo_params& p) {
    vireo::test::LogCapture quiet;
    encoding_setup(p);
    return core().setup;
}

}  // namespace

// MPEG-2 rounds the height up to a whole pair of macroblock rows, MPEG-1 to a single row. 488
// lines are 30.5 rows, which gives 32 rows in MPEG-2 but 31 in MPEG-1, and 240 lines may keep the
// odd count of 15.
TEST(Setup, GeometryByHeightAndSyntax) {
    struct Case {
        int mpeg1, w, h, rows, cols;
    } cases[] = {{0, 720, 480, 30, 45}, {0, 720, 488, 32, 45}, {1, 720, 488, 31, 45},
                 {0, 720, 576, 36, 45}, {1, 352, 240, 15, 22}, {0, 768, 640, 40, 48}};
    for (const Case& c : cases) {
        auto p = defaults();
        p->ve_mpeg1 = c.mpeg1, p->ve_w = c.w, p->ve_h = c.h;
        const vireo_setup& s = setUp(*p);
        EXPECT_EQ(s.mb_rows, c.rows) << c.h;
        EXPECT_EQ(s.mb_cols, c.cols) << c.w;
        EXPECT_EQ(s.mb_count, c.rows * c.cols);
        EXPECT_EQ(s.coded_height, 16 * c.rows);
        EXPECT_FLOAT_EQ(s.mb_count_recip, 1.0f / (c.rows * c.cols));
        // Packed 4:2:2 input takes two bytes per pixel, so a 720-pixel line is 1440 bytes.
        EXPECT_EQ(s.source_row_bytes2, 2 * c.w);
    }
}

TEST(Setup, CodedWidthModesRoundDownToMacroblocks) {
    auto p = defaults();
    // Mode 1 takes two thirds of 720, which is 480. Mode 2 takes half, 360, and rounds it down to
    // 22 whole macroblocks, 352.
    for (auto [mode, want] : {std::pair{0, 720}, {1, 480}, {2, 352}}) {
        p->ve_coded_width_mode = mode;
        const vireo_setup& s = setUp(*p);
        EXPECT_EQ(s.coded_width, want) << mode;
        EXPECT_EQ(s.source_width, 720);
        const int16_t* taps = s.width_taps;
        // Scaling taps occupy entries 1 to 15 and add up to 4096, which stands for a gain of one.
        // Without scaling they stay zero.
        EXPECT_EQ(std::accumulate(taps + 1, taps + 16, 0), mode == 0 ? 0 : 4096) << mode;
    }
}

TEST(Setup, MacroblockTableAndVectorWindows) {
    auto p = defaults();
    const vireo_setup& s = setUp(*p);
    const int cols = s.mb_cols, last = s.mb_count - 1;
    const mb_entry& e = s.mb_table[cols + 2];  // row 1, column 2
    // 16 source lines of 1440 bytes, then two macroblocks of 16 pixels at two bytes each.
    EXPECT_EQ(e.source_offset, 16 * 1440 + 64);
    // The luma plane has a 960-byte stride: 16 lines make 15360, and 30752 is 32 * 960 + 32, a
    // border of 32 lines and 32 pixels.
    EXPECT_EQ(e.luma_offset, 15360 + 32 + 30752);
    EXPECT_EQ(e.cb_offset, 7680 + 16 + 30752);
    // Cb and Cr share the 960-byte lines, with Cr starting 480 bytes after Cb. Eight chroma lines
    // make 7680 and two blocks of eight samples make 16.
    EXPECT_EQ(e.cr_offset, 7680 + 16 + 31232);
    // The quarter-size plane is 256 wide and gives a macroblock 4x4 samples: 4 * 256 for the row,
    // 2 * 4 for the column, and 8224 = 32 * 256 + 32 for the border.
    EXPECT_EQ(e.quarter_pos, 1024 + 8 + 8224);
    EXPECT_EQ(e.mb_col, 2);
    EXPECT_EQ(e.mb_row, 1);
    EXPECT_EQ(e.row_edge, 0);
    EXPECT_EQ(s.mb_table[cols - 1].row_edge, 1);
    // The table carries 16 extra entries equal to the last one, so an index that runs up to 16
    // past the end still finds valid offsets.
    for (int k = 1; k <= 16; ++k)
        EXPECT_EQ(0, std::memcmp(&s.mb_table[last + k], &s.mb_table[last], sizeof(mb_entry)));

    const mv_window& topLeft = s.mv_windows[0];
    EXPECT_EQ(topLeft.x_min, 0);
    EXPECT_EQ(topLeft.y_min, 0);
    // Window limits are in half pixels. The first macroblock can move right by 720 - 16 = 704
    // pixels, hence 1408, while downwards the picture would allow 928 and the vector range caps it
    // at 255.
    EXPECT_EQ(topLeft.x_max, 2 * 720 - 32);
    EXPECT_EQ(topLeft.y_max, 255);
    const mv_window& bottomRight = s.mv_windows[last];
    EXPECT_EQ(bottomRight.x_max, 0);
    EXPECT_EQ(bottomRight.y_max, 0);
    // The last macroblock mirrors the first: it can move left by 44 macroblocks of 32 half pixels,
    // 1408, and not right or down at all.
    EXPECT_EQ(bottomRight.x_min, -32 * (cols - 1));
    EXPECT_EQ(bottomRight.y_min, -255);
    EXPECT_EQ(bottomRight.yt_min, bottomRight.y_min);
    EXPECT_EQ(bottomRight.yb_max, bottomRight.y_max);
    // The padded grid has 64 cells per row. Its origin, 132 = 2 * 64 + 4, leaves two rows and four
    // columns of border before macroblock (0, 0).
    EXPECT_EQ(s.padded_index[cols + 2], 64 + 2 + 132);

    // 352x240 makes only 22 * 15 = 330 macroblocks, within the 396 that constrained parameters
    // allow, so the shorter range applies.
    p->ve_mpeg1 = 1, p->ve_w = 352, p->ve_h = 240, p->ve_CBR_brate_avg_idx = 2875;
    EXPECT_EQ(setUp(*p).xl, 127);
    p->ve_w = 720, p->ve_h = 480;  // 1350 macroblocks clear the constrained parameters flag
    EXPECT_EQ(setUp(*p).xl, 255);
}

TEST(Setup, SerpentineOrderVisitsEveryMacroblockOnce) {
    auto p = defaults();
    p->ve_w = 64, p->ve_h = 64;
    const vireo_setup& s = setUp(*p);
    ASSERT_EQ(s.mb_cols, 4);
    // The -1 entries on both sides end a walk in either direction, so the real order starts at
    // index 1, not 0.
    EXPECT_EQ(s.serpentine[0], -1);
    EXPECT_EQ(s.serpentine[s.mb_count + 1], -1);
    // Row 0 left to right, row 1 right to left.
    EXPECT_EQ(s.serpentine[1], 132);
    EXPECT_EQ(s.serpentine[4], 135);
    // The fifth entry is the last column of row 1, straight below the fourth, so consecutive
    // entries stay neighbours when the row changes.
    EXPECT_EQ(s.serpentine[5], 64 + 3 + 132);
    // A set drops duplicates, so its size equals mb_count only if no cell is repeated.
    std::set<int> seen(s.serpentine + 1, s.serpentine + 1 + s.mb_count);
    EXPECT_EQ(static_cast<int>(seen.size()), s.mb_count);
    // Colours form a checkerboard: a step right or down from cell 132 flips 0 to 1. The border
    // cell at index 0 has colour 0.
    EXPECT_EQ(s.colour[132], 0);
    EXPECT_EQ(s.colour[133], 1);
    EXPECT_EQ(s.colour[64 + 132], 1);
    EXPECT_EQ(s.colour[0], 0);
}

TEST(Setup, QuarterPlaneMapAndSearchWindows) {
    auto p = defaults();
    const vireo_setup& s = setUp(*p);
    EXPECT_EQ(s.quarter_map[0], 132);  // the border clamps to the first macroblock
    // Past the 32-sample border this is quarter sample (9, 5). Dividing by 4 gives column 2, row
    // 1.
    EXPECT_EQ(s.quarter_map[(32 + 5) * 256 + 32 + 9], 64 + 2 + 132);
    EXPECT_EQ(s.quarter_map[223 * 256 + 255], (s.mb_rows - 1) * 64 + s.mb_cols - 1 + 132);
    // MPEG-2: half-widths 509 and 29 (window 1) or 28 (window 2); cell of macroblock (0, 0).
    const search_window& w1 = s.window1[132];
    const search_window& w2 = s.window2[132];
    EXPECT_EQ(w1.top_left, 8224);
    // Window ends are inclusive, so a half-width of 29 reaches row 28. Horizontally the picture is
    // the limit: 720 / 4 = 180 samples, and a block four wide starts at 176 at the latest.
    EXPECT_EQ(w1.bottom_right, ((28) << 8) + 180 - 4 + 8224);
    EXPECT_EQ(w2.bottom_right, ((27) << 8) + 180 - 4 + 8224);
}

TEST(Setup, QuantiserScaleMaps) {
    auto p = defaults();
    const vireo_setup& nonLinear = setUp(*p);
    EXPECT_EQ(nonLinear.qvalue_of_code[31], 112);
    EXPECT_EQ(nonLinear.qvalue_of_code[9], 10);
    // Value 0 still maps to code 1, so a lookup here does not produce code 0.
    EXPECT_EQ(nonLinear.qcode_of_value[0], 1);
    EXPECT_EQ(nonLinear.qcode_of_value[9], 8);  // 8 and 10 tie: the smaller code
    EXPECT_EQ(nonLinear.qcode_of_value[112], 31);
    // On the linear scale a code stands for twice its number. Code 31 reaches 62, and a larger
    // value such as 100 stays at code 31.
    p->ve_q_scale_type = 0;
    const vireo_setup& linear = setUp(*p);
    EXPECT_EQ(linear.qvalue_of_code[31], 62);
    EXPECT_EQ(linear.qcode_of_value[1], 1);
    EXPECT_EQ(linear.qcode_of_value[100], 31);
    p->ve_mpeg1 = 1;
    const vireo_setup& mpeg1 = setUp(*p);
    // MPEG-1 does not go below code 2 here, whereas the linear MPEG-2 map gives code 1 for the
    // same value. 20 still maps to 10.
    EXPECT_EQ(mpeg1.qcode_of_value[1], 2);
    EXPECT_EQ(mpeg1.qcode_of_value[20], 10);
}

TEST(Setup, WeightedMatricesInFourStrengths) {
    auto p = defaults();
    const vireo_setup& d = setUp(*p);
    // Without custom matrices the defaults are loaded, not a flat 16.
    EXPECT_EQ(d.intra_weighted[2][0], 8);
    EXPECT_EQ(d.intra_weighted[2][63], 83);
    EXPECT_EQ(d.nonintra_weighted[2][0], 16);
    EXPECT_EQ(d.nonintra_weighted[2][63], 33);

    p->ve_intra_matrix_custom = p->ve_nonintra_matrix_custom = 1;
    p->ve_intra_matrix[5] = 200;
    p->ve_nonintra_matrix[5] = 4;
    const vireo_setup& s = setUp(*p);
    // The strengths 0.25, 0.5, 1 and 2 turn 200 into 50, 100, 200 and 400, with the last limited
    // to 255. The entry 4 would become 1, 2, 4 and 8, and the lower limit of 8 lifts all four to
    // the same number.
    const int want200[4] = {50, 100, 200, 255};
    for (int k = 0; k < 4; ++k) {
        EXPECT_EQ(s.intra_weighted[k][5], want200[k]) << k;
        EXPECT_EQ(s.nonintra_weighted[k][5], 8) << k;
        // Code 31 stands for 112 on the non-linear scale that the defaults select, so the
        // dequantiser entry is the weight after clamping times 112.
        EXPECT_EQ(s.intra_dequant[k][31][5], want200[k] * 112) << k;
    }
    const float factors[8] = {0.25f, 0.5f, 1.0f, 2.0f, 4.0f, 2.0f, 1.0f, 0.5f};
    for (int i = 0; i < 8; ++i) EXPECT_EQ(s.matrix_strength[i], factors[i]);
}

TEST(Setup, TypeWeightsFavourAnchors) {
    const vireo_setup& s = setUp(*defaults());
    EXPECT_EQ(s.type_weight[0][1], 1.0f);
    EXPECT_EQ(s.type_weight[4][2], 1.0f);
    EXPECT_NEAR(s.type_weight[0][3], std::pow(2.0, 0.55), 1e-6);
    EXPECT_NEAR(s.type_weight[4][3], std::pow(2.0, 0.15), 1e-6);
    // Rows 0 and 5 are reciprocals in this column: about 1.464 and 0.683.
    EXPECT_NEAR(s.type_weight[5][3] * s.type_weight[0][3], 1.0, 1e-6);
}

// The builder writes four copies of a 15-tap filter, starting at 1, 22, 43 and 64. Rounding must
// not move the sum away from 4096, or a flat area would change brightness. Filter strengths and
// indices are combined with both filters on and off, including low-pass index 0 and 11.
TEST(FilterTaps, EveryCombinationSumsTo4096) {
    int16_t taps[128];
    for (int lowOn : {0, 1})
        for (int lowIdx = 0; lowIdx <= 11; ++lowIdx)
            for (int sharpOn : {0, 1})
                for (int sharpIdx : {0, 2, 6, 10})
                    for (int strength : {0, 25, 100, 255}) {
                        filter_taps_build(taps, lowOn, lowIdx, strength, sharpOn, sharpIdx, 25);
                        for (int copy : {1, 22, 43, 64}) {
                            EXPECT_EQ(std::accumulate(taps + copy, taps + copy + 15, 0), 4096)
                                << lowOn << " " << lowIdx << " " << sharpOn << " " << sharpIdx;
                            EXPECT_EQ(taps[copy], taps[copy + 14]);  // symmetric
                        }
                        // The first copy has a zero on each side, so reading entries 0 to 16 adds
                        // nothing to the sum.
                        EXPECT_EQ(taps[0], 0);
                        EXPECT_EQ(taps[16], 0);
                    }
}

TEST(FilterTaps, IdentityAndFullLowPass) {
    int16_t taps[128];
    filter_taps_build(taps, 0, 8, 100, 0, 6, 25);
    // With both filters off, the centre tap carries the full 4096 and the samples pass through
    // unchanged.
    EXPECT_EQ(taps[1 + 7], 4096);
    EXPECT_EQ(taps[1], 0);
    filter_taps_build(taps, 1, 6, 100, 0, 0, 0);
    // The centre tap comes to about 2047 and its neighbour to about 1223; the tolerance covers
    // rounding to whole numbers.
    EXPECT_NEAR(taps[1 + 7], 0.4998365 * 4096, 2);
    EXPECT_NEAR(taps[1 + 6], 0.2986388 * 4096, 1);
}

// Zones come out ordered by start key behind the base zone, followed by an entry with key 0 as
// terminator. Out-of-range settings are corrected in the core's copy of the parameters, never in
// the caller's block.
TEST(Setup, ZonesSortedClampedAndTerminated) {
    auto p = defaults();
    {
        const vireo_setup& s = setUp(*p);
        EXPECT_EQ(s.zone_count, 1);
        EXPECT_EQ(s.zones[1].start_key, 0u);
    }
    p->ve_zone.zone_start_tc = VIREO_KEY(1, 0, 0, 0);
    p->ve_zones[0].zone_start_tc = VIREO_KEY(1, 2, 0, 0);
    p->ve_zones[0].h_filter = 1, p->ve_zones[0].h_filter_idx = 11,
    p->ve_zones[0].h_filter_param = 100;
    p->ve_zones[1].zone_start_tc = VIREO_KEY(1, 1, 0, 0);
    p->ve_zones[1].h_filter = 1, p->ve_zones[1].h_filter_idx = 0;  // index 0 turns it off
    p->ve_zones[1].q_char_f = 0;
    p->ve_zones[2].q_char_f = 77;  // key 0: ignored
    p->ve_zones[3].zone_start_tc = VIREO_KEY(23, 59, 59, 29);
    p->ve_zones[3].h_filter2 = 1, p->ve_zones[3].h_filter2_idx = 1,
    p->ve_zones[3].h_filter2_param = 25;
    p->ve_zones[3].zone_black_frames = 1, p->ve_zones[3].v_filter = 1,
    p->ve_zones[3].v_filter_val = 9;
    const vireo_setup& s = setUp(*p);
    // The copy keeps the caller's slot order while s.zones is sorted, so slot 0, with the later
    // key, appears as s.zones[2], and slot 1 as s.zones[1].
    const vireo_params& copy = core().params;
    ASSERT_EQ(s.zone_count, 4);
    EXPECT_EQ(s.zones[0].start_key, VIREO_KEY(1, 0, 0, 0));
    EXPECT_EQ(s.zones[1].start_key, VIREO_KEY(1, 1, 0, 0));
    EXPECT_EQ(s.zones[2].start_key, VIREO_KEY(1, 2, 0, 0));
    EXPECT_EQ(s.zones[3].start_key, VIREO_KEY(23, 59, 59, 29));
    EXPECT_EQ(s.zones[4].start_key, 0u);
    EXPECT_EQ(s.zones[1].filter_on, 0);
    EXPECT_EQ(copy.ve_zones[1].h_filter, 0);
    // A factor of 0 is replaced by the neutral 1.0.
    EXPECT_EQ(s.zones[1].q_char_f, 1.0f);
    // The first filter's index is limited to 10 at the top, and the second filter's index 1 is
    // raised to 2 further down.
    EXPECT_EQ(copy.ve_zones[0].h_filter_idx, 10);
    EXPECT_EQ(s.zones[2].filter_on, 1);
    EXPECT_EQ(std::accumulate(s.zones[2].taps + 1, s.zones[2].taps + 16, 0), 4096);
    EXPECT_EQ(copy.ve_zones[3].h_filter2_idx, 2);
    // Black frames: no filter and no vertical smoothing, though the threshold was taken.
    EXPECT_EQ(s.zones[3].filter_on, 0);
    EXPECT_EQ(s.zones[3].black_frames, 1);
    EXPECT_EQ(s.zones[3].smoothing_threshold, 9);
    EXPECT_EQ(copy.ve_zones[3].v_filter, 0);
    // The caller's block is never written.
    EXPECT_EQ(p->ve_zones[0].h_filter_idx, 11);
}

TEST(Setup, ZoneScanAndDcPrecision) {
    auto p = defaults();
    // Both limits are exclusive: quantiser indices 0 to 9 get precision 2, 10 to 19 get 1, and
    // from 20 on it is 0.
    p->ve_zone.intra_dc_prec2_below = 10, p->ve_zone.intra_dc_prec1_below = 20;
    const vireo_setup& s = setUp(*p);
    EXPECT_EQ(0, std::memcmp(s.zones[0].scan, kernels::scan_alternate, 64));
    EXPECT_EQ(s.zones[0].dc_precision[9], 2);
    EXPECT_EQ(s.zones[0].dc_precision[10], 1);
    EXPECT_EQ(s.zones[0].dc_precision[19], 1);
    EXPECT_EQ(s.zones[0].dc_precision[20], 0);
    // MPEG-1 has only the zigzag scan and a fixed 8-bit DC, so the zone limits above no longer
    // have an effect.
    p->ve_mpeg1 = 1;
    const vireo_setup& m = setUp(*p);
    EXPECT_EQ(0, std::memcmp(m.zones[0].scan, kernels::scan_zigzag, 64));
    EXPECT_EQ(m.zones[0].dc_precision[0], 0);
    // Both scans are permutations of 0..63.
    for (const uint8_t* scan : {kernels::scan_zigzag, kernels::scan_alternate}) {
        std::set<int> seen(scan, scan + 64);
        EXPECT_EQ(seen.size(), 64u);
    }
}

TEST(Setup, DitherTables) {
    auto p = defaults();
    p->ve_zone.dither = 1;
    // Inter blocks get half the intra range: amplitude 8 gives -4 to 4 and -2 to 2. Amplitude 1
    // leaves 0 or 1 for intra and nothing for inter. The case with 8 has to stay last, because the
    // single-entry check after the loop relies on that amplitude.
    struct Case {
        int amplitude, intraMin, intraMax, interMin, interMax;
    } cases[] = {{0, 0, 0, 0, 0}, {1, 0, 1, 0, 0}, {8, -4, 4, -2, 2}};
    for (const Case& c : cases) {
        p->ve_zone.dither_max = static_cast<uint8_t>(c.amplitude);
        const vireo_zone_record& z = setUp(*p).zones[0];
        for (int l = 0; l < 8; ++l) {
            const auto [iMin, iMax] =
                std::minmax_element(z.dither_intra[l], z.dither_intra[l] + 256);
            const auto [nMin, nMax] =
                std::minmax_element(z.dither_inter[l], z.dither_inter[l] + 256);
            EXPECT_EQ(*iMin, c.intraMin) << c.amplitude;
            EXPECT_EQ(*iMax, c.intraMax) << c.amplitude;
            EXPECT_EQ(*nMin, c.interMin) << c.amplitude;
            EXPECT_EQ(*nMax, c.interMax) << c.amplitude;
            // A row has 384 entries, but only the first 256 carry dither.
            for (int i = 256; i < 384; ++i) EXPECT_EQ(z.dither_intra[l][i], 0);
        }
    }
    // Phase 0, tile 0 uses matrix 1, whose first entry is 13: floor(5 / 16 * 8 + 0.5) = 3.
    EXPECT_EQ(setUp(*p).zones[0].dither_intra[0][0], 3);
    p->ve_zone.dither = 0;
    const vireo_zone_record& off = setUp(*p).zones[0];
    EXPECT_TRUE(std::all_of(off.dither_intra[0], off.dither_intra[0] + 384,
                            [](int16_t v) { return v == 0; }));
    EXPECT_EQ(setUp(*p).dither_start[0], 1103527590u);
}

// Marks may sit in any slot with gaps between them. Slots with key 0 are skipped, the rest are
// packed and sorted, and a 0 follows the last mark.
TEST(Setup, MarksSortedAscending) {
    auto p = defaults();
    p->ve_marks[3].key = VIREO_KEY(1, 0, 30, 0);
    p->ve_marks[7].key = VIREO_KEY(1, 0, 20, 0);
    p->ve_marks[500].key = VIREO_KEY(1, 0, 10, 0);
    const vireo_setup& s = setUp(*p);
    ASSERT_EQ(s.mark_count, 3);
    EXPECT_EQ(s.marks[0], VIREO_KEY(1, 0, 10, 0));
    EXPECT_EQ(s.marks[1], VIREO_KEY(1, 0, 20, 0));
    EXPECT_EQ(s.marks[2], VIREO_KEY(1, 0, 30, 0));
    EXPECT_EQ(s.marks[3], 0u);
}

TEST(Setup, PictureRecordsAndDvLayout) {
    auto p = defaults();
    p->ve_dv_input = 1, p->ve_w = 352, p->ve_h = 288;
    const vireo_setup& s = setUp(*p);
    // DV input forces 720x480 in the core's copy, whatever size the caller asked for.
    EXPECT_EQ(core().params.ve_w, 720);
    EXPECT_EQ(core().params.ve_h, 480);
    EXPECT_EQ(s.dv_luma_stride, 768);
    EXPECT_EQ(s.mb_table[s.mb_cols + 1].dv_luma_offset, 16 * 768 + 16);
    // DV chroma keeps the full line count but a quarter of the width, so one macroblock is 16
    // lines by 4 samples.
    EXPECT_EQ(s.mb_table[s.mb_cols + 1].dv_chroma_offset, 16 * 256 + 4);
    vireo_picture& r = picture(5);
    EXPECT_EQ(r.frame_number, -1);
    EXPECT_EQ(r.fwd_field.position_count, -1);
    EXPECT_EQ(r.prev_field.vectors[0][132][0], 8224);
    // The second set starts one line lower, 256 bytes on in the quarter plane, where the other
    // field begins.
    EXPECT_EQ(r.prev_field.vectors[1][132][0], 8224 + 256);
    EXPECT_EQ(r.prev_field.vectors[2][132][2], 8224);
    EXPECT_EQ(r.prev_field.vectors[0][132][1], 0);
    // The initial quarter plane alternates 0 and 255 along a line and swaps phase every two rows.
    EXPECT_EQ(r.quarter[0], 0);
    EXPECT_EQ(r.quarter[1], 255);
    EXPECT_EQ(r.quarter[256 * 2], 255);  // rows 2 and 3 start with the other phase
    const uint8_t* black = picture_pool_black() + 3584;
    EXPECT_EQ(black[0], 16);
    EXPECT_EQ(black[1], 128);
    EXPECT_EQ(picture_pool_work_area()[5406719], 0);
}

TEST(Setup, SourceNameIsCopiedAndTheCallersBlockStaysItsOwn) {
    auto p = defaults();
    std::strcpy(p->ve_vinfo_source_text, "clip one");
    setUp(*p);
    std::strcpy(p->ve_vinfo_source_text, "changed later");
    // Had the setup copied just the pointer, it would lead into the caller's buffer and read
    // "changed later".
    EXPECT_STREQ(core().params.ve_vinfo_source_name, "clip one");
    EXPECT_EQ(p->ve_vinfo_source_name, p->ve_vinfo_source_text);
    p->ve_vinfo_source_name = nullptr;
    setUp(*p);
    EXPECT_EQ(core().params.ve_vinfo_source_name, nullptr);
}

TEST(Setup, LinesBelowTheFrameRepeatItsLastLine) {
    auto p = defaults();
    p->ve_h = 488;
    const vireo_setup& s = setUp(*p);
    ASSERT_EQ(s.coded_height, 512);
    std::vector<uint8_t> frame(size_t(s.source_row_bytes2) * 488);
    const uint8_t* last = frame.data() + size_t(s.source_row_bytes2) * 487;
    EXPECT_EQ(source_line(frame.data(), s.source_row_bytes2, 488, 0), frame.data());
    EXPECT_EQ(source_line(frame.data(), s.source_row_bytes2, 488, 487), last);
    for (int row = 488; row < s.coded_height; ++row)
        EXPECT_EQ(source_line(frame.data(), s.source_row_bytes2, 488, row), last) << row;
}

TEST(Setup, ReciprocalTablesComeFromTheKernels) {
    const vireo_setup& s = setUp(*defaults());
    // The first multiplier row is 1024, 2048 and 4096 for d = 0, 1 and 2, and the strength k does
    // not affect it.
    for (int k = 0; k < 4; ++k)
        for (int d = 0; d < 3; ++d)
            for (int j = 0; j < 4; ++j) EXPECT_EQ(s.intra_quant[k][d][5].m[0][j], 1 << (10 + d));
    // A coarser quantiser gives smaller multipliers.
    EXPECT_GT(s.inter_quant[2][1].m[1][0], s.inter_quant[2][31].m[1][0]);
    // A multiplier rounded down to 0 would wipe out its coefficient whatever the input.
    EXPECT_GT(s.inter_quant[2][31].m[1][0], 0);
}
