#include "dsp/DelayLine.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <thread>

namespace dsp {

DelayLine::BusyScope::BusyScope(std::atomic<int>& b) : b_(b) {
    int expected = 0;
    while (!b_.compare_exchange_weak(expected, 1)) {
        expected = 0;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

void DelayLine::clear() {
    if (length_ == 0) return;
    std::memset(memory_.data(), 0, length_ * sizeof(float));
    std::memset(memory16_.data(), 0, length_ * sizeof(int16_t));
}

HRESULT DelayLine::setDelay(uint32_t rate, float ms) {
    long double n = static_cast<long double>(rate) * static_cast<long double>(ms) *
                    static_cast<long double>(0.001f);
    if (!(n >= 0)) n = 0;
    if (n > 4.0e9L) return E_FAIL;
    return setLength(static_cast<uint32_t>(n));
}

template <class T>
void DelayLine::rotate(AlignedBuffer<T>& mem, AlignedBuffer<T>& work) {
    // Leaving order from index 0: oldest first.
    if (pos_ == 0 || length_ == 0) return;
    work.reserve(length_);
    std::memcpy(work.data(), mem.data() + pos_, (length_ - pos_) * sizeof(T));
    std::memcpy(work.data() + (length_ - pos_), mem.data(), pos_ * sizeof(T));
    std::memcpy(mem.data(), work.data(), length_ * sizeof(T));
}

HRESULT DelayLine::setLength(uint32_t n) {
    if (n == length_) return S_OK;
    int expected = 0;
    if (!busy_.compare_exchange_strong(expected, 1)) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        return E_FAIL;
    }
    if (length_ == 0) {
        memory_.assignZero(n);
        memory16_.assignZero(n);
    } else {
        rotate(memory_, work_);
        rotate(memory16_, work16_);
        if (n > length_) {
            memory_.reserve(n);  // keeps the content, zero behind it
            memory16_.reserve(n);
            std::memset(memory_.data() + length_, 0, (n - length_) * sizeof(float));
            std::memset(memory16_.data() + length_, 0, (n - length_) * sizeof(int16_t));
        }
    }
    work_.reserve(n);
    work16_.reserve(n);
    pos_ = 0;
    length_ = n;
    busy_.store(0);
    return S_OK;
}

bool DelayLine::makeContiguous(uint32_t n) {
    if (n > length_) return false;
    if (pos_ + n > length_) {
        rotate(memory16_, work16_);
        rotate(memory_, work_);
        pos_ = 0;
    }
    return true;
}

HRESULT DelayLine::peekBlock16(int16_t** out, uint32_t n) {
    if (!out) return E_POINTER;
    if (!makeContiguous(n)) return E_FAIL;
    *out = memory16_.data() + pos_;
    return S_OK;
}

HRESULT DelayLine::peekBlock(float** out, uint32_t n) {
    if (!out) return E_POINTER;
    if (!makeContiguous(n)) return E_FAIL;
    *out = memory_.data() + pos_;
    return S_OK;
}

template <class T>
void DelayLine::delayT(AlignedBuffer<T>& mem, AlignedBuffer<T>& work, const T* src, T* dst,
                       uint32_t n) {
    BusyScope busy(busy_);
    const uint32_t L = length_;
    if (L == 0) {
        if (dst && dst != src) std::memmove(dst, src, n * sizeof(T));
        return;
    }
    T* m = mem.data();
    if (n >= L) {
        // The newest L inputs become the memory; the old memory leaves first.
        std::memcpy(work.data(), src + (n - L), L * sizeof(T));
        if (dst) {
            std::memmove(dst + L, src, (n - L) * sizeof(T));
            std::memcpy(dst, m + pos_, (L - pos_) * sizeof(T));
            std::memcpy(dst + (L - pos_), m, pos_ * sizeof(T));
        }
        std::memcpy(m, work.data(), L * sizeof(T));
        pos_ = 0;
        return;
    }
    if (n > 0) std::memcpy(work.data(), src, n * sizeof(T));
    uint32_t first = std::min(n, L - pos_);
    if (dst) {
        std::memcpy(dst, m + pos_, first * sizeof(T));
        std::memcpy(dst + first, m, (n - first) * sizeof(T));
    }
    std::memcpy(m + pos_, work.data(), first * sizeof(T));
    std::memcpy(m, work.data() + first, (n - first) * sizeof(T));
    pos_ = (pos_ + n) % L;
}

void DelayLine::delay16(const int16_t* src, int16_t* dst, uint32_t n) {
    delayT(memory16_, work16_, src, dst, n);
}
void DelayLine::delayInPlace16(int16_t* buf, uint32_t n) {
    delayT(memory16_, work16_, buf, buf, n);
}
void DelayLine::delayFloat(const float* src, float* dst, uint32_t n) {
    delayT(memory_, work_, src, dst, n);
}
void DelayLine::delayInPlaceFloat(float* buf, uint32_t n) {
    delayT(memory_, work_, buf, buf, n);
}

void LowpassComb::setFeedback(float g) {
    feedback_ = g;
    feedback16_ = static_cast<int32_t>(g * 32768.0f);
}

void LowpassComb::combFloat(const float* src, float* dst, uint32_t n) {
    BusyScope busy(busy_);
    const uint32_t L = length_;
    const float d = damping_, g = feedback_, e = 1.0f - damping_;
    float s = state_;
    if (L == 0) {
        // No memory: the delayed sample is the current sum, which needs y.
        for (uint32_t t = 0; t < n; ++t) {
            s = e * 0.0f + d * s;
            dst[t] = g * s;
        }
        state_ = s;
        return;
    }
    float* m = memory_.data();
    uint32_t p = pos_;
    for (uint32_t t = 0; t < n; ++t) {
        float w = m[p];
        s = e * w + d * s;
        float y = g * s;
        m[p] = src[t] + y;
        dst[t] = y;
        if (++p == L) p = 0;
    }
    pos_ = p;
    state_ = s;
}

void LowpassComb::combInPlaceFloat(float* buf, uint32_t n) {
    temp_.reserve(n);
    std::memcpy(temp_.data(), buf, n * sizeof(float));
    combFloat(temp_.data(), buf, n);
}

void LowpassComb::comb16(const int16_t* src, int16_t* dst, uint32_t n) {
    BusyScope busy(busy_);
    const uint32_t L = length_;
    const int64_t d = damping16_, e = 32768 - damping16_, g = feedback16_;
    int32_t s = state16_;
    sums_.reserve(n);
    int32_t* sums = sums_.data();
    const int16_t* m = memory16_.data();
    auto step = [&](uint32_t t, int64_t w) {
        s = static_cast<int32_t>((w * e + s * d) >> 15);
        int64_t y = (g * s) >> 15;
        int32_t yc = static_cast<int32_t>(std::clamp<int64_t>(y, -32768, 32767));
        dst[t] = static_cast<int16_t>(yc);
        sums[t] = src[t] + yc;
    };
    uint32_t t = 0;
    if (L == 0) {
        for (; t < n; ++t) step(t, 0);
    } else {
        uint32_t p = pos_;
        for (uint32_t lim = std::min(n, L); t < lim; ++t) {
            step(t, m[p]);
            if (++p == L) p = 0;
        }
        for (; t < n; ++t) step(t, sums[t - L]);
    }
    state16_ = s;
    if (L == 0) return;
    int16_t* mm = memory16_.data();
    auto sat = [](int32_t v) { return static_cast<int16_t>(std::clamp(v, -32768, 32767)); };
    if (n >= L) {
        for (uint32_t i = 0; i < L; ++i) mm[i] = sat(sums[n - L + i]);
        pos_ = 0;
    } else {
        for (uint32_t t = 0; t < n; ++t) mm[(pos_ + t) % L] = sat(sums[t]);
        pos_ = (pos_ + n) % L;
    }
}

void LowpassComb::combInPlace16(int16_t* buf, uint32_t n) {
    temp16_.reserve(n);
    std::memcpy(temp16_.data(), buf, n * sizeof(int16_t));
    comb16(temp16_.data(), buf, n);
}

namespace {

// K combs interleaved sample by sample; adds their outputs into acc (or
// writes them, for the first group). Few enough lanes to stay in registers.
template <int K>
void bank16Lanes(const int16_t* __restrict x, int32_t* __restrict acc, bool first, uint32_t n,
                 int16_t** memIn, uint32_t* pIn, const uint32_t* LIn, int32_t* sIn, int64_t e,
                 int64_t d, const int64_t* gIn, int32_t** sumsIn) {
    int16_t* base[K];
    int16_t* cur[K];
    int16_t* end[K];
    int32_t* sums[K];
    uint32_t L[K];
    int32_t s[K];
    int64_t g[K];
    for (int k = 0; k < K; ++k) {
        base[k] = memIn[k], cur[k] = memIn[k] + pIn[k], end[k] = memIn[k] + LIn[k];
        sums[k] = sumsIn[k], L[k] = LIn[k], s[k] = sIn[k], g[k] = gIn[k];
    }
    uint32_t minL = L[0];
    for (int k = 1; k < K; ++k) minL = std::min(minL, L[k]);
    auto step = [&](int k, int32_t w, int32_t xt, int32_t& sum) {
        s[k] = static_cast<int32_t>((w * e + s[k] * d) >> 15);
        int32_t y = static_cast<int32_t>(std::clamp<int64_t>((g[k] * s[k]) >> 15, -32768, 32767));
        sum = xt + y;
        *cur[k] = static_cast<int16_t>(std::clamp(sum, -32768, 32767));
        if (++cur[k] == end[k]) cur[k] = base[k];
        return y;
    };
    auto out = [&](uint32_t t, int32_t a) { acc[t] = first ? a : acc[t] + a; };
    // Sums are kept only while a later sample of this call will read them;
    // past a comb's length it reads the sum of this call, unlimited.
    const uint32_t keepSums = n > minL ? n - minL : 0;
    uint32_t t = 0;
    for (; t < keepSums; ++t) {
        const int32_t xt = x[t];
        int32_t a = 0;
        for (int k = 0; k < K; ++k) {
            int32_t sum;
            a += step(k, t < L[k] ? *cur[k] : sums[k][t - L[k]], xt, sum);
            sums[k][t] = sum;
        }
        out(t, a);
    }
    for (const uint32_t lim = std::min(n, minL); t < lim; ++t) {
        const int32_t xt = x[t];
        int32_t a = 0;
#pragma GCC unroll 4
        for (int k = 0; k < K; ++k) {
            int32_t sum;
            a += step(k, *cur[k], xt, sum);
        }
        out(t, a);
    }
    for (; t < n; ++t) {
        const int32_t xt = x[t];
        int32_t a = 0;
        for (int k = 0; k < K; ++k) {
            int32_t sum;
            a += step(k, t < L[k] ? *cur[k] : sums[k][t - L[k]], xt, sum);
        }
        out(t, a);
    }
    for (int k = 0; k < K; ++k) pIn[k] = static_cast<uint32_t>(cur[k] - base[k]), sIn[k] = s[k];
}

// The interleaved kernels serve exactly kMax combs that all have memory.
bool interleavable(const LowpassComb* c, int count, int kMax) {
    if (count != kMax) return false;
    for (int k = 0; k < count; ++k)
        if (c[k].getLength() == 0) return false;
    return true;
}

template <class T, class Acc>
void oneByOne(LowpassComb* c, int count, const T* x, Acc* out, uint32_t n,
              void (LowpassComb::*comb)(const T*, T*, uint32_t)) {
    std::fill(out, out + n, Acc(0));
    AlignedBuffer<T> y(n);
    for (int k = 0; k < count; ++k) {
        (c[k].*comb)(x, y.data(), n);
        for (uint32_t t = 0; t < n; ++t) out[t] = k == 0 ? Acc(y[t]) : out[t] + y[t];
    }
}

}  // namespace

void LowpassComb::bank16(LowpassComb* c, int count, const int16_t* x, int32_t* acc, uint32_t n) {
    constexpr int kMax = 6;
    if (!interleavable(c, count, kMax))
        return oneByOne<int16_t>(c, count, x, acc, n, &LowpassComb::comb16);
    int16_t* mem[kMax];
    uint32_t p[kMax], L[kMax];
    int32_t s[kMax];
    int64_t g[kMax];
    int32_t* sums[kMax];
    for (int k = 0; k < count; ++k) {
        LowpassComb& cb = c[k];
        cb.sums_.reserve(n);
        mem[k] = cb.memory16_.data();
        p[k] = cb.pos_;
        L[k] = cb.length_;
        s[k] = cb.state16_;
        g[k] = cb.feedback16_;
        sums[k] = cb.sums_.data();
    }
    const int64_t d = c[0].damping16_, e = 32768 - d;
    for (int k0 = 0; k0 < kMax; k0 += 3)
        bank16Lanes<3>(x, acc, k0 == 0, n, mem + k0, p + k0, L + k0, s + k0, e, d, g + k0,
                       sums + k0);
    for (int k = 0; k < count; ++k) {
        c[k].pos_ = p[k];
        c[k].state16_ = s[k];
    }
}

void LowpassComb::bankFloat(LowpassComb* c, int count, const float* x, float* sum, uint32_t n) {
    constexpr int kMax = 6;
    if (!interleavable(c, count, kMax))
        return oneByOne<float>(c, count, x, sum, n, &LowpassComb::combFloat);
    float* mem[kMax];
    uint32_t p[kMax], L[kMax];
    float s[kMax], e[kMax], d[kMax], g[kMax];
    for (int k = 0; k < kMax; ++k) {
        mem[k] = c[k].memory_.data();
        p[k] = c[k].pos_;
        L[k] = c[k].length_;
        s[k] = c[k].state_;
        d[k] = c[k].damping_;
        e[k] = 1.0f - c[k].damping_;
        g[k] = c[k].feedback_;
    }
    float* __restrict out = sum;
    for (uint32_t t = 0; t < n; ++t) {
        const float xt = x[t];
        // Added in comb order, as the separate combs would be.
        float a = 0.0f;
#pragma GCC unroll 8
        for (int k = 0; k < kMax; ++k) {
            s[k] = e[k] * mem[k][p[k]] + d[k] * s[k];
            float y = g[k] * s[k];
            mem[k][p[k]] = xt + y;
            if (++p[k] == L[k]) p[k] = 0;
            a = k == 0 ? y : a + y;
        }
        out[t] = a;
    }
    for (int k = 0; k < 6; ++k) {
        c[k].pos_ = p[k];
        c[k].state_ = s[k];
    }
}

}  // namespace dsp
