/*
 * Plain C++ kernels for 16x16 motion search: sums of absolute differences over a frame macroblock
 * or one field's lines, half-sample refinement, and averaging of two predictions. They are reached
 * through the function table that motion_dsp_init fills, first with these versions and then
 * through the architecture hook. The current macroblock is packed 16 bytes to a line while the
 * reference keeps its picture stride; a field kernel doubles both steps and covers 8 lines.
 */
#include "vireo/kernels/motion.h"

#include "arith.h"
#include "vireo/kernels/arch.h"
#include "vireo/kernels/motion_ref.h"

namespace vireo::kernels {

namespace {

uint32_t sad_lines(const uint8_t* ref, ptrdiff_t ref_step, const uint8_t* cur, int cur_step,
                   int lines) {
    uint32_t s = 0;
    for (int l = 0; l < lines; ++l)
        for (int x = 0; x < 16; ++x) s += absdiff(ref[l * ref_step + x], cur[l * cur_step + x]);
    return s;
}

uint32_t mb_sad_ref(const uint8_t* ref, int stride, const uint8_t* cur) {
    return sad_lines(ref, stride, cur, 16, 16);
}
uint32_t mb_sad_field_ref(const uint8_t* ref, int stride, const uint8_t* cur) {
    // The stride is widened before doubling, so the product cannot overflow int. Step 32 in cur
    // skips the other field's line.
    return sad_lines(ref, 2 * ptrdiff_t{stride}, cur, 32, 8);
}

template <int Lines, int Dv, int Lh, int Dh, bool Field>
const uint8_t* step_ref(const uint8_t* p, int stride, const uint8_t* cur, mb_search_record* rec) {
    return search_iteration(p, stride, cur, rec, {Lines, Dv, Lh, Dh},
                            sad_pair < Field ? mb_sad_field_ref : mb_sad_ref >);
}

template <bool Field, bool Right>
void halfpel_ref(const uint8_t* ref, int stride, const uint8_t* cur, uint8_t* work,
                 mb_search_record* rec) {
    const int n = Field ? 8 : 16;
    const int step = Field ? 32 : 16;
    const ptrdiff_t rs = Field ? 2 * ptrdiff_t{stride} : stride;
    uint32_t side = 0, up = 0, down = 0;
    // Runs one line past the block: the average of lines k-1 and k is the up candidate for line k
    // and the down candidate for line k-1, so n+1 averaged lines serve both.
    for (int k = 0; k <= n; ++k) {
        const uint8_t* r = ref + k * rs;
        const uint8_t* above = r - rs;
        for (int x = 0; x < 16; ++x) {
            uint8_t v = avg2(above[x], r[x]);
            work[refine_up_offset + k * step + x] = v;
            if (k < n) up += absdiff(cur[k * step + x], v);
            if (k > 0) down += absdiff(cur[(k - 1) * step + x], v);
            // The extra line only completes the down candidate; the copy and the side candidate
            // have n lines.
            if (k == n) continue;
            work[k * step + x] = r[x];
            uint8_t s = Right ? avg2(r[x], r[x + 1]) : avg2(r[x - 1], r[x]);
            work[refine_side_offset + k * step + x] = s;
            side += absdiff(cur[k * step + x], s);
        }
    }
    halfpel_choose(rec, work, Field, Right, side, up, down);
}

// Sample (y, x) of the frame prediction at half-sample offset (dx, dy), each -1, 0 or 1.
inline uint8_t halfSample(const uint8_t* ref, int stride, int y, int x, int dx, int dy) {
    // Moves to the upper left of the samples averaged, so the later offsets only go forward: dx =
    // -1 averages x-1 and x, dx = 1 averages x and x+1.
    const uint8_t* a = ref + y * stride + x + (dx < 0 ? -1 : 0) + (dy < 0 ? -stride : 0);
    const int bx = dx != 0 ? 1 : 0, by = dy != 0 ? stride : 0;
    if (dx != 0 && dy != 0)
        return static_cast<uint8_t>((a[0] + a[bx] + a[by] + a[by + bx] + 2) >> 2);
    return avg2(a[0], a[bx + by]);
}

void halfpel_all_ref(const uint8_t* ref, int stride, const uint8_t* cur, uint8_t* work,
                     mb_search_record* rec) {
    uint32_t sad[8] = {};
    for (int c = 0; c < 8; ++c)
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x)
                sad[c] += absdiff(cur[16 * y + x],
                                  halfSample(ref, stride, y, x, halfpel_dx[c], halfpel_dy[c]));
    // A negative index means that no half-sample candidate was taken, and the block is filled with
    // full samples. The prediction is computed again below because the loop above kept only the
    // sums.
    const int k = halfpel_choose_all(rec, work, sad);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            work[16 * y + x] = k < 0 ? ref[y * stride + x]
                                     : halfSample(ref, stride, y, x, halfpel_dx[k], halfpel_dy[k]);
}

void halfpel_predict_ref(const uint8_t* ref, int stride, int dx, int dy, uint8_t* out) {
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) out[16 * y + x] = halfSample(ref, stride, y, x, dx, dy);
}

uint32_t mb_sad_bidir_ref(const uint8_t* fwd, const uint8_t* bwd, const uint8_t* cur,
                          uint8_t* out) {
    uint32_t s = 0;
    for (int i = 0; i < 256; ++i) {
        out[i] = avg2(fwd[i], bwd[i]);
        s += absdiff(out[i], cur[i]);
    }
    return s;
}

uint8_t* mb_average_predictions_ref(const uint8_t* a, const uint8_t* b, uint8_t* out) {
    for (int i = 0; i < 128; ++i) out[i] = avg2(a[i], b[i]);
    return out;
}

}  // namespace

void motion_dsp_init(motion_dsp* dsp, cpu_level level) {
    dsp->mb_sad = mb_sad_ref;
    dsp->mb_sad_field = mb_sad_field_ref;
    dsp->mb_sad_neighbours_1 = step_ref<2, 4, 2, 4, false>;
    dsp->mb_sad_neighbours_2 = step_ref<1, 2, 1, 2, false>;
    dsp->mb_sad_field_neighbours_1 = step_ref<2, 4, 2, 4, true>;
    dsp->mb_sad_field_neighbours_2 = step_ref<2, 4, 1, 2, true>;
    dsp->mb_halfpel_refine = halfpel_all_ref;
    dsp->mb_halfpel_predict = halfpel_predict_ref;
    dsp->mb_halfpel_refine_field_1 = halfpel_ref<true, false>;
    dsp->mb_halfpel_refine_field_2 = halfpel_ref<true, true>;
    dsp->mb_sad_bidir = mb_sad_bidir_ref;
    dsp->mb_average_predictions = mb_average_predictions_ref;
    // Has to come last: the assignments above would overwrite whatever it installs, and an entry
    // it leaves alone keeps its reference version.
    motion_dsp_init_arch(dsp, cpu_clamp(level));
}

}  // namespace vireo::kernels
