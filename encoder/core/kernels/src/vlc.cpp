#include "vireo/kernels/vlc.h"

#include <bit>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__)
#include <immintrin.h>
#endif

#include "vireo/kernels/cpu.h"
#include "vireo/kernels/vlc_scan.h"

namespace vireo::kernels {

namespace {

// Scan position of each natural element index.
struct inverse_scan {
    uint8_t pos[64];
    explicit inverse_scan(const uint8_t* scan) {
        for (int i = 0; i < 64; ++i) pos[scan[i]] = static_cast<uint8_t>(i);
    }
};
const inverse_scan inverse_zigzag(scan_zigzag);
const inverse_scan inverse_alternate(scan_alternate);

// Bit i set where scan position i holds a non-zero level. The non-zero lanes are found in
// natural order (sixteen a step where SSE2 is there, four otherwise), and only those are moved
// to their scan positions: most blocks are sparse.
uint64_t nonzero_scan_mask_narrow(const int16_t* blk, const uint8_t* inverse) {
    uint64_t natural = 0;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    for (int q = 0; q < 4; ++q) {
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(blk + 16 * q));
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(blk + 16 * q + 8));
        // A zero lane compares as all ones and packs to an all-ones byte.
        const __m128i z = _mm_packs_epi16(_mm_cmpeq_epi16(a, zero), _mm_cmpeq_epi16(b, zero));
        natural |= uint64_t(~static_cast<uint32_t>(_mm_movemask_epi8(z)) & 0xffffu) << (16 * q);
    }
#else
    constexpr uint64_t low = 0x00ff00ff00ff00ffull;
    if constexpr (std::endian::native != std::endian::little)
        for (int i = 0; i < 64; ++i) natural |= static_cast<uint64_t>(blk[i] != 0) << i;
    else
        for (int q = 0; q < 16; ++q) {
            uint64_t w;
            std::memcpy(&w, blk + 4 * q, 8);
            // Bit 8 of each 16-bit lane: that lane is non-zero; then gathered into bits 48..51.
            const uint64_t lanes = ((((w | w >> 8) & low) + low) >> 8) & 0x0001000100010001ull;
            natural |= ((lanes * 0x0001000200040008ull) >> 48 & 15) << (4 * q);
        }
#endif
    uint64_t mask = 0;
    while (natural) {
        mask |= uint64_t{1} << inverse[__builtin_ctzll(natural)];
        natural &= natural - 1;
    }
    return mask;
}

// Scan orders as 16-bit lane indices (bit 5: the block's second half).
struct lane_scan {
    int16_t at[64];
    explicit lane_scan(const uint8_t* scan) {
        for (int i = 0; i < 64; ++i) at[i] = scan[i];
    }
};
const lane_scan lanes_zigzag(scan_zigzag);
const lane_scan lanes_alternate(scan_alternate);

#if defined(__x86_64__)
// The whole block put in scan order by two permutes, and its non-zero lanes tested at once.
__attribute__((target("avx512f,avx512bw"))) uint64_t nonzero_scan_mask_wide(const int16_t* blk,
                                                                            const int16_t* at) {
    const __m512i lo = _mm512_loadu_si512(blk), hi = _mm512_loadu_si512(blk + 32);
    const __m512i first = _mm512_permutex2var_epi16(lo, _mm512_loadu_si512(at), hi);
    const __m512i second = _mm512_permutex2var_epi16(lo, _mm512_loadu_si512(at + 32), hi);
    return uint64_t{_mm512_test_epi16_mask(first, first)} |
           uint64_t{_mm512_test_epi16_mask(second, second)} << 32;
}
#endif

// Chosen once, by the level the other kernels take.
const bool wide_masks = cpu_selected() >= cpu_level::avx512;

inline uint64_t nonzero_scan_mask(const int16_t* blk, bool alternate) {
#if defined(__x86_64__)
    if (wide_masks)
        return nonzero_scan_mask_wide(blk, alternate ? lanes_alternate.at : lanes_zigzag.at);
#endif
    return nonzero_scan_mask_narrow(blk, alternate ? inverse_alternate.pos : inverse_zigzag.pos);
}

enum class syntax { mpeg2, mpeg1 };
enum class kind { intra, inter, dequant_inter };

inline int16_t clamp_level(int16_t* slot, int limit) {
    int l = *slot;
    if (l > limit) l = limit;
    if (l < -limit) l = -limit;
    *slot = static_cast<int16_t>(l);
    return static_cast<int16_t>(l);
}

// Appends codes in a 64-bit register instead of reading and writing the buffer for every code.
// The register's upper word is stored after every code, full or not, and the register moves on
// by a word when it is full: no branch on how full it is, which no predictor can learn.
class bit_writer {
public:
    bit_writer(uint32_t* words, uint32_t pos)
        : words_(words),
          first_(pos >> 5),
          index_(pos >> 5),
          used_(pos & 31),
          acc_(used_ ? uint64_t{words[pos >> 5]} << 32 : 0) {}

    // `length` 1..32, the code's other bits zero.
    void put(uint32_t code, uint32_t length) {
        acc_ |= static_cast<uint64_t>(code) << (64 - used_ - length);
        used_ += length;
        words_[index_] = static_cast<uint32_t>(acc_ >> 32);
        const uint32_t full = used_ >> 5;  // 0 or 1: used_ was below 32 and length at most 32
        index_ += full;
        acc_ <<= 32 * full;
        used_ &= 31;
    }
    void put_word(uint32_t w) { put(vlc_code(w), vlc_length(w)); }

    // Writes the word holding the position (once anything was put); returns the position.
    uint32_t finish() {
        if (used_ != 0 || index_ != first_) words_[index_] = static_cast<uint32_t>(acc_ >> 32);
        return index_ * 32 + used_;
    }

private:
    uint32_t* words_;
    uint32_t first_, index_, used_;
    uint64_t acc_;
};

void put_escape(bit_writer& out, int run, int level, syntax sx) {
    if (sx == syntax::mpeg2)
        return out.put(1u << 18 | static_cast<uint32_t>(run) << 12 | (level & 0xfff), 24);
    uint32_t head = 1u << 6 | static_cast<uint32_t>(run);
    if (level >= -127 && level <= 127) return out.put(head << 8 | (level & 0xff), 20);
    uint32_t ext = level > 0 ? static_cast<uint32_t>(level) : (0x80u << 8 | (level & 0xff));
    out.put(head << 16 | ext, 28);
}

// Non-intra reconstruction of one coded level.
inline int16_t dequant(int level, int weight, syntax sx) {
    int32_t f = ((2 * level + (level > 0 ? 1 : -1)) * weight) / 32;
    if (sx == syntax::mpeg1 && f != 0 && (f & 1) == 0) f += f > 0 ? -1 : 1;
    return static_cast<int16_t>(f);
}

template <syntax Sx, kind K, bool Alt>
uint32_t code_mb(uint32_t* words, uint32_t pos, const uint32_t* dc, mb_coeffs* c, uint32_t cbp,
                 const recon_weights* weights) {
    const uint8_t* scan = Alt ? scan_alternate : scan_zigzag;
    const uint32_t* table = Sx == syntax::mpeg1 ? vlc_run_level_mpeg1()
                            : K == kind::intra  ? vlc_run_level_intra_mpeg2()
                                                : vlc_run_level_inter_mpeg2();
    const uint32_t eob =
        (Sx == syntax::mpeg2 && K == kind::intra) ? vlc_pack(6, 4) : vlc_pack(2, 2);
    const int limit = Sx == syntax::mpeg2 ? 2047 : 255;
    if (K == kind::intra) cbp = 63;
    bit_writer out(words, pos);
    for (int j = 0; j < 6; ++j) {
        if ((cbp & (1u << (5 - j))) == 0) continue;
        int16_t* blk = c->block[j];
        uint64_t mask = nonzero_scan_mask(blk, Alt);
        int next = 0;  // first position a run counts from
        // The dequantised block's sum: every other coefficient is zero.
        uint32_t sum = 0;
        if (K == kind::intra) {
            out.put_word(dc[j]);
            mask &= ~uint64_t{1};
            next = 1;
        } else if (blk[scan[0]] == 1 || blk[scan[0]] == -1) {
            out.put(blk[scan[0]] < 0 ? 3 : 2, 2);
            if (K == kind::dequant_inter) {
                blk[scan[0]] = dequant(blk[scan[0]], weights->w[scan[0]], Sx);
                sum += static_cast<uint32_t>(blk[scan[0]]);
            }
            mask &= ~uint64_t{1};
            next = 1;
        }
        while (mask) {
            int p = __builtin_ctzll(mask);
            mask &= mask - 1;
            int16_t* slot = blk + scan[p];
            int level = clamp_level(slot, limit);
            int run = p - next;
            next = p + 1;
            if (level >= -40 && level <= 40 && run <= 31)
                out.put_word(table[vlc_run_level_index(level, run)]);
            else
                put_escape(out, run, level, Sx);
            if (K == kind::dequant_inter) {
                *slot = dequant(level, weights->w[scan[p]], Sx);
                sum += static_cast<uint32_t>(*slot);
            }
        }
        out.put_word(eob);
        if (Sx == syntax::mpeg2 && K == kind::dequant_inter && (sum & 1) == 0)
            blk[63] = static_cast<int16_t>(blk[63] ^ 1);
    }
    return out.finish();
}

}  // namespace

uint64_t vlc_nonzero_scan_mask(const int16_t block[64], bool alternate, bool wide) {
#if defined(__x86_64__)
    if (wide && cpu_detect() >= cpu_level::avx512)
        return nonzero_scan_mask_wide(block, alternate ? lanes_alternate.at : lanes_zigzag.at);
#endif
    return nonzero_scan_mask_narrow(block, alternate ? inverse_alternate.pos : inverse_zigzag.pos);
}

uint32_t mb_vlc_intra_alt_mpeg2(uint32_t* w, uint32_t pos, const uint32_t dc[6], mb_coeffs* c) {
    return code_mb<syntax::mpeg2, kind::intra, true>(w, pos, dc, c, 63, nullptr);
}
uint32_t mb_vlc_intra_mpeg2(uint32_t* w, uint32_t pos, const uint32_t dc[6], mb_coeffs* c) {
    return code_mb<syntax::mpeg2, kind::intra, false>(w, pos, dc, c, 63, nullptr);
}
uint32_t mb_vlc_intra_mpeg1(uint32_t* w, uint32_t pos, const uint32_t dc[6], mb_coeffs* c) {
    return code_mb<syntax::mpeg1, kind::intra, false>(w, pos, dc, c, 63, nullptr);
}
uint32_t mb_vlc_inter_alt_mpeg2(uint32_t* w, uint32_t pos, mb_coeffs* c, uint32_t cbp) {
    return code_mb<syntax::mpeg2, kind::inter, true>(w, pos, nullptr, c, cbp, nullptr);
}
uint32_t mb_vlc_inter_mpeg2(uint32_t* w, uint32_t pos, mb_coeffs* c, uint32_t cbp) {
    return code_mb<syntax::mpeg2, kind::inter, false>(w, pos, nullptr, c, cbp, nullptr);
}
uint32_t mb_vlc_inter_mpeg1(uint32_t* w, uint32_t pos, mb_coeffs* c, uint32_t cbp) {
    return code_mb<syntax::mpeg1, kind::inter, false>(w, pos, nullptr, c, cbp, nullptr);
}
uint32_t mb_vlc_dequant_inter_alt_mpeg2(uint32_t* w, uint32_t pos, mb_coeffs* c, uint32_t cbp,
                                        const recon_weights* rw) {
    return code_mb<syntax::mpeg2, kind::dequant_inter, true>(w, pos, nullptr, c, cbp, rw);
}
uint32_t mb_vlc_dequant_inter_mpeg2(uint32_t* w, uint32_t pos, mb_coeffs* c, uint32_t cbp,
                                    const recon_weights* rw) {
    return code_mb<syntax::mpeg2, kind::dequant_inter, false>(w, pos, nullptr, c, cbp, rw);
}
uint32_t mb_vlc_dequant_inter_mpeg1(uint32_t* w, uint32_t pos, mb_coeffs* c, uint32_t cbp,
                                    const recon_weights* rw) {
    return code_mb<syntax::mpeg1, kind::dequant_inter, false>(w, pos, nullptr, c, cbp, rw);
}

}  // namespace vireo::kernels
