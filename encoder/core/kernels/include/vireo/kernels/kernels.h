// All kernel tables of the encoder core in one place.
#pragma once

#include "vireo/kernels/chroma_pred.h"
#include "vireo/kernels/cpu.h"
#include "vireo/kernels/f_code.h"
#include "vireo/kernels/mb_load.h"
#include "vireo/kernels/motion.h"
#include "vireo/kernels/mv_field.h"
#include "vireo/kernels/plane.h"
#include "vireo/kernels/preanalysis.h"
#include "vireo/kernels/quant_matrix.h"
#include "vireo/kernels/transform.h"
#include "vireo/kernels/types.h"
#include "vireo/kernels/vlc.h"
#include "vireo/kernels/yuy2.h"

namespace vireo::kernels {

struct kernel_tables {
    fdct_dsp fdct;
    recon_dsp recon;
    motion_dsp motion;
    chroma_pred_dsp chroma;
    load_dsp load;
    preanalysis_dsp preanalysis;
    yuy2_dsp yuy2;
};

// Fills every table for `level` (capped at what the processor supports).
void kernel_tables_init(kernel_tables* t, cpu_level level = cpu_selected());

}  // namespace vireo::kernels
