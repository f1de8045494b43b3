/* The encoder core's DV video decoder: whole DV frames of the 525/60 system (10 DIF
 * sequences of 150 blocks of 80 bytes, 4:1:1 sampling) into planar pictures, as the core's
 * DV input (vireo_params.ve_dv_input) takes them. Plain C like vireo.h. */
#ifndef VIREO_DV_H
#define VIREO_DV_H

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Bytes of one 525/60 DV frame. */
#define VIREO_DV_FRAME_BYTES 120000
/* The picture and the plane pitches of the core's DV input. The luminance plane holds
 * 480 lines of VIREO_DV_LUMA_PITCH bytes (720 used), each chroma plane 480 lines of
 * VIREO_DV_CHROMA_PITCH bytes (180 used). */
#define VIREO_DV_WIDTH 720
#define VIREO_DV_HEIGHT 480
#define VIREO_DV_LUMA_PITCH 768
#define VIREO_DV_CHROMA_PITCH 256

/* Stores the pitches and builds the position of every macroblock in planes of those pitches;
 * `unused` is not read. twelve_sequences asks for 625/50 frames, whose positions this decoder
 * does not have: the decoding operations then refuse every frame. Returns 0. Call it before
 * decoding and not while a decode runs (the core's set-up calls it for DV input). */
int pair_table_init(void* unused, int twelve_sequences, int luma_pitch, int chroma_pitch);

/* Decodes one DV frame of frame_bytes bytes into the three planes (of the pitches given to
 * pair_table_init). Returns 0, or -1 and leaves the planes alone when the frame is shorter
 * than VIREO_DV_FRAME_BYTES, its header block announces a 625/50 frame, or the tables are
 * not built. Damaged blocks are not reported: what could be read of them is shown. use_sse2
 * is accepted for the callers of the two kernel families, which give identical results. */
int dv_decode_frame(const uint8_t* frame, size_t frame_bytes, uint8_t* luma, uint8_t* cb,
                    uint8_t* cr, int use_sse2);

/* Decodes one video segment: five consecutive video DIF blocks (400 bytes) at `blocks`, whose
 * first macroblock has stream index first_mb (0, 5, ..., 1345). Returns 0, or -1 for an
 * index outside the frame or tables not built. */
int dv_decode_segment(const uint8_t* blocks, int first_mb, uint8_t* luma, uint8_t* cb, uint8_t* cr,
                      int use_sse2);

#ifdef __cplusplus
}
#endif

#endif
