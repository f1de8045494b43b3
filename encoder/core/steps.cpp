// Built-in steps. The analysis, type decision, rate control, picture coding, multiplexer,
// audio and video information file are separate parts of the core; until they are linked in,
// these steps keep the pipeline moving: every picture is an I or P picture in display order,
// coding writes nothing, and the multipass and information-file paths refuse clearly.
#include <cstring>

#include "steps.h"
#include "text.h"

namespace vireo {
namespace {

int ok(char*) {
    return 0;
}
int okWorker(int, char*) {
    return 0;
}
int noAudioInit(char*, vireo_writer) {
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

int preanalyseDefault(int, int frame, char*) {
    // The unchanged-field check reads the previous picture's lines, which its own pre-analysis
    // may still be rewriting on the other worker.
    if (vireo_preanalysis_wait_previous(frame) < 0) return -1;
    vireo_preanalysis_done(frame);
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
int audioCatchUpDefault(int, char*) {
    return 0;
}

}  // namespace

int vireo_intake_default(int worker, char* error_text) {
    vireo_core& c = core();
    vireo_loop_state& L = c.loop;
    int n;
    bool haveFrame = false;
    {
        os::LockGuard lock(c.fetch_lock);
        n = L.intake_sequence++;
        uint8_t* frame = nullptr;
        uint32_t key = 0;
        int flag = 0;
        if (!L.end_of_source.load()) {
            const int r = app_video_frame_get(error_text, nullptr, n, &frame, &key, &flag);
            if (r == 1) {
                L.frame_total.store(n - L.first_frame);
                L.end_of_source.store(1);
                frame = nullptr;
            } else if (r != 0) {
                if (error_text[0] == '\0')
                    textFormat(error_text, "app_video_frame_get failed (%d)", r);
                return -1;
            } else {
                haveFrame = true;
                if (n == L.first_frame) {
                    // Once when the first frame number is known, once for the first frame.
                    app_notify_encoding_start();
                    app_notify_encoding_start();
                }
            }
        }
        vireo_picture& pic = picture(n);
        pic.frame_number = n - L.first_frame;
        pic.frame_key = key;
        pic.top_line = frame;
        pic.bottom_line = frame != nullptr ? frame + c.setup.source_row_bytes2 : nullptr;
        pic.dither_phase = c.setup.dither_start[n & 255];
        L.taken_in[worker < 0 ? 0 : worker] = n;
    }
    if (!haveFrame) {
        vireo_preanalysis_done(n);
        return 0;
    }
    return vireo_loop_steps.preanalyse(worker, n, error_text);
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

int vireo_commit_default(char*) {
    vireo_core& c = core();
    vireo_loop_state& L = c.loop;
    const vireo_coding_entry& e = L.plan[L.coding_index & (kPlanEntries - 1)];
    const int intakeNumber = e.frame + L.first_frame;
    vireo_picture& pic = picture(intakeNumber);
    if (pic.top_line != nullptr) {
        app_video_frame_release(nullptr, intakeNumber, pic.top_line);
        pic.top_line = pic.bottom_line = nullptr;
    }
    if (pic.frame_key > L.largest_time_code) L.largest_time_code = pic.frame_key;
    L.fields_coded += e.field_count;
    L.last_display_field = e.display_field;
    ++L.coding_index;
    return 0;
}

const vireo_steps& vireo_default_steps() {
    static const vireo_steps steps = {
        noAudioInit,           // audio_init
        noReset,               // vinfo_reset
        noMultipass,           // multipass_plan
        nullptr,               // audio_thread_start
        nullptr,               // audio_thread_stop
        noInformationFile,     // pass_start
        ok,                    // rc_start
        vireo_intake_default,  // intake
        preanalyseDefault,     // preanalyse
        analyseDefault,        // analyse
        jobDefault,            // job
        vireo_decide_default,  // decide
        quantiserDefault,      // quantiser
        okWorker,              // dispatch
        vireo_commit_default,  // commit
        audioCatchUpDefault,   // audio_catch_up
        ok,                    // audio_finish
        ok,                    // mux_final
        noInformationFile,     // pass_end
        nullptr,               // vinfo_frames
    };
    return steps;
}

vireo_steps vireo_loop_steps = vireo_default_steps();

}  // namespace vireo
