// The built-in concert-hall impulse: six 4096-sample partitions of decaying,
// progressively darker noise with a few early reflections, made from a fixed
// seed so that every run produces the same bytes.
#include "dsp/ReverbStage.h"

#include <cmath>
#include <cstdint>
#include <mutex>

namespace dsp {

namespace {

std::vector<uint8_t> makeHall() {
    constexpr int kParts = 6;
    constexpr int L = kParts * ConvolutionReverbStage::kBlock;
    constexpr double rate = 44100.0, rt60 = 2.0;
    static const int32_t bins[kParts] = {1132, 1184, 1008, 876, 752, 692};

    std::vector<float> h(L, 0.0f);
    uint32_t seed = 0x5EED1234u;
    auto noise = [&seed] {
        seed = seed * 1664525u + 1013904223u;
        return static_cast<double>(static_cast<int32_t>(seed)) / 2147483648.0;
    };
    // Diffuse tail: noise under an exponential decay, low-passed more and
    // more as it ages (air and wall absorption).
    double lp = 0.0;
    const int onset = static_cast<int>(0.012 * rate);
    for (int n = onset; n < L; ++n) {
        double t = (n - onset) / rate;
        double env = std::exp(-6.907755 * t / rt60) * std::min(1.0, t / 0.03);
        double a = 0.15 + 0.7 * std::min(1.0, t / 0.5);
        lp = (1.0 - a) * noise() + a * lp;
        h[n] = static_cast<float>(lp * env);
    }
    // Early reflections.
    static const double taps[][2] = {{0.0, 1.0},     {0.0079, 0.62}, {0.0113, -0.48},
                                     {0.0171, 0.41}, {0.0232, 0.33}, {0.0297, -0.27},
                                     {0.0368, 0.22}, {0.0441, 0.18}};
    for (const auto& t : taps) h[static_cast<int>(t[0] * rate)] += static_cast<float>(t[1]);
    double energy = 0.0;
    for (float v : h) energy += double(v) * v;
    const float norm = static_cast<float>(1.0 / std::sqrt(energy));
    for (float& v : h) v *= norm;

    RealFft fft(ConvolutionReverbStage::kFft);
    std::vector<float> re(size_t(kParts) * ConvolutionReverbStage::kFft), im(re.size());
    std::vector<float> w(ConvolutionReverbStage::kFft);
    for (int i = 0; i < kParts; ++i) {
        std::fill(w.begin(), w.end(), 0.0f);
        std::copy(h.begin() + i * ConvolutionReverbStage::kBlock,
                  h.begin() + (i + 1) * ConvolutionReverbStage::kBlock, w.begin());
        fft.forward(w.data(), re.data() + size_t(i) * ConvolutionReverbStage::kFft,
                    im.data() + size_t(i) * ConvolutionReverbStage::kFft);
    }
    return PackImpulse("Virtual Sydney Concert Hall", kParts, bins, re.data(), im.data());
}

}  // namespace

const std::vector<uint8_t>& BuiltInHallImpulse() {
    static std::once_flag once;
    static std::vector<uint8_t> data;
    std::call_once(once, [] { data = makeHall(); });
    return data;
}

}  // namespace dsp
