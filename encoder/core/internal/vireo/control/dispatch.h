// Picture dispatch (headers, progress, the coder call), the per-picture quantiser step with
// its probe codings, and the picture commit.
#pragma once

#include <cstdint>

#include "vireo/core.h"
#include "vireo/picture/coder.h"

namespace vireo {

struct vireo_dispatch_state {
    uint32_t* bits[2];
    uint32_t bit_pos[2];
    uint32_t capacity_words;
    int32_t dc_precision;
    float dc_quantiser;
    int32_t gop_first;
    int32_t gops_since_sequence;
    int32_t last_closed_gop;
    int64_t bytes_at_report;
    int32_t fields_at_report;
    uint8_t scan[64];
    int32_t target;  // reconstruction pair 0 or 1 of the newest anchor
    int32_t newest_anchor;
    int32_t probe_index;
    uint32_t header_byte_pos;
    coder_job jobs[2];
};

vireo_dispatch_state& dispatch_state();
// Loop start: precision, GOP and progress bookkeeping back to their start.
void vireo_dispatch_reset();

// Codes the entry at the coding index (or the probe entry) on the calling worker's slot.
int vireo_dispatch(int worker, char* error_text);
// The picture-wide part of that coding: DC precision, scan and newest anchor. The installed
// quantiser step runs it once per picture while one thread schedules, so that the two workers
// dispatching at once only read it.
void vireo_dispatch_prepare();
// The progress report of a GOP start.
void vireo_progress_report(uint32_t time_code);

// The loop's quantiser step: probe checks, rate control's decision, anchor pair exchange.
double vireo_quantiser_step(int worker, char* error_text);

// Finishes the coded picture: guard, check, release, output, statistics, information file.
int vireo_picture_commit(char* error_text);

// Vector range guard of the coded picture; 0, or -1 with the message.
int vireo_vector_guard(char* error_text, const int32_t (&f_code)[4], const int32_t (&max)[4]);

// Sets the coefficients of a probe-coded entry's rate record.
void vireo_rc_model_seed(const vireo_coding_entry& e, const vireo_picture& pic, double q,
                         double bytes);

}  // namespace vireo
