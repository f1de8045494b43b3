#include "vireo/kernels/mb_load.h"

#include "arith.h"
#include "vireo/kernels/arch.h"

namespace vireo::kernels {

namespace {

// Chroma row i (0..7) of one component from the A side's lines a(j) and the B
// side's lines b(j); `field` selects the 3:1 within-field weighting.
template <typename LineA, typename LineB>
void chroma_rows(LineA a, LineB b, bool field, uint8_t* out /* 8 rows, stride 16 */) {
    for (int i = 0; i < 8; ++i)
        for (int x = 0; x < 8; ++x) {
            uint8_t v;
            if (!field) {
                v = avg2(a(i, x), b(i, x));
            } else if ((i & 1) == 0) {
                uint8_t u = a(i, x);
                v = avg2(u, avg2(u, a(i + 1, x)));
            } else {
                uint8_t l = b(i, x);
                v = avg2(l, avg2(b(i - 1, x), l));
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
                     uint32_t luma_sum, bool field) {
    uint32_t dev = copy_luma(a, b, pitch, 2, out, luma_sum);
    for (int c = 0; c < 2; ++c) {
        int off = 1 + 2 * c;
        auto la = [&](int j, int x) { return a[2 * j * pitch + 4 * x + off]; };
        auto lb = [&](int j, int x) { return b[2 * j * pitch + 4 * x + off]; };
        chroma_rows(la, lb, field, &out->row[16][8 * c]);
    }
    return dev;
}

uint32_t load_planar(const uint8_t* ya, const uint8_t* yb, int pitch, const uint8_t* cba,
                     const uint8_t* cbb, const uint8_t* cra, const uint8_t* crb, int cpitch,
                     mb_work_buffer* out, uint32_t luma_sum, bool field) {
    uint32_t dev = copy_luma(ya, yb, pitch, 1, out, luma_sum);
    const uint8_t* sides[2][2] = {{cba, cbb}, {cra, crb}};
    for (int c = 0; c < 2; ++c) {
        const uint8_t* pa = sides[c][0];
        const uint8_t* pb = sides[c][1];
        auto la = [&](int j, int x) { return pa[2 * j * cpitch + x / 2]; };
        auto lb = [&](int j, int x) { return pb[2 * j * cpitch + x / 2]; };
        chroma_rows(la, lb, field, &out->row[16][8 * c]);
    }
    return dev;
}

uint32_t mb_load_packed_frame_ref(const uint8_t* a, const uint8_t* b, int pitch,
                                  mb_work_buffer* out, uint32_t luma_sum) {
    return load_packed(a, b, pitch, out, luma_sum, false);
}
uint32_t mb_load_packed_field_ref(const uint8_t* a, const uint8_t* b, int pitch,
                                  mb_work_buffer* out, uint32_t luma_sum) {
    return load_packed(a, b, pitch, out, luma_sum, true);
}
uint32_t mb_load_planar_frame_ref(const uint8_t* ya, const uint8_t* yb, int pitch,
                                  const uint8_t* cba, const uint8_t* cbb, const uint8_t* cra,
                                  const uint8_t* crb, int cpitch, mb_work_buffer* out,
                                  uint32_t luma_sum) {
    return load_planar(ya, yb, pitch, cba, cbb, cra, crb, cpitch, out, luma_sum, false);
}
uint32_t mb_load_planar_field_ref(const uint8_t* ya, const uint8_t* yb, int pitch,
                                  const uint8_t* cba, const uint8_t* cbb, const uint8_t* cra,
                                  const uint8_t* crb, int cpitch, mb_work_buffer* out,
                                  uint32_t luma_sum) {
    return load_planar(ya, yb, pitch, cba, cbb, cra, crb, cpitch, out, luma_sum, true);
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
