/*
 * Complex and real Fourier transforms on separate real and imaginary float arrays. A complex
 * transform works in place: passes quarter the points until blocks of 8 or 16 remain, and the bins
 * end up in scrambled order. RealFft packs N real samples into N/2 complex ones, runs that
 * transform, undoes the scrambling through the order table, then separates the spectra of the even
 * and odd samples. Neither direction scales, so forward followed by inverse returns a real signal
 * multiplied by N. The work buffers belong to the RealFft object, so one object can serve only one
 * call at a time; the twiddle tables are shared by the whole process.
 */
#include "dsp/Fft.h"

#include "dsp/CpuFeatures.h"

#include <algorithm>
#include <cmath>
#include <mutex>

namespace dsp {

namespace {

constexpr int kMaxLog = 12;  // 4096

// Twiddles cos(2 pi k / M), sin(2 pi k / M), k < M / 2, for M = 16 .. 4096.
struct Twiddles {
    // Indexed by log2 of M. Entries 0 to 3 stay empty, since the 8-point kernel carries its own
    // constants.
    std::vector<float> c[kMaxLog + 1], s[kMaxLog + 1];
};

// The first caller fills the tables while concurrent callers wait in call_once; after that they
// are only read, so no lock is needed.
const Twiddles& twiddles() {
    static Twiddles t;
    static std::once_flag once;
    std::call_once(once, [] {
        for (int lg = 4; lg <= kMaxLog; ++lg) {
            int m = 1 << lg;
            t.c[lg].resize(m / 2);
            t.s[lg].resize(m / 2);
            for (int k = 0; k < m / 2; ++k) {
                double a = 2.0 * M_PI * k / m;
                double cv = std::cos(a), sv = std::sin(a);
                // In double precision cos(pi/2) comes out near 6e-17 instead of 0. Snapping such
                // values makes the quarter-turn twiddle exact.
                t.c[lg][k] = std::fabs(cv) < 1e-11 ? 0.0f : static_cast<float>(cv);
                t.s[lg][k] = std::fabs(sv) < 1e-11 ? 0.0f : static_cast<float>(sv);
            }
        }
    });
    return t;
}

// Rounds up for other values, but is exact for the powers of two passed here: 32 gives 5.
int log2i(int n) {
    int l = 0;
    while ((1 << l) < n) ++l;
    return l;
}

// (a + ib) times W: conj(W) forward, W inverse.
template <bool Inv>
inline void cmul(float a, float b, float c, float s, float& outR, float& outI) {
    if (Inv) {
        outR = a * c - b * s;
        outI = b * c + a * s;
    } else {
        outR = a * c + b * s;
        outI = b * c - a * s;
    }
}

// Three radix-2 stages, with the results already in natural order. A lone 1 at index 1, run
// forward, gives tr[1] = 0.7071 and ti[1] = -0.7071, and these reach bin 1 unchanged: exp(-i
// pi/4), as expected.
template <bool Inv>
void kernel8(float* __restrict re, float* __restrict im) {
    static const float c8[4] = {1.0f, 0.70710677f, 0.0f, -0.70710677f};
    static const float s8[4] = {0.0f, 0.70710677f, 1.0f, 0.70710677f};
    float sr[4], si[4], tr[4], ti[4];
    for (int k = 0; k < 4; ++k) {
        sr[k] = re[k] + re[k + 4];
        si[k] = im[k] + im[k + 4];
        cmul<Inv>(re[k] - re[k + 4], im[k] - im[k + 4], c8[k], s8[k], tr[k], ti[k]);
    }
    // a = (s0, s1, t0, t1), b = (s2, s3, t2, t3)
    float ar[4] = {sr[0], sr[1], tr[0], tr[1]}, ai[4] = {si[0], si[1], ti[0], ti[1]};
    float br[4] = {sr[2], sr[3], tr[2], tr[3]}, bi[4] = {si[2], si[3], ti[2], ti[3]};
    float ur[4], ui[4], er[4], ei[4];
    for (int j = 0; j < 4; ++j) {
        ur[j] = ar[j] + br[j];
        ui[j] = ai[j] + bi[j];
        er[j] = ar[j] - br[j];
        ei[j] = ai[j] - bi[j];
    }
    // e1 and e3 turned by -i (forward) or +i (inverse).
    for (int j : {1, 3}) {
        float r = er[j], i = ei[j];
        if (Inv) {
            er[j] = -i;
            ei[j] = r;
        } else {
            er[j] = i;
            ei[j] = -r;
        }
    }
    // Pairs the values so that the last stage's sums are bins 0 to 3 and its differences bins 4 to
    // 7.
    float pr[4] = {ur[0], ur[2], er[0], er[2]}, pi[4] = {ui[0], ui[2], ei[0], ei[2]};
    float qr[4] = {ur[1], ur[3], er[1], er[3]}, qi[4] = {ui[1], ui[3], ei[1], ei[3]};
    for (int j = 0; j < 4; ++j) {
        re[j] = pr[j] + qr[j];
        im[j] = pi[j] + qi[j];
        re[j + 4] = pr[j] - qr[j];
        im[j + 4] = pi[j] - qi[j];
    }
}

// One radix-2 stage sends the even bins to the first eight places and the odd bins to the last
// eight. Each half is then in natural order, so bin 3 lies at position 9.
template <bool Inv>
void kernel16(float* __restrict re, float* __restrict im, const Twiddles& t) {
    const float* c = t.c[4].data();
    const float* s = t.s[4].data();
    for (int k = 0; k < 8; ++k) {
        float ar = re[k], ai = im[k], br = re[k + 8], bi = im[k + 8];
        re[k] = ar + br;
        im[k] = ai + bi;
        cmul<Inv>(ar - br, ai - bi, c[k], s[k], re[k + 8], im[k + 8]);
    }
    kernel8<Inv>(re, im);
    kernel8<Inv>(re + 8, im + 8);
}

// The butterflies of one pass; every stream is a parameter of its own so
// that the compiler knows they do not overlap and vectorises the loop.
template <bool Inv>
DSP_AVX2_CLONES void passKernel(float* __restrict r0, float* __restrict r1, float* __restrict r2,
                                float* __restrict r3, float* __restrict i0, float* __restrict i1,
                                float* __restrict i2, float* __restrict i3,
                                const float* __restrict cN, const float* __restrict sN,
                                const float* __restrict cN2, const float* __restrict sN2,
                                const float* __restrict cH, const float* __restrict sH, int n) {
    for (int k = 0; k < n; ++k) {
        const float a0 = r0[k], a1 = r1[k], a2 = r2[k], a3 = r3[k];
        const float b0 = i0[k], b1 = i1[k], b2 = i2[k], b3 = i3[k];
        const float Ar = a0 + a2, Ai = b0 + b2, Br = a1 + a3, Bi = b1 + b3;
        float Dr, Di, Er, Ei, Fr, Fi, Gr, Gi;
        cmul<Inv>(a0 - a2, b0 - b2, cN[k], sN[k], Dr, Di);
        cmul<Inv>(a1 - a3, b1 - b3, cN2[k], sN2[k], Er, Ei);
        cmul<Inv>(Ar - Br, Ai - Bi, cH[k], sH[k], Fr, Fi);
        cmul<Inv>(Dr - Er, Di - Ei, cH[k], sH[k], Gr, Gi);
        // The quarters now hold the inputs for bins 4m, 4m+2, 4m+1 and 4m+3, in that order. The
        // middle two are swapped against counting order, and makeOrderTable relies on this layout.
        r0[k] = Ar + Br;
        i0[k] = Ai + Bi;
        r1[k] = Fr;
        i1[k] = Fi;
        r2[k] = Dr + Er;
        i2[k] = Di + Ei;
        r3[k] = Gr;
        i3[k] = Gi;
    }
}

// One radix-2-squared decimation-in-frequency pass over N = 4n points.
template <bool Inv>
void pass(float* re, float* im, int N, const Twiddles& t) {
    // The second half of the size-N table starts at cN + n and serves the pair a1, a3, which lies
    // n points further on. The inner stage works on N/2 points and so uses the table one level
    // down; N is at least 32 here, so that level exists.
    const int n = N / 4, lg = log2i(N);
    const float* cN = t.c[lg].data();
    const float* sN = t.s[lg].data();
    passKernel<Inv>(re, re + n, re + 2 * n, re + 3 * n, im, im + n, im + 2 * n, im + 3 * n, cN, sN,
                    cN + n, sN + n, t.c[lg - 1].data(), t.s[lg - 1].data(), n);
}

// Recursion depth depends on the parity of log2 N: 2048 goes through 512, 128 and 32 to blocks of
// 8, while 4096 goes through 1024, 256 and 64 to blocks of 16.
template <bool Inv>
void transform(float* re, float* im, int N, const Twiddles& t) {
    if (N == 8) return kernel8<Inv>(re, im);
    if (N == 16) return kernel16<Inv>(re, im, t);
    pass<Inv>(re, im, N, t);
    const int q = N / 4;
    for (int j = 0; j < 4; ++j) transform<Inv>(re + j * q, im + j * q, q, t);
}

}  // namespace

// Builds the shared tables ahead of time, so that the first transform does not pay for them.
void ComplexFft::prepareTables() {
    twiddles();
}

// The angle advances by pi/n, half the step of this transform's own twiddles, because the values
// serve a real transform of 2n points.
void ComplexFft::makeRealTwiddles(float* cosOut, float* sinOut) const {
    for (int i = 0; i < n_; ++i) {
        long double a = 3.141592653589793238L * i / n_;
        cosOut[i] = static_cast<float>(std::cos(a));
        sinOut[i] = static_cast<float>(std::sin(a));
    }
}

// Entry k is the position at which the transform leaves bin k. The list r holds the bit-reversed
// block numbers and grows by doubling: {0}, {0, 1}, {0, 2, 1, 3}. For n = 32, e is 4 and order[1]
// = 8 * 2 + 0 = 16, the start of the third quarter, where the pass put bins 4m+1.
void ComplexFft::makeOrderTable(int* order) const {
    if (!validSize(n_)) return;
    const int e = n_ / 8;
    std::vector<int> r{0};
    for (int m = 16; m <= n_; m *= 2) {
        size_t h = r.size();
        for (size_t i = 0; i < h; ++i) r[i] *= 2;
        for (size_t i = 0; i < h; ++i) r.push_back(r[i] + 1);
    }
    for (int i = 0; i < 8; ++i)
        for (int j = 0; j < e; ++j) order[i * e + j] = 8 * r[j] + i;
}

// A size that validSize rejects leaves both arrays untouched.
void ComplexFft::forward(float* re, float* im) const {
    if (validSize(n_)) transform<false>(re, im, n_, twiddles());
}

void ComplexFft::inverse(float* re, float* im) const {
    if (validSize(n_)) transform<true>(re, im, n_, twiddles());
}

RealFft::RealFft(int n) : n_(n), half_(n / 2), fft_(n / 2) {
    workRe_.reserve(half_);
    workIm_.reserve(half_);
    sortedRe_.reserve(half_);
    sortedIm_.reserve(half_);
    cos_.reserve(half_);
    sin_.reserve(half_);
    // cos(2 pi k / N) for k < N/2 is cos(pi k / half).
    // The twiddles of a size are computed once per process.
    static std::mutex cacheLock;
    static std::vector<std::pair<int, std::vector<float>>> cache;
    // Held to the end of the constructor, as the iterator points into a vector that another
    // thread's emplace_back could reallocate.
    std::lock_guard<std::mutex> g(cacheLock);
    auto it = std::find_if(cache.begin(), cache.end(), [&](const auto& e) { return e.first == n; });
    if (it == cache.end()) {
        std::vector<float> t(2 * size_t(half_));
        fft_.makeRealTwiddles(t.data(), t.data() + half_);
        cache.emplace_back(n, std::move(t));
        // emplace_back may have moved the storage, so the iterator is taken afresh.
        it = cache.end() - 1;
    }
    std::copy(it->second.begin(), it->second.begin() + half_, cos_.data());
    std::copy(it->second.begin() + half_, it->second.end(), sin_.data());
    fft_.prepareTables();
    order_.resize(half_);
    fft_.makeOrderTable(order_.data());
}

namespace {
// Bins 1..h-1 of a real transform of 2h points from the complex transform of
// its even and odd samples, zr + i zi in natural order; Full also writes the
// mirrored upper bins of n = 2h.
template <bool Full>
DSP_AVX2_CLONES void splitBins(const float* __restrict zr, const float* __restrict zi,
                               const float* __restrict C, const float* __restrict S,
                               float* __restrict re, float* __restrict im, int h) {
    // With Z the half-size result, the even samples' spectrum is (Z[k] + conj Z[h-k]) / 2 and the
    // odd samples' is (Z[k] - conj Z[h-k]) / 2i. The bin is even + (C - iS) * odd, which expands
    // to r and i below.
    for (int k = 1; k < h; ++k) {
        const float a = zi[k], b = zi[h - k], c = zr[k], d = zr[h - k];
        const float e = d - c, f = a + b;
        const float r = (e * S[k] + f * C[k] + (c + d)) * 0.5f;
        const float i = ((a - b) + e * C[k] - f * S[k]) * 0.5f;
        re[k] = r;
        im[k] = i;
        if (Full) {
            re[2 * h - k] = r;
            im[2 * h - k] = -i;
        }
    }
}
}  // namespace

// The input is read completely before the first bin is written, so x may be the same array as re
// or im.
template <bool Full>
void RealFft::forwardT(const float* x, float* re, float* im) {
    float* wr = workRe_.data();
    float* wi = workIm_.data();
    for (int i = 0; i < half_; ++i) {
        wr[i] = x[2 * i];
        wi[i] = x[2 * i + 1];
    }
    fft_.forward(wr, wi);
    // Into natural order first, so that the bins' loop reads plain arrays.
    const int* o = order_.data();
    float* zr = sortedRe_.data();
    float* zi = sortedIm_.data();
    for (int k = 0; k < half_; ++k) {
        zr[k] = wr[o[k]];
        zi[k] = wi[o[k]];
    }
    // Bins 0 and N/2 are the sum and the difference of the even and odd totals, both purely real.
    // They stand outside splitBins because its partner index h - k would run past the end at k =
    // 0.
    re[0] = zr[0] + zi[0];
    im[0] = 0.0f;
    re[half_] = zr[0] - zi[0];
    im[half_] = 0.0f;
    splitBins<Full>(zr, zi, cos_.data(), sin_.data(), re, im, half_);
}

// Reverses the split: the sum of bins i and i + N/2 is twice the even spectrum, and their
// difference, turned back by C + iS, twice the odd one. The halves are left out, which accounts
// for a factor of 2 within the overall N.
template <bool Full>
void RealFft::inverseT(const float* re, const float* im, float* x) {
    float* wr = workRe_.data();
    float* wi = workIm_.data();
    const float* C = cos_.data();
    const float* S = sin_.data();
    for (int i = 0; i < half_; ++i) {
        // Bin i + N/2 of a conjugate-symmetric spectrum is the mirror of bin N/2 - i.
        float f = re[i], l = im[i];
        float g = Full ? re[i + half_] : re[half_ - i];
        // At i = 0 the partner is bin N/2 itself rather than a mirror image, so its sign is kept.
        float m = Full ? im[i + half_] : (i == 0 ? im[half_] : -im[half_ - i]);
        wr[i] = f + g - ((f - g) * S[i] + (l - m) * C[i]);
        wi[i] = l + m + ((f - g) * C[i] - (l - m) * S[i]);
    }
    fft_.inverse(wr, wi);
    const int* o = order_.data();
    for (int j = 0; j < half_; ++j) {
        x[2 * j] = wr[o[j]];
        x[2 * j + 1] = wi[o[j]];
    }
}

void RealFft::forward(const float* x, float* re, float* im) {
    forwardT<true>(x, re, im);
}
// Writes only bins 0 to N/2, so N/2 + 1 values in each output array are enough.
void RealFft::forwardHalf(const float* x, float* re, float* im) {
    forwardT<false>(x, re, im);
}
void RealFft::inverse(const float* re, const float* im, float* x) {
    inverseT<true>(re, im, x);
}
// Reads bins 0 to N/2 and derives the others from conjugate symmetry.
void RealFft::inverseHalf(const float* re, const float* im, float* x) {
    inverseT<false>(re, im, x);
}

}  // namespace dsp
