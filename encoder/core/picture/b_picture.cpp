/*
 * Codes the macroblocks of a bidirectional picture, or a range of them, in small batches. A batch
 * is fetched, searched in both references, given a prediction type, has its chroma predicted, and
 * only then is written macroblock by macroblock. Decisions for a whole batch therefore read the
 * vector predictors and previous type as they stood before it, while the writing step updates them
 * in stream order. References are kept by distance, not direction, so slot numbers must be turned
 * into directions whenever bits or predictors are involved.
 */
#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "vireo/picture/search.h"

namespace vireo {

namespace {

using namespace coding;
using kernels::mb_pred;

// The values are themselves the two-bit motion type codeInter writes, so they cannot be
// renumbered.
constexpr int kFrame = 2, kField = 1;
constexpr int kInterpolated = kForward | kBackward;
// Offsets into one macroblock's prediction area: 1024 bytes of work per reference, 768 for the
// averaged prediction, then scratch for the second chroma. A prediction holds 256 bytes of luma
// with its chroma from byte 256.
constexpr int kNearWork = 0, kFarWork = 1024, kAverage = 2048, kScratch = 2816;
// Inside each reference's work: where the neighbour's vector is measured (after the frame
// refinement's 256 bytes and its chroma).
constexpr int kSpareWork = 512;

// Coding state that the decisions of a batch read as it was before the batch.
struct BState {
    // 0 means there is no inter macroblock to follow: the start of a slice, or an intra macroblock
    // before this one.
    int prev_type = 0;
    int prev_motion = 0;
};

struct BBatch {
    int count;
    uint32_t act[kMaxBatch];
    int motion[kMaxBatch];
    int type[kMaxBatch];  // 8 forward, 4 backward, 12 interpolated, 0 intra
    // Null for an intra macroblock; otherwise it points into that macroblock's prediction area,
    // which must stay untouched until the macroblock is coded.
    uint8_t* pred[kMaxBatch];
    uint32_t cost[2][kMaxBatch];  // refined cost, nearer and farther reference
};

const kernels::vector_summary kZeroCandidate{};

struct Reference {
    int direction;  // 0 forward, 1 backward
    const uint8_t* luma;
    const uint8_t* chroma;
    // May be null, in which case the field search starts from kZeroCandidate.
    const kernels::vector_summary* candidates;
};

struct BCoder {
    coder_state& st;
    BState state;
    Reference ref[2];  // nearer, farther

    BCoder(coder_state& s) : st(s) {
        const coder_job& j = s.job;
        const Reference fwd{0, j.fwd_luma, j.fwd_chroma, j.fwd_candidates};
        const Reference bwd{1, j.bwd_luma, j.bwd_chroma, j.bwd_candidates};
        // On equal distance the backward reference takes slot 0: picture 5 between 3 and 7 is 2
        // away from both. Slot 0 also wins ties in cost later on.
        const bool forward_nearer =
            j.frame_number - j.fwd_ref_number < j.bwd_ref_number - j.frame_number;
        ref[0] = forward_nearer ? fwd : bwd;
        ref[1] = forward_nearer ? bwd : fwd;
    }

    // Three records per reference: kind 0 is the frame vector, 1 and 2 the two fields. The second
    // field of the farther reference is thus 3 * 1 + 2 = 5.
    mb_search_record& rec(int r, int kind, int i) { return st.w.search[3 * r + kind][i]; }
    int refOf(int direction) const { return ref[0].direction == direction ? 0 : 1; }

    // Both conditions are needed: a cost below 768 keeps inter coding even when the block's
    // activity is lower still.
    bool intraWorthy(uint32_t c, int i, const BBatch& b) const { return c >= 768 && c > b.act[i]; }

    // Leaves the vectors in the search records and one motion type in b.motion, shared by both
    // references because the stream carries a single motion type per macroblock.
    void search(int mb, int i, BBatch& b) {
        const mb_entry& e = st.s.mb_table[mb];
        const mv_window& win = st.s.mv_windows[mb];
        const auto& m = st.k.motion;
        const uint8_t* cur = st.w.slots[i].row[0];
        b.motion[i] = kFrame;
        for (int r = 0; r < 2; ++r) {
            auto& fr = rec(r, 0, i);
            search_start_best(st, fr, r, mb, win, ref[r].candidates, ref[r].luma, e.luma_offset,
                              cur);
            search_frame_steps(m.mb_sad_neighbours_1, fr, cur, 3);
            // With fpfd the function returns early, so all four steps are spent here. Otherwise
            // one is taken now and two more at the end, if frame motion is kept.
            search_frame_steps(m.mb_sad_neighbours_2, fr, cur, st.fpfd ? 4 : 1);
            note_found(st, r, mb, fr);
        }
        if (st.fpfd) return;
        // One good reference is enough to skip the field search.
        auto frameCheap = [&] {
            return rec(0, 0, i).best_sad <= 512 || rec(1, 0, i).best_sad <= 512;
        };
        if (!frameCheap()) {
            for (int r = 0; r < 2; ++r) {
                const auto& c = ref[r].candidates ? ref[r].candidates[mb] : kZeroCandidate;
                auto& tp = rec(r, 1, i);
                auto& bt = rec(r, 2, i);
                search_fields(st, tp, bt, win, c, ref[r].luma, e.luma_offset, cur);
                merge_fields(win, tp, bt, rec(r, 0, i));
            }
            // Asked again because merge_fields was handed the frame record and may have improved
            // it.
            if (!frameCheap()) {
                auto best = [&](int r) {
                    return std::min(rec(r, 0, i).best_sad,
                                    rec(r, 1, i).best_sad + rec(r, 2, i).best_sad);
                };
                // Fields must win by more than 16: against a frame cost of 1000, fields summing to
                // 980 win and fields summing to 984 do not.
                auto fieldWins = [&](int r) {
                    return rec(r, 0, i).best_sad >
                           rec(r, 1, i).best_sad + rec(r, 2, i).best_sad + 16;
                };
                // Only the reference with the lower cost decides, and the nearer one does so on a
                // tie.
                if (best(0) <= best(1) ? fieldWins(0) : fieldWins(1)) b.motion[i] = kField;
            }
        }
        if (b.motion[i] == kFrame)
            for (int r = 0; r < 2; ++r)
                search_frame_steps(m.mb_sad_neighbours_2, rec(r, 0, i), cur, 2, false);
    }

    bool sameAsPredictor(int direction, int i) {
        const auto& fr = rec(refOf(direction), 0, i);
        return fr.mv_x == st.pmv[direction][0][0] && fr.mv_y == st.pmv[direction][0][1];
    }

    // Refines both references, then picks forward, backward, interpolated or intra. It reads state
    // and st.pmv but changes neither; the coding step does that.
    void decide(int mb, int i, BBatch& b) {
        const mb_entry& e = st.s.mb_table[mb];
        const uint8_t* cur = st.w.slots[i].row[0];
        uint8_t* region = st.w.pred_area[i];
        const uint8_t* pred[2];
        for (int r = 0; r < 2; ++r) {
            uint8_t* work = region + (r == 0 ? kNearWork : kFarWork);
            if (b.motion[i] == kFrame) {
                b.cost[r][i] =
                    refine_frame(st, rec(r, 0, i), cur, ref[r].luma, e.luma_offset, work);
                b.cost[r][i] = prefer_neighbour(st, rec(r, 0, i), r, mb, b.cost[r][i], cur,
                                                ref[r].luma, e.luma_offset, work + kSpareWork);
                // Read after prefer_neighbour, which works on the same record and may have changed
                // the chosen prediction.
                pred[r] = rec(r, 0, i).refine_pred;
            } else {
                b.cost[r][i] = refine_fields(st, rec(r, 1, i), rec(r, 2, i), cur, ref[r].luma,
                                             e.luma_offset, work);
                pred[r] = rec(r, 1, i).refine_pred;
            }
        }
        const uint32_t cn = b.cost[0][i], cf = b.cost[1][i];
        uint32_t ci = kNotMeasured;
        // The averaged cost is skipped when either reference already looks worse than intra,
        // unless the previous macroblock was interpolated, since the bias below then needs it.
        // Left at kNotMeasured, it must not be able to win.
        if (state.prev_type == kInterpolated || !(intraWorthy(cn, i, b) || intraWorthy(cf, i, b)))
            ci = st.k.motion.mb_sad_bidir(pred[0], pred[1], cur, region + kAverage);
        int type = ref[0].direction == 0 ? kForward : kBackward;
        uint32_t best = cn;
        // Strict comparisons make the nearer reference win ties over the farther, and a single
        // reference win over interpolation.
        if (cf < best) best = cf, type = ref[1].direction == 0 ? kForward : kBackward;
        if (ci < best) best = ci, type = kInterpolated;
        if (best >= 768 && best > b.act[i]) {
            b.type[i] = 0;
            b.pred[i] = nullptr;
            return;
        }
        // Staying with the previous type makes a skipped macroblock possible, so that type is
        // preferred when its vectors equal the predictors and it costs at most an eighth more.
        const bool frames = st.fpfd || (b.motion[i] == kFrame && state.prev_motion == kFrame);
        if (type != state.prev_type && state.prev_type != 0 && frames) {
            // A best cost of 800 lets the previous type through at up to 900.
            const uint32_t biased = best + (best >> 3);
            if (state.prev_type == kInterpolated) {
                if (sameAsPredictor(0, i) && sameAsPredictor(1, i) && ci <= biased &&
                    !intraWorthy(ci, i, b))
                    type = kInterpolated;
            } else {
                const int d = state.prev_type == kForward ? 0 : 1;
                const uint32_t c = rec(refOf(d), 0, i).refine_sad;
                if (sameAsPredictor(d, i) && c <= biased && !intraWorthy(c, i, b))
                    type = state.prev_type;
            }
        }
        b.type[i] = type;
        if (type == kInterpolated)
            b.pred[i] = region + kAverage;
        else
            b.pred[i] = const_cast<uint8_t*>(pred[refOf(type == kForward ? 0 : 1)]);
    }

    void chroma(int r, int i, const mb_entry& e, uint8_t* pred, int motion) {
        if (motion == kFrame)
            chroma_frame(st, pred, ref[r].chroma, e, rec(r, 0, i).mv_x, rec(r, 0, i).mv_y);
        else
            chroma_fields(st, pred, ref[r].chroma, e, rec(r, 1, i), rec(r, 2, i));
    }

    void predict(int mb, int i, const BBatch& b) {
        const mb_entry& e = st.s.mb_table[mb];
        if (b.type[i] == 0) return;
        if (b.type[i] != kInterpolated) {
            chroma(refOf(b.type[i] == kForward ? 0 : 1), i, e, b.pred[i], b.motion[i]);
            return;
        }
        // The luma average already lies in b.pred, written when decide measured the interpolated
        // cost, so only the chroma from byte 256 is averaged here.
        uint8_t* scratch = st.w.pred_area[i] + kScratch;
        chroma(0, i, e, b.pred[i], b.motion[i]);
        chroma(1, i, e, scratch, b.motion[i]);
        st.k.motion.mb_average_predictions(b.pred[i] + 256, scratch + 256, b.pred[i] + 256);
    }

    // A skipped macroblock repeats its left neighbour's prediction type, motion type and
    // vectors: a frame-predicted one may be skipped only after a frame-predicted neighbour.
    bool skippable(int i, int type, int motion, const mb_entry& e) {
        if (type != state.prev_type || motion != kFrame || state.prev_motion != kFrame ||
            e.row_edge)
            return false;
        // Only the directions in use are compared, so a forward macroblock may be skipped whatever
        // the backward predictor holds.
        if ((type & kForward) && !sameAsPredictor(0, i)) return false;
        if ((type & kBackward) && !sameAsPredictor(1, i)) return false;
        return true;
    }

    // Writes one inter macroblock, starting again with a coarser quantiser while it exceeds the
    // bit limit.
    void codeInter(int mb, int i, const BBatch& b) {
        const coder_job& job = st.job;
        const mb_entry& e = st.s.mb_table[mb];
        const auto* src = &st.w.slots[i];
        const auto* pred = reinterpret_cast<const mb_pred*>(b.pred[i]);
        const int type = b.type[i], motion = b.motion[i];
        st.reset_dc();
        const auto q = choose_quantiser(st, e, job.picture->activity[mb].act_factor);
        int code = q.code;
        // Progressive frames, marked by fpfd, have no field transform, so the measurement is not
        // even made.
        const bool field_dct = !st.fpfd && st.k.fdct.mb_residual_field_frame_measure(src, pred) > 0;
        const auto vlc = st.mpeg1                          ? kernels::mb_vlc_inter_mpeg1
                         : job.zone_params->alternate_scan ? kernels::mb_vlc_inter_alt_mpeg2
                                                           : kernels::mb_vlc_inter_mpeg2;
        // Taken before any bit is written. The mark and the saved state belong together: a retry
        // must put back both, or the next pass would code against predictors the abandoned one had
        // moved.
        const mb_mark mark = mark_of(st);
        const BState saved = state;
        uint32_t cbp;
        for (;;) {
            cbp = transform_inter(st, mb, src, pred, code, field_dct);
            // Sits inside the loop because a retry brings back the state from before the slice
            // began.
            if (e.mb_col == 0) {
                state.prev_type = 0;
                st.reset_pmv(0);
                st.reset_pmv(1);
            }
            // Nothing is written and last_mb stays behind, so the next coded macroblock's address
            // increment covers the gap. In column 0 the cleared previous type rules this out.
            if (cbp == 0 && skippable(i, type, motion, e)) break;
            int flags = type | (cbp ? kPattern : 0);
            uint32_t start;
            if (e.mb_col == 0) {
                slice_start(st, e.mb_row, code);
                // Taken after the slice header, which is therefore not counted against the
                // macroblock's limit. The header already carries the quantiser, so kQuant is not
                // needed here.
                start = st.pos;
                st.put(1, 1);
            } else {
                // A new quantiser is sent only when there are coefficients to use it.
                if (cbp && code != st.last_code) flags |= kQuant, st.last_code = code;
                start = st.pos;
                address_increment(st, mb);
            }
            st.put_word(mb_type_code(pic_type::b, flags));
            if (!st.fpfd) st.put(static_cast<uint32_t>(motion), 2);
            if (!st.fpfd && cbp) st.put(field_dct, 1);
            if (flags & kQuant) st.put(static_cast<uint32_t>(code), 5);
            state.prev_type = type;
            state.prev_motion = motion;
            st.last_mb = mb;
            // Forward vectors come before backward ones in the stream, whichever reference is
            // nearer.
            for (int d = 0; d < 2; ++d) {
                if ((type & (d == 0 ? kForward : kBackward)) == 0) continue;
                const int r = refOf(d);
                write_motion(st, d, motion == kField, rec(r, 0, i), rec(r, 1, i), rec(r, 2, i));
            }
            if (cbp) {
                st.put_word(cbp_code(cbp));
                st.pos = vlc(st.bits, st.pos, &st.w.coef, cbp);
            }
            // 31 is the largest code five bits can hold; at that point the macroblock is kept at
            // whatever size it has.
            if (st.pos - start > static_cast<uint32_t>(job.max_inter_mb_bits) && code < 31) {
                restore(st, mark);
                state = saved;
                ++code;
                continue;
            }
            break;
        }
        quantiser_done(st, q.target, code);
        if (cbp == 0) ++st.uncoded_count;
    }

    void codeIntra(int mb, int i) {
        const coder_job& job = st.job;
        const mb_entry& e = st.s.mb_table[mb];
        ++st.intra_count;
        state.prev_type = 0;
        // Matches neither kFrame nor kField, so the next macroblock cannot be skipped or biased as
        // if it followed frame motion.
        state.prev_motion = -1;
        st.reset_pmv(0);
        st.reset_pmv(1);
        const double w = double(job.picture->activity[mb].act_factor) * double(job.qscale_factor);
        const auto q = choose_quantiser(st, e, job.picture->activity[mb].act_factor);
        const int code = code_intra_macroblock(st, mb, &st.w.slots[i], q.code, pic_type::b, false);
        const int value = quantiser_value(st, code);
        st.carry = (q.target - quantiser_value(st, q.code)) + w - value;
        st.qscale_sum += value;
    }

    // Searches row `row` for the vectors the next segment's first row starts from.
    void warmUp(int row) {
        BBatch b;
        const int cols = st.s.mb_cols;
        // Set only around the searches; nothing is decided or coded for this row here.
        st.warmup = true;
        for (int c0 = 0; c0 < cols; c0 += b.count) {
            b.count = batch_length(cols - c0, st.job.batch_cap);
            for (int i = 0; i < b.count; ++i)
                fetch_macroblock(st, row * cols + c0 + i, &st.w.slots[i]);
            for (int i = 0; i < b.count; ++i) search(row * cols + c0 + i, i, b);
        }
        st.warmup = false;
    }

    uint32_t run() {
        const coder_job& job = st.job;
        BBatch b;
        for (int mb0 = job.first_mb; mb0 < job.end_mb; mb0 += b.count) {
            // A batch does not run past its row: with 45 columns and the first macroblock in
            // column 40, at most 5 are taken.
            const int left = st.s.mb_cols - st.s.mb_table[mb0].mb_col;
            b.count = std::min(batch_length(left, job.batch_cap), job.end_mb - mb0);
            const mb_entry& first = st.s.mb_table[mb0];
            // Depends only on the row number, so a segment's first row is warmed up even if this
            // job has just coded the row above.
            if (first.mb_col == 0 && first.mb_row > 0 && first.mb_row % kSegmentRows == 0)
                warmUp(first.mb_row - 1);
            if (first.mb_col == 0) {
                // A slice starts with no previous macroblock: its decisions start from nothing.
                state = BState{};
                st.reset_pmv(0);
                st.reset_pmv(1);
            }
            // The fetch also returns the activity that the intra decision compares costs with.
            for (int i = 0; i < b.count; ++i)
                b.act[i] = fetch_macroblock(st, mb0 + i, &st.w.slots[i]);
            for (int i = 0; i < b.count; ++i) search(mb0 + i, i, b);
            for (int i = 0; i < b.count; ++i) decide(mb0 + i, i, b);
            for (int i = 0; i < b.count; ++i) predict(mb0 + i, i, b);
            // Must go in order, as the predictors, quantiser and bit position pass from one
            // macroblock to the next.
            for (int i = 0; i < b.count; ++i) {
                if (b.type[i] == 0)
                    codeIntra(mb0 + i, i);
                else
                    codeInter(mb0 + i, i, b);
            }
        }
        return coder_finish(st);
    }
};

uint32_t codeBidirectionalPicture(coder_job& job, bool mpeg1) {
    coder_state st(job, mpeg1);
    return BCoder(st).run();
}

}  // namespace

uint32_t code_b_picture_mpeg2(coder_job& job) {
    return codeBidirectionalPicture(job, false);
}
uint32_t code_b_picture_mpeg1(coder_job& job) {
    return codeBidirectionalPicture(job, true);
}

}  // namespace vireo
