/*
 * Builds half-sample chroma predictions for Cb and Cr together, by copying or by averaging two or
 * four neighbouring samples with halves rounded up. One template gives the frame and field
 * variants. The init stores these first, then lets the architecture hook replace entries.
 */
#include "vireo/kernels/chroma_pred.h"

#include "vireo/kernels/arch.h"

namespace vireo::kernels {

namespace {

template <bool Field, bool X, bool Y>
void chroma_ref(uint8_t* dst, int stride, const uint8_t* cb, const uint8_t* cr) {
    const int lines = Field ? 4 : 8;
    const int dst_step = Field ? 32 : 16;
    // Lines of one field lie two strides apart, so the vertical average stays within that field.
    const ptrdiff_t rs = Field ? 2 * ptrdiff_t{stride} : stride;
    const uint8_t* src[2] = {cb, cr};
    for (int c = 0; c < 2; ++c)
        for (int l = 0; l < lines; ++l) {
            const uint8_t* a = src[c] + l * rs;
            const uint8_t* d = a + rs;
            for (int x = 0; x < 8; ++x) {
                unsigned v;
                if (X && Y)
                    v = (a[x] + a[x + 1] + d[x] + d[x + 1] + 2) >> 2;
                else if (X)
                    v = (a[x] + a[x + 1] + 1) >> 1;
                else if (Y)
                    v = (a[x] + d[x] + 1) >> 1;
                else
                    v = a[x];
                // Cb fills bytes 0..7 of a row and Cr bytes 8..15; field output skips every other
                // row.
                dst[l * dst_step + 8 * c + x] = static_cast<uint8_t>(v);
            }
        }
}

}  // namespace

void chroma_pred_dsp_init(chroma_pred_dsp* dsp, cpu_level level) {
    // Index is X + 2 * Y: entry 2 averages vertically only.
    dsp->frame[0] = chroma_ref<false, false, false>;
    dsp->frame[1] = chroma_ref<false, true, false>;
    dsp->frame[2] = chroma_ref<false, false, true>;
    dsp->frame[3] = chroma_ref<false, true, true>;
    dsp->field[0] = chroma_ref<true, false, false>;
    dsp->field[1] = chroma_ref<true, true, false>;
    dsp->field[2] = chroma_ref<true, false, true>;
    dsp->field[3] = chroma_ref<true, true, true>;
    chroma_pred_dsp_init_arch(dsp, cpu_clamp(level));
}

}  // namespace vireo::kernels
