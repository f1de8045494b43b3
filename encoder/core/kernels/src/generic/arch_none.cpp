// Processors without optimised kernels: the reference kernels stay in place.
#include "vireo/kernels/arch.h"

namespace vireo::kernels {

cpu_level arch_detect() {
    return cpu_level::reference;
}
void fdct_dsp_init_arch(fdct_dsp*, cpu_level) {}
void recon_dsp_init_arch(recon_dsp*, cpu_level) {}
void motion_dsp_init_arch(motion_dsp*, cpu_level) {}
void chroma_pred_dsp_init_arch(chroma_pred_dsp*, cpu_level) {}
void load_dsp_init_arch(load_dsp*, cpu_level) {}
void preanalysis_dsp_init_arch(preanalysis_dsp*, cpu_level) {}
void yuy2_dsp_init_arch(yuy2_dsp*, cpu_level) {}

}  // namespace vireo::kernels
