#include "vireo/kernels/mb_load.h"

#include "arith.h"
#include "vireo/kernels/arch.h"

namespace vireo::kernels {

namespace {

// Field chroma row i (0..7) from four lines of its own field: the A side's
// rows sit a quarter of a field line below the first of the middle two, the
// B side's three quarters; each weighs its lines by a tent two lines wide
// around that point, which leaves nothing of the field's highest frequency.
inline uint8_t field_tap(unsigned p, unsigned q, unsigned r, unsigned s, bool lower) {
    return static_cast<uint8_t>(lower ? (p + 5 * q + 7 * r + 3 * s + 8) >> 4
                                      : (3 * p + 7 * q + 5 * r + s + 8) >> 4);
}

// Chroma row i (0..7) of one component from the A side's lines a(j) and the B
// side's lines b(j); `field` filters within each field, reaching line -1 and
// 8 of a side unless `edges` holds the picture's edge there.
template <typename LineA, typename LineB>
void chroma_rows(LineA a, LineB b, bool field, int edges, uint8_t* out /* 8 rows, stride 16 */) {
    const int above = edges & kNoLineAbove ? 0 : -1, below = edges & kNoLineBelow ? 7 : 8;
    auto at = [&](int j) { return j < 0 ? above : (j > 7 ? below : j); };
    for (int i = 0; i < 8; ++i)
        for (int x = 0; x < 8; ++x) {
            uint8_t v;
            if (!field) {
                v = avg2(a(i, x), b(i, x));
            } else {
                const int j = i & ~1;  // the side's rows j - 1 .. j + 2
                auto line = [&](int k) { return (i & 1) ? b(at(k), x) : a(at(k), x); };
                v = field_tap(line(j - 1), line(j), line(j + 1), line(j + 2), i & 1);
            }
            out[16 * i + x] = v;
        }
}

uint32_t copy_luma(const uint8_t* a, const uint8_t* b, int pitch, int step, mb_work_buffer* out,
                   uint32_t luma_sum) {
    const unsigned m = (luma_sum + 128) >> 8;
    uint32_t dev = 0;
    for (int i = 0; i < 8; ++i) {
        const uint8_t* la = a + 2 * i * pitch;
        const uint8_t* lb = b + 2 * i * pitch;
        for (int x = 0; x < 16; ++x) {
            out->row[2 * i][x] = la[step * x];
            out->row[2 * i + 1][x] = lb[step * x];
            dev += absdiff(la[step * x], m) + absdiff(lb[step * x], m);
        }
    }
    return dev;
}

uint32_t load_packed(const uint8_t* a, const uint8_t* b, int pitch, mb_work_buffer* out,
                     uint32_t luma_sum, bool field, int edges) {
    uint32_t dev = copy_luma(a, b, pitch, 2, out, luma_sum);
    for (int c = 0; c < 2; ++c) {
        int off = 1 + 2 * c;
        auto la = [&](int j, int x) { return a[2 * j * pitch + 4 * x + off]; };
        auto lb = [&](int j, int x) { return b[2 * j * pitch + 4 * x + off]; };
        chroma_rows(la, lb, field, edges, &out->row[16][8 * c]);
    }
    return dev;
}

uint32_t load_planar(const uint8_t* ya, const uint8_t* yb, int pitch, const uint8_t* cba,
                     const uint8_t* cbb, const uint8_t* cra, const uint8_t* crb, int cpitch,
                     mb_work_buffer* out, uint32_t luma_sum, bool field, int edges) {
    uint32_t dev = copy_luma(ya, yb, pitch, 1, out, luma_sum);
    const uint8_t* sides[2][2] = {{cba, cbb}, {cra, crb}};
    for (int c = 0; c < 2; ++c) {
        const uint8_t* pa = sides[c][0];
        const uint8_t* pb = sides[c][1];
        auto la = [&](int j, int x) { return pa[2 * j * cpitch + x / 2]; };
        auto lb = [&](int j, int x) { return pb[2 * j * cpitch + x / 2]; };
        chroma_rows(la, lb, field, edges, &out->row[16][8 * c]);
    }
    return dev;
}

uint32_t mb_load_packed_frame_ref(const uint8_t* a, const uint8_t* b, int pitch,
                                  mb_work_buffer* out, uint32_t luma_sum, int) {
    return load_packed(a, b, pitch, out, luma_sum, false, 0);
}
uint32_t mb_load_packed_field_ref(const uint8_t* a, const uint8_t* b, int pitch,
                                  mb_work_buffer* out, uint32_t luma_sum, int edges) {
    return load_packed(a, b, pitch, out, luma_sum, true, edges);
}
uint32_t mb_load_planar_frame_ref(const uint8_t* ya, const uint8_t* yb, int pitch,
                                  const uint8_t* cba, const uint8_t* cbb, const uint8_t* cra,
                                  const uint8_t* crb, int cpitch, mb_work_buffer* out,
                                  uint32_t luma_sum, int) {
    return load_planar(ya, yb, pitch, cba, cbb, cra, crb, cpitch, out, luma_sum, false, 0);
}
uint32_t mb_load_planar_field_ref(const uint8_t* ya, const uint8_t* yb, int pitch,
                                  const uint8_t* cba, const uint8_t* cbb, const uint8_t* cra,
                                  const uint8_t* crb, int cpitch, mb_work_buffer* out,
                                  uint32_t luma_sum, int edges) {
    return load_planar(ya, yb, pitch, cba, cbb, cra, crb, cpitch, out, luma_sum, true, edges);
}

int32_t mb_field_frame_measure_ref(const mb_work_buffer* mb) {
    auto sad = [&](int i, int j) {
        int32_t s = 0;
        for (int x = 0; x < 16; ++x) s += absdiff(mb->row[i][x], mb->row[j][x]);
        return s;
    };
    int32_t m = 0;
    for (int h = 0; h <= 8; h += 8)
        for (int i = h; i < h + 6; ++i) m += sad(i, i + 1) - sad(i, i + 2);
    return m;
}

}  // namespace

void load_dsp_init(load_dsp* dsp, cpu_level level) {
    dsp->mb_load_packed_frame = mb_load_packed_frame_ref;
    dsp->mb_load_packed_field = mb_load_packed_field_ref;
    dsp->mb_load_planar_frame = mb_load_planar_frame_ref;
    dsp->mb_load_planar_field = mb_load_planar_field_ref;
    dsp->mb_field_frame_measure = mb_field_frame_measure_ref;
    load_dsp_init_arch(dsp, cpu_clamp(level));
}

}  // namespace vireo::kernels
