/* The export-plug-in host interface: what a host hands an export plug-in and
 * what the plug-in fills in. Plain C so that the host and the plug-in need not
 * share more than this header. */
#ifndef PREMIERE_HOST_H
#define PREMIERE_HOST_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Selectors of the plug-in's entry. */
enum {
    zp_sel_startup = 0,
    zp_sel_shutdown = 1,
    zp_sel_video_format = 2,
    zp_sel_audio_format = 3,
    zp_sel_settings = 5,
    zp_sel_export = 8,
};

/* Host memory: blocks the host owns once handed over. */
typedef struct zp_memory_funcs {
    void* (*new_block)(int32_t bytes);
    void (*dispose_block)(void* block);
} zp_memory_funcs;

/* Frame information the plug-in clears before each frame fetch. */
typedef struct zp_frame_info {
    int32_t failed; /* nonzero: the fetch failed */
    int32_t reserved;
    uint8_t chapter; /* the frame starts a new GOP */
    uint8_t reserved2[15];
} zp_frame_info;

typedef struct zp_host_funcs {
    /* Audio belonging to one video frame: 16-bit little-endian PCM, interleaved
     * when stereo. *samples receives the address of a pointer to them; they
     * stay valid until the next fetch. in_out is set to 1 by the caller. */
    int32_t (*get_audio)(int32_t frame, int32_t* in_out, int32_t* byte_count, int32_t reserved,
                         int16_t*** samples, intptr_t export_id);
    /* One frame: 32-bit pixels (B, G, R, X), bottom-up, 4 x width bytes a
     * row. The pixels stay valid until the next fetch. */
    int32_t (*get_frame)(int32_t frame, void** pixels, int32_t* row_bytes, zp_frame_info* info,
                         int32_t reserved, intptr_t export_id);
    zp_memory_funcs* memory;
} zp_host_funcs;

/* The host's main window: owner of the plug-in's boxes, and its caption. */
typedef struct zp_window_funcs {
    void* (*main_window)(void);
    /* Copies at most size - 1 bytes of the caption and a zero; returns its length. */
    int32_t (*get_caption)(void* window, char* text, int32_t size);
    void (*set_caption)(void* window, const char* text);
} zp_window_funcs;

typedef struct zp_suites {
    zp_window_funcs* windows;
} zp_suites;

typedef struct zp_std_params {
    zp_host_funcs* funcs;
    zp_suites* suites;
} zp_std_params;

/* The plug-in's entry, exported as xCompileEntry: selector, standard
 * parameters, two selector parameters. 0 means handled. */
typedef intptr_t (*zp_entry_fn)(int32_t selector, zp_std_params* std, intptr_t param1,
                                intptr_t param2);

/* Filled at start-up. */
typedef struct zp_compiler_info {
    uint32_t file_type;
    uint32_t subtype;
    int32_t can_video, can_audio, can_compile;
    int32_t reserved1, reserved2, reserved3;
    char format_name[256];
    int32_t interface_version;
} zp_compiler_info;

/* One video sub-format (index 0 only). */
typedef struct zp_video_format {
    uint32_t subtype;
    char name[256];
    uint8_t has_setup;
    int32_t depth_default, depth_reserved, depth_min, depth_mid, depth_max;
    int32_t max_width, max_height;
    uint8_t reserved[4];
    uint8_t keyframes, reserved2;
    int32_t quality_min, quality_max, quality_default, rate_max;
} zp_video_format;

/* One audio sub-format: its rates in a list the host owns. */
typedef struct zp_audio_rate {
    int32_t flags;
    int32_t rate;
} zp_audio_rate;

typedef struct zp_audio_format {
    uint32_t subtype;
    uint8_t reserved;
    char name[256];
    zp_audio_rate* rates; /* three entries, allocated with new_block */
} zp_audio_format;

/* Selector 5: the host's stored settings block and its size; the plug-in may
 * replace the block (with new_block, after dispose_block). */
typedef struct zp_settings_ref {
    void* block;
    int32_t bytes;
} zp_settings_ref;

/* Selector 8: one export. The plug-in writes the output files itself. */
typedef struct zp_export_record {
    void* settings; /* the host's stored settings block, or null */
    int32_t settings_bytes;
    int32_t want_video, want_audio; /* the plug-in clears want_audio after a WAV or AIFF file */
    int32_t width, height;
    int32_t rate_num, rate_div; /* frames a second = rate_num / rate_div */
    int32_t audio_rate;         /* Hz */
    int32_t stereo;
    char output_path[4096];
    int32_t first_frame, end_frame; /* end exclusive */
    intptr_t export_id;             /* handed back to the fetch functions */
} zp_export_record;

/* Four-character codes as 32-bit numbers. */
#define ZP_FOURCC(a, b, c, d) \
    ((uint32_t)(a) << 24 | (uint32_t)(b) << 16 | (uint32_t)(c) << 8 | (uint32_t)(d))

#ifdef __cplusplus
}
#endif

#endif
