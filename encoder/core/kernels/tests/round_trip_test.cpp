// The coder's path through the kernels: transform and quantise, code (and
// dequantise), reconstruct. At a fine quantiser the reconstruction stays
// close to the source, which holds only if the forward and inverse
// transforms agree on orientation and scale.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <vector>

#include "test_util.h"
#include "vireo/kernels/quant_matrix.h"
#include "vireo/kernels/transform.h"
#include "vireo/kernels/vlc.h"

namespace vireo::kernels {
namespace {

class RoundTrip : public ::testing::TestWithParam<cpu_level> {
protected:
    void SetUp() override {
        fdct_dsp_init(&fdct, GetParam());
        recon_dsp_init(&recon, GetParam());
        // A smooth picture with an edge: gradients plus a step.
        for (int r = 0; r < 16; ++r)
            for (int c = 0; c < 16; ++c)
                src.row[r][c] = static_cast<uint8_t>(40 + 6 * r + 3 * c + (c > 9 ? 60 : 0));
        // Rows 16 to 23 hold Cb in columns 0 to 7 and Cr in 8 to 15. One ramps across and the
        // other down, so a transposed transform shows up in either.
        for (int r = 16; r < 24; ++r)
            for (int c = 0; c < 16; ++c)
                src.row[r][c] = static_cast<uint8_t>(c < 8 ? 100 + 5 * c : 180 - 7 * (r - 16));
    }
    // Largest difference between the source and the reconstruction.
    int max_error() const {
        // Luma was written with a pitch of 16 and chroma with 8, while src keeps both chroma
        // blocks side by side below the luma.
        int e = 0;
        for (int r = 0; r < 16; ++r)
            for (int c = 0; c < 16; ++c)
                e = std::max(e, std::abs(luma[r * 16 + c] - src.row[r][c]));
        for (int r = 0; r < 8; ++r)
            for (int c = 0; c < 8; ++c) {
                e = std::max(e, std::abs(cb[r * 8 + c] - src.row[16 + r][c]));
                e = std::max(e, std::abs(cr[r * 8 + c] - src.row[16 + r][8 + c]));
            }
        return e;
    }
    fdct_dsp fdct{};
    recon_dsp recon{};
    mb_work_buffer src;
    std::vector<uint8_t> luma = std::vector<uint8_t>(256), cb = std::vector<uint8_t>(64),
                         cr = std::vector<uint8_t>(64);
};

INSTANTIATE_TEST_SUITE_P(Levels, RoundTrip, ::testing::ValuesIn(test::supported_levels()),
                         [](const auto& i) { return std::string(cpu_level_name(i.param)); });

// Levels to coefficients as a decoder dequantises intra blocks (DC already scaled).
void dequantise(mb_coeffs& c, const recon_weights& w, bool mpeg1) {
    for (auto& b : c.block)
        for (int i = 1; i < 64; ++i) {
            // Integer division drops the fraction toward zero for both signs: 3 * 38 / 16 is 7 and
            // -3 * 38 / 16 is -7.
            int v = b[i] * w.w[i] / 16;
            // Even non-zero values move one step toward zero, 6 to 5 and -6 to -5; zero stays
            // zero.
            if (mpeg1 && v != 0 && (v & 1) == 0) v += v > 0 ? -1 : 1;
            b[i] = static_cast<int16_t>(v);
        }
}

TEST_P(RoundTrip, IntraMacroblockReconstructsCloseToTheSource) {
    recon_weights w;
    recon_weights_build(&w, default_intra_matrix, 2);
    for (int dc = 0; dc < 3; ++dc)
        for (bool field : {false, true}) {
            quant_table t;
            quant_table_build_intra(&t, default_intra_matrix, 2, dc);
            dither_set zero{};
            mb_coeffs c;
            (field ? fdct.mb_fdct_quant_intra_field : fdct.mb_fdct_quant_intra)(&c, &src, &t,
                                                                                &zero);
            // The DC level carries dc extra bits, and the inverse transform wants eight times the
            // sample mean. For a mean of 100 and dc 2, the level 400 shifted by 1 gives 800; with
            // dc 0, 100 shifted by 3 gives the same.
            for (auto& b : c.block) b[0] = static_cast<int16_t>(b[0] << (3 - dc));
            dequantise(c, w, false);
            (field ? recon.mb_reconstruct_intra_field : recon.mb_reconstruct_intra)(
                &c, luma.data(), 16, cb.data(), cr.data(), 8);
            EXPECT_LE(max_error(), 3) << "dc " << dc << " field " << field;
        }
    // MPEG-1: 8-bit DC, oddified AC.
    quant_table t;
    quant_table_build_intra(&t, default_intra_matrix, 2, 0);
    dither_set zero{};
    mb_coeffs c;
    fdct.mb_fdct_quant_intra(&c, &src, &t, &zero);
    for (auto& b : c.block) b[0] = static_cast<int16_t>(b[0] << 3);
    dequantise(c, w, true);
    recon.mb_reconstruct_intra(&c, luma.data(), 16, cb.data(), cr.data(), 8);
    EXPECT_LE(max_error(), 3);
}

TEST_P(RoundTrip, InterResidualReconstructsCloseToTheSource) {
    // The prediction is off by -11 to 11 in a repeating pattern, giving each of the six blocks a
    // residual worth coding.
    mb_pred pred;
    for (int r = 0; r < 24; ++r)
        for (int c = 0; c < 16; ++c)
            pred.row[r][c] = static_cast<uint8_t>(
                std::clamp(src.row[r][c] + ((r * 7 + c * 5) % 23) - 11, 0, 255));
    quant_table t;
    quant_table_build_inter(&t, default_non_intra_matrix, 2);
    recon_weights w;
    recon_weights_build(&w, default_non_intra_matrix, 2);
    dither_set zero{};
    // Field and frame kernels must be paired, since both directions have to agree on which luma
    // rows make up a block.
    for (bool field : {false, true}) {
        mb_coeffs c;
        uint32_t cbp =
            (field ? fdct.mb_fdct_quant_field : fdct.mb_fdct_quant)(&c, &src, &pred, &t, &zero);
        // All six bits must be set, otherwise some block would come straight from the prediction
        // and test nothing of the transform.
        EXPECT_EQ(cbp, 63u);
        // The bits are not examined. The call is needed because it also turns the levels in c into
        // coefficients, which the reconstruction below takes.
        std::vector<uint32_t> words(2048, 0);
        mb_vlc_dequant_inter_mpeg2(words.data(), 0, &c, cbp, &w);
        (field ? recon.mb_reconstruct_inter_field : recon.mb_reconstruct_inter)(
            &c, cbp, &pred, luma.data(), 16, cb.data(), cr.data(), 8);
        EXPECT_LE(max_error(), 3) << "field " << field;
    }
}

}  // namespace
}  // namespace vireo::kernels
