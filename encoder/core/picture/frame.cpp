/*
 * Holds the steps the picture coders share: loading source samples, choosing a quantiser,
 * transforming, writing intra macroblocks and vector components, and closing the bit buffer. A
 * coder_state carries the bit position, the DC and vector predictors, the last quantiser code and
 * the running sums from one macroblock to the next, so macroblocks must be written in coding
 * order. For each one choose_quantiser comes before the coding and quantiser_done after it, with
 * the code finally used. coder_finish comes last, since only it hands the sums back to the job.
 */
#include "vireo/picture/frame.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace vireo::coding {

using namespace vireo::kernels;

// Writing goes on at the job's bit_pos. MPEG-1 has neither field prediction nor field DCT, so it
// forces fpfd on, whatever the job says.
coder_state::coder_state(coder_job& j, bool m1)
    : job(j),
      s(*j.setup),
      k(*j.kernels),
      w(*j.work),
      mpeg1(m1),
      fpfd(m1 || j.frame_pred_frame_dct != 0),
      bits(j.bits),
      pos(j.bit_pos),
      last_mb(j.first_mb - 1) {
    reset_dc();
    // Sized for the whole picture rather than the band, because vectors are noted under absolute
    // macroblock numbers, and a warm-up row lies before the band.
    for (auto& f : found) f.assign(size_t(s.mb_count), {kNoVector, kNoVector});
    for (auto& f : refined) f.assign(size_t(s.mb_count), {kNoVector, kNoVector});
}

// Saves what an attempt at a macroblock changes, so that it can be coded again with a coarser
// quantiser. The word at pos is kept because it may already hold bits of the macroblock before.
// The quantiser carry and sum are not needed here: quantiser_done touches them only after the
// retries end.
mb_mark mark_of(const coder_state& st) {
    mb_mark m;
    m.pos = st.pos;
    m.word = st.bits[st.pos >> 5];
    m.last_code = st.last_code;
    m.last_mb = st.last_mb;
    std::memcpy(m.dc, st.dc, sizeof m.dc);
    std::memcpy(m.pmv, st.pmv, sizeof m.pmv);
    return m;
}

// Putting the saved word back drops the bits the abandoned attempt added to it, while the earlier
// macroblock's bits in the same word survive.
void restore(coder_state& st, const mb_mark& m) {
    st.pos = m.pos;
    st.bits[m.pos >> 5] = m.word;
    st.last_code = m.last_code;
    st.last_mb = m.last_mb;
    std::memcpy(st.dc, m.dc, sizeof m.dc);
    std::memcpy(st.pmv, m.pmv, sizeof m.pmv);
}

// A start code must be byte aligned; here it goes on a whole word, so position 70 moves to 96 and
// the code fills word 3. Row 0 gives 0x00000101 and row 5 gives 0x00000106. As the header carries
// the quantiser, last_code is set and the first macroblock need not send it again.
void slice_start(coder_state& st, int row, int code) {
    st.pos = (st.pos + 31) & ~31u;
    uint32_t* w = st.bits + (st.pos >> 5);
    w[0] = 0x00000101u + static_cast<uint32_t>(row);
    w[1] = 0;
    w[2] = 0;
    st.pos += 32;
    st.put(static_cast<uint32_t>(code) << 1, 6);  // quantiser_scale_code, extra_bit_slice 0
    st.last_code = code;
}

// One code covers a step of at most 33, and each escape adds 33. A step of 70 becomes two escapes
// and the code for 4, while 33 itself takes no escape. The macroblock must lie after last_mb, so
// that the step is at least 1.
void address_increment(coder_state& st, int mb) {
    int n = mb - st.last_mb;
    for (; n > 33; n -= 33) st.put(kMacroblockEscape, 11);
    st.put_word(address_increment_code(n));
}

int quantiser_value(const coder_state& st, int code) {
    return st.s.qvalue_of_code[code];
}

quantiser_choice choose_quantiser(coder_state& st, const mb_entry& e, float act_factor) {
    // The rounding error is not carried from one row into the next.
    if (e.mb_col == 0) st.carry = 0.0;
    // Each segment starts afresh, so that it codes the same whichever band or thread codes it.
    if (e.mb_col == 0 && e.mb_row % kSegmentRows == 0) st.last_code = 0;
    const double target = st.carry + double(act_factor) * double(st.job.qscale_factor);
    // Before the row's slice header the stream has carried no code yet.
    const int previous = st.last_code != 0 ? st.last_code : (st.mpeg1 ? 0 : 1);
    const int previous_value = st.s.qvalue_of_code[previous];
    // Staying with the previous code saves sending a new one. With a previous value of 10, a
    // target of 10.6 keeps 10, and the 0.6 left over goes into the next target through the carry.
    if (std::fabs(target - previous_value) <= 0.75)
        return {target, st.s.qcode_of_value[previous_value]};
    // Adding a half before rounding mostly rounds up: a target of 10.2 becomes 10.7 and then 11.
    // The clamp keeps the table index in range, as a negative carry can pull the target below 1.
    double v = std::nearbyint(target + 0.5);
    v = std::clamp(v, 1.0, 112.0);
    return {target, st.s.qcode_of_value[static_cast<int>(v)]};
}

// Expects the code really used, after any retries. If the target was 10.6 and the value ended at
// 12, the carry is -1.4 and lowers the next target in the row, so the average stays near what was
// asked.
void quantiser_done(coder_state& st, double target, int final_code) {
    const int value = st.s.qvalue_of_code[final_code];
    st.carry = target - value;
    st.qscale_sum += value;
}

uint32_t fetch_macroblock(const coder_state& st, int mb, mb_work_buffer* dst) {
    const mb_entry& e = st.s.mb_table[mb];
    const vireo_picture& p = *st.job.picture;
    const uint32_t luma_sum = p.activity[mb].luma_sum;
    const bool frame = st.mpeg1 || st.job.progressive_frame != 0;
    // In a picture of a single macroblock row both flags are set.
    const int edges =
        (e.mb_row == 0 ? kNoLineAbove : 0) | (e.mb_row == st.s.mb_rows - 1 ? kNoLineBelow : 0);
    if (st.job.dv_input) {
        const auto fn = frame ? st.k.load.mb_load_planar_frame : st.k.load.mb_load_planar_field;
        const int lo = e.dv_luma_offset, co = e.dv_chroma_offset;
        return fn(st.job.dv_luma[0] + lo, st.job.dv_luma[1] + lo, st.s.dv_luma_stride,
                  st.job.dv_cb[0] + co, st.job.dv_cb[1] + co, st.job.dv_cr[0] + co,
                  st.job.dv_cr[1] + co, st.s.dv_chroma_stride, dst, luma_sum, edges);
    }
    // The source lines of the macroblock two on are asked for now: the coder reads each source
    // line once, long after the measures, so it is seldom still in the cache.
    if (mb + 2 < st.s.mb_count) {
        const ptrdiff_t at = st.s.mb_table[mb + 2].source_offset, pitch = st.s.source_row_bytes2;
        for (int i = 0; i < 8; ++i)
            for (const uint8_t* line : {p.top_line, p.bottom_line}) {
                __builtin_prefetch(line + at + 2 * i * pitch);
                __builtin_prefetch(line + at + 2 * i * pitch + 31);
            }
    }
    const auto fn = frame ? st.k.load.mb_load_packed_frame : st.k.load.mb_load_packed_field;
    return fn(p.top_line + e.source_offset, p.bottom_line + e.source_offset, st.s.source_row_bytes2,
              dst, luma_sum, edges);
}

// With fpfd set the measure is not even run and the answer is frame DCT; a measure of exactly 0
// also stays with frame.
bool intra_field_dct(const coder_state& st, const mb_work_buffer* src) {
    return !st.fpfd && st.k.load.mb_field_frame_measure(src) > 0;
}

// The last argument is the shift that scales the DC level: 3 (times 8) for precision 0, down to 0
// (times 1) for precision 3.
void dequantise_intra(const kernels::recon_dsp& k, mb_coeffs& coef, const recon_weights& weights,
                      int intra_dc_precision, bool mpeg1) {
    (mpeg1 ? k.mb_dequant_intra_mpeg1 : k.mb_dequant_intra)(&coef, &weights,
                                                            3 - intra_dc_precision);
}

namespace {

// Dequantises st.w.coef in place, so it may run only after the levels have been written to the
// stream. It needs the code of the final attempt, or the reconstruction would differ from the
// decoder's.
void reconstruct_intra(coder_state& st, const mb_entry& e, bool field, int code) {
    dequantise_intra(st.k.recon, st.w.coef, st.job.intra_dequant[code], st.job.intra_dc_precision,
                     st.mpeg1);
    const auto fn = field ? st.k.recon.mb_reconstruct_intra_field : st.k.recon.mb_reconstruct_intra;
    fn(&st.w.coef, st.job.recon_luma + e.luma_offset, kPlaneStride,
       st.job.recon_chroma + e.cb_offset, st.job.recon_chroma + e.cr_offset, kPlaneStride);
}

}  // namespace

// Returns the coded block pattern, 0 when no block has a level left. The dither set cycles through
// eight by macroblock number: phase 3 and macroblock 6 give set 1.
uint32_t transform_inter(coder_state& st, int mb, const mb_work_buffer* src, const mb_pred* pred,
                         int code, bool field_dct) {
    const auto* dither = reinterpret_cast<const dither_set*>(
        st.job.zone_params->dither_inter[(st.job.picture->dither_phase + mb) & 7]);
    const auto transform = field_dct ? st.k.fdct.mb_fdct_quant_field : st.k.fdct.mb_fdct_quant;
    return transform(&st.w.coef, src, pred, &st.job.inter_quant[code], dither);
}

// Codes the macroblock, and while it takes more than max_intra_mb_bits starts over with the next
// higher code. The code returned may therefore be above the one passed in, and it is the one to
// give to quantiser_done.
int code_intra_macroblock(coder_state& st, int mb, const mb_work_buffer* src, int code, pic_type t,
                          bool reconstruct) {
    const mb_entry& e = st.s.mb_table[mb];
    const bool field = intra_field_dct(st, src);
    const bool dct_bit = !st.fpfd;
    const auto* dither = reinterpret_cast<const dither_set*>(
        st.job.zone_params->dither_intra[(st.job.picture->dither_phase + mb) & 7]);
    const auto transform =
        field ? st.k.fdct.mb_fdct_quant_intra_field : st.k.fdct.mb_fdct_quant_intra;
    const auto vlc = st.mpeg1                             ? mb_vlc_intra_mpeg1
                     : st.job.zone_params->alternate_scan ? mb_vlc_intra_alt_mpeg2
                                                          : mb_vlc_intra_mpeg2;
    const uint32_t* dc_luma = vlc_dc_luma();
    const uint32_t* dc_chroma = vlc_dc_chroma();
    // Taken before any slice header, so that a retry at the start of a row writes the header again
    // with the new code.
    const mb_mark mark = mark_of(st);
    for (;;) {
        transform(&st.w.coef, src, &st.job.intra_quant[code], dither);
        uint32_t start;
        if (e.mb_col == 0) {
            slice_start(st, e.mb_row, code);
            st.reset_dc();
            st.put(1, 1);
            st.put_word(mb_type_code(t, kIntra));
            if (dct_bit) st.put(field, 1);
            start = st.pos;
        } else {
            start = st.pos;
            address_increment(st, mb);
            const bool quant = code != st.last_code;
            st.put_word(mb_type_code(t, quant ? kIntra | kQuant : kIntra));
            if (dct_bit) st.put(field, 1);
            if (quant) st.put(static_cast<uint32_t>(code), 5), st.last_code = code;
        }
        uint32_t dcw[6];
        for (int j = 0; j < 6; ++j) {
            // The four luminance blocks share predictor 0, and the chrominance blocks 4 and 5 use
            // 1 and 2. A level of 100 after 96 gives a difference of 4 and table entry 2052; the
            // clamp keeps the index between 1 and 4095.
            const int c = j < 4 ? 0 : j - 3;
            const int level = st.w.coef.block[j][0];
            const int diff = std::clamp(level - st.dc[c], -2047, 2047);
            st.dc[c] = level;
            dcw[j] = (c == 0 ? dc_luma : dc_chroma)[diff + 2048];
        }
        st.pos = vlc(st.bits, st.pos, dcw, &st.w.coef);
        if (st.pos - start > static_cast<uint32_t>(st.job.max_intra_mb_bits) && code < 31) {
            // Code 31 is accepted whatever it costs, so the retries always end.
            restore(st, mark);
            ++code;
            continue;
        }
        break;
    }
    st.last_mb = mb;
    if (reconstruct) reconstruct_intra(st, e, field, code);
    return code;
}

// Differences wrap modulo 32 * f, which the decoder undoes. With f_code 2, f is 2 and a delta of
// 40 becomes -24; then a is 25, giving motion code 12, a sign bit of 1 and one residual bit of 1.
// Only one wrap is made, so delta must lie within 48 * f of zero.
void motion_component(coder_state& st, int delta, int f_code) {
    const int r = f_code - 1;
    const int f = 1 << r;
    if (delta >= 16 * f)
        delta -= 32 * f;
    else if (delta < -16 * f)
        delta += 32 * f;
    if (delta == 0) {
        st.put(1, 1);
        return;
    }
    const int a = f + std::abs(delta) - 1;
    st.put_word(motion_code(a >> r));
    st.put(delta < 0, 1);
    if (r > 0) st.put(static_cast<uint32_t>(a & (f - 1)), static_cast<uint32_t>(r));
}

// Returns an end on a word boundary, which code_band relies on when it joins segments by copying
// whole words. The word after the end is cleared too, so the buffer needs room for it.
uint32_t coder_finish(coder_state& st) {
    const uint32_t end = (st.pos + 31) & ~31u;
    st.bits[end >> 5] = 0;
    coder_job& j = st.job;
    j.qscale_sum = st.qscale_sum;
    j.intra_count = st.intra_count;
    j.uncoded_count = st.uncoded_count;
    j.max_fwd_x = st.max_mv[0][0];
    j.max_fwd_y = st.max_mv[0][1];
    j.max_bwd_x = st.max_mv[1][0];
    j.max_bwd_y = st.max_mv[1][1];
    return end;
}

}  // namespace vireo::coding
