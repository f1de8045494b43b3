/*
 * Keeps a float weight in bytes 4 to 7 of a statistics record, copied with memcpy to respect
 * aliasing rules.
 */
#include "vireo/kernels/types.h"

#include <cstring>

namespace vireo::kernels {

float mb_weight(const mb_luma_stats& s) {
    float w;
    std::memcpy(&w, reinterpret_cast<const char*>(&s) + 4, sizeof w);
    return w;
}

void mb_set_weight(mb_luma_stats& s, float w) {
    std::memcpy(reinterpret_cast<char*>(&s) + 4, &w, sizeof w);
}

}  // namespace vireo::kernels
