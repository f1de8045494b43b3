// 16-bit fixed-point steps shared by the reference kernels.
#pragma once

#include <cstddef>
#include <cstdint>

namespace vireo::kernels {

// Wrapping 16-bit result.
inline int16_t w16(int32_t v) {
    return static_cast<int16_t>(v);
}
// Saturating 16-bit result.
inline int16_t sat16(int32_t v) {
    return static_cast<int16_t>(v < -32768 ? -32768 : (v > 32767 ? 32767 : v));
}
// High half of a signed 16 x 16 product: floor(a x m / 65536).
inline int16_t mulh(int16_t a, int16_t m) {
    return static_cast<int16_t>((static_cast<int32_t>(a) * m) >> 16);
}
inline uint8_t clamp_u8(int32_t v) {
    return static_cast<uint8_t>(v < 0 ? 0 : (v > 255 ? 255 : v));
}
// Wrapping 32-bit arithmetic without undefined overflow.
inline int32_t w32(int64_t v) {
    return static_cast<int32_t>(static_cast<uint32_t>(v));
}
inline uint8_t avg2(unsigned a, unsigned b) {
    return static_cast<uint8_t>((a + b + 1) >> 1);
}
inline unsigned absdiff(unsigned a, unsigned b) {
    return a > b ? a - b : b - a;
}

}  // namespace vireo::kernels
