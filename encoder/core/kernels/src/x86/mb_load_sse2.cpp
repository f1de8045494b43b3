// SSE2 macroblock load: luminance and chrominance separated with byte
// packs, chroma rows formed with the rounding-up byte average.
#include <emmintrin.h>

#include <cstring>

#include "x86_kernels.h"

namespace vireo::kernels {

namespace {

inline __m128i ldu(const uint8_t* p) {
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
}

struct packed_line {
    __m128i luma, chroma;  // 16 luminance samples; 8 Cb then 8 Cr
};

inline packed_line split(const uint8_t* p) {
    const __m128i lo_byte = _mm_set1_epi16(0x00ff);
    __m128i a = ldu(p), b = ldu(p + 16);
    __m128i luma = _mm_packus_epi16(_mm_and_si128(a, lo_byte), _mm_and_si128(b, lo_byte));
    __m128i uv = _mm_packus_epi16(_mm_srli_epi16(a, 8), _mm_srli_epi16(b, 8));
    __m128i chroma = _mm_packus_epi16(_mm_and_si128(uv, lo_byte), _mm_srli_epi16(uv, 8));
    return {luma, chroma};
}

inline __m128i planar_chroma(const uint8_t* cb, const uint8_t* cr) {
    int32_t b, r;
    std::memcpy(&b, cb, 4);
    std::memcpy(&r, cr, 4);
    __m128i v = _mm_unpacklo_epi32(_mm_cvtsi32_si128(b), _mm_cvtsi32_si128(r));
    return _mm_unpacklo_epi8(v, v);  // each sample twice: Cb in bytes 0..7, Cr in 8..15
}

// Chroma rows from the A side's lines ca[j] and the B side's lines cb[j].
template <bool Field>
inline void chroma_rows(const __m128i ca[8], const __m128i cb[8], mb_work_buffer* out) {
    for (int i = 0; i < 8; ++i) {
        __m128i v;
        if (!Field)
            v = _mm_avg_epu8(ca[i], cb[i]);
        else if ((i & 1) == 0)
            v = _mm_avg_epu8(ca[i], _mm_avg_epu8(ca[i], ca[i + 1]));
        else
            v = _mm_avg_epu8(cb[i], _mm_avg_epu8(cb[i - 1], cb[i]));
        _mm_store_si128(reinterpret_cast<__m128i*>(out->row[16 + i]), v);
    }
}

inline uint32_t total(__m128i acc) {
    return static_cast<uint32_t>(_mm_cvtsi128_si32(acc) +
                                 _mm_cvtsi128_si32(_mm_srli_si128(acc, 8)));
}

template <bool Field>
uint32_t load_packed(const uint8_t* a, const uint8_t* b, int pitch, mb_work_buffer* out,
                     uint32_t luma_sum) {
    const __m128i mean = _mm_set1_epi8(static_cast<char>((luma_sum + 128) >> 8));
    __m128i dev = _mm_setzero_si128(), ca[8], cb[8];
    for (int i = 0; i < 8; ++i) {
        packed_line la = split(a + 2 * ptrdiff_t{i} * pitch),
                    lb = split(b + 2 * ptrdiff_t{i} * pitch);
        _mm_store_si128(reinterpret_cast<__m128i*>(out->row[2 * i]), la.luma);
        _mm_store_si128(reinterpret_cast<__m128i*>(out->row[2 * i + 1]), lb.luma);
        dev = _mm_add_epi64(
            dev, _mm_add_epi64(_mm_sad_epu8(la.luma, mean), _mm_sad_epu8(lb.luma, mean)));
        ca[i] = la.chroma;
        cb[i] = lb.chroma;
    }
    chroma_rows<Field>(ca, cb, out);
    return total(dev);
}

template <bool Field>
uint32_t load_planar(const uint8_t* ya, const uint8_t* yb, int pitch, const uint8_t* cba,
                     const uint8_t* cbb, const uint8_t* cra, const uint8_t* crb, int cpitch,
                     mb_work_buffer* out, uint32_t luma_sum) {
    const __m128i mean = _mm_set1_epi8(static_cast<char>((luma_sum + 128) >> 8));
    __m128i dev = _mm_setzero_si128(), ca[8], cb[8];
    for (int i = 0; i < 8; ++i) {
        __m128i la = ldu(ya + 2 * ptrdiff_t{i} * pitch), lb = ldu(yb + 2 * ptrdiff_t{i} * pitch);
        _mm_store_si128(reinterpret_cast<__m128i*>(out->row[2 * i]), la);
        _mm_store_si128(reinterpret_cast<__m128i*>(out->row[2 * i + 1]), lb);
        dev = _mm_add_epi64(dev, _mm_add_epi64(_mm_sad_epu8(la, mean), _mm_sad_epu8(lb, mean)));
        ptrdiff_t c = 2 * ptrdiff_t{i} * cpitch;
        ca[i] = planar_chroma(cba + c, cra + c);
        cb[i] = planar_chroma(cbb + c, crb + c);
    }
    chroma_rows<Field>(ca, cb, out);
    return total(dev);
}

int32_t field_frame_measure(const mb_work_buffer* mb) {
    __m128i r[16];
    for (int i = 0; i < 16; ++i)
        r[i] = _mm_load_si128(reinterpret_cast<const __m128i*>(mb->row[i]));
    __m128i near = _mm_setzero_si128(), same = near;
    for (int h = 0; h <= 8; h += 8)
        for (int i = h; i < h + 6; ++i) {
            near = _mm_add_epi64(near, _mm_sad_epu8(r[i], r[i + 1]));
            same = _mm_add_epi64(same, _mm_sad_epu8(r[i], r[i + 2]));
        }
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
