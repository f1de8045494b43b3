/*
 * Checks the quantiser tables, the forward transform with quantisation, and the inverse transform
 * with reconstruction. Macroblock kernels are called through function tables that the fixture
 * fills for each level in supported_levels(), while the table builders, the column pass and the
 * exact inverse transform are called directly. Forward tests feed flat or random macroblocks and
 * compare levels and coded-block bits with hand-worked values or with a second call that must
 * agree. Reconstruction tests set DC coefficients or a prediction and look at the samples written
 * into prefilled planes.
 */
#include "vireo/kernels/transform.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <random>
#include <vector>

#include "test_util.h"
#include "vireo/kernels/quant_matrix.h"
#include "vireo/kernels/transform_ref.h"

namespace vireo::kernels {
namespace {

class TransformTest : public ::testing::TestWithParam<cpu_level> {
protected:
    void SetUp() override {
        fdct_dsp_init(&fdct, GetParam());
        recon_dsp_init(&recon, GetParam());
    }
    fdct_dsp fdct{};
    recon_dsp recon{};
};

INSTANTIATE_TEST_SUITE_P(Levels, TransformTest, ::testing::ValuesIn(test::supported_levels()),
                         [](const auto& i) { return std::string(cpu_level_name(i.param)); });

// sizeof covers the chroma rows too, so all six blocks become flat.
mb_work_buffer flat_mb(uint8_t v) {
    mb_work_buffer mb;
    std::memset(&mb, v, sizeof mb);
    return mb;
}

TEST(QuantTable, IntraEntryZeroIsTheDcStepWhateverMatrixAndScale) {
    uint16_t m[64];
    // Weights run from 8 to 255 and differ between positions, so a DC entry that used the matrix
    // would show.
    for (int i = 0; i < 64; ++i) m[i] = static_cast<uint16_t>(8 + (i * 37) % 248);
    for (int dc = 0; dc < 3; ++dc)
        for (int q : {1, 2, 31, 62, 112}) {
            quant_table t;
            quant_table_build_intra(&t, m, q, dc);
            // The four multipliers are 1024, 2048 or 4096 for dc 0, 1 or 2; q has no part in them.
            for (int k = 0; k < 4; ++k) EXPECT_EQ(t.m[0][k], 1 << (10 + dc));
        }
}

TEST(QuantTable, InterEntryZeroAndExtremeValuesFitWithoutWrapping) {
    uint16_t eight[64];
    for (auto& w : eight) w = 8;
    for (int q : {1, 5, 112}) {
        quant_table t;
        // With the weight 16 the first entry is 131072 / (16 * q), rounded to nearest: 8192 for q
        // 1, 1638 for 5 and 73 for 112.
        quant_table_build_inter(&t, default_non_intra_matrix, q);
        for (int k = 0; k < 4; ++k)
            EXPECT_EQ(t.m[0][k], static_cast<int16_t>(std::floor(0.5 + 131072.0 / (q * 16))));
    }
    // The largest multipliers (weights 8, scale 1) keep the sign of their
    // cosine: nothing wrapped past 16 bits.
    quant_table t;
    quant_table_build_intra(&t, eight, 1, 0);
    EXPECT_EQ(t.m[8 * 4 + 0][0], 16384);  // 8192 x 16 sqrt 2 x cos(pi/4) / 8
    for (int e = 1; e < 64; ++e)
        for (int k = 0; k < 4; ++k) {
            // Entry e has horizontal frequency e % 8, and k picks one of the four left columns. A
            // product past 32767 would flip its sign, as 40000 would read back as -25536.
            double b = (e % 8 == 0) ? 1 : std::cos((2 * k + 1) * (e % 8) * M_PI / 16);
            if (std::fabs(b) > 0.1) {
                EXPECT_EQ(t.m[e][k] > 0, b > 0) << e << " " << k;
            }
        }
}

TEST_P(TransformTest, FlatIntraBlockGivesOnlyTheDcLevel) {
    quant_table t;
    dither_set zero{};
    uint16_t m[64];
    for (int i = 0; i < 64; ++i) m[i] = static_cast<uint16_t>(8 + (i * 53) % 200);
    for (int dc = 0; dc < 3; ++dc)
        for (int v : {0, 1, 77, 128, 255}) {
            quant_table_build_intra(&t, m, 2 + 3 * dc, dc);
            mb_work_buffer mb = flat_mb(static_cast<uint8_t>(v));
            for (auto op : {fdct.mb_fdct_quant_intra, fdct.mb_fdct_quant_intra_field}) {
                mb_coeffs out;
                op(&out, &mb, &t, &zero);
                for (int j = 0; j < 6; ++j) {
                    // Each dc step doubles the level: 255 becomes 255, 510 and 1020.
                    EXPECT_EQ(out.block[j][0], v << dc) << "v " << v << " dc " << dc;
                    for (int i = 1; i < 64; ++i) ASSERT_EQ(out.block[j][i], 0) << i;
                }
            }
        }
}

TEST_P(TransformTest, IntraInputIsClampedAfterDither) {
    quant_table t;
    quant_table_build_intra(&t, default_intra_matrix, 4, 0);
    dither_set zero{}, d{};
    std::mt19937 rng(5);
    mb_work_buffer mb;
    // About a quarter of the samples come out as 0 or 255, so both clipping limits are exercised.
    test::fill_random(rng, &mb.row[0][0], sizeof mb);
    for (int j = 0; j < 6; ++j)
        for (int i = 0; i < 64; ++i) {
            block_place bp = mb_block_place(j, false);
            // Steps through block j inside a macroblock buffer 16 bytes wide, so d lines up with
            // the samples the kernel adds it to.
            uint8_t s = (&mb.row[0][0])[bp.buf_offset + (i / 8) * 16 + i % 8];
            // +100 on 255 and -50 on 0 are clipped to the sample range.
            d.block[j][i] = s == 255 ? 100 : (s == 0 ? -50 : 0);
        }
    mb_coeffs a, b;
    fdct.mb_fdct_quant_intra(&a, &mb, &t, &d);
    fdct.mb_fdct_quant_intra(&b, &mb, &t, &zero);
    EXPECT_EQ(0, std::memcmp(&a, &b, sizeof a));
}

// Rows of the field order moved into frame order.
mb_work_buffer fields_to_frame(const mb_work_buffer& in) {
    // The copy keeps chroma rows 16 to 23, which are not split into fields. Luma row 2 goes to row
    // 1 and row 3 to row 9.
    mb_work_buffer out = in;
    for (int k = 0; k < 8; ++k) {
        std::memcpy(out.row[k], in.row[2 * k], 16);
        std::memcpy(out.row[8 + k], in.row[2 * k + 1], 16);
    }
    return out;
}

TEST_P(TransformTest, FieldOrderTakesEvenRowsForTheUpperBlocks) {
    quant_table intra, inter;
    quant_table_build_intra(&intra, default_intra_matrix, 6, 1);
    quant_table_build_inter(&inter, default_non_intra_matrix, 6);
    dither_set zero{};
    std::mt19937 rng(7);
    mb_work_buffer src, pred;
    test::fill_random(rng, &src.row[0][0], sizeof src);
    test::fill_random(rng, &pred.row[0][0], sizeof pred);
    mb_work_buffer src2 = fields_to_frame(src), pred2 = fields_to_frame(pred);
    mb_coeffs a, b;
    // The field kernel on src must equal the frame kernel on the rearranged rows, for levels and
    // coded-block bits alike.
    fdct.mb_fdct_quant_intra_field(&a, &src, &intra, &zero);
    fdct.mb_fdct_quant_intra(&b, &src2, &intra, &zero);
    EXPECT_EQ(0, std::memcmp(&a, &b, sizeof a));
    uint32_t ca = fdct.mb_fdct_quant_field(&a, &src, &pred, &inter, &zero);
    uint32_t cb = fdct.mb_fdct_quant(&b, &src2, &pred2, &inter, &zero);
    EXPECT_EQ(ca, cb);
    EXPECT_EQ(0, std::memcmp(&a, &b, sizeof a));
}

TEST_P(TransformTest, InterEqualSourceAndPredictionCodesNothing) {
    quant_table t;
    quant_table_build_inter(&t, default_non_intra_matrix, 2);
    dither_set zero{};
    std::mt19937 rng(9);
    mb_work_buffer src;
    test::fill_random(rng, &src.row[0][0], sizeof src);
    mb_coeffs out;
    // The pattern shows that the kernel writes the zeros itself even when no block is coded.
    std::memset(&out, 0x55, sizeof out);
    EXPECT_EQ(fdct.mb_fdct_quant(&out, &src, &src, &t, &zero), 0u);
    for (auto& b : out.block)
        for (int16_t v : b) ASSERT_EQ(v, 0);
}

TEST(FdctColumnPass, SingleValueColumnGivesTheKnownScaledBasis) {
    int16_t in[64] = {}, t[64];
    in[0] = 8;
    fdct_column_pass(in, 3, t);
    // Row 0 agrees with the column mean: 8 / 8 = 1 here, 16 for the flat input below.
    const int16_t expect[8] = {1, 9, 6, 13, 1, 1, 6, 3};
    for (int r = 0; r < 8; ++r) EXPECT_EQ(t[8 * r], expect[r]) << r;
    // A flat residual of 16 leaves 16 in row 0 only.
    for (auto& v : in) v = 16;
    fdct_column_pass(in, 3, t);
    for (int i = 0; i < 64; ++i) EXPECT_EQ(t[i], i < 8 ? 16 : 0) << i;
}

TEST_P(TransformTest, InterLevelsTruncateTowardZero) {
    // Flat residual 16 (prediction 2 below the source): row 0 of the column
    // pass is 16, so the DC sum is 32 x (sum of entry 0's multipliers).
    struct {
        int16_t m0;
        // The DC sum is divided by 65536. 32 * 2048 = 65536 gives 1, and 32 * -2047 = -65504 gives
        // 0 where an arithmetic shift alone would give -1.
        int16_t level;
    } cases[] = {{512, 1}, {2047, 0}, {-2047, 0}, {-2048, -1}, {-4095, -1}, {-4096, -2}, {0, 0}};
    mb_work_buffer src = flat_mb(100), pred = flat_mb(98);
    dither_set zero{};
    for (auto c : cases) {
        quant_table t{};
        t.m[0][0] = c.m0;
        // Spreads 2048 over four multipliers to show that all four count; the other cases load
        // only the first.
        if (c.m0 == 512) t.m[0][1] = t.m[0][2] = t.m[0][3] = 512;  // the four sum to 2048
        mb_coeffs out;
        uint32_t cbp = fdct.mb_fdct_quant(&out, &src, &pred, &t, &zero);
        for (int j = 0; j < 6; ++j) {
            EXPECT_EQ(out.block[j][0], c.level) << c.m0;
            for (int i = 1; i < 64; ++i) ASSERT_EQ(out.block[j][i], 0);
        }
        EXPECT_EQ(cbp, c.level ? 63u : 0u);
    }
}

TEST_P(TransformTest, InterInputClampsTheDitheredSourceBeforeSubtracting) {
    quant_table t;
    quant_table_build_inter(&t, default_non_intra_matrix, 1);
    // Clamping after the subtraction would let 255 + 8 - 200 = 63 through instead of 55.
    mb_work_buffer src = flat_mb(255), pred = flat_mb(200), src0 = flat_mb(0), pred0 = flat_mb(0);
    dither_set plus{}, minus{}, zero{};
    for (auto& b : plus.block)
        for (auto& v : b) v = 8;
    for (auto& b : minus.block)
        for (auto& v : b) v = -8;
    mb_coeffs a, b;
    fdct.mb_fdct_quant(&a, &src, &pred, &t, &plus);
    fdct.mb_fdct_quant(&b, &src, &pred, &t, &zero);
    EXPECT_EQ(0, std::memcmp(&a, &b, sizeof a));
    // 0 - 8 is held at 0, so the residual against a prediction of 0 vanishes and no block is
    // coded.
    EXPECT_EQ(fdct.mb_fdct_quant(&a, &src0, &pred0, &t, &minus), 0u);
}

TEST_P(TransformTest, ResidualMeasureSeparatesFieldsFromFrames) {
    mb_work_buffer src{}, pred{};
    // Equal rows in each half: no difference either way.
    for (int r = 0; r < 16; ++r)
        for (int c = 0; c < 16; ++c) src.row[r][c] = static_cast<uint8_t>(r < 8 ? 40 + c : 90);
    // The jump between rows 7 and 8 adds nothing, and neither does the ramp along a row, as only
    // lines are compared.
    EXPECT_EQ(fdct.mb_residual_field_frame_measure(&src, &pred), 0);
    // Fields that differ while lines within a field agree.
    for (int r = 0; r < 16; ++r)
        for (int c = 0; c < 16; ++c) src.row[r][c] = static_cast<uint8_t>(r & 1 ? 10 : 30);
    EXPECT_GT(fdct.mb_residual_field_frame_measure(&src, &pred), 0);
    // Neighbouring lines differ by 20, squared 400, while lines of one field agree; the total
    // amounts to 12 line pairs of 16 columns, 76800.
    EXPECT_EQ(fdct.mb_residual_field_frame_measure(&src, &pred), 12 * 16 * 400);
}

// The exact transform against the textbook formula, for blocks from a lone DC to full ones,
// including the extremes the dequantiser can leave.
TEST(ExactIdct, MatchesTheDirectFormula) {
    std::mt19937 rng(7);
    for (int trial = 0; trial < 400; ++trial) {
        int16_t in[64] = {};
        // Each eighth trial holds a lone DC; each fifth uses only the extremes 2047 and -2048.
        // Positions may repeat, so count is an upper bound on the non-zero entries.
        const int count = trial % 8 == 0 ? 1 : 1 + static_cast<int>(rng() % 64);
        for (int i = 0; i < count; ++i) {
            const int at = trial % 8 == 0 ? 0 : static_cast<int>(rng() % 64);
            in[at] = static_cast<int16_t>(trial % 5 == 0 ? (rng() & 1 ? 2047 : -2048)
                                                         : static_cast<int>(rng() % 601) - 300);
        }
        int16_t got[64];
        idct_block_ref(in, got);
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x) {
                double sum = 0;
                for (int v = 0; v < 8; ++v)
                    for (int u = 0; u < 8; ++u) {
                        // Orthonormal scale: a lone DC of 8 gives 8 * 0.125 = 1 in each sample.
                        const double cu = u == 0 ? std::sqrt(0.125) : 0.5;
                        const double cv = v == 0 ? std::sqrt(0.125) : 0.5;
                        sum += cu * cv * in[8 * v + u] * std::cos((2 * x + 1) * u * M_PI / 16) *
                               std::cos((2 * y + 1) * v * M_PI / 16);
                    }
                // A sum within a hair of a rounding boundary may round either way.
                if (std::fabs(sum - std::floor(sum) - 0.5) < 1e-9) continue;
                // floor(sum + 0.5) rounds to nearest for negative sums too. A lone DC of 2047
                // gives 255.875, which rounds to 256 and clamps to 255.
                const int want = std::clamp(static_cast<int>(std::floor(sum + 0.5)), -256, 255);
                ASSERT_EQ(got[8 * y + x], want) << "trial " << trial << " at " << x << "," << y;
            }
    }
}

struct planes {
    std::vector<uint8_t> luma = std::vector<uint8_t>(960 * 20, 0xAA);
    std::vector<uint8_t> cb = std::vector<uint8_t>(960 * 9, 0xAA);
    std::vector<uint8_t> cr = std::vector<uint8_t>(960 * 9, 0xAA);
};

TEST_P(TransformTest, IntraDcReconstructsFlatBlocks) {
    struct {
        int16_t dc;
        // dc / 8 held to 0 to 255: 1024 gives 128, -64 gives -8 and so 0, 4000 gives 500 and so
        // 255.
        uint8_t sample;
    } cases[] = {{1024, 128}, {8, 1}, {2040, 255}, {0, 0}, {-64, 0}, {4000, 255}};
    for (auto op : {recon.mb_reconstruct_intra, recon.mb_reconstruct_intra_field})
        for (auto c : cases) {
            mb_coeffs co{};
            for (auto& b : co.block) b[0] = c.dc;
            planes p;
            op(&co, p.luma.data(), 960, p.cb.data(), p.cr.data(), 960);
            for (int y = 0; y < 16; ++y)
                for (int x = 0; x < 16; ++x) ASSERT_EQ(p.luma[y * 960 + x], c.sample) << c.dc;
            for (int y = 0; y < 8; ++y)
                for (int x = 0; x < 8; ++x) {
                    ASSERT_EQ(p.cb[y * 960 + x], c.sample);
                    ASSERT_EQ(p.cr[y * 960 + x], c.sample);
                }
            EXPECT_EQ(p.luma[16], 0xAA);  // nothing outside the macroblock
            EXPECT_EQ(p.luma[16 * 960], 0xAA);
        }
}

TEST_P(TransformTest, FieldReconstructionInterleavesTheLumaBlocks) {
    mb_coeffs co{};
    const int16_t dc[6] = {80, 160, 240, 320, 400, 480};  // samples 10, 20, ..., 60
    for (int j = 0; j < 6; ++j) co.block[j][0] = dc[j];
    planes p;
    recon.mb_reconstruct_intra_field(&co, p.luma.data(), 960, p.cb.data(), p.cr.data(), 960);
    // In field order Y0 and Y1 fill the even lines and Y2 and Y3 the odd ones; chroma isn't
    // interleaved.
    EXPECT_EQ(p.luma[0], 10);
    EXPECT_EQ(p.luma[960], 30);   // Y2 starts one line below Y0
    EXPECT_EQ(p.luma[1920], 10);  // Y0's second line
    EXPECT_EQ(p.luma[8], 20);
    EXPECT_EQ(p.luma[960 + 8], 40);
    EXPECT_EQ(p.luma[15 * 960 + 15], 40);
    EXPECT_EQ(p.cb[7 * 960 + 7], 50);
    EXPECT_EQ(p.cr[0], 60);

    mb_pred pred;
    for (int r = 0; r < 24; ++r)
        for (int c = 0; c < 16; ++c) pred.row[r][c] = static_cast<uint8_t>(r * 10 + c);
    mb_coeffs none{};
    planes q;
    recon.mb_reconstruct_inter_field(&none, 0, &pred, q.luma.data(), 960, q.cb.data(), q.cr.data(),
                                     960);
    // The prediction is already in frame order: row r goes to line r even in the field kernel,
    // with no interleaving.
    for (int r = 0; r < 16; ++r) EXPECT_EQ(q.luma[r * 960 + 3], pred.row[r][3]) << r;
    // Cr sits in columns 8 to 15 of the prediction, so its sample 2 is column 10.
    for (int r = 0; r < 8; ++r) EXPECT_EQ(q.cr[r * 960 + 2], pred.row[16 + r][10]);
}

TEST_P(TransformTest, InterReconstructionAddsToThePrediction) {
    mb_pred pred;
    for (int r = 0; r < 24; ++r)
        for (int c = 0; c < 16; ++c) pred.row[r][c] = static_cast<uint8_t>((r * 37 + c * 11) % 256);
    // Samples near the limits, so that 250 + 10 must stop at 255 and 3 - 10 at 0.
    pred.row[0][0] = 0;
    pred.row[8][0] = 250;
    pred.row[8][1] = 3;
    // cbp 0 through the reconstruction equals the store.
    mb_coeffs none{};
    planes a, b;
    recon.mb_reconstruct_inter(&none, 0, &pred, a.luma.data(), 960, a.cb.data(), a.cr.data(), 960);
    recon.mb_store(&pred, b.luma.data(), 960, b.cb.data(), b.cr.data(), 960);
    EXPECT_EQ(a.luma, b.luma);
    EXPECT_EQ(a.cb, b.cb);
    EXPECT_EQ(a.cr, b.cr);

    mb_coeffs co{};
    co.block[0][0] = 8;    // +1
    co.block[1][0] = -8;   // -1
    co.block[2][0] = 80;   // +10
    co.block[3][0] = -80;  // -10
    planes c;
    // 0x3c is 111100 in binary: bit 5 stands for block 0 and bit 0 for block 5, so the four luma
    // blocks are coded and chroma isn't.
    recon.mb_reconstruct_inter(&co, 0x3c, &pred, c.luma.data(), 960, c.cb.data(), c.cr.data(), 960);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) {
            int p0 = pred.row[y][x], p1 = pred.row[y][8 + x];
            ASSERT_EQ(c.luma[y * 960 + x], std::min(p0 + 1, 255));
            ASSERT_EQ(c.luma[y * 960 + 8 + x], std::max(p1 - 1, 0));
        }
    EXPECT_EQ(c.luma[0], 1);
    EXPECT_EQ(c.luma[8 * 960], 255);  // 250 + 10
    EXPECT_EQ(c.luma[8 * 960 + 1], 13);
    EXPECT_EQ(c.luma[8 * 960 + 8], std::max(pred.row[8][8] - 10, 0));
    co.block[2][0] = -80;
    co.block[3][0] = -80;
    // Blocks 0 and 1 still have coefficients in co, but 0x0c codes only blocks 2 and 3.
    recon.mb_reconstruct_inter(&co, 0x0c, &pred, c.luma.data(), 960, c.cb.data(), c.cr.data(), 960);
    EXPECT_EQ(c.luma[8 * 960 + 1], 0);  // 3 - 10
    EXPECT_EQ(c.cb, b.cb);              // uncoded chroma is the prediction
}

}  // namespace
}  // namespace vireo::kernels
