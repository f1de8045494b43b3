/*
 * Scalar kernels that measure and prefilter video lines before encoding, mostly on packed lines
 * with luminance in the even bytes and chrominance in the odd ones. The macroblock kernels
 * optionally smooth a macroblock in place, then reduce its luminance to a 4x4 block of means and
 * derive sum, deviation and contrast from it. The line kernels low-pass luminance or sum squared
 * differences between lines. preanalysis_dsp_init publishes them through a table of function
 * pointers, and callers need that table filled before use.
 */
#include "vireo/kernels/preanalysis.h"

#include <cstring>

#include "arith.h"
#include "vireo/kernels/arch.h"

namespace vireo::kernels {

namespace {

// Frame line j of a macroblock at offset o (j may be -2..17).
inline uint8_t* mb_line(uint8_t* first, uint8_t* second, int pitch, int o, int j) {
    // Clearing the low bit also floors negative lines: j = -1 gives -2, so it reads `second` two
    // pitches above its start, while j = 5 reads `second` four pitches down.
    int even = j & ~1;  // floor to the field line pair
    return ((j & 1) ? second : first) + o + static_cast<ptrdiff_t>(even) * pitch;
}

// Smooths the 16 lines (32 bytes each) of one packed macroblock in place.
void smooth_mb(uint8_t* first, uint8_t* second, int pitch, int o, unsigned lt, unsigned ct) {
    uint8_t old[20][32];
    // Works from a snapshot, since lines written earlier in the loop are neighbours of later ones.
    // Entry j + 2 holds line j, so two lines above and two below the macroblock must be readable.
    for (int j = -2; j < 18; ++j) std::memcpy(old[j + 2], mb_line(first, second, pitch, o, j), 32);
    for (int j = 0; j < 16; ++j) {
        const uint8_t* cur = old[j + 2];
        uint8_t same[32], other[32], out[32];
        for (int x = 0; x < 32; ++x) {
            // `same` averages lines j - 2 and j + 2, of the same field as j; `other` averages
            // lines j - 1 and j + 1, of the opposite field.
            same[x] = avg2(old[j][x], old[j + 4][x]);
            other[x] = avg2(old[j + 1][x], old[j + 3][x]);
        }
        for (int g = 0; g < 32; g += 8) {
            unsigned sad_other = 0, sad_same = 0;
            for (int x = g; x < g + 8; ++x) {
                sad_other += absdiff(other[x], cur[x]);
                sad_same += absdiff(same[x], cur[x]);
            }
            // Each 8-byte group follows the prediction closer to the current line; a tie goes to
            // the opposite field.
            const uint8_t* pick = sad_other > sad_same ? same : other;
            for (int pair = g; pair < g + 8; pair += 4) {
                uint8_t v[4];
                bool ok = true;
                for (int b = 0; b < 4; ++b) {
                    v[b] = avg2(pick[pair + b], cur[pair + b]);
                    // One byte at or over its threshold (lt for even bytes, ct for odd) keeps all
                    // four bytes unchanged, so a threshold of 0 turns smoothing off.
                    ok = ok && absdiff(v[b], cur[pair + b]) < ((b & 1) ? ct : lt);
                }
                std::memcpy(out + pair, ok ? v : cur + pair, 4);
            }
        }
        std::memcpy(mb_line(first, second, pitch, o, j), out, 32);
    }
}

template <bool Planar, bool Field, bool Smooth>
void stats_ref(mb_luma_stats* stats, const mb_layout_record* layout, int count, uint8_t* first,
               uint8_t* second, int pitch, uint8_t* decimated, uint8_t lt, uint8_t ct) {
    for (int n = 0; n < count; ++n) {
        const mb_layout_record& mb = layout[n];
        const int o = Planar ? mb.planar_offset : mb.packed_offset;
        if (Smooth) smooth_mb(first, second, pitch, o, lt, ct);
        unsigned s[16][4];
        unsigned sum = 0;
        for (int j = 0; j < 16; ++j) {
            const uint8_t* l = mb_line(first, second, pitch, o, j);
            for (int q = 0; q < 4; ++q) {
                unsigned t = 0;
                for (int i = 0; i < 4; ++i) t += Planar ? l[4 * q + i] : l[2 * (4 * q + i)];
                // Sum of four neighbouring luminance samples: line j, quarter q.
                s[j][q] = t;
                sum += t;
            }
        }
        int d[4][4];
        unsigned total = 0;
        for (int q = 0; q < 4; ++q) {
            if (Field) {
                // In field mode rows 0 and 2 of the 4x4 block come from even lines and rows 1 and
                // 3 from odd lines. The weights 2, 1, 1 over four-sample sums add up to 16, so the
                // result is still a mean.
                d[0][q] = (2 * s[0][q] + s[2][q] + s[4][q]) / 16;
                d[1][q] = (s[3][q] + s[5][q] + 2 * s[7][q]) / 16;
                d[2][q] = (2 * s[8][q] + s[10][q] + s[12][q]) / 16;
                d[3][q] = (s[11][q] + s[13][q] + 2 * s[15][q]) / 16;
            } else {
                for (int r = 0; r < 4; ++r)
                    d[r][q] =
                        (s[4 * r][q] + s[4 * r + 1][q] + s[4 * r + 2][q] + s[4 * r + 3][q]) / 16;
            }
            for (int r = 0; r < 4; ++r) total += d[r][q];
        }
        const int mean = static_cast<int>(total / 16);
        unsigned dev = 0;
        int contrast = 0;
        for (int r = 0; r < 4; ++r)
            for (int q = 0; q < 4; ++q) {
                decimated[mb.decimated_offset + decimated_pitch * r + q] =
                    static_cast<uint8_t>(d[r][q]);
                dev += absdiff(d[r][q], mean);
            }
        for (int q = 0; q < 4; ++q) {
            auto ad = [](int a, int b) { return a > b ? a - b : b - a; };
            // Positive when neighbouring rows differ more than rows two apart. In field mode, even
            // lines of 100 and odd lines of 50 give rows 100, 50, 100, 50 and a contrast of 4 x
            // (50 + 50) - 0 = 400.
            contrast += ad(d[0][q], d[1][q]) + ad(d[2][q], d[3][q]);
            contrast -= ad(d[0][q], d[2][q]) + ad(d[1][q], d[3][q]);
        }
        // The sum is at most 256 x 255 = 65280, so it fits 16 bits.
        stats[n] = {static_cast<uint16_t>(sum), static_cast<uint16_t>(dev),
                    static_cast<int16_t>(contrast), 0};
    }
}

void luma_prefilter_ref(uint8_t* line, int length, const int16_t* taps) {
    // Whole 32-byte units are processed, at least one even for a length of zero or less, so the
    // line must be writable up to that boundary.
    const int units = length <= 0 ? 1 : (length + 31) / 32;
    const int n = units * 16;  // luminance samples of the processed span
    // Originals of the samples already rewritten; no output reaches back 32.
    uint8_t ring[32];
    for (int s = 0; s < n; ++s) {
        auto y = [&](int k) -> int {
            // Positions outside the span are mirrored about its first and last sample without
            // repeating them: -1 reads sample 1, and n reads n - 2.
            if (k < 0) k = -k;
            if (k > n - 1) k = 2 * (n - 1) - k;
            return k < s ? ring[k & 31] : line[2 * k];
        };
        // The 20-tap window starts at a multiple of four, and the phase p selects the row of taps
        // that puts the filter centre back on sample s.
        const int p = s & 3, base = s - p - 8;
        int32_t acc = 0;
        for (int i = 0; i < 20; ++i) {
            // These taps are zero in a table from prefilter_table_build, whose row 0 fills entries
            // 1 to 15 and row 3 entries 4 to 18.
            if ((p == 0 && i >= 16) || (p == 3 && i < 4)) continue;
            acc += taps[20 * p + i] * y(base + i);
        }
        ring[s & 31] = line[2 * s];
        // Taps are scaled by 4096, so a set summing to 4096 leaves flat areas unchanged.
        line[2 * s] = clamp_u8((acc + 2048) >> 12);
    }
}

// The sum is modulo 2^32. One 64-byte unit adds at most 64 x 65025 = 4161600, so up to 1032 units
// cannot wrap.
uint32_t energy(const uint8_t* a, const uint8_t* b, int n) {
    uint32_t e = 0;
    for (int i = 0; i < n; ++i) {
        int d = b[i] - a[i];
        e += static_cast<uint32_t>(d * d);
    }
    return e;
}

void frame_diff_energy_ref(const uint8_t* a, const uint8_t* b, const uint8_t* c, int units,
                           uint32_t* eb, uint32_t* ec) {
    *eb = energy(a, b, 64 * units);
    *ec = energy(a, c, 64 * units);
}

uint32_t diff_energy_ref(const uint8_t* a, const uint8_t* b, int units) {
    return energy(a, b, 64 * units);
}

int span_bytes(const uint8_t* a, const uint8_t* end) {
    // Rounds up to whole 32-byte steps, with a minimum of one: 33 bytes become 64. Both lines must
    // be readable that far.
    ptrdiff_t n = end - a;
    return n <= 0 ? 32 : static_cast<int>((n + 31) / 32 * 32);
}

uint32_t line_luma_diff_ref(const uint8_t* a, const uint8_t* b, const uint8_t* end, int,
                            int32_t* luma_sum_diff) {
    const int n = span_bytes(a, end);
    uint32_t sq = 0;
    int32_t sd = 0;
    for (int i = 0; i < n; i += 2) {
        int d = a[i] - b[i];
        sq += static_cast<uint32_t>(d * d);
        sd += d;
    }
    *luma_sum_diff = sd;
    return sq;
}

uint32_t line_chroma_diff_ref(const uint8_t* a, const uint8_t* b, const uint8_t* end) {
    const int n = span_bytes(a, end);
    uint32_t sq = 0;
    for (int i = 1; i < n; i += 2) {
        int d = a[i] - b[i];
        sq += static_cast<uint32_t>(d * d);
    }
    return sq;
}

}  // namespace

void prefilter_table_build(int16_t table[80], const int16_t h[15]) {
    std::memset(table, 0, 80 * sizeof(int16_t));
    // Row p shifts the 15 taps by p + 1, so tap t always meets sample s - 7 + t. Row 2, for
    // example, fills entries 43 to 57.
    for (int p = 0; p < 4; ++p)
        for (int t = 0; t < 15; ++t) table[20 * p + p + 1 + t] = h[t];
}

void preanalysis_dsp_init(preanalysis_dsp* dsp, cpu_level level) {
    dsp->mb_smooth_stats_field = stats_ref<false, true, true>;
    dsp->mb_smooth_stats_frame = stats_ref<false, false, true>;
    dsp->mb_stats_packed_field = stats_ref<false, true, false>;
    dsp->mb_stats_packed_frame = stats_ref<false, false, false>;
    dsp->mb_stats_planar_field = stats_ref<true, true, false>;
    dsp->mb_stats_planar_frame = stats_ref<true, false, false>;
    dsp->luma_prefilter = luma_prefilter_ref;
    dsp->frame_diff_energy = frame_diff_energy_ref;
    dsp->line_luma_diff = line_luma_diff_ref;
    dsp->line_chroma_diff = line_chroma_diff_ref;
    dsp->diff_energy = diff_energy_ref;
    // Comes last so that pointers set for the processor level replace the scalar ones.
    preanalysis_dsp_init_arch(dsp, cpu_clamp(level));
}

}  // namespace vireo::kernels
