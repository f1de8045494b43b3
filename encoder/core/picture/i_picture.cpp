/*
 * Codes a band of an intra picture one macroblock at a time, and also picks the coder for each
 * picture type. Each macroblock is loaded, given a quantiser, written, and its final code booked
 * for the next choice. One work slot serves them all.
 */
#include "vireo/picture/frame.h"

namespace vireo {

namespace {

uint32_t codeIntraPicture(coder_job& job, bool mpeg1) {
    coding::coder_state st(job, mpeg1);
    kernels::mb_work_buffer* src = &st.w.slots[0];
    for (int mb = job.first_mb; mb < job.end_mb; ++mb) {
        const mb_entry& e = st.s.mb_table[mb];
        coding::fetch_macroblock(st, mb, src);
        const auto q = coding::choose_quantiser(st, e, job.picture->activity[mb].act_factor);
        const int code = coding::code_intra_macroblock(st, mb, src, q.code, coding::pic_type::i,
                                                       job.reconstruct != 0);
        coding::quantiser_done(st, q.target, code);
    }
    // Must be set before coder_finish, which copies it to the job.
    st.intra_count = job.end_mb - job.first_mb;
    return coding::coder_finish(st);
}

}  // namespace

uint32_t code_i_picture_mpeg2(coder_job& job) {
    return codeIntraPicture(job, false);
}
uint32_t code_i_picture_mpeg1(coder_job& job) {
    return codeIntraPicture(job, true);
}

// Types other than 2 and 3 are coded as intra.
picture_coder picture_coder_for(int picture_type, bool mpeg1) {
    if (picture_type == 2) return mpeg1 ? code_p_picture_mpeg1 : code_p_picture_mpeg2;
    if (picture_type == 3) return mpeg1 ? code_b_picture_mpeg1 : code_b_picture_mpeg2;
    return mpeg1 ? code_i_picture_mpeg1 : code_i_picture_mpeg2;
}

}  // namespace vireo
