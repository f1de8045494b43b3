/*
 * Adds a band-filtered, shifted copy of the signal to the signal itself. Input goes both into a
 * dry queue and through the shifter and band filter into a shifted queue; as many samples as both
 * queues hold are mixed and returned. Dry samples still without a partner stay queued across
 * blocks, and tail16 hands them out at the end.
 */
#include "dsp/HighFreqStage.h"

#include "dsp/HighFreqKernels.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace dsp {

HighFreqStage::HighFreqStage() {
    shifter_.configure(16, rate_);
    float half = 0.5f;
    shifter_.setParam(4, &half, 4);
    band_.designBand(0.8, 1.0);
    // setLength clears the coefficients, so the same band is designed again at the new length.
    band_.setLength(16);
    band_.designBand(band_.lo(), band_.hi());
}

// Emptying the band filter makes it withhold its first 16 samples, so dry samples queue up at the
// start.
void HighFreqStage::reset() {
    pending_ = held_ = 0;
    shifter_.reset();
    band_.reset();
}

// The band edges are relative to half the sample rate, so the coefficients do not depend on rate.
int HighFreqStage::configure(int bits, int rate) {
    ChannelStage::configure(bits, rate);
    band_.designBand(start_, end_);
    shifter_.configure(bits, rate);
    return 0;
}

int HighFreqStage::process16(int16_t* x, int n) {
    if (n <= 0) return 0;
    beginBlock();
    return piece(x, n, x, true);
}

void HighFreqStage::beginBlock() {
    blockIn_ = blockTaken_ = 0;
}

// out may be the same array as in, because the input is copied to the dry queue and the shifter
// before anything is written. The count returned can exceed n when older dry samples find
// partners, so out needs room for the backlog plus n.
int HighFreqStage::piece(const int16_t* in, int n, int16_t* out, bool last) {
    n = std::max(n, 0);
    dry_.reserve(size_t(pending_) + n);
    int16_t* dry = dry_.data();
    std::memcpy(dry + pending_, in, size_t(n) * sizeof(int16_t));
    pending_ += n;
    blockIn_ += n;
    shifter_.put16(in, n);
    // The shifter hands back up to twice what the block brought so far.
    const int most = 2 * blockIn_ - blockTaken_;
    shifted_.reserve(size_t(held_) + size_t(std::max(most, 0)));
    int16_t* sh = shifted_.data();
    const int e = shifter_.take16(sh + held_, most);
    blockTaken_ += e;
    held_ += band_.process16(sh + held_, e);
    const int c = std::min(held_, pending_);
    HighFreqKernels().mixWet16(out, sh, dry, gain_, c);
    pending_ -= c;
    std::memmove(dry, dry + c, size_t(pending_) * sizeof(int16_t));
    // Shifted samples beyond the dry ones wait for the block's next piece;
    // at its end they are dropped.
    held_ = last ? 0 : held_ - c;
    std::memmove(sh, sh + c, size_t(held_) * sizeof(int16_t));
    return c;
}

// Returns the waiting dry samples unmixed, then clears the stage for a new signal.
int HighFreqStage::tail16(int16_t* dst) {
    int n = pending_;
    if (n > 0) std::memcpy(dst, dry_.data(), size_t(n) * sizeof(int16_t));
    reset();
    return n;
}

HRESULT HighFreqStage::setParam(int id, const void* value, int size) {
    if (!value) return E_FAIL;
    if (id >= 0 && id <= 2) {
        if (size < 4) return E_FAIL;
        float v = ReadValue<float>(value);
        if (id == 0) {
            // Written as a negated condition so that NaN is refused as well. As start must stay
            // below end, the order of calls counts: going from 0.8-1.0 to 0.2-0.5 works only if
            // start is set first.
            if (!(v >= 0.0f && v <= 1.0f && v < end_)) return E_FAIL;
            start_ = v;
            band_.designBand(start_, end_);
        } else if (id == 1) {
            if (!(v >= 0.0f && v <= 1.0f && v > start_)) return E_FAIL;
            end_ = v;
            band_.designBand(start_, end_);
        } else {
            if (!(v >= 0.0f && v <= 2.0f)) return E_FAIL;
            gain_ = v;
        }
        return S_OK;
    }
    if (id == 3) {
        if (size < 4) return E_FAIL;
        int32_t p = ReadValue<int32_t>(value);
        switch (p) {
            // Preset 0 is recorded but leaves the band and gain as they are.
            case 0:
                break;
            case 1:
                start_ = 0.65f, end_ = 1.0f, gain_ = 1.0f;
                break;
            case 2:
                start_ = 0.8f, end_ = 1.0f, gain_ = 1.0f;
                break;
            case 3:
                start_ = 0.25f, end_ = 1.0f, gain_ = 1.5f;
                break;
            default:
                return E_FAIL;
        }
        preset_ = p;
        band_.designBand(start_, end_);
        return S_OK;
    }
    return E_FAIL;
}

// The preset may be read without a size pointer; the three float parameters require one.
HRESULT HighFreqStage::getParam(int id, void* value, uint32_t* size) {
    if (id < 0 || id > 3) return E_FAIL;
    if (!value) return E_FAIL;
    if (id == 3) {
        if (size && *size < 4) return E_FAIL;
        WriteValue(value, preset_);
        if (size) *size = 4;
        return S_OK;
    }
    if (!size || *size < 4) return E_FAIL;
    *size = 4;
    WriteValue(value, id == 0 ? start_ : id == 1 ? end_ : gain_);
    return S_OK;
}

}  // namespace dsp
