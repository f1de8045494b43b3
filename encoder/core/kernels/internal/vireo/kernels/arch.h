// Hooks between the reference kernels and the architecture-specific ones.
// Each *_init_arch replaces entries of a table already holding the reference
// kernels with those the given (supported) level allows.
#pragma once

#include "vireo/kernels/chroma_pred.h"
#include "vireo/kernels/cpu.h"
#include "vireo/kernels/mb_load.h"
#include "vireo/kernels/motion.h"
#include "vireo/kernels/preanalysis.h"
#include "vireo/kernels/transform.h"
#include "vireo/kernels/yuy2.h"

namespace vireo::kernels {

cpu_level arch_detect();
void fdct_dsp_init_arch(fdct_dsp* dsp, cpu_level level);
void recon_dsp_init_arch(recon_dsp* dsp, cpu_level level);
void motion_dsp_init_arch(motion_dsp* dsp, cpu_level level);
void chroma_pred_dsp_init_arch(chroma_pred_dsp* dsp, cpu_level level);
void load_dsp_init_arch(load_dsp* dsp, cpu_level level);
void preanalysis_dsp_init_arch(preanalysis_dsp* dsp, cpu_level level);
void yuy2_dsp_init_arch(yuy2_dsp* dsp, cpu_level level);

}  // namespace vireo::kernels
