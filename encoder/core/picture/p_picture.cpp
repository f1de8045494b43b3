/*
 * Codes a band of a P picture in batches of macroblocks. Each stage runs over the whole batch
 * before the next: load, search, decide between frame, field and intra, then write. PBatch and the
 * work slots carry the results from stage to stage. Only the last stage writes bits, and it goes
 * in macroblock order because the predictors and the quantiser carry pass from each macroblock to
 * the next.
 */
#include <algorithm>
#include <climits>
#include <cstdlib>

#include "vireo/picture/search.h"

namespace vireo {

namespace {

using namespace coding;
using kernels::mb_pred;

constexpr int kFrame = 2, kField = 1, kIntraMode = 0;
// Where in a macroblock's prediction area the neighbour's vector is measured (the frame
// refinement uses the first 256 bytes, the field refinement 800, chroma follows each).
constexpr int kSpareWork = 1024;

// Entry i belongs to the batch's macroblock i and to work slot i. The prediction pointer is null
// for intra macroblocks.
struct PBatch {
    int count;
    uint32_t act[kMaxBatch];
    int mode[kMaxBatch];
    uint8_t* pred[kMaxBatch];
};

const kernels::vector_summary kZeroCandidate{};

// Finds whole vectors for slot i and sets its mode to frame or field; intra is decided later, once
// the refined cost is known. The frame search comes first, and its result decides whether fields
// are tried at all.
void searchMacroblock(coder_state& st, int mb, int i, PBatch& b) {
    const coder_job& job = st.job;
    const mb_entry& e = st.s.mb_table[mb];
    const mv_window& win = st.s.mv_windows[mb];
    const auto& cand = job.fwd_candidates ? job.fwd_candidates[mb] : kZeroCandidate;
    const auto& m = st.k.motion;
    const uint8_t* cur = st.w.slots[i].row[0];
    auto& fr = st.w.search[0][i];
    auto& tp = st.w.search[1][i];
    auto& bt = st.w.search[2][i];
    search_start_best(st, fr, 0, mb, win, job.fwd_candidates, job.fwd_luma, e.luma_offset, cur);
    search_frame_steps(m.mb_sad_neighbours_1, fr, cur, 3);
    b.mode[i] = kFrame;
    // Without field prediction the search effort goes into further frame steps, and the field
    // entries are left unset.
    if (st.fpfd) {
        search_frame_steps(m.mb_sad_neighbours_2, fr, cur, 4);
        note_found(st, 0, mb, fr);
        return;
    }
    search_frame_steps(m.mb_sad_neighbours_2, fr, cur, 1);
    note_found(st, 0, mb, fr);
    if (fr.best_sad > 384) {
        search_fields(st, tp, bt, win, cand, job.fwd_luma, e.luma_offset, cur);
        // Fields must be strictly better: 240 + 250 beats a frame result of 500, but 250 + 250
        // does not. Even then merge_fields may turn the pair back into a frame vector.
        if (tp.best_sad + bt.best_sad < fr.best_sad)
            b.mode[i] = merge_fields(win, tp, bt, fr) ? kFrame : kField;
    }
    // Only the mode that won gets the last steps.
    if (b.mode[i] == kFrame) {
        search_frame_steps(m.mb_sad_neighbours_2, fr, cur, 2, false);
    } else {
        search_steps(m.mb_sad_field_neighbours_2, tp, cur, 2, false);
        search_steps(m.mb_sad_field_neighbours_2, bt, cur + 16, 2, false);
    }
}

// Refines the chosen vectors, then settles between inter and intra by comparing the refined cost
// with the activity from the load. Chrominance is predicted last, from the final vectors, and only
// if the macroblock stays inter.
void decideMacroblock(coder_state& st, int mb, int i, PBatch& b) {
    const mb_entry& e = st.s.mb_table[mb];
    const uint8_t* cur = st.w.slots[i].row[0];
    uint8_t* region = st.w.pred_area[i];
    uint32_t c;
    if (b.mode[i] == kFrame) {
        auto& fr = st.w.search[0][i];
        c = refine_frame(st, fr, cur, st.job.fwd_luma, e.luma_offset, region);
        c = prefer_neighbour(st, fr, 0, mb, c, cur, st.job.fwd_luma, e.luma_offset,
                             region + kSpareWork);
        b.pred[i] = const_cast<uint8_t*>(fr.refine_pred);
    } else {
        auto& tp = st.w.search[1][i];
        c = refine_fields(st, tp, st.w.search[2][i], cur, st.job.fwd_luma, e.luma_offset, region);
        b.pred[i] = const_cast<uint8_t*>(tp.refine_pred);
    }
    // A cost below 768 is inter whatever the activity. Above that, a cost of 900 is inter with
    // activity 900 but intra with 850.
    const bool intra = !(c < 768 || c <= b.act[i]);
    // Stored before the intra return, so that intra macroblocks are marked too. INT16_MIN in x
    // means there is no frame vector; y is written regardless and counts only when x is valid.
    if (st.job.frame_vectors) {
        const bool frame = !intra && b.mode[i] == kFrame;
        st.job.frame_vectors[mb][0] =
            frame ? static_cast<int16_t>(st.w.search[0][i].mv_x) : int16_t{INT16_MIN};
        st.job.frame_vectors[mb][1] = static_cast<int16_t>(st.w.search[0][i].mv_y);
    }
    if (intra) {
        b.mode[i] = kIntraMode;
        b.pred[i] = nullptr;
        return;
    }
    if (b.mode[i] == kFrame)
        chroma_frame(st, b.pred[i], st.job.fwd_chroma, e, st.w.search[0][i].mv_x,
                     st.w.search[0][i].mv_y);
    else
        chroma_fields(st, b.pred[i], st.job.fwd_chroma, e, st.w.search[1][i], st.w.search[2][i]);
}

// Writes one inter macroblock, or skips it, and stores its reconstruction. As in the intra coder,
// it starts over with a higher code while the bit limit is exceeded.
void codeInter(coder_state& st, int mb, int i, const PBatch& b) {
    const coder_job& job = st.job;

    const mb_entry& e = st.s.mb_table[mb];
    const auto* src = &st.w.slots[i];
    const auto* pred = reinterpret_cast<const mb_pred*>(b.pred[i]);
    const bool field_pred = b.mode[i] == kField;
    // A zero frame vector need not be sent in a P picture: without the forward flag the decoder
    // assumes it.
    const bool zero = !field_pred && st.w.search[0][i].mv_x == 0 && st.w.search[0][i].mv_y == 0;
    st.reset_dc();
    const bool field_dct = !st.fpfd && st.k.fdct.mb_residual_field_frame_measure(src, pred) > 0;
    const auto q = choose_quantiser(st, e, job.picture->activity[mb].act_factor);
    int code = q.code;
    const auto vlc = st.mpeg1                          ? kernels::mb_vlc_dequant_inter_mpeg1
                     : job.zone_params->alternate_scan ? kernels::mb_vlc_dequant_inter_alt_mpeg2
                                                       : kernels::mb_vlc_dequant_inter_mpeg2;
    const mb_mark mark = mark_of(st);
    uint32_t cbp;
    for (;;) {
        // Pattern and flags are worked out afresh on each attempt, as a coarser code can empty the
        // last blocks and even turn the macroblock into a skipped one.
        cbp = transform_inter(st, mb, src, pred, code, field_dct);
        int flags = cbp ? kPattern : 0;
        // Forcing the flag at a row edge keeps flags from being 0, since a slice's first and last
        // macroblocks may not be skipped.
        if (!zero || e.row_edge) flags |= kForward;
        // Nothing is written and last_mb stays, so the next address increment spans the gap: with
        // last_mb 10 and 11 and 12 skipped, macroblock 13 sends 3.
        if (flags == 0) {  // skipped
            st.reset_pmv(0);
            break;
        }
        uint32_t start;
        if (e.mb_col == 0) {
            slice_start(st, e.mb_row, code);
            st.reset_pmv(0);
            start = st.pos;
            st.put(1, 1);
        } else {
            // A new code is sent only along with coefficients. Otherwise last_code stays at what
            // the stream last carried, which choose_quantiser compares against.
            if (cbp && code != st.last_code) flags |= kQuant, st.last_code = code;
            start = st.pos;
            address_increment(st, mb);
        }
        // The fields follow in the order the syntax fixes: type, motion type (1 field, 2 frame),
        // DCT type, quantiser, vectors, pattern, coefficients.
        st.put_word(mb_type_code(pic_type::p, flags));
        if (!st.fpfd && (flags & kForward)) st.put(field_pred ? 1 : 2, 2);
        if (!st.fpfd && cbp) st.put(field_dct, 1);
        if (flags & kQuant) st.put(static_cast<uint32_t>(code), 5);
        if (flags & kForward)
            write_motion(st, 0, field_pred, st.w.search[0][i], st.w.search[1][i],
                         st.w.search[2][i]);
        else
            st.reset_pmv(0);
        if (cbp) {
            st.put_word(cbp_code(cbp));
            // Dequantises while it writes, so the coefficients are ready for the reconstruction
            // below.
            st.pos = vlc(st.bits, st.pos, &st.w.coef, cbp, &job.inter_dequant[code]);
        }
        if (st.pos - start > static_cast<uint32_t>(job.max_inter_mb_bits) && code < 31) {
            restore(st, mark);
            ++code;
            continue;
        }
        st.last_mb = mb;
        break;
    }
    // Skipped macroblocks are booked as well, with the code they were tried at.
    quantiser_done(st, q.target, code);
    uint8_t* luma = job.recon_luma + e.luma_offset;
    uint8_t* cb = job.recon_chroma + e.cb_offset;
    uint8_t* cr = job.recon_chroma + e.cr_offset;
    // Covers both skipped macroblocks and those with only a vector.
    if (cbp == 0) {
        // Every block is its prediction, whichever way the luminance blocks are laid out.
        st.k.recon.mb_store(pred, luma, kPlaneStride, cb, cr, kPlaneStride);
        ++st.uncoded_count;
        return;
    }
    const auto fn =
        field_dct ? st.k.recon.mb_reconstruct_inter_field : st.k.recon.mb_reconstruct_inter;
    fn(&st.w.coef, cbp, pred, luma, kPlaneStride, cb, cr, kPlaneStride);
}

// Searches row `row` for the vectors the next segment's first row starts from.
void warmUp(coder_state& st, int row) {
    PBatch b;
    const int cols = st.s.mb_cols;
    st.warmup = true;
    // Loads and searches only: nothing is decided or written, so the bit position and the
    // predictors of the stream are not advanced by this row.
    for (int c0 = 0; c0 < cols; c0 += b.count) {
        b.count = batch_length(cols - c0, st.job.batch_cap);
        for (int i = 0; i < b.count; ++i) fetch_macroblock(st, row * cols + c0 + i, &st.w.slots[i]);
        for (int i = 0; i < b.count; ++i) searchMacroblock(st, row * cols + c0 + i, i, b);
    }
    st.warmup = false;
}

uint32_t codePredictedPicture(coder_job& job, bool mpeg1) {
    coder_state st(job, mpeg1);
    PBatch b;
    for (int mb0 = job.first_mb; mb0 < job.end_mb; mb0 += b.count) {
        const mb_entry& first = st.s.mb_table[mb0];
        // The row above belongs to another segment, perhaps coded at the same time with its own
        // state. It is searched again here even when one state codes both segments, so that the
        // result does not depend on how the band was split.
        if (first.mb_col == 0 && first.mb_row > 0 && first.mb_row % kSegmentRows == 0)
            warmUp(st, first.mb_row - 1);
        const int left = st.s.mb_cols - st.s.mb_table[mb0].mb_col;
        // Cuts the last batch at the end of the band.
        b.count = std::min(batch_length(left, job.batch_cap), job.end_mb - mb0);
        for (int i = 0; i < b.count; ++i) b.act[i] = fetch_macroblock(st, mb0 + i, &st.w.slots[i]);
        for (int i = 0; i < b.count; ++i) searchMacroblock(st, mb0 + i, i, b);
        for (int i = 0; i < b.count; ++i) decideMacroblock(st, mb0 + i, i, b);
        for (int i = 0; i < b.count; ++i) {
            const int mb = mb0 + i;
            if (b.mode[i] != kIntraMode) {
                codeInter(st, mb, i, b);
                continue;
            }
            ++st.intra_count;
            // An intra macroblock resets the vector predictors, just as an inter one resets the DC
            // predictors.
            st.reset_pmv(0);
            const auto q =
                choose_quantiser(st, st.s.mb_table[mb], job.picture->activity[mb].act_factor);
            const int code =
                code_intra_macroblock(st, mb, &st.w.slots[i], q.code, pic_type::p, true);
            quantiser_done(st, q.target, code);
        }
    }
    return coder_finish(st);
}

}  // namespace

uint32_t code_p_picture_mpeg2(coder_job& job) {
    return codePredictedPicture(job, false);
}
uint32_t code_p_picture_mpeg1(coder_job& job) {
    return codePredictedPicture(job, true);
}

}  // namespace vireo
