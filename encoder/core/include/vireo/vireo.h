/* Public interface of the Vireo encoder core: the parameter block, the operations a host
 * calls, and the callbacks a host must supply. Plain C so that every host can link it. */
#ifndef VIREO_VIREO_H
#define VIREO_VIREO_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Size of every caller-owned text buffer the core writes into (error texts, messages).
 * The core never writes more than this, including the terminating zero. */
#define VIREO_ERRTEXT_MAX 8192

#define XE_EXEC_MODE_ES 0
#define XE_EXEC_MODE_PS 1
#define XE_EXEC_MODE_MPEG1_SYSTEM 3
#define XE_EXEC_MODE_VCD 4
#define XE_EXEC_MODE_SVCD 5

#define VE_EXEC_MODE_OPV 0
#define VE_EXEC_MODE_CBR 1
#define VE_EXEC_MODE_MULTIPASS_VBR 2
#define VE_EXEC_MODE_MULTIPASS_CBR 3
#define VE_EXEC_MODE_ANALYSIS 4

#define AE_EXEC_MODE_MPG 0
#define AE_MPG_MODE_SINGLE 0
#define AE_MPG_MODE_STEREO 1
#define AE_MPG_MODE_JOINT_STEREO 2
#define AE_MPG_MODE_DUAL 3

#define VIREO_ZONES_EXTRA 128
#define VIREO_MARKS 512
#define VIREO_PULLDOWN_ENTRIES 8192
#define VIREO_FRAME_RATE_COUNT 9

/* Source frames the core may hold at once (see app_video_frame_get). */
#define VIREO_FRAME_RING 64

/* Frame key: the frame's time code, hours << 24 | minutes << 16 | seconds << 8 | frames,
 * compared without sign. */
#define VIREO_KEY(h, m, s, f) \
    ((uint32_t)(h) << 24 | (uint32_t)(m) << 16 | (uint32_t)(s) << 8 | (uint32_t)(f))

/* Rates by MPEG frame_rate_code; index 0 has no rate, index 8 is 60 frames a second. */
extern const float vireo_frame_rates[VIREO_FRAME_RATE_COUNT];

typedef struct vireo_zone {
    uint32_t zone_start_tc;
    uint8_t q_char_f;
    uint8_t progressive_frame;
    uint8_t alternate_scan;
    uint8_t letterbox_hint;
    uint8_t h_filter;
    uint8_t h_filter_idx;
    uint8_t h_filter_param;
    uint8_t h_filter2;
    uint8_t h_filter2_idx;
    uint8_t h_filter2_param;
    uint8_t v_filter;
    uint8_t v_filter_val;
    uint8_t dither;
    uint8_t dither_max;
    uint8_t intra_dc_prec2_below;
    uint8_t intra_dc_prec1_below;
    uint8_t zone_black_frames;
    char zone_name[32];
} vireo_zone;

typedef struct vireo_mark {
    uint32_t key; /* 0: empty entry */
    uint8_t reserved[4];
    char name[28];
} vireo_mark;

typedef struct vireo_pulldown_entry {
    uint32_t frame_key; /* 0 ends a list */
    uint32_t second_key;
    uint8_t parity;
    uint8_t parity_copy;
    uint8_t kind;
    uint8_t state;
} vireo_pulldown_entry;

typedef struct vireo_params {
    int32_t ve_range_start_valid;
    uint32_t ve_range_start_tc;
    int32_t ve_range_end_valid;
    uint32_t ve_range_end_tc;
    int32_t ve_drop_frame;
    int32_t ve_gop_tc_counted;
    uint32_t ve_gop_tc_start;
    int32_t xe_exec_mode;
    int64_t xe_scr_offset;
    int32_t xe_packet_size;
    int32_t xe_packets_per_pack;
    int32_t ve_w;
    int32_t ve_h;
    int32_t ve_offset_line;
    int32_t ve_coded_width_mode;
    int32_t ve_dv_input;
    int32_t ve_exec_mode;
    int32_t ve_kernel_set;
    int32_t ve_CBR_brate_avg_idx;
    int32_t ve_OPV_brate_min_idx;
    int32_t ve_OPV_brate_max_idx;
    int32_t ve_OPV_q_factor;
    int32_t ve_VBR_brate_avg_idx;
    int32_t ve_VBR_brate_min_idx;
    int32_t ve_VBR_brate_max_idx;
    int32_t ve_VBR_exponent_pct;
    int32_t ve_gop_p_count;
    int32_t ve_gop_b_count;
    int32_t ve_gop_length;
    int32_t ve_seq_header_interval;
    int32_t ve_loop_option;
    int32_t ve_VBV_buffer_size_idx;
    int32_t ve_vbv_option;
    int32_t ve_seq_end_code;
    /* MPEG-2: aspect_ratio_information, 1 square samples, 2 4:3, 3 16:9, 4 2.21:1. MPEG-1:
     * 2 to 4 are those display aspects too, written as the pel_aspect_ratio code of the
     * picture's size; 1 and 5 to 14 are pel_aspect_ratio codes written as they stand. */
    int32_t ve_aspect_ratio;
    int32_t ve_DVD;
    int32_t ve_q_scale_type;
    int32_t ve_adjust_q_matrix;
    int32_t ve_closed_gop;
    int32_t ve_fixed_gop_length;
    int32_t ve_fixed_vbv_delay;
    int32_t ve_frame_rate_idx;
    int32_t ve_i32_pulldown;
    int32_t ve_mpeg1;
    int32_t ve_mpeg1_cpf;
    int32_t ve_intra_matrix_custom;
    int32_t ve_nonintra_matrix_custom;
    uint8_t ve_intra_matrix[64];
    uint8_t ve_nonintra_matrix[64];
    int32_t ve_display_ext;
    int32_t ve_video_format;
    int32_t ve_colour_description;
    int32_t ve_colour_primaries;
    int32_t ve_transfer_characteristics;
    int32_t ve_matrix_coefficients;
    int32_t ve_display_h_size;
    int32_t ve_display_v_size;
    int32_t ve_checksum_check;
    int32_t ve_gop_reserved_bytes;
    int32_t ae_exec_mode;
    int32_t ae_end_option;
    int32_t ae_mpg_mode;
    int32_t ae_mpg_brate;
    int32_t ae_mpg_crc;
    vireo_zone ve_zone;
    vireo_zone ve_zones[VIREO_ZONES_EXTRA];
    vireo_mark ve_marks[VIREO_MARKS];
    vireo_pulldown_entry ve_pulldown_list[VIREO_PULLDOWN_ENTRIES];
    int32_t ve_vinfo_enable;
    int32_t ve_video_enable;
    int32_t ae_audio_enable;
    const char* ve_vinfo_source_name;
    char ve_vinfo_path[256];
    char ve_vinfo_source_text[256];
    int32_t ve_coder_option;
} vireo_params;

/* A host's file writer; the core only hands it back to fexp_get_buffer and fexp_commit. */
typedef void* vireo_writer;

void vireo_params_default(vireo_params* params);

/* Operations. Each takes the caller's text buffer (VIREO_ERRTEXT_MAX bytes) first and returns
 * 0 on success or a negative value with the reason in that buffer. They are called from one
 * host thread, never from inside a callback.
 *
 * One encoding: vireo_create -> vireo_encoding_init (checks every field of the parameter
 * block and refuses what it cannot encode, with the reason) -> vireo_encoding_start -> the core's
 * threads call the callbacks below -> the pass ends -> vireo_encoding_stop_sync ->
 * vireo_get_error_count / vireo_get_error -> (init and start again for a further pass) ->
 * vireo_terminate.
 *
 * End of a pass. A pass ends by itself when app_video_frame_get reports the end of the
 * source or an error, or when any step fails; the host ends it early with vireo_encoding_stop
 * (any time, from any host thread). Either way the core then finishes its output, gives back
 * every frame it holds, and calls app_notify_encoding_stop, once, as the pass's last callback.
 * To wait for a pass to run to its end, wait for app_notify_encoding_stop (for instance on a
 * condition variable that the callback signals), then call vireo_encoding_stop_sync, which
 * returns once the core's threads are idle. vireo_encoding_stop_sync itself also stops a
 * pass that is still running, then waits for it. */
int vireo_create(char* error_text, int max_processors, int worker_priority, int audio_priority);
int vireo_encoding_init(char* error_text, const vireo_params* params, int fetch_option,
                        vireo_writer w0, vireo_writer w1);
int vireo_set_params(char* error_text, const vireo_params* params);
/* The parameters the core set itself up with at the last vireo_encoding_init or
 * vireo_set_params: the caller's block after the parameter rules, which may have changed the
 * output kind (a picture size that Video CD or Super Video CD does not allow falls back to a
 * plain system or program stream). A host decides what follows the coding (Super Video CD
 * phase 2) from this copy, not from its own. */
void vireo_get_params(vireo_params* params);
int vireo_encoding_start(char* error_text);
int vireo_encoding_stop(char* error_text);
int vireo_encoding_stop_sync(char* error_text);
int vireo_terminate(char* error_text);
int vireo_get_error(char* text);
int vireo_get_error_count(void);
int vireo_get_processor_count(void);
int vireo_get_sse2(void);
/* With two workers, pin worker B to the first and worker A to the second processor of those the
 * process may use (on = 1), or leave their placement to the system (0, the default). Takes
 * effect at the next vireo_create. */
void vireo_set_worker_pinning(int on);
int vireo_get_chapters(vireo_pulldown_entry* list);
/* After a Super Video CD encoding: rewrites the scan information of every I picture of the
 * finished file. 0, or -1 with the reason in message. */
int vireo_SVCD_phase2(char* message, const char* file_name);

/* Callbacks that the host supplies by these link names. The core carries weak defaults that
 * refuse politely, so a host overrides only what it uses. Except app_encoding_start_hook, they
 * are called from the core's threads, with two workers from either of them: app_video_frame_get
 * and app_video_frame_release may run at the same time. None may call an operation of the
 * core. */
/* One line of the core's log (NUL-terminated, most end with a line feed), under the log's
 * lock. The default writes it to standard error. */
void app_log_line(const char* line);
/* Once per pass, after the rate control has started. */
void app_notify_loop_start(void);
/* Once per pass, when its first picture is taken in. */
void app_notify_encoding_start(void);
void app_notify_progress(int pictures_coded, int fields_coded, uint32_t bytes_low,
                         uint32_t bytes_high, double current_mbps, double average_mbps,
                         int elapsed_time, int time_code, double average_q_i, double average_q_p,
                         double average_q_b, int closed_gop);
/* Once per pass, its last callback: every frame is released (see "End of a pass"). */
void app_notify_encoding_stop(void);
int app_encoding_start_hook(char* error_text);
int app_sync_hook(char* error_text);
/* Frame n of the source, asked for n = 0, 1, 2, ... in order. Returns 0 with the frame, 1 at
 * the end of the source, or a value above 1 for an error whose text the host leaves in text
 * (VIREO_ERRTEXT_MAX bytes); either of the last two ends the pass.
 *
 * Layout of *frame: packed 4:2:2, four bytes per pair of pixels in the order Y0 Cb Y1 Cr;
 * lines of 2 x ve_w bytes; ve_offset_line lines above the picture, then its ve_h lines. So a
 * buffer holds (ve_offset_line + ve_h) x 2 x ve_w bytes, and the core reads nothing outside
 * it. With ve_dv_input, *frame is instead one 525/60 DV frame of VIREO_DV_FRAME_BYTES bytes
 * (vireo/dv.h), which the core decodes itself; a frame it cannot decode ends the pass with
 * an error.
 * *key: the frame's time code as VIREO_KEY(hours, minutes, seconds, frames); it places the
 * frame against the range, zones and marks and is written into the GOP headers.
 * *flag: non-zero starts a new GOP (a chapter) at this frame. cookie is always null.
 *
 * The buffer must stay valid and unchanged until app_video_frame_release(ctx, n, frame) gives
 * it back; ctx is always null. The core holds at most VIREO_FRAME_RING frames: it releases
 * frame n before it asks for frame n + VIREO_FRAME_RING, so a ring of VIREO_FRAME_RING
 * buffers indexed by n % VIREO_FRAME_RING serves every pass. Every frame handed out is
 * released exactly once, after a stop or an error as well, before app_notify_encoding_stop. */
int app_video_frame_get(char* text, void* cookie, int n, uint8_t** frame, uint32_t* key, int* flag);
int app_video_frame_release(void* ctx, int n, uint8_t* frame);
/* 0: 32,000 Hz, 1: 44,100 Hz, 2: 48,000 Hz, 3: any other rate. */
int app_audio_rate_index(void);
/* The audio's sampling rate in Hz, or 0 while the host does not know it yet. The default
 * derives it from app_audio_rate_index (0 for index 3). */
int app_audio_sample_rate(void);
int app_audio_read_split(char* message, int64_t position, int count, int16_t* left, int16_t* right);
int app_audio_read_mono(char* message, int64_t position, int count, int16_t* samples);
int app_audio_read_pcm(char* message, int64_t position, int count, void* buffer);
void* fexp_get_buffer(vireo_writer writer, char* error_text, int count);
int fexp_commit(vireo_writer writer, char* error_text, int count);

#ifdef __cplusplus
}
#endif

#endif
