// Rate control: its state, start, bytes model, per-picture quantiser decision and the
// after-coding checks of the one-pass modes.
#pragma once

#include <cstdint>

#include "vireo/core.h"

namespace vireo {

struct vireo_coef_table {
    float k[5][3];
    int32_t stamp[5][3];
};

struct vireo_rate_record {
    int32_t coding_index;
    int32_t picture_type;
    float complexity;
    float weight;
    vireo_coef_table table;
    float slope;     // C
    float overhead;  // D
};

struct vireo_rate_control {
    float fr, inv_fr, cap96;
    float qmin, qmax;
    float qmin_t[4], qmax_t[4];
    float overhead_t[4], k_min[4], k_max[4];
    vireo_coef_table defaults[4];
    vireo_rate_record records[256];
    // GOP accounting.
    int32_t gop_first;
    int64_t bytes_at_gop_first;
    int32_t fields_at_gop_first;
    int32_t gop_end, fields_at_gop_end, last_gop;
    // CBR: bytes below the constant-rate line at the GOP's first picture that this GOP may
    // spend (negative: what it pays back).
    double gop_carry;
    int32_t n, field_count, field_pos;
    int64_t bytes_before;
    // Current decision.
    float q_pic, predicted, lower, upper;
    // CBR: the stream's last picture is coded again, coarser, when it overshoots what is left
    // to the constant-rate line (0: no such limit).
    float rate_cap;
    // CBR and one-pass VBR constants.
    double rate, bpf, half_over_bpf;
    float a_, b_, c_;
    float m, M;
    int32_t vbv_bytes;
    double initial_fullness;
    int32_t stuffing_margin;
    float first_estimate, Qw, memory, s, o;
    float Qopv, Qopv_copy, lp, hp, Bmin, Bmax;
    double fullness, fill;
    bool clamped;
    // Analysis pass: per-field target and GOP band.
    float target_per_field, gop_lower, gop_upper;
    // Multipass passes.
    double correction;
    int32_t mp_gop_length, mp_gop_position;
    int32_t mp_at_ceiling;  // accepted pictures coded with the largest quantiser
    bool mp_plan_over;      // the plan lies above the average
    float quantiser;        // the current quantiser the dispatch codes with
};

vireo_rate_control& rate();

void vireo_rc_start();
int vireo_rc_model_fit(int first, int end, int start);
void vireo_rc_model_update(int type, int cls, double activity, double bytes, double q, int stamp,
                           vireo_coef_table& table);
// Bytes of the window [b, e) at window quantiser Q within lo .. hi.
double vireo_rc_total(int b, int e, double Q, double lo, double hi);

// The per-picture decision of coding index n with stream bytes before it.
float vireo_rc_plan_picture(char* error_text, int retry, int n, int64_t bytes_before);
float vireo_rc_cbr(int n, bool analysis = false);
float vireo_rc_opv(int n);

// After-coding check: stuffing bytes (>= 0), -1 re-code, -2 overflow with the message.
int vireo_vbv_check(char* error_text, int retry, const vireo_coding_entry& e,
                    const vireo_picture& pic, float qa, int32_t bytes);

// After a multipass VBR pass: when the stream lies above the average it was planned for while
// most of its pictures were coded with the largest quantiser, the text says so with the figures
// (the average is beyond what the source can be coded at) and the result is 1; else 0.
int vireo_rc_pass_note(char* text, size_t size, int64_t bytes, int32_t fields, int32_t pictures);

// Activity X of a picture for the model: activity sum for I, refined cost sum otherwise.
double vireo_rc_activity(int type, const vireo_picture& pic);

extern const char* const kPictureTypeNames[8];

}  // namespace vireo
