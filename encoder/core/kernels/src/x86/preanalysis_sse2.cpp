// SSE2 pre-analysis kernels.
#include <emmintrin.h>
#include <xmmintrin.h>

#include <cstring>

#include "x86_kernels.h"

namespace vireo::kernels {

namespace {

inline __m128i ldu(const uint8_t* p) {
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
}

// (a0+a1, a2+a3, b0+b1, b2+b3) of 32-bit lanes.
inline __m128i hadd_pairs(__m128i a, __m128i b) {
    __m128 fa = _mm_castsi128_ps(a), fb = _mm_castsi128_ps(b);
    return _mm_add_epi32(_mm_castps_si128(_mm_shuffle_ps(fa, fb, _MM_SHUFFLE(2, 0, 2, 0))),
                         _mm_castps_si128(_mm_shuffle_ps(fa, fb, _MM_SHUFFLE(3, 1, 3, 1))));
}

inline __m128i hsum4(__m128i v0, __m128i v1, __m128i v2, __m128i v3) {
    return hadd_pairs(hadd_pairs(v0, v1), hadd_pairs(v2, v3));
}

// Eight luminance samples (even bytes) of 16 line bytes as 16-bit lanes.
inline __m128i luma8(const uint8_t* p) {
    return _mm_and_si128(ldu(p), _mm_set1_epi16(0x00ff));
}

// The pre-filter, eight outputs per step. Windows of originals run three
// vectors wide (previous, current, next eight samples); both line ends are
// mirrored about their end sample, as the reference does.
void prefilter(uint8_t* line, int length, const int16_t* taps) {
    const int units = length <= 0 ? 1 : (length + 31) / 32;
    const int chunks = units * 2;
    alignas(16) int16_t t[4][24] = {};
    for (int p = 0; p < 4; ++p)
        for (int i = 0; i < 20; ++i)
            if (!((p == 0 && i >= 16) || (p == 3 && i < 4))) t[p][i] = taps[20 * p + i];
    __m128i tv[4][3];
    for (int p = 0; p < 4; ++p)
        for (int k = 0; k < 3; ++k)
            tv[p][k] = _mm_load_si128(reinterpret_cast<const __m128i*>(&t[p][8 * k]));

    alignas(16) int16_t s[16], m[8];
    __m128i b = luma8(line), c = luma8(line + 16);
    _mm_store_si128(reinterpret_cast<__m128i*>(s), b);
    _mm_store_si128(reinterpret_cast<__m128i*>(s + 8), c);
    for (int k = 1; k <= 8; ++k) m[8 - k] = s[k];  // y[-k] = y[k]
    __m128i a = _mm_load_si128(reinterpret_cast<const __m128i*>(m));
    const __m128i round = _mm_set1_epi32(2048), zero = _mm_setzero_si128(),
                  max = _mm_set1_epi16(255);
    const __m128i chroma = _mm_set1_epi16(static_cast<int16_t>(0xff00));
    for (int ch = 0; ch < chunks; ++ch) {
        uint8_t* out = line + 16 * ch;
        if (ch + 1 < chunks) {
            c = luma8(out + 16);
        } else {  // y[n - 1 + k] = y[n - 1 - k]
            _mm_store_si128(reinterpret_cast<__m128i*>(s), a);
            _mm_store_si128(reinterpret_cast<__m128i*>(s + 8), b);
            for (int k = 1; k <= 8; ++k) m[k - 1] = s[15 - k];
            c = _mm_load_si128(reinterpret_cast<const __m128i*>(m));
        }
        auto dot = [&](int p, __m128i x0, __m128i x1, __m128i x2) {
            return _mm_add_epi32(
                _mm_add_epi32(_mm_madd_epi16(x0, tv[p][0]), _mm_madd_epi16(x1, tv[p][1])),
                _mm_madd_epi16(x2, tv[p][2]));
        };
        __m128i a2 = _mm_or_si128(_mm_srli_si128(a, 8), _mm_slli_si128(b, 8));
        __m128i b2 = _mm_or_si128(_mm_srli_si128(b, 8), _mm_slli_si128(c, 8));
        __m128i c2 = _mm_srli_si128(c, 8);
        __m128i lo = hsum4(dot(0, a, b, c), dot(1, a, b, c), dot(2, a, b, c), dot(3, a, b, c));
        __m128i hi =
            hsum4(dot(0, a2, b2, c2), dot(1, a2, b2, c2), dot(2, a2, b2, c2), dot(3, a2, b2, c2));
        lo = _mm_srai_epi32(_mm_add_epi32(lo, round), 12);
        hi = _mm_srai_epi32(_mm_add_epi32(hi, round), 12);
        __m128i y = _mm_min_epi16(_mm_max_epi16(_mm_packs_epi32(lo, hi), zero), max);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out),
                         _mm_or_si128(_mm_and_si128(ldu(out), chroma), y));
        a = b;
        b = c;
    }
}

inline uint32_t total(__m128i acc) {
    return static_cast<uint32_t>(_mm_cvtsi128_si32(acc) +
                                 _mm_cvtsi128_si32(_mm_srli_si128(acc, 8)));
}

inline __m128i absdiff8(__m128i a, __m128i b) {
    return _mm_or_si128(_mm_subs_epu8(a, b), _mm_subs_epu8(b, a));
}

// Smooths the 16 lines of one packed macroblock in place, 16 bytes (two
// groups of 8, four pixel pairs) at a time, from a snapshot of lines -2..17.
inline void smooth_mb(uint8_t* first, uint8_t* second, int pitch, int o, uint8_t lt, uint8_t ct) {
    const __m128i thr = _mm_set1_epi32(static_cast<int>(lt | ct << 8 | lt << 16 | ct << 24));
    const __m128i zero = _mm_setzero_si128();
    for (int col = 0; col < 32; col += 16) {
        __m128i l[20];
        for (int j = -2; j < 18; ++j) l[j + 2] = ldu(mb_line(first, second, pitch, o + col, j));
        for (int j = 0; j < 16; ++j) {
            const __m128i cur = l[j + 2];
            const __m128i same = _mm_avg_epu8(l[j], l[j + 4]);
            const __m128i other = _mm_avg_epu8(l[j + 1], l[j + 3]);
            // Per 8-byte group: the same-field lines when they are strictly closer.
            __m128i closer = _mm_cmpgt_epi32(_mm_sad_epu8(other, cur), _mm_sad_epu8(same, cur));
            closer = _mm_shuffle_epi32(closer, _MM_SHUFFLE(2, 2, 0, 0));
            const __m128i pick =
                _mm_or_si128(_mm_and_si128(closer, same), _mm_andnot_si128(closer, other));
            const __m128i v = _mm_avg_epu8(pick, cur);
            // A pixel pair keeps v only when all four bytes move less than their threshold.
            const __m128i rejected = _mm_cmpeq_epi8(_mm_subs_epu8(thr, absdiff8(v, cur)), zero);
            const __m128i keep_v = _mm_cmpeq_epi32(rejected, zero);
            const __m128i out =
                _mm_or_si128(_mm_and_si128(keep_v, v), _mm_andnot_si128(keep_v, cur));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(mb_line(first, second, pitch, o + col, j)),
                             out);
        }
    }
}

// Statistics of one macroblock (after the optional smoothing): 16-bit lanes of the 16
// luminance samples of each line, weighted line sums per decimated row,
// group sums of four by multiply-add, then the spread of the 16 values.
using smooth_fn = void (*)(uint8_t*, uint8_t*, int, int, uint8_t, uint8_t);

template <bool Planar, bool Field, bool Smooth = false, smooth_fn SmoothMb = smooth_mb>
void stats(mb_luma_stats* out, const mb_layout_record* layout, int count, uint8_t* first,
           uint8_t* second, int pitch, uint8_t* decimated, uint8_t lt, uint8_t ct) {
    const __m128i zero = _mm_setzero_si128(), ones = _mm_set1_epi16(1),
                  lo_byte = _mm_set1_epi16(0x00ff);
    for (int n = 0; n < count; ++n) {
        const mb_layout_record& mb = layout[n];
        const int o = Planar ? mb.planar_offset : mb.packed_offset;
        if (Smooth) {
            // The lines of the macroblock below are asked for while this one is smoothed. A
            // prefetch never faults, so the addresses may lie past the picture's end.
            for (int j = 18; j < 34; ++j) {
                const uintptr_t line = reinterpret_cast<uintptr_t>((j & 1) ? second : first) +
                                       uintptr_t(o) + uintptr_t(j & ~1) * uintptr_t(pitch);
                _mm_prefetch(reinterpret_cast<const char*>(line), _MM_HINT_T0);
            }
            SmoothMb(first, second, pitch, o, lt, ct);
        }
        // Line j's sixteen luminance samples in 16-bit lanes (0..7, 8..15); the planar form
        // adds the line to the sum, the packed form to the column sums (at most 32 x 255),
        // which are totalled once at the end.
        __m128i sum = zero, columns = zero;
        auto line = [&](int j, __m128i& l, __m128i& h) {
            if (Planar) {
                const __m128i luma = ldu(mb_line(first, second, pitch, o, j));
                sum = _mm_add_epi64(sum, _mm_sad_epu8(luma, zero));
                l = _mm_unpacklo_epi8(luma, zero);
                h = _mm_unpackhi_epi8(luma, zero);
            } else {
                // The even bytes of a packed line are its luminance already in 16-bit lanes.
                const uint8_t* p = mb_line(first, second, pitch, o, j);
                l = _mm_and_si128(ldu(p), lo_byte);
                h = _mm_and_si128(ldu(p + 16), lo_byte);
                columns = _mm_add_epi16(columns, _mm_add_epi16(l, h));
            }
        };
        __m128i rows[4];
        auto row = [&](__m128i wl, __m128i wh) {
            return _mm_srli_epi32(hadd_pairs(_mm_madd_epi16(wl, ones), _mm_madd_epi16(wh, ones)),
                                  4);
        };
        if (Field) {
            __m128i lo[16], hi[16];
            for (int j = 0; j < 16; ++j) line(j, lo[j], hi[j]);
            for (int r = 0; r < 4; ++r) {
                // Rows 0 and 2: 2 L(a) + L(a + 2) + L(a + 4); rows 1 and 3: L(a) + L(a + 2) +
                // 2 L(a + 4).
                const int a = (r & 1) ? 4 * r - 1 : 4 * r;
                const int twice = (r & 1) ? a + 4 : a;
                rows[r] = row(_mm_add_epi16(_mm_add_epi16(lo[a], lo[a + 2]),
                                            _mm_add_epi16(lo[a + 4], lo[twice])),
                              _mm_add_epi16(_mm_add_epi16(hi[a], hi[a + 2]),
                                            _mm_add_epi16(hi[a + 4], hi[twice])));
            }
        } else {
            // Each row the sum of four lines, taken as they are read: no line is kept.
            for (int r = 0; r < 4; ++r) {
                __m128i wl = zero, wh = zero;
                for (int k = 0; k < 4; ++k) {
                    __m128i l, h;
                    line(4 * r + k, l, h);
                    wl = _mm_add_epi16(wl, l);
                    wh = _mm_add_epi16(wh, h);
                }
                rows[r] = row(wl, wh);
            }
        }
        if (!Planar) {
            const __m128i pairs = _mm_madd_epi16(columns, ones);
            // Lanes 0 and 2 (what total() reads) hold the pairs' sums.
            sum = _mm_add_epi32(pairs, _mm_shuffle_epi32(pairs, _MM_SHUFFLE(2, 3, 0, 1)));
        }
        // D as 16 bytes, row r in bytes 4r..4r+3.
        __m128i d =
            _mm_packus_epi16(_mm_packs_epi32(rows[0], rows[1]), _mm_packs_epi32(rows[2], rows[3]));
        alignas(16) uint8_t block[16];
        _mm_store_si128(reinterpret_cast<__m128i*>(block), d);
        for (int r = 0; r < 4; ++r)
            std::memcpy(decimated + mb.decimated_offset + 256 * r, block + 4 * r, 4);
        const uint32_t mean = total(_mm_sad_epu8(d, zero)) / 16;
        const uint32_t dev = total(_mm_sad_epu8(d, _mm_set1_epi8(static_cast<char>(mean))));
        // |r0 - r1| and |r2 - r3| (bytes 0..3, 8..11 of d against d one row on),
        // |r0 - r2| and |r1 - r3| (bytes 0..7 of d against d two rows on).
        const __m128i near_mask = _mm_set_epi32(0, -1, 0, -1),
                      same_mask = _mm_set_epi32(0, 0, -1, -1);
        __m128i near = _mm_and_si128(absdiff8(d, _mm_srli_si128(d, 4)), near_mask);
        __m128i same = _mm_and_si128(absdiff8(d, _mm_srli_si128(d, 8)), same_mask);
        const int32_t contrast = static_cast<int32_t>(total(_mm_sad_epu8(near, zero))) -
                                 static_cast<int32_t>(total(_mm_sad_epu8(same, zero)));
        out[n] = {static_cast<uint16_t>(total(sum)), static_cast<uint16_t>(dev),
                  static_cast<int16_t>(contrast), 0};
    }
}

inline int32_t hsum32(__m128i v) {
    v = _mm_add_epi32(v, _mm_shuffle_epi32(v, _MM_SHUFFLE(1, 0, 3, 2)));
    v = _mm_add_epi32(v, _mm_shuffle_epi32(v, _MM_SHUFFLE(2, 3, 0, 1)));
    return _mm_cvtsi128_si32(v);
}

// Sum of squared differences of n bytes (a multiple of 16).
inline uint32_t energy(const uint8_t* a, const uint8_t* b, int n) {
    const __m128i zero = _mm_setzero_si128();
    __m128i acc = zero;
    for (int i = 0; i < n; i += 16) {
        __m128i x = ldu(a + i), y = ldu(b + i);
        __m128i lo = _mm_sub_epi16(_mm_unpacklo_epi8(y, zero), _mm_unpacklo_epi8(x, zero));
        __m128i hi = _mm_sub_epi16(_mm_unpackhi_epi8(y, zero), _mm_unpackhi_epi8(x, zero));
        acc = _mm_add_epi32(acc, _mm_add_epi32(_mm_madd_epi16(lo, lo), _mm_madd_epi16(hi, hi)));
    }
    return static_cast<uint32_t>(hsum32(acc));
}

void frame_diff_energy(const uint8_t* a, const uint8_t* b, const uint8_t* c, int units,
                       uint32_t* eb, uint32_t* ec) {
    *eb = energy(a, b, 64 * units);
    *ec = energy(a, c, 64 * units);
}

uint32_t diff_energy(const uint8_t* a, const uint8_t* b, int units) {
    return energy(a, b, 64 * units);
}

inline int span_bytes(const uint8_t* a, const uint8_t* end) {
    ptrdiff_t n = end - a;
    return n <= 0 ? 32 : static_cast<int>((n + 31) / 32 * 32);
}

// Squares (and sums) of the differences of the even (Shift 0) or odd (Shift 8) bytes.
template <int Shift>
inline uint32_t line_diff(const uint8_t* a, const uint8_t* b, const uint8_t* end, int32_t* sum) {
    const int n = span_bytes(a, end);
    const __m128i mask = _mm_set1_epi16(0x00ff), ones = _mm_set1_epi16(1);
    __m128i sq = _mm_setzero_si128(), sd = sq;
    for (int i = 0; i < n; i += 16) {
        __m128i x = _mm_and_si128(_mm_srli_epi16(ldu(a + i), Shift), mask);
        __m128i y = _mm_and_si128(_mm_srli_epi16(ldu(b + i), Shift), mask);
        __m128i d = _mm_sub_epi16(x, y);
        sq = _mm_add_epi32(sq, _mm_madd_epi16(d, d));
        sd = _mm_add_epi32(sd, _mm_madd_epi16(d, ones));
    }
    if (sum) *sum = hsum32(sd);
    return static_cast<uint32_t>(hsum32(sq));
}

uint32_t line_luma_diff(const uint8_t* a, const uint8_t* b, const uint8_t* end, int, int32_t* sum) {
    return line_diff<0>(a, b, end, sum);
}

uint32_t line_chroma_diff(const uint8_t* a, const uint8_t* b, const uint8_t* end) {
    return line_diff<8>(a, b, end, nullptr);
}

}  // namespace

void preanalysis_dsp_init_sse2(preanalysis_dsp* dsp) {
    dsp->frame_diff_energy = frame_diff_energy;
    dsp->diff_energy = diff_energy;
    dsp->line_luma_diff = line_luma_diff;
    dsp->line_chroma_diff = line_chroma_diff;
    dsp->luma_prefilter = prefilter;
    dsp->mb_stats_packed_field = stats<false, true>;
    dsp->mb_stats_packed_frame = stats<false, false>;
    dsp->mb_stats_planar_field = stats<true, true>;
    dsp->mb_stats_planar_frame = stats<true, false>;
    dsp->mb_smooth_stats_field = stats<false, true, true>;
    dsp->mb_smooth_stats_frame = stats<false, false, true>;
}

// The smoothing a whole macroblock line at a time; the measures stay as they are.
void preanalysis_dsp_init_avx2(preanalysis_dsp* dsp) {
    dsp->mb_smooth_stats_field = stats<false, true, true, smooth_mb_avx2>;
    dsp->mb_smooth_stats_frame = stats<false, false, true, smooth_mb_avx2>;
}

}  // namespace vireo::kernels
