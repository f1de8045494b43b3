// Every optimised kernel against the reference kernel on random and extreme
// (saturating, wrapping, out-of-window) inputs: outputs must be identical.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

#include "test_util.h"
#include "vireo/kernels/chroma_pred.h"
#include "vireo/kernels/mb_load.h"
#include "vireo/kernels/motion.h"
#include "vireo/kernels/plane.h"
#include "vireo/kernels/preanalysis.h"
#include "vireo/kernels/quant_matrix.h"
#include "vireo/kernels/transform.h"

namespace vireo::kernels {
namespace {

// Random cases for each pair of reference and optimised kernel. The generators have constant
// seeds, but where the loop over variants is the outer one they run on from one variant to the
// next, so the inputs behind a case number also depend on which levels the processor supports.
constexpr int cases_per_kernel = 100000;

// The distinct optimised entries of member `m` of a table over every
// supported level (an entry still holding the reference is left out).
template <typename Dsp, typename Fn>
std::vector<Fn> variants(void (*init)(Dsp*, cpu_level), Fn Dsp::*m) {
    Dsp ref{};
    init(&ref, cpu_level::reference);
    std::vector<Fn> out;
    for (cpu_level l : test::optimised_levels()) {
        Dsp d{};
        init(&d, l);
        Fn f = d.*m;
        // A level that keeps the entry of a lower one yields the same pointer, and the search
        // drops it, so a routine shared by two levels runs its cases once. A member with no
        // optimised entry gives an empty vector, and the loops over it do nothing.
        if (f != ref.*m && std::find(out.begin(), out.end(), f) == out.end()) out.push_back(f);
    }
    return out;
}

// Takes the same arguments as variants(), so that a test names a kernel once by its member pointer
// and gets both the yardstick and the candidates from it.
template <typename Dsp, typename Fn>
Fn reference(void (*init)(Dsp*, cpu_level), Fn Dsp::*m) {
    Dsp d{};
    init(&d, cpu_level::reference);
    return d.*m;
}

// Mostly within +-small, one in eight anywhere in 16 bits, one in eight an end.
int16_t random_i16(test::fast_rng& rng, int small) {
    // One draw serves twice: the low four bits choose the kind of value and the higher ones supply
    // it.
    uint32_t r = rng();
    switch (r & 15) {
        case 0:
            return -32768;
        case 1:
            return 32767;
        case 2:
        case 3:
            return static_cast<int16_t>(r >> 16);
        default:
            // The modulus is taken unsigned, before the shift to a signed range: small = 40 gives
            // 0..80 and then -40..40.
            return static_cast<int16_t>(static_cast<int>((r >> 4) % (2u * small + 1)) - small);
    }
}

void random_quant_table(test::fast_rng& rng, quant_table* t, bool intra) {
    std::uniform_int_distribution<int> pick(0, 3), q(1, 112), dc(0, 2), w(8, 255);
    if (pick(rng) == 0) {
        *t = quant_table{};  // filled by hand: no row limits
        // The members outside m keep what quant_table{} gives them, since this path returns before
        // either builder runs. The entries are not tied to any matrix or scale, so the kernels
        // must also agree on multipliers that the builders would not produce.
        for (auto& e : t->m)
            for (auto& v : e) v = random_i16(rng, 20000);
        return;
    }
    uint16_t m[64];
    // About a quarter of the weights are 8, the smallest drawn, which lets large levels through
    // next to coarsely quantised ones in the same block.
    for (auto& x : m) x = static_cast<uint16_t>(pick(rng) == 0 ? 8 : w(rng));
    if (intra)
        quant_table_build_intra(t, m, q(rng), dc(rng));
    else
        quant_table_build_inter(t, m, q(rng));
}

// Samples within +-0..4 of `base`: residuals whose transform rows lie about the limits under
// which a row gives only zero levels.
void fill_near(test::fast_rng& rng, mb_work_buffer* out, const mb_work_buffer& base) {
    // The spread is drawn once for the whole buffer. A spread of 0 copies the base exactly and
    // gives an all-zero residual; a spread of 2 adds -2..2 to each sample.
    const int spread = static_cast<int>(rng() % 5);
    for (int i = 0; i < static_cast<int>(sizeof out->row); ++i) {
        // Without the clamp a base of 255 plus 3 would wrap to 2 and turn a small residual into a
        // huge one.
        const int v = (&base.row[0][0])[i] + static_cast<int>(rng() % (2 * spread + 1)) - spread;
        (&out->row[0][0])[i] = static_cast<uint8_t>(std::clamp(v, 0, 255));
    }
}

// A quarter of the sets are zero, a quarter mostly small and half mostly within 3000. Both
// non-zero kinds still contain the 16-bit ends that random_i16 mixes in, so the kernels must
// overflow or saturate exactly as the reference does when they add the dither.
void random_dither(test::fast_rng& rng, dither_set* d) {
    std::uniform_int_distribution<int> pick(0, 3);
    int kind = pick(rng);
    for (auto& b : d->block)
        for (auto& v : b) v = kind == 0 ? 0 : random_i16(rng, kind == 1 ? 64 : 3000);
}

// Pools of tables: building one is far slower than a transform.
struct table_pool {
    explicit table_pool(test::fast_rng& rng) {
        for (int i = 0; i < 64; ++i) {
            random_quant_table(rng, &intra[i], true);
            random_quant_table(rng, &inter[i], false);
        }
        for (auto& d : dither) random_dither(rng, &d);
    }
    // The tests index these arrays with rng() % 64 and rng() % 16, so the sizes here and those
    // moduli have to change together.
    quant_table intra[64], inter[64];
    dither_set dither[16];
};

TEST(Differential, IntraTransforms) {
    test::fast_rng rng(101);
    table_pool pool(rng);
    auto intra_kernels = {&fdct_dsp::mb_fdct_quant_intra, &fdct_dsp::mb_fdct_quant_intra_field};
    for (auto m : intra_kernels) {
        auto ref = reference(fdct_dsp_init, m);
        for (auto opt : variants(fdct_dsp_init, m)) {
            for (int i = 0; i < cases_per_kernel; ++i) {
                mb_work_buffer in;
                test::fill_random(rng, &in.row[0][0], sizeof in);
                if (i % 2) {  // near flat
                    // A nearly flat block leaves little beyond its mean, which brings the other
                    // coefficients close to the point where they quantise to zero. Purely random
                    // samples would hardly ever reach the paths that skip such rows.
                    mb_work_buffer flat;
                    std::memset(&flat, static_cast<int>(rng() & 255), sizeof flat);
                    fill_near(rng, &in, flat);
                }
                const quant_table& t = pool.intra[rng() % 64];
                const dither_set& d = pool.dither[rng() % 16];
                // Neither output is initialised and the whole struct is compared, so both kernels
                // have to write every byte of it, blocks of zero levels included.
                mb_coeffs a, b;
                ref(&a, &in, &t, &d);
                opt(&b, &in, &t, &d);
                ASSERT_EQ(0, std::memcmp(&a, &b, sizeof a)) << "case " << i;
            }
        }
    }
}

TEST(Differential, InterTransforms) {
    test::fast_rng rng(102);
    table_pool pool(rng);
    for (auto m : {&fdct_dsp::mb_fdct_quant, &fdct_dsp::mb_fdct_quant_field}) {
        auto ref = reference(fdct_dsp_init, m);
        for (auto opt : variants(fdct_dsp_init, m)) {
            for (int i = 0; i < cases_per_kernel; ++i) {
                mb_work_buffer src, pred;
                test::fill_random(rng, &src.row[0][0], sizeof src);
                test::fill_random(rng, &pred.row[0][0], sizeof pred);
                // Using the prediction as the base keeps the residual within -4..4, whatever the
                // samples themselves are; the even cases keep two unrelated buffers and thus large
                // residuals.
                if (i % 2) fill_near(rng, &src, pred);  // a close prediction
                const quant_table& t = pool.inter[rng() % 64];
                const dither_set& d = pool.dither[rng() % 16];
                mb_coeffs a, b;
                uint32_t ca = ref(&a, &src, &pred, &t, &d);
                uint32_t cb = opt(&b, &src, &pred, &t, &d);
                // The returned word is compared before the levels, so a kernel that quantises
                // correctly but reports a different result still fails.
                ASSERT_EQ(ca, cb);
                ASSERT_EQ(0, std::memcmp(&a, &b, sizeof a)) << "case " << i;
            }
        }
    }
    auto ref = reference(fdct_dsp_init, &fdct_dsp::mb_residual_field_frame_measure);
    for (auto opt : variants(fdct_dsp_init, &fdct_dsp::mb_residual_field_frame_measure))
        for (int i = 0; i < cases_per_kernel; ++i) {
            // Only the first 256 bytes, the sixteen luminance rows, are filled. The rest stays
            // uninitialised, so the measure must not depend on the chrominance rows.
            mb_work_buffer src, pred;
            test::fill_random(rng, &src.row[0][0], 256);
            test::fill_random(rng, &pred.row[0][0], 256);
            ASSERT_EQ(ref(&src, &pred), opt(&src, &pred));
        }
}

void random_coeffs(test::fast_rng& rng, mb_coeffs* c) {
    std::uniform_int_distribution<int> pick(0, 3), pos(0, 63);
    int kind = pick(rng);
    for (auto& b : c->block) {
        if (kind == 0) {  // sparse, like real levels
            std::memset(b, 0, sizeof b);
            // The loop runs once more than its start value, so it makes 1, 4, 7 or 10 writes.
            // Positions may repeat and a value may be zero, so a block can end up with fewer
            // non-zero levels than that.
            for (int n = pick(rng) * 3; n >= 0; --n) b[pos(rng)] = random_i16(rng, 40);
        } else if (kind == 3) {  // the dequantiser's extremes
            // A quarter of the values are zero and the others are split evenly between the two
            // ends, which drives the sums of the inverse transform as far as this range allows.
            for (auto& v : b)
                v = static_cast<int16_t>(pick(rng) == 0 ? 0 : rng() & 1 ? 2047 : -2048);
        } else {
            for (auto& v : b) v = random_i16(rng, kind == 1 ? 255 : 2047);
        }
    }
}

// Destination planes with a small pitch (callers use 960; only the
// alignment matters to the kernels), chroma below the luma.
struct recon_target {
    // Much smaller than a real frame line but still a multiple of 16, so every row of a block has
    // the same misalignment as its first.
    static constexpr int pitch = 48;
    // With both targets zeroed, the bytes between and around the blocks start equal. The tests
    // compare all of mem, so a store that runs past a block's 16 or 8 columns shows up as well as
    // a wrong sample.
    recon_target() { mem.fill(0); }
    // The 24 rows are 16 of luminance and 8 that hold cb and cr side by side. The 64 spare bytes
    // take up the shift of up to 15 made by align, and the alignment of the array makes that shift
    // the block's true misalignment.
    alignas(64) std::array<uint8_t, pitch * 24 + 64> mem;
    uint8_t* luma(int align) { return mem.data() + align; }
    uint8_t* cb(int align) { return luma(align) + 16 * pitch; }
    uint8_t* cr(int align) { return cb(align) + 8; }
};

TEST(Differential, IntraReconstruction) {
    test::fast_rng rng(202);
    std::uniform_int_distribution<int> align(0, 15);
    for (auto m : {&recon_dsp::mb_reconstruct_intra, &recon_dsp::mb_reconstruct_intra_field}) {
        auto ref = reference(recon_dsp_init, m);
        for (auto opt : variants(recon_dsp_init, m))
            for (int i = 0; i < cases_per_kernel; ++i) {
                mb_coeffs c;
                random_coeffs(rng, &c);
                recon_target a, b;
                // One shift for both targets: the blocks must lie at the same offset in mem for
                // the arrays to compare equal.
                int al = align(rng);
                ref(&c, a.luma(al), recon_target::pitch, a.cb(al), a.cr(al), recon_target::pitch);
                opt(&c, b.luma(al), recon_target::pitch, b.cb(al), b.cr(al), recon_target::pitch);
                ASSERT_EQ(a.mem, b.mem) << "case " << i;
            }
    }
}

TEST(Differential, InterReconstruction) {
    test::fast_rng rng(203);
    std::uniform_int_distribution<int> align(0, 15);
    for (auto m : {&recon_dsp::mb_reconstruct_inter, &recon_dsp::mb_reconstruct_inter_field}) {
        auto ref = reference(recon_dsp_init, m);
        for (auto opt : variants(recon_dsp_init, m))
            for (int i = 0; i < cases_per_kernel; ++i) {
                mb_coeffs c;
                random_coeffs(rng, &c);
                mb_pred p;
                test::fill_random(rng, &p.row[0][0], sizeof p);
                // Six bits, one for each block. The coefficients are random whatever the bits say,
                // so the kernels must also agree on a block whose bit is clear while its levels
                // are not zero.
                uint32_t cbp = static_cast<uint32_t>(rng() & 63);
                recon_target a, b;
                int al = align(rng);
                ref(&c, cbp, &p, a.luma(al), recon_target::pitch, a.cb(al), a.cr(al),
                    recon_target::pitch);
                opt(&c, cbp, &p, b.luma(al), recon_target::pitch, b.cb(al), b.cr(al),
                    recon_target::pitch);
                ASSERT_EQ(a.mem, b.mem) << "case " << i;
            }
    }
    auto ref = reference(recon_dsp_init, &recon_dsp::mb_store);
    for (auto opt : variants(recon_dsp_init, &recon_dsp::mb_store))
        for (int i = 0; i < cases_per_kernel; ++i) {
            mb_pred p;
            test::fill_random(rng, &p.row[0][0], sizeof p);
            recon_target a, b;
            int al = align(rng);
            ref(&p, a.luma(al), recon_target::pitch, a.cb(al), a.cr(al), recon_target::pitch);
            opt(&p, b.luma(al), recon_target::pitch, b.cb(al), b.cr(al), recon_target::pitch);
            ASSERT_EQ(a.mem, b.mem);
        }
}

TEST(Differential, IntraDequantisation) {
    test::fast_rng rng(204);
    // The ordinary weights reach 255 * 112 = 28560, the largest matrix entry times the largest
    // scale that random_quant_table draws, and so still fit a signed 16-bit value.
    std::uniform_int_distribution<int> shift(0, 3), weight(1, 255 * 112), any(-32768, 32767);
    for (auto m : {&recon_dsp::mb_dequant_intra, &recon_dsp::mb_dequant_intra_mpeg1}) {
        auto ref = reference(recon_dsp_init, m);
        for (auto opt : variants(recon_dsp_init, m))
            for (int i = 0; i < cases_per_kernel; ++i) {
                mb_coeffs a;
                random_coeffs(rng, &a);
                // Now and then levels and weights anywhere in 16 bits, past every saturation.
                const bool wild = (i & 15) == 0;
                if (wild)
                    for (auto& b : a.block)
                        for (auto& v : b) v = static_cast<int16_t>(any(rng));
                recon_weights w;
                for (auto& v : w.w) v = static_cast<int16_t>(wild ? any(rng) : weight(rng));
                // Dequantisation works in place, so the copy has to be taken before the reference
                // overwrites its input.
                mb_coeffs b = a;
                const int dc_shift = shift(rng);
                ref(&a, &w, dc_shift);
                opt(&b, &w, dc_shift);
                ASSERT_EQ(0, std::memcmp(&a, &b, sizeof a)) << "case " << i;
            }
    }
}

// A reference plane with a current block and search records at random
// positions and alignments, windows sometimes pinning the vector.
struct search_case {
    padded_plane plane{128, 96};
    alignas(16) uint8_t cur[256];
    void randomise(test::fast_rng& rng) {
        std::uniform_int_distribution<int> kind(0, 3);
        int k = kind(rng);
        uint8_t* all = plane.at(-32, -32);
        size_t n = static_cast<size_t>(plane.stride()) * 150;
        if (k == 0) {  // flat areas: many equal SADs
            std::memset(all, static_cast<int>(rng() & 255), n);
            // Each sample of the block differs from the flat plane by 0 or 1, so the SAD is the
            // same at every position. The result then depends on the order in which a kernel
            // compares candidates and on how it treats ties, and both must match the reference.
            for (auto& c : cur) c = static_cast<uint8_t>(rng() & 1 ? all[0] : all[0] ^ 1);
        } else {
            test::fill_random(rng, all, n, k == 1);
            test::fill_random(rng, cur, sizeof cur, k == 1);
            if (k == 3) {  // a copy of the block nearby
                // The copied block lies at x 20..59 and y 20..49, inside the range that record()
                // draws from, so some searches start on or beside a perfect match with a SAD of
                // zero.
                int x = 20 + static_cast<int>(rng() % 40), y = 20 + static_cast<int>(rng() % 30);
                for (int l = 0; l < 16; ++l) std::memcpy(cur + 16 * l, plane.at(x, y + l), 16);
            }
        }
    }
    mb_search_record record(test::fast_rng& rng, const uint8_t** p) {
        uint32_t v = rng();
        // x is 16..90 and y is 16..65, so a 16x16 block at p keeps at least 15 samples of the
        // 128x96 picture on each side for the neighbours that a search reads.
        int x = 16 + static_cast<int>(v % 75), y = 16 + static_cast<int>((v >> 8) % 50);
        *p = plane.at(x, y);
        // best_sad is left at zero here. A test that runs a search or a refinement has to set it
        // before the first call, since the kernels measure their candidates against it.
        mb_search_record r{};
        // Three bits of the draw give a distance of 0 to 14 in steps of two. A distance of 0 puts
        // the limit on the vector itself and closes that side; when both sides are 0 the vector
        // cannot move along that axis.
        auto win = [&](int s) { return static_cast<int>((v >> s) & 7) * 2; };
        r.mv_x = static_cast<int>((v >> 16) % 25) - 12,
        r.mv_y = static_cast<int>((v >> 21) % 25) - 12;
        r.mv_x_min = r.mv_x - win(26), r.mv_x_max = r.mv_x + win(29);
        uint32_t w = rng();
        r.mv_y_min = r.mv_y - static_cast<int>(w & 7) * 2,
        r.mv_y_max = r.mv_y + static_cast<int>((w >> 3) & 7) * 2;
        r.coder_word = 7;
        r.refine_pred = nullptr;
        return r;
    }
};

// Field by field (the record has padding); refine_pred relative to each work buffer.
bool same_record(const mb_search_record& a, const mb_search_record& b, const uint8_t* wa = nullptr,
                 const uint8_t* wb = nullptr) {
    // Each run writes to its own work buffer, so raw pointers would differ even for equal results;
    // wa + 16 and wb + 16 both become 16. Null maps to a value that no offset within a buffer
    // takes, so it matches only another null.
    auto rel = [](const uint8_t* p, const uint8_t* w) { return p ? p - w : PTRDIFF_MIN; };
    return a.mv_y == b.mv_y && a.mv_y_min == b.mv_y_min && a.mv_y_max == b.mv_y_max &&
           a.mv_x == b.mv_x && a.mv_x_min == b.mv_x_min && a.mv_x_max == b.mv_x_max &&
           a.coder_word == b.coder_word && a.best_sad == b.best_sad && a.best_ref == b.best_ref &&
           a.left_sad == b.left_sad && a.right_sad == b.right_sad && a.refine_sad == b.refine_sad &&
           rel(a.refine_pred, wa) == rel(b.refine_pred, wb) && a.field_select == b.field_select &&
           a.prev_ref == b.prev_ref && a.zero_sad == b.zero_sad;
}

TEST(Differential, BlockSad) {
    test::fast_rng rng(303);
    search_case sc;
    for (auto m : {&motion_dsp::mb_sad, &motion_dsp::mb_sad_field}) {
        auto ref = reference(motion_dsp_init, m);
        auto opts = variants(motion_dsp_init, m);
        for (int i = 0; i < cases_per_kernel; ++i) {
            // Refilling the plane costs far more than one SAD, so 64 cases share its contents and
            // differ in the position drawn by record().
            if (i % 64 == 0) sc.randomise(rng);
            const uint8_t* p;
            // Only the position is wanted here; the record itself is dropped.
            sc.record(rng, &p);
            // The odd cases of the field measure start at the second line of the block, where the
            // bottom field begins.
            const uint8_t* cur = sc.cur + (m == &motion_dsp::mb_sad_field ? 16 * (i & 1) : 0);
            uint32_t want = ref(p, sc.plane.stride(), cur);
            for (auto opt : opts) ASSERT_EQ(want, opt(p, sc.plane.stride(), cur));
        }
    }
}

TEST(Differential, SearchIterations) {
    test::fast_rng rng(304);
    search_case sc;
    for (auto m :
         {&motion_dsp::mb_sad_neighbours_1, &motion_dsp::mb_sad_neighbours_2,
          &motion_dsp::mb_sad_field_neighbours_1, &motion_dsp::mb_sad_field_neighbours_2}) {
        auto ref = reference(motion_dsp_init, m);
        auto opts = variants(motion_dsp_init, m);
        const bool field = m == &motion_dsp::mb_sad_field_neighbours_1 ||
                           m == &motion_dsp::mb_sad_field_neighbours_2;
        // The starting SAD must come from the measure that the iteration itself uses, frame or
        // field. Otherwise best_sad would not be comparable with the neighbours' sums.
        auto sad =
            reference(motion_dsp_init, field ? &motion_dsp::mb_sad_field : &motion_dsp::mb_sad);
        for (int i = 0; i < cases_per_kernel; ++i) {
            if (i % 64 == 0) sc.randomise(rng);
            const uint8_t* p;
            mb_search_record a = sc.record(rng, &p);
            a.best_sad = sad(p, sc.plane.stride(), sc.cur);
            // The reference updates its record in place, so the starting state is kept here and
            // each variant begins from a fresh copy of it.
            const mb_search_record start = a;
            const uint8_t* want = ref(p, sc.plane.stride(), sc.cur, &a);
            for (auto opt : opts) {
                mb_search_record b = start;
                // The kernels return a position in the plane. Both run on the same plane, so these
                // pointers can be compared directly, unlike refine_pred in the refinement test.
                ASSERT_EQ(want, opt(p, sc.plane.stride(), sc.cur, &b));
                ASSERT_TRUE(same_record(a, b)) << "case " << i;
            }
        }
    }
}

TEST(Differential, HalfSampleRefinement) {
    test::fast_rng rng(305);
    search_case sc;
    auto sad = reference(motion_dsp_init, &motion_dsp::mb_sad);
    for (auto m : {&motion_dsp::mb_halfpel_refine, &motion_dsp::mb_halfpel_refine_field_1,
                   &motion_dsp::mb_halfpel_refine_field_2}) {
        auto ref = reference(motion_dsp_init, m);
        auto opts = variants(motion_dsp_init, m);
        const bool field = m == &motion_dsp::mb_halfpel_refine_field_1 ||
                           m == &motion_dsp::mb_halfpel_refine_field_2;
        alignas(16) uint8_t wa[refine_work_bytes_fields], wb[refine_work_bytes_fields];
        for (int i = 0; i < cases_per_kernel; ++i) {
            if (i % 64 == 0) sc.randomise(rng);
            const uint8_t* p;
            mb_search_record a = sc.record(rng, &p);
            // One case in four starts from an arbitrary value up to 65280 = 256 * 255, the largest
            // SAD of 256 samples. A low one keeps the whole-sample position and a high one lets a
            // half-sample candidate win. The other cases use the frame SAD, for the field
            // refinements too, where it is just one more starting value.
            a.best_sad = rng() % 4 == 0 ? static_cast<uint32_t>(rng() % 65281)
                                        : sad(p, sc.plane.stride(), sc.cur);
            const mb_search_record start = a;
            int shift = field ? 16 * (i & 1) : 0;  // the bottom field's call
            // Bytes that neither kernel writes stay equal under this pattern. The whole buffer is
            // compared afterwards, not just the chosen prediction, so an optimised refinement must
            // leave the same bytes as the reference everywhere in it, intermediate results
            // included.
            std::memset(wa, 0x5A, sizeof wa);
            ref(p, sc.plane.stride(), sc.cur + shift, wa + shift, &a);
            for (auto opt : opts) {
                mb_search_record b = start;
                std::memset(wb, 0x5A, sizeof wb);
                opt(p, sc.plane.stride(), sc.cur + shift, wb + shift, &b);
                ASSERT_TRUE(same_record(a, b, wa, wb)) << "case " << i;
                ASSERT_EQ(0, std::memcmp(wa, wb, sizeof wa)) << "case " << i;
            }
        }
    }
}

TEST(Differential, HalfSamplePredictions) {
    test::fast_rng rng(307);
    search_case sc;
    auto ref = reference(motion_dsp_init, &motion_dsp::mb_halfpel_predict);
    auto opts = variants(motion_dsp_init, &motion_dsp::mb_halfpel_predict);
    alignas(16) uint8_t a[256], b[256];
    for (int i = 0; i < cases_per_kernel; ++i) {
        if (i % 64 == 0) sc.randomise(rng);
        const uint8_t* p;
        sc.record(rng, &p);
        // Each offset is -1, 0 or 1, so the nine cases include the plain copy at (0, 0), the
        // one-axis averages and the four diagonals.
        const int dx = static_cast<int>(rng() % 3) - 1, dy = static_cast<int>(rng() % 3) - 1;
        ref(p, sc.plane.stride(), dx, dy, a);
        for (auto opt : opts) {
            opt(p, sc.plane.stride(), dx, dy, b);
            ASSERT_EQ(0, std::memcmp(a, b, sizeof a)) << "case " << i;
        }
    }
}

TEST(Differential, BidirectionalAverages) {
    test::fast_rng rng(306);
    auto bidir = reference(motion_dsp_init, &motion_dsp::mb_sad_bidir);
    auto bidir_opts = variants(motion_dsp_init, &motion_dsp::mb_sad_bidir);
    auto avg = reference(motion_dsp_init, &motion_dsp::mb_average_predictions);
    auto avg_opts = variants(motion_dsp_init, &motion_dsp::mb_average_predictions);
    alignas(16) uint8_t f[256], b[256], c[256], oa[256], ob[256];
    for (int i = 0; i < cases_per_kernel; ++i) {
        test::fill_random(rng, f, 256);
        test::fill_random(rng, b, 256);
        test::fill_random(rng, c, 256);
        uint32_t want = bidir(f, b, c, oa);
        for (auto opt : bidir_opts) {
            ASSERT_EQ(want, opt(f, b, c, ob));
            ASSERT_EQ(0, std::memcmp(oa, ob, 256));
        }
        avg(f, b, oa);
        for (auto opt : avg_opts) {
            // The optimised routine gets its first input as its destination while the reference
            // writes to a separate buffer, so each input must be read before the store that covers
            // it. The copy and the comparison span 128 bytes, half of a 16x16 block.
            std::memcpy(ob, f, 128);
            ASSERT_EQ(opt(ob, b, ob), ob);  // in place
            ASSERT_EQ(0, std::memcmp(oa, ob, 128));
        }
    }
}

// The entries sit in arrays rather than in single members, so variants() cannot select them and
// the loop over levels is written out here. A routine shared by two levels therefore runs its
// cases twice.
TEST(Differential, ChromaPrediction) {
    test::fast_rng rng(404);
    padded_plane cb(64, 64), cr(64, 64);
    std::uniform_int_distribution<int> pos(-8, 48);
    for (int table = 0; table < 2; ++table)
        for (int k = 0; k < 4; ++k) {
            chroma_pred_dsp ref{};
            chroma_pred_dsp_init(&ref, cpu_level::reference);
            for (cpu_level l : test::optimised_levels()) {
                chroma_pred_dsp d{};
                chroma_pred_dsp_init(&d, l);
                auto r = table ? ref.field[k] : ref.frame[k];
                auto o = table ? d.field[k] : d.frame[k];
                // An entry still holding the reference would only be compared with itself.
                if (r == o) continue;
                for (int i = 0; i < cases_per_kernel; ++i) {
                    if (i % 256 == 0) {
                        test::fill_random(rng, cb.at(-32, -32),
                                          static_cast<size_t>(cb.stride()) * 120);
                        test::fill_random(rng, cr.at(-32, -32),
                                          static_cast<size_t>(cr.stride()) * 120);
                    }
                    mb_pred a, b;
                    // The fill covers the luminance rows and the lines that a field routine skips.
                    // As the whole struct is compared, a store to any of them shows up.
                    std::memset(&a, 0x11, sizeof a);
                    std::memset(&b, 0x11, sizeof b);
                    // y is halved to -4..24 because a field routine steps two lines at a time and
                    // reaches twice as far down. The odd field cases write from the second
                    // chrominance row, as for a bottom field.
                    int x = pos(rng), y = pos(rng) / 2, half = table ? 16 * (i & 1) : 0;
                    r(a.row[16] + half, cb.stride(), cb.at(x, y), cr.at(x, y));
                    o(b.row[16] + half, cb.stride(), cb.at(x, y), cr.at(x, y));
                    ASSERT_EQ(0, std::memcmp(&a, &b, sizeof a)) << table << k << " " << i;
                }
            }
        }
}

TEST(Differential, MacroblockLoad) {
    test::fast_rng rng(505);
    std::vector<uint8_t> frame(64 * 40 + 64), planes(3 * 16 * 40);
    for (auto m : {&load_dsp::mb_load_packed_frame, &load_dsp::mb_load_packed_field}) {
        auto ref = reference(load_dsp_init, m);
        for (auto opt : variants(load_dsp_init, m))
            for (int i = 0; i < cases_per_kernel; ++i) {
                if (i % 32 == 0) test::fill_random(rng, frame.data(), frame.size());
                // Any alignment, with room for the field lines above and below.
                const uint8_t* a = frame.data() + 256 + rng() % 64;
                // The kernels take a starting sum and return a result that is compared along with
                // the buffer. It is drawn from 0..65280, the range that 256 luminance samples can
                // add up to.
                uint32_t sum = static_cast<uint32_t>(rng() % 65281);
                const int edges = static_cast<int>(rng() % 4);
                mb_work_buffer wa, wb;
                // The frame has 64-byte lines: the two starts are one line apart, and the pitch of
                // 128 leads to the next line of the same field.
                ASSERT_EQ(ref(a, a + 64, 128, &wa, sum, edges),
                          opt(a, a + 64, 128, &wb, sum, edges));
                ASSERT_EQ(0, std::memcmp(&wa, &wb, sizeof wa));
            }
    }
    for (auto m : {&load_dsp::mb_load_planar_frame, &load_dsp::mb_load_planar_field}) {
        auto ref = reference(load_dsp_init, m);
        for (auto opt : variants(load_dsp_init, m))
            for (int i = 0; i < cases_per_kernel; ++i) {
                if (i % 32 == 0) test::fill_random(rng, planes.data(), planes.size());
                const uint8_t* y = planes.data();
                const uint8_t* c = planes.data() + 16 * 40;
                uint32_t sum = static_cast<uint32_t>(rng() % 65281);
                const int edges = static_cast<int>(rng() % 4);
                mb_work_buffer wa, wb;
                // The starts of the two chrominance fields are 4 bytes apart at a pitch of 8, so
                // their lines overlap. The planes are only read, and both kernels see the same
                // bytes.
                ASSERT_EQ(ref(y, y + 16, 32, c, c + 4, c + 200, c + 204, 8, &wa, sum, edges),
                          opt(y, y + 16, 32, c, c + 4, c + 200, c + 204, 8, &wb, sum, edges));
                ASSERT_EQ(0, std::memcmp(&wa, &wb, sizeof wa));
            }
    }
    auto ref = reference(load_dsp_init, &load_dsp::mb_field_frame_measure);
    for (auto opt : variants(load_dsp_init, &load_dsp::mb_field_frame_measure))
        for (int i = 0; i < cases_per_kernel; ++i) {
            mb_work_buffer wb;
            test::fill_random(rng, &wb.row[0][0], sizeof wb);
            ASSERT_EQ(ref(&wb), opt(&wb));
        }
}

}  // namespace
}  // namespace vireo::kernels

namespace vireo::kernels {
namespace {

TEST(Differential, Prefilter) {
    test::fast_rng rng(606);
    auto ref = reference(preanalysis_dsp_init, &preanalysis_dsp::luma_prefilter);
    auto opts = variants(preanalysis_dsp_init, &preanalysis_dsp::luma_prefilter);
    // The longest line, 256 bytes, at the largest offset, 15, ends at byte 271 of 272. Whole
    // vectors are compared, so a filter that changes bytes before or after its line is caught.
    std::vector<uint8_t> orig(256 + 16), a(orig.size()), b(orig.size());
    int16_t table[80];
    for (int i = 0; i < cases_per_kernel; ++i) {
        if (i % 16 == 0) {
            if (rng() & 1) {
                for (auto& v : table) v = random_i16(rng, 3000);
            } else {  // a core table: one kernel summing to 4096
                int16_t h[15];
                int sum = 0;
                for (int k = 0; k < 15; ++k)
                    sum += h[k] = static_cast<int16_t>(random_i16(rng, 600) % 700);
                // The centre tap takes up the difference. The other fourteen lie within +-699 and
                // add up to at most 9786 either way, so it ends between -5690 and 13882 and still
                // fits 16 bits.
                h[7] = static_cast<int16_t>(h[7] + 4096 - sum);
                prefilter_table_build(table, h);
            }
        }
        test::fill_random(rng, orig.data(), orig.size());
        int length = 1 + static_cast<int>(rng() % 256);
        size_t at = rng() % 16;  // line start at any alignment
        a = orig;
        ref(a.data() + at, length, table);
        for (auto opt : opts) {
            // The filter overwrites its line, so each variant needs the unfiltered samples again.
            b = orig;
            opt(b.data() + at, length, table);
            ASSERT_EQ(a, b) << "case " << i << " length " << length;
        }
    }
}

}  // namespace
}  // namespace vireo::kernels

namespace vireo::kernels {
namespace {

TEST(Differential, MacroblockStatistics) {
    test::fast_rng rng(707);
    const int pitch = 4 * 32;  // a row of four packed macroblocks
    std::vector<uint8_t> frame(pitch * 20 + 64), dec_a(1024 + 16), dec_b(1024 + 16);
    std::vector<mb_layout_record> layout;
    // The records step by 32 bytes for each packed macroblock, so four of them fill the pitch of
    // 128 exactly.
    for (int i = 0; i < 4; ++i) layout.push_back({32 * i, {}, 4 * i, 16 * i, i, 0});
    for (auto m :
         {&preanalysis_dsp::mb_stats_packed_field, &preanalysis_dsp::mb_stats_packed_frame,
          &preanalysis_dsp::mb_stats_planar_field, &preanalysis_dsp::mb_stats_planar_frame,
          &preanalysis_dsp::mb_smooth_stats_field, &preanalysis_dsp::mb_smooth_stats_frame}) {
        auto ref = reference(preanalysis_dsp_init, m);
        auto opts = variants(preanalysis_dsp_init, m);
        for (int i = 0; i < cases_per_kernel / 4; ++i) {  // four macroblocks a case
            if (opts.empty()) break;
            test::fill_random(rng, frame.data(), frame.size(), (i & 1) == 0);
            // Taken before the reference runs, because the smoothing kernels change the frame in
            // place. Each variant works on its own copy, and the frames are compared afterwards as
            // a further output.
            std::vector<uint8_t> copy = frame;
            mb_luma_stats sa[4], sb[4];
            uint8_t* top = frame.data() + 2 * pitch;
            const uint8_t lt = static_cast<uint8_t>(rng()), ct = static_cast<uint8_t>(rng());
            // The two starts are one pitch apart here, so this is the pitch of a frame line; the
            // load kernels above are given that of a field line, twice as much.
            ref(sa, layout.data(), 4, top, top + pitch, pitch, dec_a.data(), lt, ct);
            for (auto opt : opts) {
                std::vector<uint8_t> f2 = copy;
                uint8_t* t2 = f2.data() + 2 * pitch;
                opt(sb, layout.data(), 4, t2, t2 + pitch, pitch, dec_b.data(), lt, ct);
                ASSERT_EQ(0, std::memcmp(sa, sb, sizeof sa)) << "case " << i;
                // Both vectors are zeroed once and then carried from case to case. A variant that
                // misses a byte which the reference writes leaves a value from an earlier run
                // there, and the comparison shows it.
                ASSERT_EQ(dec_a, dec_b);
                ASSERT_EQ(frame, f2);
            }
        }
    }
}

}  // namespace
}  // namespace vireo::kernels

namespace vireo::kernels {
namespace {

TEST(Differential, LineMeasures) {
    test::fast_rng rng(808);
    preanalysis_dsp ref{};
    preanalysis_dsp_init(&ref, cpu_level::reference);
    std::vector<uint8_t> a(1024 + 64), b(a.size()), c(a.size());
    // Whole tables are compared without looking for replaced entries, so a level that leaves one
    // alone checks the reference against itself.
    for (cpu_level l : test::optimised_levels()) {
        preanalysis_dsp d{};
        preanalysis_dsp_init(&d, l);
        for (int i = 0; i < cases_per_kernel; ++i) {
            // The inputs change every 16 cases, and bit 4 of i switches the fill mode at each
            // change, so both modes take turns.
            if (i % 16 == 0) {
                test::fill_random(rng, a.data(), a.size(), (i & 16) != 0);
                test::fill_random(rng, b.data(), b.size(), (i & 16) != 0);
                test::fill_random(rng, c.data(), c.size(), (i & 16) != 0);
            }
            const int at = static_cast<int>(rng() % 64), units = 1 + static_cast<int>(rng() % 15);
            const uint8_t *pa = a.data() + at, *pb = b.data() + at, *pc = c.data() + at;
            uint32_t e1, e2, f1, f2;
            ref.frame_diff_energy(pa, pb, pc, units, &e1, &e2);
            d.frame_diff_energy(pa, pb, pc, units, &f1, &f2);
            ASSERT_EQ(e1, f1);
            ASSERT_EQ(e2, f2);
            ASSERT_EQ(ref.diff_energy(pa, pc, units), d.diff_energy(pa, pc, units));
            // The end lies from 20 bytes before the start to 979 after it, at any remainder of a
            // vector. In about one case in fifty the line is empty or has a negative length, and
            // the kernels must agree there too.
            const uint8_t* end = pa + static_cast<int>(rng() % 1000) - 20;
            // The two values differ on purpose: they can only match after the calls if the kernels
            // store a result, even for an empty line.
            int32_t s1 = 1, s2 = 2;
            ASSERT_EQ(ref.line_luma_diff(pa, pb, end, 0, &s1),
                      d.line_luma_diff(pa, pb, end, 0, &s2));
            ASSERT_EQ(s1, s2);
            ASSERT_EQ(ref.line_chroma_diff(pa, pb, end), d.line_chroma_diff(pa, pb, end));
        }
    }
}

}  // namespace
}  // namespace vireo::kernels
