// What every picture coder shares: the bit buffer, slices, the macroblock quantiser, intra
// macroblocks with their bit limit and reconstruction, motion vector codes and the statistics.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "vireo/picture/coder.h"

namespace vireo::coding {

enum class pic_type { i, p, b };

// Code words of the macroblock layer, packed as vlc words (code << 5 | length).
uint32_t address_increment_code(int n);  // 1..33
uint32_t cbp_code(uint32_t cbp);         // 1..63
uint32_t motion_code(int m);             // magnitude 0..16, without the sign
uint32_t mb_type_code(pic_type t, int flags);
inline constexpr uint32_t kMacroblockEscape = 0x08;  // 0000 0001 000, 11 bits

// Macroblock type flags.
inline constexpr int kIntra = 1, kPattern = 2, kBackward = 4, kForward = 8, kQuant = 16;

struct coder_state {
    coder_job& job;
    const vireo_setup& s;
    const kernels::kernel_tables& k;
    coder_work& w;
    bool mpeg1;
    bool fpfd;  // frame_pred_frame_dct
    uint32_t* bits;
    uint32_t pos;
    int dc[3];
    int last_code = 0;
    int last_mb;
    double carry = 0.0;
    int qscale_sum = 0, intra_count = 0, uncoded_count = 0;
    bool warmup = false;        // searching the row above a segment for its vectors only
    int max_mv[2][2] = {};      // [forward, backward][x, y]
    int32_t pmv[2][2][2] = {};  // [direction][first, second][x, y]
    // Whole-sample frame vectors the search found in this call, per reference (the P coder's,
    // or the B coder's nearer and farther), by macroblock; kNoVector where none was searched.
    static constexpr int16_t kNoVector = INT16_MIN;
    std::vector<std::array<int16_t, 2>> found[2];
    // The same after the half-sample refinement: the vectors the macroblocks were predicted with.
    std::vector<std::array<int16_t, 2>> refined[2];

    coder_state(coder_job& j, bool mpeg1);
    void put(uint32_t code, uint32_t length) { pos = kernels::bits_put(bits, pos, code, length); }
    void put_word(uint32_t vlc) { put(kernels::vlc_code(vlc), kernels::vlc_length(vlc)); }
    void reset_dc() { dc[0] = dc[1] = dc[2] = 1 << (7 + job.intra_dc_precision); }
    void reset_pmv(int direction) {
        for (auto& f : pmv[direction]) f[0] = f[1] = 0;
    }
};

// Bit-buffer state saved before a macroblock, for the bit-limit retry.
struct mb_mark {
    uint32_t pos, word;
    int last_code, last_mb, dc[3];
    int32_t pmv[2][2][2];
};
mb_mark mark_of(const coder_state& st);
void restore(coder_state& st, const mb_mark& m);

// Pads to a word, writes the slice start code of `row`, the 5-bit code and extra_bit_slice.
void slice_start(coder_state& st, int row, int code);
// macroblock_address_increment from the last coded macroblock, with escapes.
void address_increment(coder_state& st, int mb);

struct quantiser_choice {
    double target;
    int code;
};
quantiser_choice choose_quantiser(coder_state& st, const mb_entry& e, float act_factor);
int quantiser_value(const coder_state& st, int code);
// The carry and the statistics after a macroblock coded with final_code.
void quantiser_done(coder_state& st, double target, int final_code);

// Loads macroblock mb into dst; returns the sum of absolute luminance deviations.
uint32_t fetch_macroblock(const coder_state& st, int mb, kernels::mb_work_buffer* dst);

// Forward transform and quantisation of a non-intra macroblock against its prediction with the
// quantiser code's matrix and the macroblock's dither pattern; returns the coded block pattern.
uint32_t transform_inter(coder_state& st, int mb, const kernels::mb_work_buffer* src,
                         const kernels::mb_pred* pred, int code, bool field_dct);

// Codes an intra macroblock (slice start included when mb_col is 0), retrying with coarser
// quantisers while it exceeds the bit limit, and reconstructs it when `reconstruct` is set.
// Returns the final code.
int code_intra_macroblock(coder_state& st, int mb, const kernels::mb_work_buffer* src, int code,
                          pic_type t, bool reconstruct);

// Intra levels to the coefficients a decoder reconstructs: the DC scaled by its precision, the
// others weighted, saturated to -2048..2047 and, MPEG-2, with mismatch control on the last
// coefficient, MPEG-1 with every even value moved one step toward zero.
void dequantise_intra(const kernels::recon_dsp& k, kernels::mb_coeffs& coef,
                      const kernels::recon_weights& weights, int intra_dc_precision, bool mpeg1);

// One motion vector component against its predictor, wrapped into the f_code's range.
void motion_component(coder_state& st, int delta, int f_code);

// Source macroblock rows of field DCT when the picture allows it.
bool intra_field_dct(const coder_state& st, const kernels::mb_work_buffer* src);

// Writes the statistics into the job, rounds the end position up and clears the word there.
uint32_t coder_finish(coder_state& st);

}  // namespace vireo::coding
