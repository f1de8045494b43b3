/*
 * Ring-buffer delay with a float and a 16-bit memory, and a comb filter on top that feeds a damped
 * copy of the delayed signal back into its input. pos_ marks the oldest sample, which is the next
 * to leave and the next slot to overwrite. Both memories share it, so code that rearranges one
 * must rearrange the other. busy_ keeps a change of length apart from a single delay or comb call.
 * The bank functions run several combs over one input and add their outputs, six at once when
 * their conditions hold and otherwise one after another.
 */
#include "dsp/DelayLine.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <thread>

namespace dsp {

// Polls every 10 ms until busy_ is 0, then sets it to 1. A failed exchange writes the current
// value into expected; without setting that back to 0, the next try would match the other holder's
// 1 and succeed.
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

// The product is truncated: 44100 Hz and 10 ms give 441 samples. A negative or NaN result becomes
// 0, and anything above 4.0e9 is refused before the cast to 32 bits.
HRESULT DelayLine::setDelay(uint32_t rate, float ms) {
    long double n = static_cast<long double>(rate) * static_cast<long double>(ms) *
                    static_cast<long double>(0.001f);
    if (!(n >= 0)) n = 0;
    if (n > 4.0e9L) return E_FAIL;
    return setLength(static_cast<uint32_t>(n));
}

// Moves the sample at pos_ to index 0: with length 5 and pos_ 3, slots 3, 4, 0, 1, 2 become 0 to
// 4. pos_ is left alone because the other memory must be rotated by the same amount; callers reset
// it after both.
template <class T>
void DelayLine::rotate(AlignedBuffer<T>& mem, AlignedBuffer<T>& work) {
    // Leaving order from index 0: oldest first.
    if (pos_ == 0 || length_ == 0) return;
    work.reserve(length_);
    std::memcpy(work.data(), mem.data() + pos_, (length_ - pos_) * sizeof(T));
    std::memcpy(work.data() + (length_ - pos_), mem.data(), pos_ * sizeof(T));
    std::memcpy(mem.data(), work.data(), length_ * sizeof(T));
}

// Keeps what is still to come out. Growing from 3 to 5 gives a b c 0 0, so the old samples leave
// first and then silence; shrinking from 5 to 3 keeps the oldest three and drops the newest two.
HRESULT DelayLine::setLength(uint32_t n) {
    if (n == length_) return S_OK;
    int expected = 0;
    // One try only: if busy_ is held, this pauses 10 ms and returns E_FAIL with the length
    // unchanged.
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
    // delayT copies up to length_ samples into these without checking their size, so they must
    // have room before the new length is set.
    work_.reserve(n);
    work16_.reserve(n);
    pos_ = 0;
    length_ = n;
    busy_.store(0);
    return S_OK;
}

// A block that would cross the end is made whole by rotating: length 100, pos_ 90 and n 20 would
// need slots 90 to 109. More than length_ samples can't be had at all.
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

// Writes the delayed signal to dst and stores src in its place. src and dst may be the same
// buffer, which is why input is saved in work before dst is written; a null dst only feeds the
// memory.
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
        // With L 3, memory a b c and inputs 1 to 5, the output is a b c 1 2 and the memory becomes
        // 3 4 5.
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
    // The part up to the end of the ring; the rest goes on at slot 0. With L 5, pos_ 3 and n 4
    // that is 2 and 2 samples, and pos_ ends at 2.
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

// Each delayed sample passes the one-pole lowpass s, is scaled by the feedback to y, and returns
// to the ring added to the input. Only y is output, so with memory an input sample is first heard
// L samples later.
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

// The same filter in integers with 15 fraction bits. With damping16_ 8192, a delayed 1000 on a
// zero state gives 1000 x 24576 >> 15 = 750, and feedback16_ 16384 makes the output 375.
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
        // Past L samples the delayed value comes from this call's own sums, not limited to 16
        // bits: with L 4, t 4 reads sums[0]. The memory is written only after the loop, saturated.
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
    // comb16 writes dst[t] before it adds src[t] to the sum, so running it directly on one buffer
    // would lose the input.
    std::memcpy(temp16_.data(), buf, n * sizeof(int16_t));
    comb16(temp16_.data(), buf, n);
}

namespace {

DSP_AVX2_CLONES void widenScaled(int32_t* __restrict w, const int16_t* __restrict x, int32_t e,
                                 uint32_t n) {
    for (uint32_t i = 0; i < n; ++i) w[i] = x[i] * e;
}

DSP_AVX2_CLONES void storeSaturated(int16_t* __restrict dst, const int32_t* __restrict v,
                                    uint32_t n) {
    for (uint32_t i = 0; i < n; ++i) dst[i] = static_cast<int16_t>(std::clamp(v[i], -32768, 32767));
}

// One comb's outputs for a stretch of damped states: y = g s >> 15 (32 bits
// hold it: |g| < 2^15, |s| <= 2^16), saturated; acc gets y (first) or adds
// it, sum gets x + y.
DSP_AVX2_CLONES void combOutputs(int32_t g, const int32_t* __restrict st,
                                 const int16_t* __restrict x, int32_t* __restrict acc,
                                 int32_t* __restrict sum, uint32_t m, bool first) {
    if (first) {
        for (uint32_t i = 0; i < m; ++i) {
            const int32_t y = std::clamp((g * st[i]) >> 15, -32768, 32767);
            acc[i] = y;
            sum[i] = x[i] + y;
        }
    } else {
        for (uint32_t i = 0; i < m; ++i) {
            const int32_t y = std::clamp((g * st[i]) >> 15, -32768, 32767);
            acc[i] += y;
            sum[i] = x[i] + y;
        }
    }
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
    if (!interleavable(c, count, kMax) || !bankRanges(c, count))
        return oneByOne<int16_t>(c, count, x, acc, n, &LowpassComb::comb16);
    // Only the damped state runs sample by sample; the rest of a comb is
    // done a stretch at a time. A stretch no longer than the shortest comb
    // reads only what entered before it: the memory, or sums of this call
    // kept from earlier stretches (past a comb's length it reads those,
    // unlimited, as a single comb does).
    uint32_t minL = c[0].length_;
    for (int k = 1; k < kMax; ++k) minL = std::min(minL, c[k].length_);
    // No sum past index n - 1 - L is read back, and the shortest comb reaches furthest: with n
    // 1000 and minL 400, the first 600 are enough.
    const uint32_t keepSums = n > minL ? n - minL : 0;
    const uint32_t chunk = std::min<uint32_t>(minL, 512);
    // 32 bits hold every product: |w| and |s| at most 2^16, e + d = 2^15.
    const int32_t d = c[0].damping16_, e = 32768 - d;
    int32_t* W[kMax];
    int32_t* S[kMax];
    int32_t s[kMax];
    for (int k = 0; k < kMax; ++k) {
        LowpassComb& cb = c[k];
        cb.sums_.reserve(std::max<uint32_t>(keepSums, 1));
        cb.w32_.reserve(chunk);
        cb.s32_.reserve(chunk);
        W[k] = cb.w32_.data();
        S[k] = cb.s32_.data();
        s[k] = cb.state16_;
    }
    for (uint32_t t0 = 0; t0 < n; t0 += chunk) {
        const uint32_t m = std::min(chunk, n - t0);
        for (int k = 0; k < kMax; ++k) {
            LowpassComb& cb = c[k];
            const uint32_t L = cb.length_;
            const int16_t* mem = cb.memory16_.data();
            // w x e, ahead of the damping that needs it sample by sample.
            uint32_t i = 0, p = cb.pos_;
            // A run ends with the stretch, with the samples older than this call, or with the
            // ring. With L 600, t0 400 and a stretch of 400, i 0 to 199 come from the memory and i
            // 200 reads sum 0.
            while (i < m && t0 + i < L) {
                const uint32_t run = std::min({m - i, L - t0 - i, L - p});
                int32_t* w = W[k] + i;
                const int16_t* src = mem + p;
                widenScaled(w, src, e, run);
                i += run;
                p += run;
                if (p == L) p = 0;
            }
            const int32_t* sums = cb.sums_.data() + t0 - L;
            for (; i < m; ++i) W[k][i] = sums[i] * e;
        }
        for (uint32_t i = 0; i < m; ++i) {
#pragma GCC unroll 6
            for (int k = 0; k < kMax; ++k) {
                s[k] = (W[k][i] + s[k] * d) >> 15;
                S[k][i] = s[k];
            }
        }
        for (int k = 0; k < kMax; ++k) {
            LowpassComb& cb = c[k];
            int32_t* sum = W[k];  // each w x e is read before its sum is written
            combOutputs(cb.feedback16_, S[k], x + t0, acc + t0, sum, m, k == 0);
            if (t0 < keepSums)
                std::memcpy(cb.sums_.data() + t0, sum,
                            std::min(m, keepSums - t0) * sizeof(int32_t));
            const uint32_t L = cb.length_;
            int16_t* mem = cb.memory16_.data();
            // The sums go round the ring, so pos_ ends at (start + n) % L, where comb16 sets 0
            // once n reaches L. The samples leave in the same order either way.
            for (uint32_t i = 0; i < m;) {
                const uint32_t run = std::min(m - i, L - cb.pos_);
                int16_t* dst = mem + cb.pos_;
                storeSaturated(dst, sum + i, run);
                i += run;
                cb.pos_ += run;
                if (cb.pos_ == L) cb.pos_ = 0;
            }
        }
    }
    for (int k = 0; k < kMax; ++k) c[k].state16_ = s[k];
}

// What bank16's 32-bit arithmetic needs: a feedback of 1.0 is 32768 and goes to the single combs
// with their 64-bit products. The damping must match because bank16 takes d and e from the first
// comb for all.
bool LowpassComb::bankRanges(const LowpassComb* c, int count) {
    for (int k = 0; k < count; ++k)
        if (c[k].feedback16_ <= -32768 || c[k].feedback16_ >= 32768 || c[k].damping16_ < 0 ||
            c[k].damping16_ > 32768 || c[k].damping16_ != c[0].damping16_)
            return false;
    return true;
}

// Advances the combs together, sample by sample, on local copies of position and state that are
// written back at the end. sum must not overlap x, as it is written through a restrict pointer.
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
