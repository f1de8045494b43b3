// Instruction-set levels of the kernel families and their selection.
#pragma once

namespace vireo::kernels {

// Ordered: a level includes every level below it.
enum class cpu_level : int { reference = 0, sse2 = 1, avx2 = 2, avx512 = 3 };

// Highest level the running processor supports.
cpu_level cpu_detect();

// The level the *_dsp_init functions use when given none: the detected level,
// lowered by cpu_force (tests and benchmarks) or the VIREO_KERNELS_LEVEL
// environment variable ("reference", "sse2", "avx2", "avx512").
cpu_level cpu_selected();

// Caps every later default selection at `level` (never above cpu_detect()).
void cpu_force(cpu_level level);

// min(level, cpu_detect()): a request the processor cannot serve falls back.
cpu_level cpu_clamp(cpu_level level);

const char* cpu_level_name(cpu_level level);

}  // namespace vireo::kernels
