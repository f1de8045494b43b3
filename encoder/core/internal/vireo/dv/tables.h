// The offset tables and pitches pair_table_init builds; read by the frame decoder.
#pragma once

#include <array>
#include <cstdint>

#include "vireo/dv/frame.h"

namespace vireo::dv {

struct offset_tables {
    std::array<int32_t, kMacroblocks525> luma{};
    std::array<int32_t, kMacroblocks525> chroma{};
    int32_t luma_pitch = 0, chroma_pitch = 0;
    int32_t twelve_sequences = 0;
    bool built = false;
};
extern offset_tables g_tables;

}  // namespace vireo::dv
