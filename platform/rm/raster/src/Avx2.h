// What the eight-wide loops share: the attribute that compiles a function
// for AVX2, and whether this processor runs such code.
#pragma once

#define RM_AVX2 __attribute__((target("avx2")))

namespace rm::raster::detail {

inline bool HasAvx2() {
    __builtin_cpu_init();  // this may run among the static constructors
    return __builtin_cpu_supports("avx2") != 0;
}

}  // namespace rm::raster::detail
