// DV frame and segment decoding: the three reading passes of a video segment, the inverse
// transforms and the placement of its five macroblocks.
#include <algorithm>

#include "vireo/dv.h"
#include "vireo/dv/block.h"
#include "vireo/dv/frame.h"
#include "vireo/dv/idct.h"
#include "vireo/dv/tables.h"

namespace vireo::dv {

namespace {

constexpr int kBlockOffset[6] = {4, 18, 32, 46, 60, 70};  // Y0..Y3, Cr, Cb in a DIF block
constexpr int kBlockBytes[6] = {14, 14, 14, 14, 10, 10};
constexpr int kDifBytes = 80;
constexpr int kSequenceBytes = 150 * kDifBytes;

uint8_t clamp(int v) {
    return uint8_t(std::clamp(v, 0, 255));
}

// Finishes the unfinished blocks from the sources in order: a block that completes becomes
// the current source (it holds the rest of that source's bits); a source that runs dry gives
// way to the next. Leaves in both lists what is left of them, in order.
void run_pass(dv_block_state** unfinished, int& n_unfinished, dv_block_state** sources,
              int& n_sources) {
    int u = 0, s = 0;
    while (u < n_unfinished && s < n_sources) {
        if (unfinished[u]->damaged) {  // can never finish: leave the bits to the others
            ++u;
            continue;
        }
        if (dv_block_continue(*unfinished[u], *sources[s]) == 0)
            sources[s] = unfinished[u++];
        else
            ++s;
    }
    std::copy(unfinished + u, unfinished + n_unfinished, unfinished);
    n_unfinished -= u;
    std::copy(sources + s, sources + n_sources, sources);
    n_sources -= s;
}

bool damaged_status(int sta) {
    return sta == 7 || sta == 10 || sta == 12 || sta == 14 || sta == 15;
}

void decode_segment(const uint8_t* blocks, int first_mb, uint8_t* luma, uint8_t* cb, uint8_t* cr) {
    alignas(128) int16_t coefs[5][6][64];
    dv_block_state state[5][6];
    dv_block_state* seg_unfinished[30];
    dv_block_state* seg_sources[30];
    int n_seg_unfinished = 0, n_seg_sources = 0;
    bool damaged = false;

    for (int m = 0; m < 5; ++m) {
        const uint8_t* dif = blocks + m * kDifBytes;
        if (damaged_status(dif[3] >> 4)) damaged = true;
        const uint8_t* shifts = dv_shift_tables(dif[3] & 15);
        dv_block_state* unfinished[6];
        dv_block_state* sources[6];
        int n_unfinished = 0, n_sources = 0;
        for (int b = 0; b < 6; ++b) {
            dv_block_state& st = state[m][b];
            st.data = dif + kBlockOffset[b];
            st.bit_pos = 0;
            st.bit_end = 8u * kBlockBytes[b];
            st.coefs = coefs[m][b];
            if (dv_block_first_pass(st, shifts) == 0)
                sources[n_sources++] = &st;
            else
                unfinished[n_unfinished++] = &st;
        }
        if (n_unfinished > 0) run_pass(unfinished, n_unfinished, sources, n_sources);
        for (int i = 0; i < n_unfinished; ++i) seg_unfinished[n_seg_unfinished++] = unfinished[i];
        for (int i = 0; i < n_sources; ++i) seg_sources[n_seg_sources++] = sources[i];
    }
    if (!damaged) run_pass(seg_unfinished, n_seg_unfinished, seg_sources, n_seg_sources);

    const int lp = g_tables.luma_pitch, cp = g_tables.chroma_pitch;
    for (int m = 0; m < 5; ++m) {
        for (int b = 0; b < 6; ++b) {
            if (state[m][b].dct_mode == 0)
                dv_idct_88(coefs[m][b]);
            else
                dv_idct_248(coefs[m][b]);
        }
        const int n = first_mb + m;
        const int32_t lo = g_tables.luma[size_t(n)], co = g_tables.chroma[size_t(n)];
        if (lo >= 0)
            dv_put_mb_411(&coefs[m][0][0], luma + lo, lp, cr + co, cb + co, cp);
        else
            dv_put_mb_411_edge(&coefs[m][0][0], luma - lo, lp, cr + co, cb + co, cp);
    }
}

}  // namespace

void dv_put_mb_411(const int16_t* blocks, uint8_t* luma, int luma_pitch, uint8_t* cr, uint8_t* cb,
                   int chroma_pitch) {
    for (int y = 0; y < 8; ++y) {
        uint8_t* line = luma + y * luma_pitch;
        for (int b = 0; b < 4; ++b)
            for (int x = 0; x < 8; ++x) line[b * 8 + x] = clamp(blocks[b * 64 + y * 8 + x]);
        for (int x = 0; x < 8; ++x) {
            cr[y * chroma_pitch + x] = clamp(blocks[4 * 64 + y * 8 + x]);
            cb[y * chroma_pitch + x] = clamp(blocks[5 * 64 + y * 8 + x]);
        }
    }
}

void dv_put_mb_411_edge(const int16_t* blocks, uint8_t* luma, int luma_pitch, uint8_t* cr,
                        uint8_t* cb, int chroma_pitch) {
    for (int y = 0; y < 8; ++y) {
        uint8_t* top = luma + y * luma_pitch;
        uint8_t* bottom = luma + (y + 8) * luma_pitch;
        for (int x = 0; x < 8; ++x) {
            top[x] = clamp(blocks[0 * 64 + y * 8 + x]);
            top[8 + x] = clamp(blocks[1 * 64 + y * 8 + x]);
            bottom[x] = clamp(blocks[2 * 64 + y * 8 + x]);
            bottom[8 + x] = clamp(blocks[3 * 64 + y * 8 + x]);
        }
        for (int x = 0; x < 4; ++x) {
            cr[y * chroma_pitch + x] = clamp(blocks[4 * 64 + y * 8 + x]);
            cr[(y + 8) * chroma_pitch + x] = clamp(blocks[4 * 64 + y * 8 + 4 + x]);
            cb[y * chroma_pitch + x] = clamp(blocks[5 * 64 + y * 8 + x]);
            cb[(y + 8) * chroma_pitch + x] = clamp(blocks[5 * 64 + y * 8 + 4 + x]);
        }
    }
}

}  // namespace vireo::dv

using namespace vireo::dv;

extern "C" int dv_decode_segment(const uint8_t* blocks, int first_mb, uint8_t* luma, uint8_t* cb,
                                 uint8_t* cr, int /*use_sse2*/) {
    if (!g_tables.built || first_mb < 0 || first_mb % 5 != 0 || first_mb >= kMacroblocks525)
        return -1;
    decode_segment(blocks, first_mb, luma, cb, cr);
    return 0;
}

extern "C" int dv_decode_frame(const uint8_t* frame, size_t frame_bytes, uint8_t* luma, uint8_t* cb,
                               uint8_t* cr, int /*use_sse2*/) {
    // The header block's DSF bit marks a 625/50 frame, whose positions are not in the tables.
    if (!g_tables.built || g_tables.twelve_sequences != 0 || frame == nullptr ||
        frame_bytes < VIREO_DV_FRAME_BYTES || (frame[3] & 0x80) != 0)
        return -1;
    int mb = 0;
    for (int i = 0; i < 10; ++i) {
        const uint8_t* seq = frame + i * kSequenceBytes;
        for (int g = 0; g < 9; ++g)  // an audio block, then three segments of five
            for (int q = 0; q < 3; ++q, mb += 5)
                decode_segment(seq + (6 + g * 16 + 1 + q * 5) * kDifBytes, mb, luma, cb, cr);
    }
    return 0;
}
