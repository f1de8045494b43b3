// Built-in steps. The analysis, type decision, rate control, picture coding, multiplexer,
// audio and video information file are separate parts of the core; until they are linked in,
// these steps keep the pipeline moving: every picture is an I or P picture in display order,
// coding writes nothing, and the multipass and information-file paths refuse clearly.
#include <cstring>

#include "audio/audio.h"
#include "control/control.h"
#include "control/decide.h"
#include "control/fetch.h"
#include "control/rate.h"
#include "mux/mux.h"
#include "steps.h"
#include "text.h"

namespace vireo {
namespace {

int okWorker(int, char*) {
    return 0;
}
void noReset() {}

int noMultipass(char* error_text) {
    textCopy(error_text, "multipass encoding is not available in this build");
    return -1;
}

int noInformationFile(char* error_text) {
    textCopy(error_text, "the video information file is not available in this build");
    return -1;
}

int rcStartDefault(char*) {
    vireo_decision_reset();
    vireo_rc_start();
    return 0;
}

int analyseDefault(int, int, char*) {
    return 0;
}
int jobDefault(int, const vireo_job&, char*) {
    return 0;
}
double quantiserDefault(int, char*) {
    return 1.0;
}

}  // namespace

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
    static const vireo_steps steps = {
        audio_encoding_init,   // audio_init
        noReset,               // vinfo_reset
        noMultipass,           // multipass_plan
        audio_thread_start,    // audio_thread_start
        audio_thread_stop,     // audio_thread_stop
        noInformationFile,     // pass_start
        rcStartDefault,        // rc_start
        vireo_intake_default,  // intake
        picture_preanalyse,    // preanalyse
        analyseDefault,        // analyse
        jobDefault,            // job
        vireo_decide_default,  // decide
        quantiserDefault,      // quantiser
        okWorker,              // dispatch
        vireo_commit_default,  // commit
        audio_step_catch_up,   // audio_catch_up
        audio_step_finish,     // audio_finish
        mux_step_final,        // mux_final
        noInformationFile,     // pass_end
        nullptr,               // vinfo_frames
    };
    return steps;
}

vireo_steps vireo_loop_steps = vireo_default_steps();

}  // namespace vireo
