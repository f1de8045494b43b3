// The reference colour conversion: its weights, shared with the optimised kernels so
// that both round alike, and the scalar rows they finish their tails with.
#pragma once

#include <algorithm>
#include <cstdint>

namespace vireo::kernels::yuy2_ref {

// Weights per output on B, G, R, the biases added before the shift, and the shift.
struct coefficients {
    int y[3];
    int y_bias;
    int u[3];
    int v[3];
    int c_bias;  // of U and V, before 128 is added
    int shift;
};

// BT.601 into 16..235 and 16..240 (219/255 and 224/255 of the full scale), rounded to the
// nearest; even weights, so that a kernel may split the G weight into two exact halves.
inline constexpr coefficients kStudio = {{6416, 33040, 16828},
                                         (16 << 16) + (1 << 15),
                                         {28784, -19072, -9712},
                                         {-4680, -24104, 28784},
                                         1 << 15,
                                         16};
inline constexpr coefficients kFull = {{29, 150, 77}, 0, {131, -87, -44}, {-21, -110, 131}, 0, 8};

inline constexpr const coefficients& of(int range) {
    return range == 0 ? kStudio : kFull;
}

struct bgr {
    int b, g, r;
};

inline uint8_t saturate(int v) {
    return static_cast<uint8_t>(std::clamp(v, 0, 255));
}

// Arithmetic shifts round toward minus infinity.
inline int weigh(const int (&w)[3], const bgr& p, int bias, int shift) {
    return (w[0] * p.b + w[1] * p.g + w[2] * p.r + bias) >> shift;
}

template <int Bytes>
inline bgr pixel_at(const uint8_t* src, int i) {
    const uint8_t* s = src + i * Bytes;
    return {s[0], s[1], s[2]};
}

inline bgr average(const bgr& a, const bgr& b) {
    return {(a.b + b.b + 1) >> 1, (a.g + b.g + 1) >> 1, (a.r + b.r + 1) >> 1};
}

// Chroma of a pair comes from its first pixel alone.
inline void write_pair(uint8_t* d, const coefficients& k, const bgr& first, const bgr& second) {
    d[0] = saturate(weigh(k.y, first, k.y_bias, k.shift));
    d[1] = saturate(weigh(k.u, first, k.c_bias, k.shift) + 128);
    d[2] = saturate(weigh(k.y, second, k.y_bias, k.shift));
    d[3] = saturate(weigh(k.v, first, k.c_bias, k.shift) + 128);
}

template <int Bytes, bool Half, int Range>
void to_yuy2(uint8_t* dst, const uint8_t* src, int count) {
    const coefficients& k = of(Range);
    if (Half) {
        for (int pair = 0; pair < count / 4; ++pair) {
            const int i = 4 * pair;
            write_pair(dst + 4 * pair, k,
                       average(pixel_at<Bytes>(src, i), pixel_at<Bytes>(src, i + 1)),
                       average(pixel_at<Bytes>(src, i + 2), pixel_at<Bytes>(src, i + 3)));
        }
    } else {
        for (int pair = 0; pair < count / 2; ++pair)
            write_pair(dst + 4 * pair, k, pixel_at<Bytes>(src, 2 * pair),
                       pixel_at<Bytes>(src, 2 * pair + 1));
    }
}

inline uint8_t avg(uint8_t a, uint8_t b) {
    return static_cast<uint8_t>((a + b + 1) >> 1);
}

inline void halve(uint8_t* dst, const uint8_t* src, int count) {
    for (int pair = 0; pair < count / 4; ++pair) {
        const uint8_t* a = src + 8 * pair;  // source pairs 2j and 2j + 1
        uint8_t* d = dst + 4 * pair;
        d[0] = avg(a[0], a[2]);
        d[1] = avg(a[1], a[5]);
        d[2] = avg(a[4], a[6]);
        d[3] = avg(a[3], a[7]);
    }
}

}  // namespace vireo::kernels::yuy2_ref
