#include "dsp/SpectralEffects.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace dsp {

const EqPreset kEqPresetTable[kEqPresets] = {
    {"User Defined", {0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, 0.0f},
    {"Normal", {0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, 0.0f},
    {"Rock", {2.8f, 2.5f, 2.3f, 1.2f, 1, 1, 2, 3, 4, 3}, -0.67f},
    {"Bass", {3, 3.3f, 2.8f, 3.2f, 2, 1, 0, 0, 0, 0}, -0.67f},
    {"Hall", {2.5f, 2.5f, 2, 2, 1, 0, 1, 2, 2, 2}, -0.67f},
    {"Vocal", {0, 0, 1, 2, 3, 4, 4, 2, 2, 1}, -0.67f},
    {"Soft", {0, 0, 0, 0, 1, 2, 3, 4, 3, 3}, -0.67f},
    {"Voice removal", {0, 0, 0, 3, 2, 0, -2, -8, -10, -10}, -0.67f},
    {"Classics", {0, 0, 2, 2, 1, 2, 1, 0, 0, 0}, -0.67f},
    {"Blues", {0, 0, 0, -2, -3, 0, 2, 2, 0, 0}, -0.67f},
    {"Pop", {0, 0, 1, 2, 3, 0, 0, 2, 3, 4}, -0.67f},
    {"Rap", {0, 0, 0, 2, 3, 0, 1, 2, 3, 4}, -0.67f},
    {"Metal", {-1, -1, 0, -2, -4, 0, 2, 2, 2, 2}, -0.67f},
    {"Country", {0, 0, 0, 2, 2, 0, 2, 2, 2, 1}, -0.67f},
    {"Jazz", {0, 0, 0, 2, 4, 2, 2, 3, 4, 2}, -0.67f},
    {"Folk", {0, 0, 0, 2, -3, 0, 2, 2, 2, 2}, -0.67f},
    {"New Age", {0, 3, 2, 0, 0, 0, 0, 0, 0, 0}, -0.67f},
    {"Opera", {0, 0, 0, -2, -2, 1, 2, 3, 2, 2}, -0.67f},
    {"Swing", {0, 0, 1, -2, -3, 0, 1, 2, 2, 2}, -0.67f},
    {"Speech", {0, 0, 1, -2, -3, 0, 0, -2, -2, -2}, -0.67f},
};

std::array<int, 12> BandEdgeBins(int rate) {
    static const double edges[12] = {-1,   60,   180,  320,   640,   1280,
                                     2560, 5120, 8000, 12000, 15900, 100000};
    std::array<int, 12> E;
    E.fill(255);
    int i = 0;
    for (int c = 0; c < 256 && i < 12; ++c) {
        if (i == 0) {
            E[0] = -1;
            i = 1;
        }
        // Only the current entry is looked at for each bin.
        if (i == 11) {
            E[11] = 255;
            break;
        }
        if (static_cast<double>(c) * rate / 512.0 >= edges[i]) {
            E[i] = c;
            ++i;
        }
    }
    return E;
}

void BuildCurve(const float bands[kEqBands], float preamp, int rate, float curve[256]) {
    const auto E = BandEdgeBins(rate);
    float g[kEqBands];
    for (int b = 0; b < kEqBands; ++b) g[b] = std::pow(10.0f, (preamp + bands[b]) * 0.1f);
    for (int s = 0; s <= 10; ++s) {
        for (int j = std::max(E[s] + 1, 0); j <= E[s + 1] && j < 256; ++j) {
            if (s == 0)
                curve[j] = g[0];
            else if (s == 10)
                curve[j] = g[9];
            else
                curve[j] = (static_cast<float>(E[s + 1] - j) * g[s - 1] +
                            static_cast<float>(j - E[s]) * g[s]) /
                           static_cast<float>(E[s + 1] - E[s]);
        }
    }
}

SpectralEqualiser::SpectralEqualiser() {
    setBands(bands_, 0.0f, rate_);
}

int SpectralEqualiser::setBands(const float bands[kEqBands], float preamp, int rate) {
    auto fits = [](float db) { return db >= -kEqMaxDb && db <= kEqMaxDb; };  // also no NaN
    if (!fits(preamp) || !std::all_of(bands, bands + kEqBands, fits)) return 0;
    std::memmove(bands_, bands, sizeof bands_);
    preamp_ = preamp;
    BuildCurve(bands_, preamp_, rate, curve_);
    return 1;
}

bool SpectralEqualiser::getBands(float dst[kEqBands], float* preamp) const {
    std::memcpy(dst, bands_, sizeof bands_);
    if (preamp) *preamp = preamp_;
    return true;
}

int SpectralEqualiser::selectPreset(int p) {
    if (p < 0 || p >= kEqPresets) return 0;
    return setBands(kEqPresetTable[p].bands, kEqPresetTable[p].preamp, rate_);
}

int SpectralEqualiser::configure(int bits, int rate) {
    bits_ = bits;
    rate_ = rate;
    return 0;
}

void SpectralEqualiser::apply(float* spectrum, int clipCount) {
    if (clipCount > 100) {
        float p = std::max(preamp_ - static_cast<float>(clipCount) * 0.001f, -8.0f);
        setBands(bands_, p, rate_);
    }
    for (int i = 0; i < layout_.count() && i < 6; ++i) {
        if (!layout_.processed(i)) continue;
        float* s = spectrum + 256 * i;
        for (int k = 0; k < 256; ++k) s[k] *= curve_[k];
    }
}

BassRedirect::BassRedirect() {
    configure(16, rate_);
}

int BassRedirect::configure(int, int rate) {
    static const float bands[kEqBands] = {0, 0, 0, -50, -96, -96, -96, -96, -96, -96};
    rate_ = rate;
    BuildCurve(bands, 0.0f, rate, curve_);
    return 0;
}

void BassRedirect::apply(float* spectrum) {
    if (mode_ < 1 || mode_ > 3) return;
    int c = layout_.indexOf(kCentre), lfe = layout_.indexOf(kLowFrequency);
    if (c < 0 || lfe < 0) return;
    const float* C = spectrum + 256 * c;
    float* F = spectrum + 256 * lfe;
    for (int k = 0; k < 256; ++k) F[k] += curve_[k] * C[k];
}

StereoWidening::StereoWidening() {
    static const float bands[kEqBands] = {0.2f, 0.6f, 0.2f, 0.1f, 0, 0.4f, 1.0f, 1.2f, 1.3f, 1.5f};
    BuildCurve(bands, -0.4f, 44100, curve_);
}

namespace {
// Calls f(L, R) for the front pair and, with 4 or 6 channels, the rear pair,
// when both of a pair's bits are in the mask.
template <class F>
void forPairs(const ChannelLayout& l, float* spectrum, F f) {
    auto pair = [&](uint32_t a, uint32_t b) {
        if ((l.mask() & a) && (l.mask() & b)) {
            int i = l.indexOf(a), j = l.indexOf(b);
            if (i >= 0 && j >= 0) f(spectrum + 256 * i, spectrum + 256 * j);
        }
    };
    pair(kFrontLeft, kFrontRight);
    if (l.count() == 4 || l.count() == 6) pair(kRearLeft, kRearRight);
}
}  // namespace

void StereoWidening::apply(float* spectrum) {
    forPairs(layout_, spectrum, [this](float* L, float* R) {
        for (int k = 0; k < 256; ++k) {
            float d = curve_[k] * (L[k] - R[k]);
            L[k] += d;
            R[k] -= d;
        }
    });
}

const float VoiceRemoval::kTaper[20] = {0.8f,  0.64f, 0.51f, 0.41f, 0.33f, 0.26f, 0.21f,
                                        0.17f, 0.13f, 0.11f, 0.09f, 0.07f, 0.05f, 0.04f,
                                        0.04f, 0.03f, 0.02f, 0.02f, 0.01f, 0.01f};

void VoiceRemoval::apply(float* spectrum) {
    forPairs(layout_, spectrum, [](float* L, float* R) {
        for (int k = 4; k < 50; ++k) {
            float d = L[k] - R[k];
            L[k] = d;
            R[k] = -d;
        }
        for (int k = 50; k < 70; ++k) {
            float t = kTaper[k - 50];
            float c = (L[k] - R[k]) * t;
            L[k] = (1.0f - t) * L[k] + c;
            R[k] = (1.0f - t) * R[k] - c;
        }
    });
}

}  // namespace dsp
