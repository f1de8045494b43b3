// One band of a picture coded segment by segment on the helper threads.
#pragma once

#include "vireo/picture/coder.h"

namespace vireo {

// Codes the job's band with `coder` into job.bits from job.bit_pos and returns the end, as one
// call of the coder over the band would, with the same bits and statistics in the job. `slot`
// names the caller's own segment buffers (the two workers code their bands at the same time).
uint32_t code_band(coder_job& job, picture_coder coder, int slot);

}  // namespace vireo
