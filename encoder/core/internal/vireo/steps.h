// The steps that the encoding loop and the initialisation call. Each is a seam: the picture
// coding, rate control, analysis, multiplexing, audio and the video information file plug in
// here, and tests replace single steps. All return 0 or a negative value with the reason in
// error_text.
#pragma once

#include "vireo/core.h"

namespace vireo {

struct vireo_steps {
    // Initialisation.
    int (*audio_init)(char* error_text, vireo_writer writer);
    void (*vinfo_reset)();
    int (*multipass_plan)(
        char* error_text);  // opens, plans, commits and flushes; closes on failure
    // Threads.
    int (*audio_thread_start)(int priority);
    void (*audio_thread_stop)();
    // One pass.
    int (*pass_start)(char* error_text);
    int (*rc_start)(char* error_text);
    int (*intake)(int worker, char* error_text);
    int (*preanalyse)(int worker, int frame, char* error_text);
    int (*analyse)(int worker, int picture, char* error_text);
    int (*job)(int worker, const vireo_job& job, char* error_text);
    int (*decide)(char* error_text);
    double (*quantiser)(int worker, char* error_text);  // negative: failure
    int (*dispatch)(int worker, char* error_text);      // codes the picture at the coding index
    int (*commit)(char* error_text);
    int (*audio_catch_up)(int field, char* error_text);
    int (*audio_finish)(char* error_text);
    int (*mux_final)(char* error_text);
    int (*pass_end)(char* error_text);
    int (*vinfo_frames)();  // pictures recorded by the analysis pass; null when unknown
};

extern vireo_steps vireo_loop_steps;
const vireo_steps& vireo_default_steps();

// Built-in steps that tests may call from their own replacements.
int vireo_intake_default(int worker, char* error_text);
int vireo_decide_default(char* error_text);
int vireo_commit_default(char* error_text);

}  // namespace vireo
