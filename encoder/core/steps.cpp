// The loop's default steps: the encoder control (analysis, type decision, rate control,
// dispatch to the picture coders, commit), the audio side, the multiplexer and the video
// information file. The simple decision and commit below stay for tests that replace the
// coding with a recorder of their own: every picture is an I or P picture in display order.
#include <cstring>

#include "vireo/audio/audio.h"
#include "vireo/control/control.h"
#include "vireo/control/decide.h"
#include "vireo/control/fetch.h"
#include "vireo/control/multipass_steps.h"
#include "vireo/control/rate.h"
#include "vireo/mux/mux.h"
#include "vireo/steps.h"
#include "vireo/text.h"

namespace vireo {
int vireo_intake_default(int worker, char* error_text) {
    return vireo_intake(worker, error_text);
}

int vireo_decide_default(char*) {
    vireo_core& c = core();
    vireo_loop_state& L = c.loop;
    const int n = L.decided;
    const int gop = c.params.ve_gop_length > 0 ? c.params.ve_gop_length : 1;
    vireo_coding_entry& e = L.plan[n & (kPlanEntries - 1)];
    std::memset(&e, 0, sizeof e);
    const bool intra = n % gop == 0;
    e.picture_type = intra ? 1 : 2;
    e.seq_start = n == 0;
    e.gop_start = intra;
    e.closed_gop = intra && (n == 0 || c.params.ve_closed_gop);
    e.frame = n;
    e.display_field = 2 * n;
    e.coding_index = n;
    e.fwd_anchor = intra ? -1 : n - 1;
    e.bwd_anchor = -1;
    e.field_count = 2;
    e.field_pos = 2 * n;
    const int q = L.jobs_queued.load();
    L.jobs[q & (kJobEntries - 1)] = vireo_job{{n, -1, -1, -1}, 1};
    L.jobs_queued.store(q + 1);
    L.decision.released = n + 1;
    L.decision.last_anchor = n;
    L.decided = n + 1;
    return 0;
}

int vireo_commit_default(char* error_text) {
    vireo_core& c = core();
    vireo_loop_state& L = c.loop;
    const vireo_coding_entry& e = L.plan[L.coding_index & (kPlanEntries - 1)];
    vireo_picture& pic = picture(e.frame);
    const int total = L.frame_total.load();
    if (total < 0 || e.frame < total) {
        if (const int r = coded_frame_release(nullptr, L.first_frame + e.frame); r != 0) {
            textFormat(error_text, "app_video_frame_release failed (%d)", r);
            return -1;
        }
    }
    if (pic.frame_key > L.largest_time_code) L.largest_time_code = pic.frame_key;
    L.fields_coded += e.field_count;
    L.last_display_field = e.display_field;
    ++L.coding_index;
    return 0;
}

const vireo_steps& vireo_default_steps() {
    static const vireo_steps steps = [] {
        vireo_steps s{};
        s.audio_init = audio_encoding_init;
        s.vinfo_reset = vinfo_step_reset;
        s.multipass_plan = vinfo_step_multipass_plan;
        s.audio_thread_start = audio_thread_start;
        s.audio_thread_stop = audio_thread_stop;
        s.pass_start = vinfo_step_pass_start;
        s.audio_catch_up = audio_step_catch_up;
        s.audio_finish = audio_step_finish;
        s.mux_final = mux_step_final;
        s.pass_end = vinfo_step_pass_end;
        s.vinfo_frames = vinfo_step_frames;
        vireo_control_install(s);
        return s;
    }();
    return steps;
}

vireo_steps vireo_loop_steps = vireo_default_steps();

}  // namespace vireo
