/*
 * Passes row conversions to YUY2 on to a table of kernel functions that every entry point shares.
 * Each BGR or BGRX entry point picks its kernel by source layout, halving and studio or full
 * range, and hands on its pointers and count unchecked.
 */
#include "vireo/convert.h"

#include "vireo/kernels/yuy2.h"

namespace {

using vireo::kernels::yuy2_dsp;

// Chosen once, on the first row, for the processor's kernel level.
const yuy2_dsp& rows() {
    // C++ initialises a local static once even when threads race here, so no caller sees a
    // half-filled table.
    static const yuy2_dsp dsp = [] {
        yuy2_dsp d;
        vireo::kernels::yuy2_dsp_init(&d);
        return d;
    }();
    return dsp;
}

constexpr int kStudio = vireo::kernels::yuy2_studio;
constexpr int kFull = vireo::kernels::yuy2_full;

}  // namespace

extern "C" {

void bgrx_to_yuy2_studio(uint8_t* d, const uint8_t* s, int n) {
    rows().bgrx[kStudio](d, s, n);
}
void bgrx_half_to_yuy2_studio(uint8_t* d, const uint8_t* s, int n) {
    rows().bgrx_half[kStudio](d, s, n);
}
void bgr_to_yuy2_studio(uint8_t* d, const uint8_t* s, int n) {
    rows().bgr[kStudio](d, s, n);
}
void bgr_half_to_yuy2_studio(uint8_t* d, const uint8_t* s, int n) {
    rows().bgr_half[kStudio](d, s, n);
}
void bgrx_to_yuy2_full(uint8_t* d, const uint8_t* s, int n) {
    rows().bgrx[kFull](d, s, n);
}
void bgrx_half_to_yuy2_full(uint8_t* d, const uint8_t* s, int n) {
    rows().bgrx_half[kFull](d, s, n);
}
void bgr_to_yuy2_full(uint8_t* d, const uint8_t* s, int n) {
    rows().bgr[kFull](d, s, n);
}
void bgr_half_to_yuy2_full(uint8_t* d, const uint8_t* s, int n) {
    rows().bgr_half[kFull](d, s, n);
}
// The averaging kernel has no studio or full variant, hence no index.
void yuy2_avg_rows(uint8_t* dst, const uint8_t* src, int count) {
    rows().halve(dst, src, count);
}
}
