// The coefficient coders' scan of a block, open to the tests.
#pragma once

#include <cstdint>

namespace vireo::kernels {

// Bit i set where scan position i (zigzag or alternate) of the block holds a non-zero level;
// `wide` asks for the AVX-512 form where the processor has it.
uint64_t vlc_nonzero_scan_mask(const int16_t block[64], bool alternate, bool wide);

}  // namespace vireo::kernels
