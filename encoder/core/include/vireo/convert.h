/* Row kernels that turn 32-bit (B, G, R, X) or 24-bit (B, G, R) rows into packed 4:2:2 (YUY2:
 * Y0 U Y1 V), at full or half width, in studio (16..235) or full (0..255) range, and halve
 * YUY2 rows. count is the number of source pixels; the kernels convert whole pixel pairs
 * (whole groups of four for the halving ones) and never touch bytes beyond count. */
#ifndef VIREO_CONVERT_H
#define VIREO_CONVERT_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef void (*vireo_row_kernel)(uint8_t* dst, const uint8_t* src, int count);

void bgrx_to_yuy2_studio(uint8_t* dst, const uint8_t* src, int count);
void bgrx_half_to_yuy2_studio(uint8_t* dst, const uint8_t* src, int count);
void bgr_to_yuy2_studio(uint8_t* dst, const uint8_t* src, int count);
void bgr_half_to_yuy2_studio(uint8_t* dst, const uint8_t* src, int count);
void bgrx_to_yuy2_full(uint8_t* dst, const uint8_t* src, int count);
void bgrx_half_to_yuy2_full(uint8_t* dst, const uint8_t* src, int count);
void bgr_to_yuy2_full(uint8_t* dst, const uint8_t* src, int count);
void bgr_half_to_yuy2_full(uint8_t* dst, const uint8_t* src, int count);
void yuy2_avg_rows(uint8_t* dst, const uint8_t* src, int count);

#ifdef __cplusplus
}
#endif

#endif
