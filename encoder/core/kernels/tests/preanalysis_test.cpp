/*
 * Drives the kernels that measure, decimate, smooth, prefilter and compare lines of a picture,
 * once for each processor level in supported_levels(). The fixture fills a function table for the
 * level under test, and the tests call through it. Tests on packed macroblocks build a
 * packed_picture, fill its lines, hand a kernel to run(), and then read stats, decimated or the
 * lines themselves. Expected values are worked out by hand from simple patterns, or come from a
 * second picture that must end up equal or different.
 */
#include "vireo/kernels/preanalysis.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <random>
#include <vector>

#include "test_util.h"

namespace vireo::kernels {
namespace {

class PreanalysisTest : public ::testing::TestWithParam<cpu_level> {
protected:
    void SetUp() override { preanalysis_dsp_init(&dsp, GetParam()); }
    preanalysis_dsp dsp{};
};

INSTANTIATE_TEST_SUITE_P(Levels, PreanalysisTest, ::testing::ValuesIn(test::supported_levels()),
                         [](const auto& i) { return std::string(cpu_level_name(i.param)); });

// A packed picture of `mbs` macroblocks in one row with two edge lines above
// and below, 16-byte aligned.
struct packed_picture {
    // Three macroblocks of 16 luma and 16 chroma bytes each. At 96 bytes the pitch is a multiple
    // of 16, so the alignment of base holds for each line.
    static constexpr int pitch = 3 * 32;
    explicit packed_picture(int mbs = 3) : n(mbs), mem(pitch * 20 + 64) {
        // The outer remainder turns a shift of 16 into 0 when the memory is already aligned; an
        // address with remainder 5 moves up by 11. base points into mem, so mem must not be
        // reallocated afterwards.
        base = mem.data() + (16 - reinterpret_cast<uintptr_t>(mem.data()) % 16) % 16;
        for (int i = 0; i < n; ++i) layout.push_back({32 * i, {}, 4 * i, 16 * i, i, 0});
        // Sentinels that let a test tell a record the kernel wrote from one it left alone.
        stats.assign(n, {0xffff, 0xffff, 0x7fff, 0xffff});
    }
    uint8_t* line(int y) { return base + (y + 2) * pitch; }
    // Luma of frame line y (of every macroblock) from f(y, x); chroma from g.
    void set(const std::function<int(int, int)>& f, const std::function<int(int, int)>& g) {
        // f gets the sample index and g the raw byte index: byte 6 is f(y, 3), byte 7 is g(y, 7).
        for (int y = -2; y < 18; ++y)
            for (int b = 0; b < pitch; ++b)
                line(y)[b] = static_cast<uint8_t>(b & 1 ? g(y, b) : f(y, b / 2));
    }
    void run(mb_stats_fn fn, uint8_t lt = 0, uint8_t ct = 0) {
        // The count comes from layout, not from n, so shrinking layout limits what the kernel may
        // write.
        fn(stats.data(), layout.data(), static_cast<int>(layout.size()), line(0), line(1), pitch,
           decimated.data(), lt, ct);
    }
    uint8_t dec(int mb, int r, int q) const { return decimated[4 * mb + 256 * r + q]; }
    int n;
    std::vector<uint8_t> mem;
    uint8_t* base;
    std::vector<mb_layout_record> layout;
    std::vector<mb_luma_stats> stats;
    std::vector<uint8_t> decimated = std::vector<uint8_t>(4 * 256, 0xEE);
};

TEST_P(PreanalysisTest, FlatMacroblocksGiveFlatStatistics) {
    for (int c : {0, 77, 255}) {
        packed_picture p;
        p.set([&](int, int) { return c; }, [](int, int) { return 128; });
        for (auto fn : {dsp.mb_stats_packed_field, dsp.mb_stats_packed_frame})
            for (int lt : {0, 1, 200}) {
                p.run(fn, static_cast<uint8_t>(lt), static_cast<uint8_t>(lt));
                EXPECT_EQ(p.stats[2].luma_sum, 256 * c);
                EXPECT_EQ(p.stats[2].luma_deviation, 0);
                EXPECT_EQ(p.stats[2].field_contrast, 0);
                EXPECT_EQ(p.stats[2].reserved, 0);
                EXPECT_EQ(p.dec(1, 3, 3), c);
            }
    }
}

TEST_P(PreanalysisTest, FieldAndFrameReductionOfKnownPatterns) {
    struct {
        std::function<int(int, int)> luma;
        bool field;
        int rows[4];
        // Stripes in field mode: 16 decimated samples, each 50 from the mean 150, give a deviation
        // of 800. Ramp: distances 60, 20, 20 and 60 from 75 over four columns give 640. The
        // contrast agrees with the differences of neighbouring rows less those of rows two apart:
        // 4 * (40 + 40 - 80 - 80) = -320.
        int sum, deviation, contrast;
    } cases[] = {
        {[](int y, int) { return y & 1 ? 200 : 100; }, true, {100, 200, 100, 200}, 38400, 800, 800},
        {[](int y, int) { return y & 1 ? 200 : 100; }, false, {150, 150, 150, 150}, 38400, 0, 0},
        {[](int y, int) { return 10 * y; }, true, {15, 55, 95, 135}, 19200, 640, -320},
        {[](int y, int) { return 10 * y; }, false, {15, 55, 95, 135}, 19200, 640, -320},
    };
    for (auto& t : cases) {
        packed_picture p;
        p.set(t.luma, [](int, int) { return 3; });
        p.run(t.field ? dsp.mb_stats_packed_field : dsp.mb_stats_packed_frame);
        for (int m = 0; m < 3; ++m) {
            for (int r = 0; r < 4; ++r) EXPECT_EQ(p.dec(m, r, 2), t.rows[r]) << t.field << r;
            EXPECT_EQ(p.stats[m].luma_sum, t.sum);
            EXPECT_EQ(p.stats[m].luma_deviation, t.deviation);
            EXPECT_EQ(p.stats[m].field_contrast, t.contrast);
        }
    }
}

TEST_P(PreanalysisTest, FieldReductionSkipsLinesOneSixNineAndFourteen) {
    packed_picture a, b;
    auto base = [](int y, int x) { return (y * 13 + x * 7) % 200; };
    a.set(base, [](int, int) { return 0; });
    // The pattern stays below 200, so 255 really changes the four lines. The decimated picture
    // must not notice, while luma_sum, taken over all 16 lines, must.
    b.set([&](int y, int x) { return y == 1 || y == 6 || y == 9 || y == 14 ? 255 : base(y, x); },
          [](int, int) { return 0; });
    a.run(dsp.mb_stats_packed_field);
    b.run(dsp.mb_stats_packed_field);
    EXPECT_EQ(a.decimated, b.decimated);
    EXPECT_NE(a.stats[0].luma_sum, b.stats[0].luma_sum);
}

TEST_P(PreanalysisTest, WritesExactlyCountRecordsAndBlocks) {
    packed_picture p(4);
    // Four records and blocks exist but only three are requested; the fourth must keep its
    // sentinels, which catches a kernel that writes a group of four.
    p.layout.resize(3);
    p.set([](int, int) { return 9; }, [](int, int) { return 0; });
    p.run(dsp.mb_stats_packed_frame);
    EXPECT_EQ(p.stats[2].luma_sum, 9 * 256);
    EXPECT_EQ(p.stats[3].luma_sum, 0xffff);
    EXPECT_EQ(p.dec(3, 0, 0), 0xEE);
}

TEST_P(PreanalysisTest, PlanarVariantsReadOneByteASample) {
    std::vector<uint8_t> plane(48 * 16 + 64);
    uint8_t* base = plane.data() + (16 - reinterpret_cast<uintptr_t>(plane.data()) % 16) % 16;
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 48; ++x) base[48 * y + x] = static_cast<uint8_t>(y & 1 ? 200 : 100);
    std::vector<mb_layout_record> layout;
    // At one byte a sample macroblocks are 16 bytes apart, hence 16 * i and a plane of 48 bytes a
    // line.
    for (int i = 0; i < 3; ++i) layout.push_back({0, {}, 4 * i, 16 * i, i, 0});
    std::vector<mb_luma_stats> stats(3);
    std::vector<uint8_t> dec(1024);
    dsp.mb_stats_planar_field(stats.data(), layout.data(), 3, base, base + 48, 48, dec.data(), 0,
                              0);
    EXPECT_EQ(stats[2].luma_sum, 38400);
    EXPECT_EQ(stats[2].field_contrast, 800);
    EXPECT_EQ(dec[8 + 256], 200);
    dsp.mb_stats_planar_frame(stats.data(), layout.data(), 3, base, base + 48, 48, dec.data(), 0,
                              0);
    EXPECT_EQ(stats[1].field_contrast, 0);
    EXPECT_EQ(dec[4 + 768 + 3], 150);
}

TEST_P(PreanalysisTest, SmoothingThresholdsDecidePerPixelPair) {
    std::mt19937 rng(8);
    for (auto fn : {dsp.mb_smooth_stats_field, dsp.mb_smooth_stats_frame}) {
        packed_picture a, b, c;
        test::fill_random(rng, a.mem.data(), a.mem.size());
        // Only mem is copied. base must go on pointing into its own vector, which relies on equal
        // sizes needing no reallocation.
        b.mem = a.mem;
        c.mem = a.mem;
        a.run(fn, 0, 0);  // threshold 0: nothing changes
        EXPECT_EQ(a.mem, b.mem);
        // A smoothed value is the rounded mean of the sample and a neighbour average, so it moves
        // by at most (0 + 255 + 1) / 2 = 128.
        b.run(fn, 129, 129);  // 129 accepts every smoothed value, as 255 does
        c.run(fn, 255, 255);
        EXPECT_EQ(b.mem, c.mem);
        int changed = 0;
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < packed_picture::pitch; ++x) changed += a.line(y)[x] != b.line(y)[x];
        EXPECT_GT(changed, 16 * packed_picture::pitch / 2);
        EXPECT_NE(0, std::memcmp(a.line(15), b.line(15), packed_picture::pitch));
        EXPECT_EQ(0, std::memcmp(a.line(16), b.line(16), 2 * packed_picture::pitch));
    }
}

TEST_P(PreanalysisTest, SmoothingRejectsAPairForOneChromaByteAndPrefersFrameLinesOnTies) {
    // Line 4: luma 100, chroma 100; all other lines luma 102, chroma 140.
    packed_picture p(1);
    p.set([](int y, int) { return y == 4 ? 100 : 102; },
          [](int y, int) { return y == 4 ? 100 : 140; });
    p.run(dsp.mb_smooth_stats_field, 3, 200);
    EXPECT_EQ(p.line(4)[0], 101);  // (100 + avg(102, 102) + 1) / 2
    EXPECT_EQ(p.line(4)[1], 120);
    packed_picture q(1);
    q.set([](int y, int) { return y == 4 ? 100 : 102; },
          [](int y, int) { return y == 4 ? 100 : 140; });
    // A move must be strictly below the threshold: luma would pass with 1 against 3, but 20
    // against 20 fails and holds back both bytes.
    q.run(dsp.mb_smooth_stats_field, 3, 20);  // chroma moves by 20: the whole pair stays
    EXPECT_EQ(q.line(4)[0], 100);
    EXPECT_EQ(q.line(4)[1], 100);
    // Tie between same-field and adjacent lines: the adjacent lines are used.
    packed_picture t(1);
    t.set([](int y, int) { return y == 3 || y == 5 ? 20 : (y == 4 ? 10 : 0); },
          [](int, int) { return 0; });
    t.run(dsp.mb_smooth_stats_field, 255, 255);
    EXPECT_EQ(t.line(4)[0], 15);  // avg(avg(20, 20), 10), not avg(avg(0, 0), 10) = 5
}

TEST_P(PreanalysisTest, PrefilterIdentityAndConstantLines) {
    int16_t h[15] = {}, table[80];
    // Tap 7 is the centre and 4096 stands for 1.0, so this filter returns its input.
    h[7] = 4096;
    prefilter_table_build(table, h);
    std::vector<uint8_t> line(128 + 24), orig;
    for (size_t i = 0; i < line.size(); ++i) line[i] = static_cast<uint8_t>(i * 7);
    orig = line;
    dsp.luma_prefilter(line.data(), 128, table);
    EXPECT_EQ(line, orig);
    // The taps add up to 4096, as 2 * 1350 + 1396, which is why constant luma passes unchanged.
    const int16_t smooth[15] = {-20, 30,  -60, 100, 200, 400, 700, 1396,
                                700, 400, 200, 100, -60, 30,  -20};
    prefilter_table_build(table, smooth);
    for (size_t i = 0; i < line.size(); ++i) line[i] = static_cast<uint8_t>(i & 1 ? i : 77);
    orig = line;
    dsp.luma_prefilter(line.data(), 128, table);
    EXPECT_EQ(line, orig);  // constant luma stays, both ends included; chroma untouched
}

TEST_P(PreanalysisTest, PrefilterMirrorsBothEndsAndClamps) {
    int16_t h[15] = {}, table[80];
    h[0] = 4096;  // output n takes input n - 7
    prefilter_table_build(table, h);
    std::vector<uint8_t> line(64 + 24, 0);
    for (int n = 0; n < 44; ++n) line[2 * n] = static_cast<uint8_t>(n + 1);
    dsp.luma_prefilter(line.data(), 40, table);  // 40 bytes: two units, 32 samples
    EXPECT_EQ(line[0], 8);                       // sample 0 takes y[-7] = y[7]
    EXPECT_EQ(line[2 * 6], 2);                   // y[-1] = y[1]
    EXPECT_EQ(line[2 * 31], 25);
    EXPECT_EQ(line[2 * 32], 33);  // beyond the processed span: untouched
    h[0] = 0;
    h[14] = 4096;  // output n takes input n + 7: mirrored at the right end
    prefilter_table_build(table, h);
    // The filter works in place, so the ramp has to be restored first. Samples 32 to 43 hold
    // values beyond the span that must not be used: y[38] would give 39 instead of 25.
    for (int n = 0; n < 44; ++n) line[2 * n] = static_cast<uint8_t>(n + 1);
    dsp.luma_prefilter(line.data(), 64, table);
    EXPECT_EQ(line[2 * 24], 32);
    EXPECT_EQ(line[2 * 31], 25);  // y[38] mirrored to y[24]
    h[14] = 0;
    // Taps -1, 2, -1 overshoot on alternating samples: 2 * 5 - 500 = -490 clamps to 0 and 2 * 250
    // - 10 = 490 clamps to 255.
    h[6] = -4096;
    h[7] = 8192;
    h[8] = -4096;
    prefilter_table_build(table, h);
    for (int n = 0; n < 32; ++n) line[2 * n] = static_cast<uint8_t>(n & 1 ? 250 : 5);
    dsp.luma_prefilter(line.data(), 64, table);
    EXPECT_EQ(line[2 * 10], 0);
    EXPECT_EQ(line[2 * 11], 255);
}

TEST_P(PreanalysisTest, LineDifferenceMeasures) {
    std::vector<uint8_t> a(256), b(256);
    for (int i = 0; i < 256; ++i) {
        a[i] = static_cast<uint8_t>(i & 1 ? i : 10);
        b[i] = static_cast<uint8_t>(i & 1 ? 255 - i : 0);
    }
    int32_t sd = 0;
    // Sixteen luma samples differ by 10 each: 16 * 100 = 1600 squared, 160 signed.
    EXPECT_EQ(dsp.line_luma_diff(a.data(), b.data(), a.data() + 32, 0, &sd), 1600u);
    EXPECT_EQ(sd, 160);
    EXPECT_EQ(dsp.line_luma_diff(b.data(), a.data(), b.data() + 32, 960, &sd), 1600u);
    // The signed sum is overwritten, not added to; accumulating would leave 0 here.
    EXPECT_EQ(sd, -160);
    EXPECT_EQ(dsp.line_luma_diff(a.data(), b.data(), a.data() + 40, 0, &sd), 3200u);  // two units
    EXPECT_EQ(dsp.line_luma_diff(a.data(), a.data(), a.data() + 256, 0, &sd), 0u);
    EXPECT_EQ(sd, 0);
    uint32_t chroma = 0;
    // A span of 33 bytes is rounded up to 64, so 32 chroma bytes count.
    for (int i = 1; i < 64; i += 2) chroma += (a[i] - b[i]) * (a[i] - b[i]);
    EXPECT_EQ(dsp.line_chroma_diff(a.data(), b.data(), a.data() + 33), chroma);
    std::vector<uint8_t> ten(128, 10), zero(128, 0);
    // One unit is 64 bytes, luma and chroma alike: 64 * 100 = 6400.
    EXPECT_EQ(dsp.diff_energy(ten.data(), zero.data(), 1), 6400u);
    EXPECT_EQ(dsp.diff_energy(zero.data(), ten.data(), 1), 6400u);
    uint32_t eb = 1, ec = 2;
    dsp.frame_diff_energy(a.data(), b.data(), b.data(), 2, &eb, &ec);
    EXPECT_EQ(eb, ec);
    uint32_t all = 0;
    for (int i = 0; i < 128; ++i) all += (a[i] - b[i]) * (a[i] - b[i]);
    EXPECT_EQ(eb, all);
}

}  // namespace
}  // namespace vireo::kernels
