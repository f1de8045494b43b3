/*
 * Fills seven kernel tables from one requested level, passed on unchanged; the chroma and load
 * initialisers clamp it to the processor themselves.
 */
#include "vireo/kernels/kernels.h"

namespace vireo::kernels {

void kernel_tables_init(kernel_tables* t, cpu_level level) {
    fdct_dsp_init(&t->fdct, level);
    recon_dsp_init(&t->recon, level);
    motion_dsp_init(&t->motion, level);
    chroma_pred_dsp_init(&t->chroma, level);
    load_dsp_init(&t->load, level);
    preanalysis_dsp_init(&t->preanalysis, level);
    yuy2_dsp_init(&t->yuy2, level);
}

}  // namespace vireo::kernels
