/*
 * Holds the plain 16-bit filter and mixing loops and picks the kernels for the running machine.
 * The choice is made once, on first use, by letting each usable variant fill in a shared table of
 * function pointers.
 */
#include "dsp/HighFreqKernels.h"

#include "dsp/HighFreqArch.h"

#include <algorithm>
#include <cmath>

namespace dsp {

// Reads taps + n - 1 samples from x. The right shift rounds towards minus infinity, so a sum of -1
// stays -1.
void Fir16Plain(int16_t* y, const int16_t* x, const int16_t* q, uint32_t taps, uint32_t n,
                int shift) {
    for (uint32_t i = 0; i < n; ++i) {
        int32_t s = 0;
        const int16_t* w = x + i;
        for (uint32_t k = 0; k < taps; ++k) s += int32_t(q[k]) * w[k];
        y[i] = static_cast<int16_t>(std::clamp(s >> shift, -32768, 32767));
    }
}

void MixWet16Plain(int16_t* dst, const int16_t* wet, const int16_t* dry, float gain, int n) {
    for (int i = 0; i < n; ++i) {
        int32_t w = static_cast<int32_t>(std::nearbyintf(wet[i] * gain));
        // Saturates instead of wrapping: wet 30000 at gain 1.5 plus dry 1000 is 46000, stored as
        // 32767.
        dst[i] = static_cast<int16_t>(std::clamp(w + dry[i], -32768, 32767));
    }
}

namespace {

bool always() {
    return true;
}

void fillPlain(HighFreqDsp* t) {
    t->fir16 = Fir16Plain;
    t->mixWet16 = MixWet16Plain;
}

// Order matters: a later usable variant overwrites the pointers set by an earlier one, so plain
// comes first as the fallback.
const HighFreqVariant kVariants[] = {{"plain", always, fillPlain}, DSP_HIGHFREQ_ARCH_VARIANTS};

}  // namespace

const HighFreqVariant* HighFreqVariants(int* count) {
    *count = static_cast<int>(sizeof kVariants / sizeof kVariants[0]);
    return kVariants;
}

const HighFreqDsp& HighFreqKernels() {
    static const HighFreqDsp table = [] {
        HighFreqDsp t{};
        for (const HighFreqVariant& v : kVariants)
            if (v.usable()) v.fill(&t);
        return t;
    }();
    return table;
}

}  // namespace dsp
