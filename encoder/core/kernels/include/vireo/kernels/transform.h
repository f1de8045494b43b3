// Forward transform with quantisation, and reconstruction (inverse transform).
//
// The forward transforms are fixed-point with exact integer steps; every variant of a
// table gives bit-identical results to the reference.
#pragma once

#include <cstdint>

#include "vireo/kernels/cpu.h"
#include "vireo/kernels/types.h"

namespace vireo::kernels {

// One intra quant_table: the second transform pass, its row scale and the
// division by quantiser_scale x weight folded into four multipliers per
// coefficient; entry 0 becomes 2^(10 + intra_dc_precision).
// `matrix` holds 64 weights (8..255) in natural order.
void quant_table_build_intra(quant_table* table, const uint16_t* matrix, int quantiser_scale,
                             int intra_dc_precision);
// The non-intra table (numerator 16384, rows 0 and 4 scaled by 8 sqrt 2, no DC replacement).
void quant_table_build_inter(quant_table* table, const uint16_t* matrix, int quantiser_scale);

// Intra: six blocks of the work buffer to quantised levels.
using mb_fdct_quant_intra_fn = void (*)(mb_coeffs* out, const mb_work_buffer* in,
                                        const quant_table* table, const dither_set* dither);
// Inter: source minus prediction to non-intra levels; returns the coded block
// pattern (bit 5 - j set when block j has a non-zero level).
using mb_fdct_quant_inter_fn = uint32_t (*)(mb_coeffs* out, const mb_work_buffer* src,
                                            const mb_pred* pred, const quant_table* table,
                                            const dither_set* dither);
// Field/frame measure of the luminance prediction error (> 0: field DCT).
using mb_residual_measure_fn = int32_t (*)(const mb_work_buffer* src, const mb_pred* pred);

struct fdct_dsp {
    mb_fdct_quant_intra_fn mb_fdct_quant_intra;
    mb_fdct_quant_intra_fn mb_fdct_quant_intra_field;
    mb_fdct_quant_inter_fn mb_fdct_quant;
    mb_fdct_quant_inter_fn mb_fdct_quant_field;
    mb_residual_measure_fn mb_residual_field_frame_measure;
};

// Reconstruction runs the exact inverse transform (the one a decoder is measured against, in
// double precision, halves rounded up, samples limited to -256..255), so that the encoder's
// references stay as close to any decoder's as the standard allows and the mismatch does not
// build up over a GOP. Coefficients are dequantised, in natural order, |c| <= 2048.
//
// Intra: all six blocks replace the samples of the reference planes. `field` variants place
// the luminance blocks by field.
using mb_reconstruct_intra_fn = void (*)(const mb_coeffs* coeffs, uint8_t* luma, int luma_pitch,
                                         uint8_t* cb, uint8_t* cr, int chroma_pitch);
// Inter: the coded blocks (bit 5 - j of cbp) added to the prediction; uncoded blocks are the
// prediction.
using mb_reconstruct_inter_fn = void (*)(const mb_coeffs* coeffs, uint32_t cbp, const mb_pred* pred,
                                         uint8_t* luma, int luma_pitch, uint8_t* cb, uint8_t* cr,
                                         int chroma_pitch);
using mb_store_fn = void (*)(const mb_pred* pred, uint8_t* luma, int luma_pitch, uint8_t* cb,
                             uint8_t* cr, int chroma_pitch);
// Intra levels of six blocks to the coefficients a decoder reconstructs, in place: the DC
// times 2^dc_shift, the others level x weight / 16 (toward zero) saturated to -2048..2047;
// MPEG-2 then toggles the last coefficient's low bit where the block's sum is even, MPEG-1
// moves every even value but the DC one step toward zero before the saturation.
using mb_dequant_intra_fn = void (*)(mb_coeffs* coeffs, const recon_weights* weights, int dc_shift);

struct recon_dsp {
    mb_reconstruct_intra_fn mb_reconstruct_intra;
    mb_reconstruct_intra_fn mb_reconstruct_intra_field;
    mb_reconstruct_inter_fn mb_reconstruct_inter;
    mb_reconstruct_inter_fn mb_reconstruct_inter_field;
    mb_store_fn mb_store;
    mb_dequant_intra_fn mb_dequant_intra;
    mb_dequant_intra_fn mb_dequant_intra_mpeg1;
};

// Fill a table with the reference kernels, then the fastest ones `level`
// (capped at what the processor supports) allows.
void fdct_dsp_init(fdct_dsp* dsp, cpu_level level = cpu_selected());
void recon_dsp_init(recon_dsp* dsp, cpu_level level = cpu_selected());

}  // namespace vireo::kernels
