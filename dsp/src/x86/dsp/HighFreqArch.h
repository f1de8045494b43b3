// The x86 forms of the high-frequency enhancer's loops.
#pragma once

#include "dsp/HighFreqKernels.h"

namespace dsp {

bool Avx2Usable();
void FillHighFreqAvx2(HighFreqDsp* t);

}  // namespace dsp

#define DSP_HIGHFREQ_ARCH_VARIANTS {"avx2", ::dsp::Avx2Usable, ::dsp::FillHighFreqAvx2},
