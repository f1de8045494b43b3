// The sample loops of the high-frequency enhancer behind a table: a plain
// reference of each, replaced by faster forms the processor can run. Every
// form gives the same samples as the reference, bit for bit.
#pragma once

#include <cstdint>

namespace dsp {

// y[i] = (sum over k < taps of q[k] x x[i + k]) >> shift, saturated to 16 bits,
// for i < n. x holds n + taps - 1 samples; taps is a multiple of 8; y and x do
// not overlap. The sum must fit 32 bits (sum of |q| at most 32768 does).
using Fir16Fn = void (*)(int16_t* y, const int16_t* x, const int16_t* q, uint32_t taps, uint32_t n,
                         int shift);
// dst[i] = wet[i] x gain rounded to nearest even, plus dry[i], saturated to 16
// bits; |gain| at most 2. dst may be wet or dry.
using MixWet16Fn = void (*)(int16_t* dst, const int16_t* wet, const int16_t* dry, float gain,
                            int n);

struct HighFreqDsp {
    Fir16Fn fir16;
    MixWet16Fn mixWet16;
};

// One way of filling the table; usable() says whether this processor runs it.
struct HighFreqVariant {
    const char* name;
    bool (*usable)();
    void (*fill)(HighFreqDsp*);
};

void Fir16Plain(int16_t* y, const int16_t* x, const int16_t* q, uint32_t taps, uint32_t n,
                int shift);
void MixWet16Plain(int16_t* dst, const int16_t* wet, const int16_t* dry, float gain, int n);

// The reference first, then every faster form this build holds.
const HighFreqVariant* HighFreqVariants(int* count);
// The table the module runs: the last usable variant, chosen once.
const HighFreqDsp& HighFreqKernels();

}  // namespace dsp
