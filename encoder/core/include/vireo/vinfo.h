/* The video information file of multipass encoding: its layout, the operations on the file,
 * its records, marks and ranges, and the bit-allocation planning over it. One file is in use
 * per process. Every operation takes the caller's text buffer (VIREO_ERRTEXT_MAX bytes) first
 * and returns 0 on success or -1 with the reason in that buffer, unless said otherwise. */
#ifndef VIREO_VINFO_H
#define VIREO_VINFO_H

#include <stdint.h>

#include "vireo/vireo.h"

#ifdef __cplusplus
extern "C" {
#endif

#define VINFO_HEADER_BYTES 38144
#define VINFO_RECORD_BYTES 256
#define VINFO_HEADER_TEXT "Vireo:Video Information file:Ver2671"

/* Little-endian words throughout; the layout is the file's. */
typedef struct vinfo_header {
    char text[256];
    uint8_t zero0[256];
    char source_name[256];
    int32_t w;
    int32_t h;
    int32_t zero1;
    int32_t aspect_ratio;
    int32_t frame_rate_idx;
    int32_t i32_pulldown;
    uint8_t zero2[8];
    int32_t gop_b_count;
    int32_t gop_p_count;
    int32_t gop_length;
    int32_t seq_header_interval;
    int32_t minus_one;
    uint32_t range_start_tc;
    uint32_t range_end_tc;
    /* Written from the records when a file is opened with a scan. */
    uint32_t first_key;
    uint32_t last_key;
    uint32_t min_key;
    uint32_t max_key;
    int32_t type_count[3]; /* I, P, B */
    int32_t record_count;  /* 0 while the file is being created */
    uint8_t zero3[16];
    int32_t type_fields[3];
    int32_t fields;
    uint8_t zero4[16];
    /* Request and results of the last VBR plan. */
    float plan_avg;
    float plan_min;
    float plan_max;
    float plan_exponent_pct;
    float plan_x1; /* stage 1 result, -1 when none */
    float plan_x2; /* stage 2 result, -1 when none */
    int32_t intra_matrix_custom;
    int32_t nonintra_matrix_custom;
    uint8_t intra_matrix[64];
    uint8_t nonintra_matrix[64];
    uint8_t zero5[212];
    vireo_mark marks_a[VIREO_MARKS]; /* as the creating pass had them */
    vireo_mark marks_b[VIREO_MARKS]; /* the working table, edited by the mark operations */
} vinfo_header;

/* One measurement of the analysis: valid when bytes > 0. */
typedef struct vinfo_measurement {
    float quantiser;
    float bytes;
    int16_t intra_mbs;
    int16_t uncoded_mbs;
    float activity; /* the source picture's complexity from its pre-analysis */
} vinfo_measurement;

/* The plan of one picture; a working copy written by the planning and a committed copy read by
 * rate control of the later passes. */
typedef struct vinfo_plan {
    uint16_t group_pictures;
    uint16_t group_fields;
    uint16_t window_pictures; /* CBR look-ahead window starting here */
    uint16_t window_fields;
    float group_lower; /* bytes per field */
    float group_upper;
    float group_rate; /* planned bytes per field (VBR), channel bytes per field (CBR) */
    float x;
    float quantiser;
    float estimate;   /* predicted bytes at quantiser: rate control's target */
    float group_done; /* planned bytes of the group through this picture */
    float group_rest;
    float total_done; /* planned bytes of the file through this picture */
    float planned;    /* planned bytes of this picture */
    float group_quantiser;
    float group_type_quantiser[3];
} vinfo_plan;

typedef struct vinfo_frame_record {
    int32_t coding_number;
    int32_t frame_number; /* display order */
    int32_t field_pos;    /* fields of all pictures before this one in coding order */
    int32_t display_field;
    uint32_t key;
    uint16_t gop_position;
    uint8_t zero0[2];
    int32_t coded_bytes;
    int8_t field_count;
    int8_t picture_type; /* 1 I, 2 P, 3 B */
    uint8_t gop_start;
    uint8_t zero1;
    uint8_t seq_start; /* ends the planning's smoothing and look-ahead windows */
    uint8_t closed_gop;
    int8_t top_field_first;
    int8_t repeat_first_field;
    uint32_t checksum;
    uint64_t stream_pos;
    float lower_limit; /* bytes per field, 0 = none */
    float upper_limit;
    int32_t locked;
    uint8_t progressive_frame;
    int8_t weight_level;
    uint8_t zero2[2];
    float complexity;
    float weight;
    float weight_recip;
    float activity;
    vinfo_plan committed;
    vinfo_plan working;
    vinfo_measurement measurements[3];
} vinfo_frame_record;

int vinfo_open(char* errbuf, vireo_params* params, const char* path, int create, int* created,
               int scan);
int vinfo_close(char* errbuf);
int vinfo_flush(char* errbuf);
vinfo_header* vinfo_get_header(void);
/* Records in the mapped file; 0 while no file is mapped. */
int vinfo_record_count(void);
int vinfo_get_record(char* errbuf, int n, vinfo_frame_record** record);
int vinfo_find_record(char* errbuf, int frame_no, vinfo_frame_record** record);
int vinfo_append_record(char* errbuf, int n, const vinfo_frame_record* record);
int vinfo_begin_pass(char* errbuf, const char* name);
/* Record index of a frame key, or -1 when no file is mapped. */
int vinfo_frame_of_timecode(char* errbuf, uint32_t key);
/* Slot used, or -1. */
int vinfo_add_mark(char* errbuf, const char* name, int n);
int vinfo_remove_mark(char* errbuf, uint32_t key);
vireo_mark* vinfo_get_mark(char* errbuf, int i);
int vinfo_set_range_rate(char* errbuf, int start, int end, double rate_a, double rate_b);
int vinfo_clear_range(char* errbuf, int start, int end);
int vinfo_lock_range(char* errbuf, int start, int end);

/* Planning. cancel may be null; a non-zero value stops the plan with -1. */
int vinfo_plan_vbr(char* errbuf, double avg, double min, double max, int exponent_pct,
                   const int* cancel);
int vinfo_plan_cbr(char* errbuf, double rate, const int* cancel);
int vinfo_commit_plan(char* errbuf);
int vinfo_get_summary(char* errbuf, int64_t* total, double* x, double* min160, int* min160_index,
                      double* max160, int* max160_index, double* min164, int* min164_index,
                      double* max164, int* max164_index);

#ifdef __cplusplus
}
#endif

#endif
