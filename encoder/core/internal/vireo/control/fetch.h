// Source frame fetch and inverse 3:2 pulldown: builds each coded frame from two source fields,
// keeps the last 64 source frames, and gives frames back once both of their fields are coded.
#pragma once

#include <cstdint>

#include "vireo/kernels/preanalysis.h"
#include "vireo/setup.h"

namespace vireo {

// What the fetch hands the intake for one coded frame.
struct frame_info {
    int32_t coded_number;    // -1 for an empty record
    int32_t field_position;  // of the first field
    int32_t coded_number2;
    uint8_t* top_line;
    uint8_t* bottom_line;
    // DV input: the first line of each field of the luminance, Cb and Cr planes (top, bottom).
    uint8_t* dv_lines[6];
    int32_t break_flag;
    int32_t top_field_first;
    int32_t repeat_first_field;
    vireo_zone_record* zone;
    int32_t progressive_frame;
    uint32_t key;
};

// Where source frames come from; tests replace it.
struct frame_source {
    int (*get)(char* text, void* cookie, int n, uint8_t** frame, uint32_t* key, int* flag);
    int (*release)(void* ctx, int n, uint8_t* frame);
};
extern frame_source vireo_frame_source;
const frame_source& vireo_host_frame_source();

// The eight field-difference measures of a source frame against its predecessor.
enum { kTT, kTTPeak, kBB, kBBPeak, kTP, kTPPeak, kTB, kTBPeak, kMeasures };

struct fetched_frame {
    int32_t index;
    int32_t break_flag;
    uint8_t* frame;
    uint8_t* top_line;
    uint8_t* bottom_line;
    uint8_t* dv_planes[3];  // DV input: the frame decoded into luminance, Cb and Cr planes
    uint32_t key;
    vireo_zone_record* zone;
    uint32_t measures[kMeasures];
};

struct coded_frame {
    int32_t first_frame;
    int32_t structure;  // bit 0: bottom field first; bit 1: repeat_first_field
    uint8_t* top_line;
    uint8_t* bottom_line;
};

// Fetch modes: 0 no detection, 1 detection, 2 and 3 the decision of an earlier pass (3: the
// first field repeats).
enum { kFetchPlain = 0, kFetchDetect = 1, kFetchNoRepeat = 2, kFetchRepeat = 3 };

// Forgets every fetched frame (a new pass); the counters are the set-up's.
void fetch_reset();

// 0 with info filled, 1 at the end of the source, >1 the host's error (its text in `text`).
int frame_fetch_next(char* text, int mode, void* cookie, frame_info& info);
// Fetches source frames until frame field / 2 is in the table. 0 or the host's status.
int source_fetch_until(char* text, void* cookie, int field, bool measure);
// Gives back every source frame the fetch still holds (the end of a pass, whatever ended it);
// 0 or the first non-zero result of the host's release.
int fetch_release_all(void* ctx);
// Marks coded frame n's fields as used and gives back every source frame fully used.
int coded_frame_release(void* ctx, int n);

bool field_repeat_bottom(int k);
bool field_repeat_top(int k);
bool cadence_bottom_then_top(int k, uint64_t* cost);
bool cadence_top_then_bottom(int k, uint64_t* cost);
void pulldown_list_step(int field, int parity, uint32_t key);

const fetched_frame& fetched(int index);
const coded_frame& coded(int n);
// DV input: black planes, as the six field lines of frame_info::dv_lines.
const uint8_t* const* dv_black_lines();
// The pre-analysis kernels of this processor.
const kernels::preanalysis_dsp& preanalysis_kernels();

// Measured bytes per line and measured 64-byte blocks of the last measurement.
int32_t measure_line_bytes();
int32_t measure_blocks();

}  // namespace vireo
