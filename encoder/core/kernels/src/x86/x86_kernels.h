// Table fillers of the x86 kernel files; each replaces the entries its
// instruction set makes faster and leaves the others.
#pragma once

#include <cstddef>
#include <cstdint>

#include "vireo/kernels/arch.h"

namespace vireo::kernels {

void fdct_dsp_init_sse2(fdct_dsp* dsp);
void fdct_dsp_init_avx2(fdct_dsp* dsp);
void fdct_dsp_init_avx512(fdct_dsp* dsp);
void recon_dsp_init_sse2(recon_dsp* dsp);
void recon_dsp_init_avx2(recon_dsp* dsp);
void motion_dsp_init_sse2(motion_dsp* dsp);
void motion_dsp_init_avx2(motion_dsp* dsp);
void motion_dsp_init_avx512(motion_dsp* dsp);
void chroma_pred_dsp_init_sse2(chroma_pred_dsp* dsp);
void load_dsp_init_sse2(load_dsp* dsp);
void load_dsp_init_avx2(load_dsp* dsp);
void preanalysis_dsp_init_sse2(preanalysis_dsp* dsp);
void preanalysis_dsp_init_avx2(preanalysis_dsp* dsp);
void yuy2_dsp_init_sse2(yuy2_dsp* dsp);
void yuy2_dsp_init_avx2(yuy2_dsp* dsp);

// The chrominance blocks (4 and 5) of the AVX2 transforms, for the wider ones' luminance.
void fdct_intra_chroma_avx2(mb_coeffs* out, const mb_work_buffer* in, const quant_table* table,
                            const dither_set* dither);
uint32_t fdct_inter_chroma_avx2(mb_coeffs* out, const mb_work_buffer* src, const mb_pred* pred,
                                const quant_table* table, const dither_set* dither);

// The AVX2 half-sample prediction, for the wider refinement's chosen position.
void halfpel_predict_avx2(const uint8_t* ref, int stride, int dx, int dy, uint8_t* out);

// Frame line j of a macroblock at offset o (the reference's field addressing).
inline uint8_t* mb_line(uint8_t* first, uint8_t* second, int pitch, int o, int j) {
    return ((j & 1) ? second : first) + o + static_cast<ptrdiff_t>(j & ~1) * pitch;
}

// The vertical smoothing of one packed macroblock in place (AVX2), as the SSE2 measures do it.
void smooth_mb_avx2(uint8_t* first, uint8_t* second, int pitch, int o, uint8_t lt, uint8_t ct);

}  // namespace vireo::kernels
