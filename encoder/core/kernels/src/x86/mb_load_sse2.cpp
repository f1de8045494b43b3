// SSE2 macroblock load: luminance and chrominance separated with byte
// packs, frame chroma rows formed with the rounding-up byte average, field
// chroma rows with 16-bit weighted sums.
#include <emmintrin.h>

#include "mb_load_lines.h"

namespace vireo::kernels {

namespace {

// Copies a macroblock's luminance into rows 0..15 of the work buffer, lines of side A on even rows
// and side B on odd ones, and builds eight chroma rows from row 16. Both loads bring their chroma
// to one layout, 8 Cb then 8 Cr, so they share the row filters, and return the summed absolute
// deviation of luminance from its mean. The measure then works on the stored luminance rows.
inline packed_line split(const uint8_t* p) {
    const __m128i lo_byte = _mm_set1_epi16(0x00ff);
    __m128i a = ldu(p), b = ldu(p + 16);
    // Masking keeps each word within 0..255, so the saturating pack changes no sample.
    __m128i luma = _mm_packus_epi16(_mm_and_si128(a, lo_byte), _mm_and_si128(b, lo_byte));
    __m128i uv = _mm_packus_epi16(_mm_srli_epi16(a, 8), _mm_srli_epi16(b, 8));
    __m128i chroma = _mm_packus_epi16(_mm_and_si128(uv, lo_byte), _mm_srli_epi16(uv, 8));
    return {luma, chroma};
}

template <bool Field>
uint32_t load_packed(const uint8_t* a, const uint8_t* b, int pitch, mb_work_buffer* out,
                     uint32_t luma_sum, int edges) {
    return load_packed_lines<Field, split>(a, b, pitch, out, luma_sum, edges);
}

template <bool Field>
uint32_t load_planar(const uint8_t* ya, const uint8_t* yb, int pitch, const uint8_t* cba,
                     const uint8_t* cbb, const uint8_t* cra, const uint8_t* crb, int cpitch,
                     mb_work_buffer* out, uint32_t luma_sum, int edges) {
    // Rounded mean of 256 samples: a sum of 25800 gives 25928 >> 8 = 101.
    const __m128i mean = _mm_set1_epi8(static_cast<char>((luma_sum + 128) >> 8));
    __m128i dev = _mm_setzero_si128(), ca[10], cb[10];
    for (int i = 0; i < 8; ++i) {
        __m128i la = ldu(ya + 2 * ptrdiff_t{i} * pitch), lb = ldu(yb + 2 * ptrdiff_t{i} * pitch);
        _mm_store_si128(reinterpret_cast<__m128i*>(out->row[2 * i]), la);
        _mm_store_si128(reinterpret_cast<__m128i*>(out->row[2 * i + 1]), lb);
        dev = _mm_add_epi64(dev, _mm_add_epi64(_mm_sad_epu8(la, mean), _mm_sad_epu8(lb, mean)));
        ptrdiff_t c = 2 * ptrdiff_t{i} * cpitch;
        ca[i + 1] = planar_chroma(cba + c, cra + c);
        cb[i + 1] = planar_chroma(cbb + c, crb + c);
    }
    // The frame average reads entries 1..8 only, while the field filter also needs 0 and 9.
    if (Field) {
        const ptrdiff_t step = 2 * ptrdiff_t{cpitch};
        outer_lines(ca, edges,
                    [&](int j) { return planar_chroma(cba + j * step, cra + j * step); });
        outer_lines(cb, edges,
                    [&](int j) { return planar_chroma(cbb + j * step, crb + j * step); });
    }
    chroma_rows<Field>(ca, cb, out);
    return total(dev);
}

int32_t field_frame_measure(const mb_work_buffer* mb) {
    __m128i r[16];
    for (int i = 0; i < 16; ++i)
        r[i] = _mm_load_si128(reinterpret_cast<const __m128i*>(mb->row[i]));
    __m128i near = _mm_setzero_si128(), same = near;
    // Each half of eight rows is measured separately, so no pair straddles rows 7 and 8; i + 2
    // stops at h + 7.
    for (int h = 0; h <= 8; h += 8)
        for (int i = h; i < h + 6; ++i) {
            near = _mm_add_epi64(near, _mm_sad_epu8(r[i], r[i + 1]));
            same = _mm_add_epi64(same, _mm_sad_epu8(r[i], r[i + 2]));
        }
    // Positive when neighbouring rows differ more than rows two apart: rows alternating 10 and 20
    // give 12 * 16 * 10 - 0 = 1920.
    return static_cast<int32_t>(total(near)) - static_cast<int32_t>(total(same));
}

}  // namespace

void load_dsp_init_sse2(load_dsp* dsp) {
    dsp->mb_load_packed_frame = load_packed<false>;
    dsp->mb_load_packed_field = load_packed<true>;
    dsp->mb_load_planar_frame = load_planar<false>;
    dsp->mb_load_planar_field = load_planar<true>;
    dsp->mb_field_frame_measure = field_frame_measure;
}

}  // namespace vireo::kernels
