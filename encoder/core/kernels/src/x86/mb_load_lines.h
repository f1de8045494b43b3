// The macroblock load's parts shared by its SSE2 and AVX2 variants: the chroma rows, the
// picture-edge lines and the packed load around a line splitter.
#pragma once

#include <emmintrin.h>

#include <cstring>

#include "x86_kernels.h"

namespace vireo::kernels {
// Internal linkage on purpose: each instruction-set file compiles its own copy with its flags.
namespace {

inline __m128i ldu(const uint8_t* p) {
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
}

struct packed_line {
    __m128i luma, chroma;  // 16 luminance samples; 8 Cb then 8 Cr
};

inline __m128i planar_chroma(const uint8_t* cb, const uint8_t* cr) {
    int32_t b, r;
    std::memcpy(&b, cb, 4);
    std::memcpy(&r, cr, 4);
    __m128i v = _mm_unpacklo_epi32(_mm_cvtsi32_si128(b), _mm_cvtsi32_si128(r));
    return _mm_unpacklo_epi8(v, v);  // each sample twice: Cb in bytes 0..7, Cr in 8..15
}

// (w0 p + w1 q + w2 r + w3 s + 8) >> 4 on 16 bytes, in 16-bit lanes.
inline __m128i tent(__m128i p, __m128i q, __m128i r, __m128i s, const __m128i w[4]) {
    const __m128i zero = _mm_setzero_si128(), eight = _mm_set1_epi16(8);
    auto half = [&](auto unpack) {
        __m128i v = _mm_add_epi16(_mm_mullo_epi16(unpack(p, zero), w[0]),
                                  _mm_mullo_epi16(unpack(q, zero), w[1]));
        v = _mm_add_epi16(v, _mm_mullo_epi16(unpack(r, zero), w[2]));
        v = _mm_add_epi16(v, _mm_mullo_epi16(unpack(s, zero), w[3]));
        return _mm_srli_epi16(_mm_add_epi16(v, eight), 4);
    };
    return _mm_packus_epi16(half([](__m128i a, __m128i b) { return _mm_unpacklo_epi8(a, b); }),
                            half([](__m128i a, __m128i b) { return _mm_unpackhi_epi8(a, b); }));
}

// Chroma rows from the A side's lines ca[j] and the B side's lines cb[j],
// j = -1 .. 8 (the arrays start at line -1).
template <bool Field>
inline void chroma_rows(const __m128i ca[10], const __m128i cb[10], mb_work_buffer* out) {
    const __m128i upper[4] = {_mm_set1_epi16(3), _mm_set1_epi16(7), _mm_set1_epi16(5),
                              _mm_set1_epi16(1)};
    const __m128i lower[4] = {upper[3], upper[2], upper[1], upper[0]};
    for (int i = 0; i < 8; ++i) {
        __m128i v;
        if (!Field)
            v = _mm_avg_epu8(ca[i + 1], cb[i + 1]);
        else if ((i & 1) == 0)
            v = tent(ca[i], ca[i + 1], ca[i + 2], ca[i + 3], upper);
        else
            v = tent(cb[i - 1], cb[i], cb[i + 1], cb[i + 2], lower);
        _mm_store_si128(reinterpret_cast<__m128i*>(out->row[16 + i]), v);
    }
}

// The field lines around the macroblock, or its own first and last where
// the picture ends.
template <typename Chroma>
inline void outer_lines(__m128i c[10], int edges, Chroma line) {
    c[0] = edges & kNoLineAbove ? c[1] : line(-1);
    c[9] = edges & kNoLineBelow ? c[8] : line(8);
}

inline uint32_t total(__m128i acc) {
    return static_cast<uint32_t>(_mm_cvtsi128_si32(acc) +
                                 _mm_cvtsi128_si32(_mm_srli_si128(acc, 8)));
}

// Packed lines (Y0 Cb Y1 Cr) into the work buffer; `Split` separates one line's 32 bytes.
template <bool Field, packed_line (*Split)(const uint8_t*)>
uint32_t load_packed_lines(const uint8_t* a, const uint8_t* b, int pitch, mb_work_buffer* out,
                           uint32_t luma_sum, int edges) {
    const __m128i mean = _mm_set1_epi8(static_cast<char>((luma_sum + 128) >> 8));
    __m128i dev = _mm_setzero_si128(), ca[10], cb[10];
    for (int i = 0; i < 8; ++i) {
        packed_line la = Split(a + 2 * ptrdiff_t{i} * pitch),
                    lb = Split(b + 2 * ptrdiff_t{i} * pitch);
        _mm_store_si128(reinterpret_cast<__m128i*>(out->row[2 * i]), la.luma);
        _mm_store_si128(reinterpret_cast<__m128i*>(out->row[2 * i + 1]), lb.luma);
        dev = _mm_add_epi64(
            dev, _mm_add_epi64(_mm_sad_epu8(la.luma, mean), _mm_sad_epu8(lb.luma, mean)));
        ca[i + 1] = la.chroma;
        cb[i + 1] = lb.chroma;
    }
    if (Field) {
        const ptrdiff_t step = 2 * ptrdiff_t{pitch};
        outer_lines(ca, edges, [&](int j) { return Split(a + j * step).chroma; });
        outer_lines(cb, edges, [&](int j) { return Split(b + j * step).chroma; });
    }
    chroma_rows<Field>(ca, cb, out);
    return total(dev);
}

}  // namespace
}  // namespace vireo::kernels
