// The picture coders' own rules: batches, vector codes, the macroblock quantiser, the bit
// limit and the field vector refinement.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "vireo/picture/frame.h"
#include "vireo/picture/search.h"
#include "vireo/picture/testing/stream_harness.h"

namespace vireo {
namespace {

using harness::stream_config;

std::string bitsOf(const uint32_t* words, uint32_t from, uint32_t to) {
    std::string s;
    for (uint32_t p = from; p < to; ++p) s += (words[p >> 5] >> (31 - (p & 31))) & 1 ? '1' : '0';
    return s;
}

TEST(BatchLength, SplitsRowsByKernelFamily) {
    struct Row {
        int columns, cap;
        std::vector<int> batches;
    };
    const Row rows[] = {
        {45, 15, {15, 15, 15}}, {45, 4, {4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 3, 2}},
        {22, 15, {11, 11}},     {40, 15, {15, 13, 12}},
        {16, 15, {8, 8}},       {29, 15, {15, 14}},
        {5, 4, {3, 2}},         {6, 4, {3, 3}},
        {7, 4, {4, 3}},         {1, 4, {1}},
    };
    for (const Row& r : rows) {
        std::vector<int> got;
        for (int left = r.columns; left > 0;) {
            const int n = batch_length(left, r.cap);
            got.push_back(n);
            left -= n;
        }
        EXPECT_EQ(got, r.batches) << r.columns << " columns, cap " << r.cap;
    }
}

// A coder state over the tables of a configuration, with a picture of noise.
class CoderFixture : public ::testing::Test {
protected:
    void prepare(const stream_config& c,
                 harness::source_kind kind = harness::source_kind::pattern_noise) {
        config = c;
        frames = harness::generate_source(kind, c.width, c.height, 1, !c.progressive);
        s = &harness::setup_for(c);
        input.fill(frames[0], c.width, *s, 0);
        job = harness::job_for(c, *s, input, work.get(), 1);
        job.bits = words.data();
    }
    stream_config config;
    std::vector<harness::frame_422> frames;
    const vireo_setup* s = nullptr;
    harness::picture_input input;
    std::unique_ptr<coder_work> work = std::make_unique<coder_work>();
    std::vector<uint32_t> words = std::vector<uint32_t>(1 << 20, 0);
    coder_job job;
};

TEST_F(CoderFixture, MotionVectorDifferencesWrapIntoTheFCodeRange) {
    prepare(stream_config{});
    struct Case {
        int delta, f_code;
        const char* bits;
    };
    const Case cases[] = {
        {0, 1, "1"},
        {1, 1, "010"},
        {-1, 1, "011"},
        {15, 1, "00000011010"},
        {16, 1, "00000011001"},  // 16f is sent as -16f
        {-16, 1, "00000011001"},
        {5, 2, "000100"},
        {-5, 2, "000110"},
        {32, 2,
         "0000001100"
         "1"
         "1"},
        {-33, 2,
         "0000001100"
         "0"
         "0"},  // wraps to 31
    };
    for (const Case& k : cases) {
        std::fill(words.begin(), words.begin() + 4, 0u);
        coding::coder_state st(job, false);
        st.pos = 0;
        coding::motion_component(st, k.delta, k.f_code);
        EXPECT_EQ(bitsOf(words.data(), 0, st.pos), k.bits) << k.delta << " f_code " << k.f_code;
    }
}

TEST_F(CoderFixture, MacroblockQuantiserFollowsTheTargetWithHysteresis) {
    stream_config c;
    c.q_scale_type = 1;  // codes 1..8 are the values 1..8
    prepare(c);
    struct Case {
        bool mpeg1;
        int last_code;
        int mb;  // 0 starts a row, 1 does not
        double carry, target;
        int code;
    };
    const Case cases[] = {
        {false, 4, 1, 0, 4.75, 4},  // within 0.75 of the last value: kept
        {false, 4, 1, 0, 4.76, 5},  // just outside: follows the target
        {false, 4, 1, 0, 3.24, 4},  // 3.74 rounds to 4
        {false, 8, 1, 0, 5.0, 6},   // 5.5 rounds to even
        {false, 8, 1, 0, 6.0, 6},   // 6.5 rounds to even
        {false, 8, 1, 0, 0.1, 1},   // below 1: the smallest code
        {false, 8, 1, 0, 500, 31},  // above 112: the largest
        {false, 0, 1, 0, 1.6, 1},   // no code carried yet: compared with code 1
        {false, 4, 0, 3, 4.76, 5},  // a row start drops the carry
        {false, 4, 1, 3, 4.76, 8},  // inside a row the carry counts
    };
    for (const Case& k : cases) {
        coding::coder_state st(job, k.mpeg1);
        st.last_code = k.last_code;
        st.carry = k.carry;
        job.qscale_factor = float(k.target);
        const auto q = coding::choose_quantiser(st, s->mb_table[k.mb], 1.0f);
        EXPECT_EQ(q.code, k.code) << "target " << k.target << " last " << k.last_code;
        coding::quantiser_done(st, q.target, q.code);
        EXPECT_DOUBLE_EQ(st.carry, q.target - s->qvalue_of_code[q.code]);
        EXPECT_EQ(st.qscale_sum, s->qvalue_of_code[q.code]);
    }
}

TEST_F(CoderFixture, InterlacedMacroblocksReadNoLineOutsideThePicture) {
    stream_config c;
    c.width = 64, c.height = 64, c.progressive = false;
    prepare(c);
    const size_t row = size_t(c.width) * 2, pad = 4 * row, picture = row * size_t(c.height);
    // The picture between lines that differ from one copy to the other.
    std::vector<harness::frame_422> padded(2);
    std::vector<kernels::mb_work_buffer> loads[2];
    for (int k = 0; k < 2; ++k) {
        std::vector<uint8_t>& b = padded[size_t(k)].packed;
        b.assign(pad + picture + pad, k == 0 ? 0 : 255);
        std::copy(frames[0].packed.begin(), frames[0].packed.end(), b.begin() + ptrdiff_t(pad));
        input.picture->top_line = b.data() + pad;
        input.picture->bottom_line = b.data() + pad + row;
        coding::coder_state st(job, false);
        loads[k].resize(size_t(s->mb_count));
        for (int mb = 0; mb < s->mb_count; ++mb)
            coding::fetch_macroblock(st, mb, &loads[k][size_t(mb)]);
    }
    for (int mb = 0; mb < s->mb_count; ++mb)
        EXPECT_EQ(0, std::memcmp(&loads[0][size_t(mb)], &loads[1][size_t(mb)],
                                 sizeof(kernels::mb_work_buffer)))
            << "macroblock " << mb;
}

TEST_F(CoderFixture, Mpeg1QuantiserNeverUsesCodeOne) {
    stream_config c;
    c.mpeg1 = true;
    c.width = 352;
    c.height = 240;
    prepare(c);
    for (double target : {0.0, 0.75, 0.76, 1.4, 2.9}) {
        coding::coder_state st(job, true);
        job.qscale_factor = float(target);
        EXPECT_EQ(coding::choose_quantiser(st, s->mb_table[1], 1.0f).code, 2) << target;
    }
}

// With a limit no macroblock can meet, every macroblock ends at code 31 and the call returns.
TEST_F(CoderFixture, BitLimitRetriesStopAtTheLargestCode) {
    for (int type : {1, 2, 3}) {
        for (bool mpeg1 : {false, true}) {
            stream_config c;
            c.mpeg1 = mpeg1;
            if (mpeg1) {
                c.width = 352;
                c.height = 240;
            }
            c.quantiser = 2;
            prepare(c);
            job = harness::job_for(c, *s, input, work.get(), type);
            job.bits = words.data();
            job.max_intra_mb_bits = job.max_inter_mb_bits = 1;
            std::vector<uint8_t> luma(kPlaneStride * 704, 128), chroma(kPlaneStride * 704, 128);
            job.recon_luma = luma.data();
            job.recon_chroma = chroma.data();
            job.fwd_luma = job.bwd_luma = luma.data();
            job.fwd_chroma = job.bwd_chroma = chroma.data();
            job.f_code[0] = job.f_code[1] = job.f_code[2] = job.f_code[3] = 3;
            job.end_mb = s->mb_cols;  // one row, one slice
            job.bit_pos = 0;
            std::fill(words.begin(), words.begin() + 65536, 0u);
            const uint32_t end = picture_coder_for(type, mpeg1)(job);
            EXPECT_EQ(end % 32, 0u);
            EXPECT_EQ(words[end / 32], 0u);
            EXPECT_EQ(words[0], 0x00000101u);
            EXPECT_EQ(bitsOf(words.data(), 32, 37), "11111") << "type " << type;
            if (type == 1) {
                EXPECT_EQ(job.qscale_sum, 62 * s->mb_cols);
            }
        }
    }
}

// The prediction that the field refinement hands back must be the one the coded field vectors
// describe, also where a window limit is odd and the vector is clamped to it.
TEST_F(CoderFixture, FieldRefinementPredictsFromTheCodedVectors) {
    prepare(stream_config{});
    std::mt19937 rng(7);
    std::vector<uint8_t> plane(kPlaneStride * 704);
    for (auto& v : plane) v = static_cast<uint8_t>(rng() % 256);
    const int offset = kPlaneOrigin + 16 * kPlaneStride + 64;
    struct Case {
        int top_y, bottom_y, y_max;
    };
    const Case cases[] = {
        {8, 8, 300},      // same parity
        {10, 6, 300},     // reference fields swapped
        {250, 254, 255},  // bottom becomes 256: clamped to the odd limit
        {254, 250, 255}, {-6, 2, 255},
    };
    coding::coder_state st(job, false);
    for (const Case& k : cases) {
        kernels::mb_search_record rec[2];
        alignas(16) uint8_t cur[384];
        for (auto& v : cur) v = static_cast<uint8_t>(rng() % 256);
        for (int f = 0; f < 2; ++f) {
            auto& r = rec[f];
            r = kernels::mb_search_record{};
            r.mv_x = 4;
            r.mv_y = f == 0 ? k.top_y : k.bottom_y;
            r.mv_x_min = -64, r.mv_x_max = 64;
            r.mv_y_min = -64, r.mv_y_max = k.y_max;
            r.best_ref = plane.data() + offset + ((r.mv_y * kPlaneStride + r.mv_x) >> 1) +
                         (f ? kPlaneStride : 0);
            r.best_sad = st.k.motion.mb_sad_field(r.best_ref, kPlaneStride, cur + 16 * f);
            r.left_sad = 100, r.right_sad = 200;
        }
        alignas(16) uint8_t work[1024];
        coding::refine_fields(st, rec[0], rec[1], cur, plane.data(), offset, work);
        const uint8_t* pred = rec[0].refine_pred;
        for (int f = 0; f < 2; ++f) {
            const auto& r = rec[f];
            EXPECT_LE(r.mv_y, r.mv_y_max);
            const int vx = r.mv_x, vy = r.mv_y >> 1;
            const uint8_t* base = plane.data() + offset + r.field_select * kPlaneStride +
                                  (vy >> 1) * 2 * kPlaneStride + (vx >> 1);
            for (int row = 0; row < 8; ++row)
                for (int x = 0; x < 16; ++x) {
                    const uint8_t* a = base + row * 2 * kPlaneStride + x;
                    int expect = a[0];
                    if (vx & 1) expect = (a[0] + a[1] + 1) >> 1;
                    if (vy & 1) expect = (a[0] + a[2 * kPlaneStride] + 1) >> 1;
                    ASSERT_EQ(pred[32 * row + 16 * f + x], expect)
                        << "case " << k.top_y << "/" << k.bottom_y << " field " << f << " row "
                        << row << " x " << x;
                }
        }
    }
}

}  // namespace
}  // namespace vireo

namespace vireo {
namespace {

// A vector within three half samples of zero gives way to the zero vector when the zero
// vector's cost is tiny, or close to the refined cost and moderate; the prediction follows.
TEST_F(CoderFixture, SmallFrameVectorsGiveWayToTheZeroVector) {
    prepare(stream_config{});
    coding::coder_state st(job, false);
    const int offset = kPlaneOrigin + 64 * kPlaneStride + 64;
    std::mt19937 rng(11);
    int replaced = 0, kept = 0;
    // Negative slopes: a flat picture with that many samples one step brighter.
    for (int slope : {-6, -12, -40, 1, 2, 4, 8, 16}) {
        for (int noise : {0, 1, 2, 3}) {
            std::vector<uint8_t> plane(kPlaneStride * 704, 100);
            for (int y = 0; y < 40; ++y)
                for (int x = 0; x < 40 && slope > 0; ++x)
                    plane[offset - 8 * kPlaneStride - 8 + y * kPlaneStride + x] =
                        static_cast<uint8_t>(60 + slope * ((x * 7 + y * 3) % 9));
            for (int k = 0; k < -slope; ++k)
                plane[offset + int(rng() % 16) * kPlaneStride + int(rng() % 16)] = 101;
            // The source is the right-hand half-sample block plus noise.
            alignas(16) uint8_t cur[384] = {};
            alignas(16) uint8_t half[256];
            for (int y = 0; y < 16; ++y)
                for (int x = 0; x < 16; ++x) {
                    const uint8_t* a = plane.data() + offset + y * kPlaneStride + x;
                    half[16 * y + x] = static_cast<uint8_t>((a[0] + a[1] + 1) >> 1);
                    const int n = noise ? int(rng() % (2 * noise + 1)) - noise : 0;
                    cur[16 * y + x] =
                        static_cast<uint8_t>(std::clamp(half[16 * y + x] + n, 0, 255));
                }
            const uint8_t* zero = plane.data() + offset;
            kernels::mb_search_record r{};
            r.mv_x_min = r.mv_y_min = -64;
            r.mv_x_max = r.mv_y_max = 64;
            r.best_ref = zero;
            r.best_sad = st.k.motion.mb_sad(zero, kPlaneStride, cur);
            r.zero_sad = r.best_sad;
            r.left_sad = 65536;
            r.right_sad = 0;
            alignas(16) uint8_t work[1024];
            const uint32_t refined = coding::refine_frame(st, r, cur, plane.data(), offset, work);
            uint32_t sadHalf = 0;
            for (int i = 0; i < 256; ++i) sadHalf += uint32_t(std::abs(cur[i] - half[i]));
            // The right-hand half sample did not win (against the full sample, or another
            // half-sample neighbour): no small vector to test.
            if (sadHalf >= r.zero_sad || refined != sadHalf) continue;
            const uint32_t d = r.zero_sad;
            const bool toZero = d <= 16 || (d <= sadHalf + (sadHalf >> 3) && d <= 768);
            EXPECT_EQ(r.mv_x, toZero ? 0 : 1) << "slope " << slope << " noise " << noise;
            EXPECT_EQ(r.mv_y, 0);
            for (int y = 0; y < 16; ++y)
                for (int x = 0; x < 16; ++x)
                    ASSERT_EQ(r.refine_pred[16 * y + x],
                              toZero ? zero[y * kPlaneStride + x] : half[16 * y + x]);
            (toZero ? replaced : kept)++;
        }
    }
    EXPECT_GT(replaced, 0);
    EXPECT_GT(kept, 0);
}

}  // namespace
}  // namespace vireo

namespace vireo {
namespace {

// From an exact match (SAD 0) the frame steps and the half-sample refinement are left out; the
// vector, the block and the prediction are still the ones the kernels give. Off an exact match
// the frame steps run as the others do, also where the start is all but exact.
TEST_F(CoderFixture, ExactMatchesEndTheFrameSearchAsTheKernelsWould) {
    prepare(stream_config{});
    coding::coder_state st(job, false);
    const int offset = kPlaneOrigin + 64 * kPlaneStride + 64;
    std::mt19937 rng(12);
    // The source block lies at (vx, vy) in half samples, plus noise; the search starts `shift`
    // half samples to the right of it. A flat plane holds one brighter sample in that block.
    struct Case {
        int vx, vy, noise, shift;
        bool flat;
    } cases[] = {{0, 0, 0, 0, false},  {2, 0, 0, 0, false},   {0, -2, 0, 0, false},
                 {4, 2, 0, 0, false},  {-10, 6, 0, 0, false}, {0, 0, 3, 0, false},
                 {6, -4, 3, 0, false}, {4, 2, 0, 2, false},   {4, 2, 0, 2, true}};
    for (const Case& c : cases) {
        std::vector<uint8_t> plane(kPlaneStride * 704, 100);
        if (!c.flat)
            for (auto& v : plane) v = static_cast<uint8_t>(rng());
        const uint8_t* block = plane.data() + offset + (c.vy / 2) * kPlaneStride + c.vx / 2;
        if (c.flat) plane[size_t(block - plane.data()) + 5 * kPlaneStride + 5] = 101;
        alignas(16) uint8_t cur[384] = {};
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x) {
                const int n = c.noise ? int(rng() % (2 * c.noise + 1)) - c.noise : 0;
                cur[16 * y + x] =
                    static_cast<uint8_t>(std::clamp(block[y * kPlaneStride + x] + n, 0, 255));
            }
        kernels::mb_search_record start{};
        start.mv_x_min = start.mv_y_min = -64;
        start.mv_x_max = start.mv_y_max = 64;
        start.mv_x = c.vx + c.shift, start.mv_y = c.vy;
        start.best_ref = block + c.shift / 2;
        start.best_sad = st.k.motion.mb_sad(start.best_ref, kPlaneStride, cur);
        start.zero_sad = start.mv_x == 0 && c.vy == 0 ? start.best_sad : coding::kNotMeasured;
        const bool exact = c.noise == 0 && c.shift == 0;
        ASSERT_EQ(start.best_sad == 0, exact);
        for (auto step : {st.k.motion.mb_sad_neighbours_1, st.k.motion.mb_sad_neighbours_2}) {
            kernels::mb_search_record all = start, frame = start;
            coding::search_steps(step, all, cur, 3);
            coding::search_frame_steps(step, frame, cur, 3);
            EXPECT_EQ(frame.mv_x, all.mv_x) << c.vx << "," << c.vy << " from " << c.shift;
            EXPECT_EQ(frame.mv_y, all.mv_y) << c.vx << "," << c.vy << " from " << c.shift;
            EXPECT_EQ(frame.best_ref, all.best_ref) << c.vx << "," << c.vy << " from " << c.shift;
            EXPECT_EQ(frame.best_sad, all.best_sad) << c.vx << "," << c.vy << " from " << c.shift;
            EXPECT_EQ(frame.prev_ref, all.prev_ref) << c.vx << "," << c.vy << " from " << c.shift;
        }
        if (!exact) continue;
        kernels::mb_search_record k = start, r = start;
        alignas(16) uint8_t kw[1024], rw[1024];
        std::memset(rw, 0, sizeof rw);
        st.k.motion.mb_halfpel_refine(k.best_ref, kPlaneStride, cur, kw, &k);
        EXPECT_EQ(coding::refine_frame(st, r, cur, plane.data(), offset, rw), k.refine_sad);
        EXPECT_EQ(r.mv_x, k.mv_x) << c.vx << "," << c.vy;
        EXPECT_EQ(r.mv_y, k.mv_y) << c.vx << "," << c.vy;
        EXPECT_EQ(0, std::memcmp(r.refine_pred, k.refine_pred, 256)) << c.vx << "," << c.vy;
    }
}

// The search starts from the vector field's vector, and a neighbour's vector takes over only
// when strictly better: an exact start keeps the field's, one a little off gives way to an
// exact neighbour.
TEST_F(CoderFixture, SearchStartsKeepAnExactFieldVector) {
    prepare(stream_config{});
    coding::coder_state st(job, false);
    const int mb = 2 * st.s.mb_cols + 3;
    const int offset = st.s.mb_table[mb].luma_offset;
    // A flat plane with one brighter sample in the block at (4, 2): exact there, off by two
    // samples one whole sample to the right.
    std::vector<uint8_t> plane(kPlaneStride * 704, 100);
    const uint8_t* block = plane.data() + offset + kPlaneStride + 2;
    plane[size_t(block - plane.data()) + 5 * kPlaneStride + 5] = 101;
    alignas(16) uint8_t cur[384] = {};
    for (int y = 0; y < 16; ++y) std::memcpy(cur + 16 * y, block + y * kPlaneStride, 16);
    const mv_window w{-64, 64, -64, 64, -64, 64, -64, 64};
    std::vector<kernels::vector_summary> field(size_t(st.s.mb_count));
    struct Case {
        int field_x, left_x;  // the field's and the left neighbour's x; y is 2 for both
        int want_x;
        uint32_t want_sad;
    } cases[] = {{4, 6, 4, 0}, {6, 4, 4, 0}, {6, 8, 6, 2}};
    for (const Case& c : cases) {
        field[size_t(mb)].frame_x = static_cast<int16_t>(c.field_x);
        field[size_t(mb)].frame_y = 2;
        st.found[0][size_t(mb - 1)] = {static_cast<int16_t>(c.left_x), 2};
        kernels::mb_search_record r{};
        coding::search_start_best(st, r, 0, mb, w, field.data(), plane.data(), offset, cur);
        EXPECT_EQ(r.mv_x, c.want_x) << c.field_x << " " << c.left_x;
        EXPECT_EQ(r.mv_y, 2);
        EXPECT_EQ(r.best_sad, c.want_sad) << c.field_x << " " << c.left_x;
        EXPECT_EQ(r.best_ref, plane.data() + offset + kPlaneStride + c.want_x / 2);
    }
}

TEST(IntraDequantisation, SaturatesAndControlsMismatchLikeADecoder) {
    struct Case {
        const char* what;
        bool mpeg1;
        int precision;
        int16_t dc, level1, level63;
        int16_t weight;
        int16_t want_dc, want1, want63;
    };
    const Case cases[] = {
        {"even sum toggles the last coefficient", false, 0, 16, 1, 0, 32, 128, 2, 1},
        {"odd sum leaves it", false, 0, 16, 1, 0, 16, 128, 1, 0},
        {"even last coefficient moves up", false, 0, 16, 1, 1, 32, 128, 2, 3},
        {"negative odd last coefficient", false, 0, 16, 1, -3, 16, 128, 1, -4},
        {"positive saturation", false, 0, 16, 2000, 0, 32, 128, 2047, 0},
        {"negative saturation", false, 0, 16, -2000, 0, 32, 128, -2048, 1},
        {"DC precision 2", false, 2, 200, 0, 0, 16, 400, 0, 1},
        {"MPEG-1 oddification", true, 0, 16, 3, -3, 32, 128, 5, -5},
        {"MPEG-1 saturation", true, 0, 16, 2000, 0, 32, 128, 2047, 0},
    };
    // The reference and the kernel the coder runs.
    for (kernels::cpu_level level : {kernels::cpu_level::reference, kernels::cpu_selected()}) {
        kernels::recon_dsp dsp;
        kernels::recon_dsp_init(&dsp, level);
        for (const Case& k : cases) {
            kernels::mb_coeffs coef{};
            kernels::recon_weights w;
            for (auto& v : w.w) v = k.weight;
            for (auto& b : coef.block) {
                b[0] = k.dc;
                b[1] = k.level1;
                b[63] = k.level63;
            }
            coding::dequantise_intra(dsp, coef, w, k.precision, k.mpeg1);
            for (const auto& b : coef.block) {
                EXPECT_EQ(b[0], k.want_dc) << k.what;
                EXPECT_EQ(b[1], k.want1) << k.what;
                EXPECT_EQ(b[63], k.want63) << k.what;
            }
        }
    }
}

}  // namespace
}  // namespace vireo

namespace vireo {
namespace {

// Frames of a uniform pan by (vx, vy) half samples: each frame is the one before predicted at
// that vector, with the decoder's half-sample rounding, so the true vector predicts it exactly.
// The texture has diagonal ridges and edges, the look-alike positions a search can settle on.
std::vector<harness::frame_422> panFrames(int width, int height, int frames, int vx, int vy) {
    const int margin = 48, cw = width + 2 * margin, ch = height + 2 * margin;
    std::vector<int> canvas(size_t(cw) * ch);
    for (int y = 0; y < ch; ++y)
        for (int x = 0; x < cw; ++x) {
            const double u = x, v = y;
            const double t = 96 + 60 * std::sin(u * 0.07) * std::cos(v * 0.05) +
                             40 * std::sin((u + v) * 0.21) +
                             ((int(std::floor(u / 37) + std::floor(v / 29)) & 1) ? 30 : -10);
            canvas[size_t(y) * cw + x] = std::clamp(int(std::lround(t)), 0, 255);
        }
    std::vector<harness::frame_422> out(static_cast<size_t>(frames));
    for (int f = 0; f < frames; ++f) {
        if (f > 0) {
            std::vector<int> next(canvas.size(), 0);
            auto at = [&](int x, int y) {
                return canvas[size_t(std::clamp(y, 0, ch - 1)) * cw + std::clamp(x, 0, cw - 1)];
            };
            const int ix = vx >> 1, iy = vy >> 1, hx = vx & 1, hy = vy & 1;
            for (int y = 0; y < ch; ++y)
                for (int x = 0; x < cw; ++x) {
                    const int a = at(x + ix, y + iy), b = at(x + ix + hx, y + iy),
                              c = at(x + ix, y + iy + hy), d = at(x + ix + hx, y + iy + hy);
                    next[size_t(y) * cw + x] = hx && hy ? (a + b + c + d + 2) >> 2
                                               : hx     ? (a + b + 1) >> 1
                                               : hy     ? (a + c + 1) >> 1
                                                        : a;
                }
            canvas.swap(next);
        }
        auto& p = out[size_t(f)].packed;
        p.assign(size_t(width) * height * 2, 128);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                p[(size_t(y) * width + x) * 2] =
                    static_cast<uint8_t>(canvas[size_t(y + margin) * cw + x + margin]);
    }
    return out;
}

// On a uniform pan by a whole or half-sample vector (diagonal ones too) the P coder finds the
// true vector for at least 90 % of the macroblocks whose reference block lies in the picture,
// though the texture's ridges offer look-alike positions along them.
TEST(MotionSearch, UniformPanFindsTheTrueVector) {
    const int width = 352, height = 288, frames = 4;
    const struct { int vx, vy; } pans[] = {{6, 2}, {5, 2}, {5, 3}, {-3, 4}, {0, -5}, {-8, -1}};
    for (const auto& pan : pans) {
        stream_config c;
        c.width = width, c.height = height;
        c.anchor_distance = 1;
        c.quantiser = 2.0;
        const harness::encoded_stream e =
            harness::encode(c, panFrames(width, height, frames, pan.vx, pan.vy));
        ASSERT_EQ(e.p_vectors.size(), size_t(frames - 1));
        for (const auto& vectors : e.p_vectors) {
            int inside = 0, found = 0;
            for (size_t mb = 0; mb < vectors.size(); ++mb) {
                const int x = int(mb) % (width / 16) * 16, y = int(mb) / (width / 16) * 16;
                const int rx = x + (pan.vx >> 1), ry = y + (pan.vy >> 1);
                if (rx < 0 || ry < 0 || rx + 17 > width || ry + 17 > height) continue;
                ++inside;
                found += vectors[mb][0] == pan.vx && vectors[mb][1] == pan.vy;
            }
            EXPECT_GE(found * 10, inside * 9)
                << "pan " << pan.vx << "," << pan.vy << ": " << found << " of " << inside;
        }
    }
}

}  // namespace
}  // namespace vireo
