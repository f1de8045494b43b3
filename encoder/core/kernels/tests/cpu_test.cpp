/*
 * Checks that the level set by cpu_force is the one kernel_tables_init uses when the caller names
 * none, by comparing entries of several tables without running them. The forced level outlives the
 * call, so the test ends on the highest cap, which leaves the detected level selected.
 */
#include "vireo/kernels/cpu.h"

#include <gtest/gtest.h>

#include "vireo/kernels/kernels.h"

namespace vireo::kernels {
namespace {

TEST(CpuLevels, ForcingALevelCapsTheDefaultSelection) {
    kernel_tables ref, forced, best;
    kernel_tables_init(&ref, cpu_level::reference);
    kernel_tables_init(&best, cpu_level::avx512);
    cpu_force(cpu_level::reference);
    EXPECT_EQ(cpu_selected(), cpu_level::reference);
    kernel_tables_init(&forced);
    EXPECT_EQ(forced.motion.mb_sad, ref.motion.mb_sad);
    EXPECT_EQ(forced.fdct.mb_fdct_quant, ref.fdct.mb_fdct_quant);
    EXPECT_EQ(forced.yuy2.bgrx[yuy2_studio], ref.yuy2.bgrx[yuy2_studio]);
    cpu_force(cpu_level::avx512);
    EXPECT_EQ(cpu_selected(), cpu_detect());
    kernel_tables_init(&forced);
    EXPECT_EQ(forced.motion.mb_sad, best.motion.mb_sad);
    EXPECT_EQ(forced.yuy2.bgr_half[yuy2_full], best.yuy2.bgr_half[yuy2_full]);
    // A request above the processor falls back to what it supports.
    EXPECT_LE(static_cast<int>(cpu_clamp(cpu_level::avx512)), static_cast<int>(cpu_detect()));
}

}  // namespace
}  // namespace vireo::kernels
