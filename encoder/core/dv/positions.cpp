// Macroblock positions of a 525/60 DV frame and the offset tables built from them.
#include <array>

#include "vireo/dv.h"
#include "vireo/dv/frame.h"
#include "vireo/dv/tables.h"

namespace vireo::dv {

namespace {

// Macroblock m of segment s of DIF sequence i: the super block columns are shuffled across
// the picture, and within a column the macroblocks run down and up in turn.
constexpr mb_position position_of(int n) {
    const int i = n / 135, s = n % 135 / 5, m = n % 5;
    constexpr int off[5] = {2, 6, 8, 0, 4};
    constexpr int start[5] = {9, 4, 13, 0, 18};
    const int I = (i + off[m]) % 10;
    const int k = (m == 1 || m == 2) ? s + 3 : s;
    const int t = (k / 6) % 2 == 0 ? k % 6 : 5 - k % 6;
    const int col = start[m] + k / 6;
    const int row = col == 22 ? 6 * I + 2 * t : 6 * I + t;
    return mb_position{uint8_t(row), uint8_t(4 * col)};
}

constexpr std::array<mb_position, kMacroblocks525> build_positions() {
    std::array<mb_position, kMacroblocks525> p{};
    for (int n = 0; n < kMacroblocks525; ++n) p[size_t(n)] = position_of(n);
    return p;
}

constexpr std::array<mb_position, kMacroblocks525> kPositions = build_positions();

}  // namespace

offset_tables g_tables;

mb_position dv_mb_position(int n) {
    return kPositions[size_t(n)];
}
int32_t dv_luma_offset(int n) {
    return g_tables.luma[size_t(n)];
}
int32_t dv_chroma_offset(int n) {
    return g_tables.chroma[size_t(n)];
}

}  // namespace vireo::dv

using namespace vireo::dv;

extern "C" int pair_table_init(void*, int twelve_sequences, int luma_pitch, int chroma_pitch) {
    g_tables.twelve_sequences = twelve_sequences;
    g_tables.luma_pitch = luma_pitch;
    g_tables.chroma_pitch = chroma_pitch;
    for (int n = 0; n < kMacroblocks525; ++n) {
        const mb_position p = kPositions[size_t(n)];
        const int32_t luma = p.row * 8 * luma_pitch + p.column * 8;
        g_tables.luma[size_t(n)] = p.column >= 88 ? -luma : luma;
        g_tables.chroma[size_t(n)] = p.row * 8 * chroma_pitch + p.column * 2;
    }
    g_tables.built = true;
    return 0;
}
