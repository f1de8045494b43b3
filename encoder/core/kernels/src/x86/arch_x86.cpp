// CPU detection and the x86 entries of the kernel tables.
#include "vireo/kernels/arch.h"
#include "x86_kernels.h"

namespace vireo::kernels {

// Picks the highest instruction-set level the processor supports, then fills each kernel table up
// to a given level. The init functions run in ascending order on one table, so a wider variant
// overwrites the entries it has and leaves the rest at the narrower one. The comparisons rely on
// cpu_level being ordered reference, sse2, avx2, avx512; below sse2 the tables stay untouched.
cpu_level arch_detect() {
    __builtin_cpu_init();
    // Both features are required: a processor with avx512f but no avx512bw drops to the avx2 test.
    if (__builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw"))
        return cpu_level::avx512;
    if (__builtin_cpu_supports("avx2")) return cpu_level::avx2;
    if (__builtin_cpu_supports("sse2")) return cpu_level::sse2;
    return cpu_level::reference;
}

void fdct_dsp_init_arch(fdct_dsp* dsp, cpu_level level) {
    if (level >= cpu_level::sse2) fdct_dsp_init_sse2(dsp);
    if (level >= cpu_level::avx2) fdct_dsp_init_avx2(dsp);
    if (level >= cpu_level::avx512) fdct_dsp_init_avx512(dsp);
}

void recon_dsp_init_arch(recon_dsp* dsp, cpu_level level) {
    if (level >= cpu_level::sse2) recon_dsp_init_sse2(dsp);
    if (level >= cpu_level::avx2) recon_dsp_init_avx2(dsp);
}

void motion_dsp_init_arch(motion_dsp* dsp, cpu_level level) {
    if (level >= cpu_level::sse2) motion_dsp_init_sse2(dsp);
    if (level >= cpu_level::avx2) motion_dsp_init_avx2(dsp);
    if (level >= cpu_level::avx512) motion_dsp_init_avx512(dsp);
}

void chroma_pred_dsp_init_arch(chroma_pred_dsp* dsp, cpu_level level) {
    if (level >= cpu_level::sse2) chroma_pred_dsp_init_sse2(dsp);
}

void load_dsp_init_arch(load_dsp* dsp, cpu_level level) {
    if (level >= cpu_level::sse2) load_dsp_init_sse2(dsp);
    // Replaces just the two packed loads; the planar loads and the field/frame measure remain
    // SSE2.
    if (level >= cpu_level::avx2) load_dsp_init_avx2(dsp);
}

void preanalysis_dsp_init_arch(preanalysis_dsp* dsp, cpu_level level) {
    if (level >= cpu_level::sse2) preanalysis_dsp_init_sse2(dsp);
    if (level >= cpu_level::avx2) preanalysis_dsp_init_avx2(dsp);
}

void yuy2_dsp_init_arch(yuy2_dsp* dsp, cpu_level level) {
    if (level >= cpu_level::sse2) yuy2_dsp_init_sse2(dsp);
    if (level >= cpu_level::avx2) yuy2_dsp_init_avx2(dsp);
}

}  // namespace vireo::kernels
