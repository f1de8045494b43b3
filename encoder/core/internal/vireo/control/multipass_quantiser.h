// The per-picture quantiser of a later multipass pass, from the committed plan in the picture's
// frame record and what the pass has spent so far. Rate control keeps the state and calls these
// from its multipass mode routines.
#pragma once

#include <cstdint>

#include "vireo/vinfo.h"

namespace vireo {

struct mp_rate_input {
    int32_t coding_index;        // n
    int32_t decided_type;        // type the pass decided for n: 1 I, 2 P, 3 B
    int32_t gop_first;           // coding index of the first picture of n's group
    int64_t bytes_before;        // stream bytes before n
    int64_t bytes_at_gop_first;  // stream bytes before the group's first picture
    int32_t retry;               // attempts of n so far
    int32_t pictures_left;       // records from n to the end of the file (0: not known)
    bool plan_over;              // VBR: the plan lies above the average it was made for
    double correction;           // correction factor of the after-coding check, used on a retry
    double picture_min;          // Bmin, Bmax: picture size limits of the mode
    double picture_max;
    double quantiser_max;     // the largest quantiser the coders can use (0: 96)
    double fullness;          // VBR: decoder buffer fullness in bytes
    double bytes_per_field;   // CBR: channel bytes per field
    double initial_fullness;  // CBR
    int32_t vbv_bytes;        // CBR
};

struct mp_rate_decision {
    float quantiser;     // the result, 1.0 to the largest quantiser
    float factor;        // planned bytes / target
    float predicted;     // target bytes of the picture
    float lower, upper;  // byte limits for the after-coding check
    int32_t gop_length;  // CBR: group length and position of the picture, from the record
    int32_t gop_position;
};

// GOP accounting at a group start of a multipass pass: the group's end (coding index) and the
// running field count there.
struct mp_gop {
    int32_t end;
    int32_t fields_at_end;
};
mp_gop mp_gop_of_record(const vinfo_frame_record& r, int32_t n, int32_t field_pos);

// Both return the quantiser, or -1.0 with the message when the recorded type differs from
// the decided one.
float mp_vbr_decide(char* message, const vinfo_frame_record& r, const mp_rate_input& in,
                    mp_rate_decision& out);
float mp_cbr_decide(char* message, const vinfo_frame_record& r, const mp_rate_input& in,
                    mp_rate_decision& out);

}  // namespace vireo
