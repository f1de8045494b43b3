// The picture coders: one band of macroblock rows of one picture into slices, macroblock
// headers and coefficient codes, with the local decoding of reference pictures.
#pragma once

#include <array>
#include <cstdint>

#include "vireo/kernels/kernels.h"
#include "vireo/setup.h"

namespace vireo {

inline constexpr int kBatchCapVector = 4;   // macroblocks per batch with vector kernels
inline constexpr int kBatchCapScalar = 15;  // with the reference kernels
inline constexpr int kMaxBatch = 15;
// Macroblock rows are coded in segments of this many rows that depend on nothing coded outside
// them: bands and threads split pictures only between segments, so the stream is the same
// whatever the split. A segment's first row takes its upper neighbours' vectors from a search of
// the row above that the segment's coder makes itself.
inline constexpr int kSegmentRows = 4;
inline constexpr int kMbBitLimit = 4480;
inline constexpr int kPredRegion = 4096;  // prediction work of one macroblock of a batch

// Work areas of one coder call.
struct coder_work {
    kernels::mb_coeffs coef;
    kernels::mb_work_buffer slots[kMaxBatch];
    // Forward (or nearer) frame, top and bottom records, then the same for the other reference.
    kernels::mb_search_record search[6][kMaxBatch];
    alignas(16) uint8_t pred_area[kMaxBatch][kPredRegion];
};

// One call of a picture coder; the dispatch fills it.
struct coder_job {
    uint32_t* bits = nullptr;
    uint32_t bit_pos = 0;
    const vireo_picture* picture = nullptr;  // activity, source lines, dither phase
    int32_t neighbour_flags[4] = {};
    int32_t retry_count = 0;
    int32_t intra_dc_precision = 0;
    int32_t reserved = 0;
    int32_t top_field_first = 0;
    int32_t first_mb = 0, end_mb = 0;
    int32_t max_intra_mb_bits = kMbBitLimit, max_inter_mb_bits = kMbBitLimit;
    float qscale_factor = 0;
    uint8_t* recon_luma = nullptr;
    uint8_t* recon_chroma = nullptr;
    const uint8_t* fwd_luma = nullptr;
    const uint8_t* fwd_chroma = nullptr;
    const uint8_t* bwd_luma = nullptr;
    const uint8_t* bwd_chroma = nullptr;
    int32_t fwd_ref_number = 0, bwd_ref_number = 0, frame_number = 0;
    int32_t f_code[4] = {-1, -1, -1, -1};
    // Outputs.
    int32_t qscale_sum = 0, intra_count = 0, uncoded_count = 0;
    const kernels::quant_table* intra_quant = nullptr;  // 32 entries by quantiser_scale_code
    const kernels::quant_table* inter_quant = nullptr;
    const kernels::recon_weights* intra_dequant = nullptr;
    const kernels::recon_weights* inter_dequant = nullptr;
    const vireo_zone_record* zone_params = nullptr;
    int32_t max_fwd_x = 0, max_fwd_y = 0, max_bwd_x = 0, max_bwd_y = 0;

    // Picture facts the coders read besides the picture record.
    int32_t progressive_frame = 1;
    int32_t frame_pred_frame_dct = 1;
    int32_t reconstruct = 1;  // I pictures: write the reconstruction (the stream predicts)
    int32_t dv_input = 0;
    const uint8_t* dv_luma[2] = {};  // DV 4:1:1 planar lines of each field parity
    const uint8_t* dv_cb[2] = {};
    const uint8_t* dv_cr[2] = {};
    const kernels::vector_summary* fwd_candidates = nullptr;  // per macroblock, row order
    const kernels::vector_summary* bwd_candidates = nullptr;
    // When set, the P coders leave each macroblock's forward frame vector here (half samples,
    // by macroblock; x = INT16_MIN for intra and field-predicted macroblocks).
    std::array<int16_t, 2>* frame_vectors = nullptr;
    const vireo_setup* setup = nullptr;
    const kernels::kernel_tables* kernels = nullptr;
    int32_t batch_cap = kBatchCapVector;
    coder_work* work = nullptr;
};

using picture_coder = uint32_t (*)(coder_job& job);

// Each returns the end bit position rounded up to 32 and leaves the word there 0.
uint32_t code_i_picture_mpeg2(coder_job& job);
uint32_t code_p_picture_mpeg2(coder_job& job);
uint32_t code_b_picture_mpeg2(coder_job& job);
uint32_t code_i_picture_mpeg1(coder_job& job);
uint32_t code_p_picture_mpeg1(coder_job& job);
uint32_t code_b_picture_mpeg1(coder_job& job);

// picture_type 2 P, 3 B, anything else I.
picture_coder picture_coder_for(int picture_type, bool mpeg1);

// Macroblocks of a batch with `left` macroblocks left in the row.
inline int batch_length(int left, int cap) {
    if (left <= cap) return left;
    if (left < 2 * cap) return left - left / 2;
    return cap;
}

}  // namespace vireo
