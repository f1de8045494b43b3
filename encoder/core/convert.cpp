#include "vireo/convert.h"

#include <algorithm>

namespace {

struct Bgr {
    int b, g, r;
};

// Weights per output: B, G, R, added before the shift, shift.
struct Coefficients {
    int y[3];
    int yBias;
    int u[3];
    int v[3];
    int shift;
};

const Coefficients kStudio = {
    {6351, 32850, 16863}, 16 << 16, {28689, -19053, -9636}, {-4599, -24090, 28689}, 16};
const Coefficients kFull = {{29, 150, 77}, 0, {131, -87, -44}, {-21, -110, 131}, 8};

inline uint8_t saturate(int v) {
    return static_cast<uint8_t>(std::clamp(v, 0, 255));
}

// Arithmetic shifts round toward minus infinity, as the kernels' integer steps do.
inline int weigh(const int (&w)[3], const Bgr& p, int bias, int shift) {
    return (w[0] * p.b + w[1] * p.g + w[2] * p.r + bias) >> shift;
}

inline uint8_t luma(const Coefficients& k, const Bgr& p) {
    return saturate(weigh(k.y, p, k.yBias, k.shift));
}

template <int Bytes>
inline Bgr pixelAt(const uint8_t* src, int i) {
    const uint8_t* s = src + i * Bytes;
    return {s[0], s[1], s[2]};
}

inline Bgr average(const Bgr& a, const Bgr& b) {
    return {(a.b + b.b + 1) >> 1, (a.g + b.g + 1) >> 1, (a.r + b.r + 1) >> 1};
}

// Chroma of a pair comes from its first pixel alone.
inline void writePair(uint8_t* d, const Coefficients& k, const Bgr& first, const Bgr& second) {
    d[0] = luma(k, first);
    d[1] = saturate(weigh(k.u, first, 0, k.shift) + 128);
    d[2] = luma(k, second);
    d[3] = saturate(weigh(k.v, first, 0, k.shift) + 128);
}

template <int Bytes>
void toYuy2(uint8_t* dst, const uint8_t* src, int count, const Coefficients& k) {
    for (int pair = 0; pair < count / 2; ++pair)
        writePair(dst + 4 * pair, k, pixelAt<Bytes>(src, 2 * pair),
                  pixelAt<Bytes>(src, 2 * pair + 1));
}

template <int Bytes>
void halfToYuy2(uint8_t* dst, const uint8_t* src, int count, const Coefficients& k) {
    for (int pair = 0; pair < count / 4; ++pair) {
        const int i = 4 * pair;
        writePair(dst + 4 * pair, k, average(pixelAt<Bytes>(src, i), pixelAt<Bytes>(src, i + 1)),
                  average(pixelAt<Bytes>(src, i + 2), pixelAt<Bytes>(src, i + 3)));
    }
}

inline uint8_t avg(uint8_t a, uint8_t b) {
    return static_cast<uint8_t>((a + b + 1) >> 1);
}

}  // namespace

extern "C" {

void bgrx_to_yuy2_studio(uint8_t* d, const uint8_t* s, int n) {
    toYuy2<4>(d, s, n, kStudio);
}
void bgrx_half_to_yuy2_studio(uint8_t* d, const uint8_t* s, int n) {
    halfToYuy2<4>(d, s, n, kStudio);
}
void bgr_to_yuy2_studio(uint8_t* d, const uint8_t* s, int n) {
    toYuy2<3>(d, s, n, kStudio);
}
void bgr_half_to_yuy2_studio(uint8_t* d, const uint8_t* s, int n) {
    halfToYuy2<3>(d, s, n, kStudio);
}
void bgrx_to_yuy2_full(uint8_t* d, const uint8_t* s, int n) {
    toYuy2<4>(d, s, n, kFull);
}
void bgrx_half_to_yuy2_full(uint8_t* d, const uint8_t* s, int n) {
    halfToYuy2<4>(d, s, n, kFull);
}
void bgr_to_yuy2_full(uint8_t* d, const uint8_t* s, int n) {
    toYuy2<3>(d, s, n, kFull);
}
void bgr_half_to_yuy2_full(uint8_t* d, const uint8_t* s, int n) {
    halfToYuy2<3>(d, s, n, kFull);
}

void yuy2_avg_rows(uint8_t* dst, const uint8_t* src, int count) {
    for (int pair = 0; pair < count / 4; ++pair) {
        const uint8_t* a = src + 8 * pair;  // source pairs 2j and 2j + 1
        uint8_t* d = dst + 4 * pair;
        d[0] = avg(a[0], a[2]);
        d[1] = avg(a[1], a[5]);
        d[2] = avg(a[4], a[6]);
        d[3] = avg(a[3], a[7]);
    }
}
}
