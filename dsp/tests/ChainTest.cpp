#include "Helpers.h"

#include "dsp/Fft.h"

#include <algorithm>
#include <cmath>
#include <random>

using namespace dsptest;

namespace {

std::vector<int16_t> Sine(size_t frames, int channels, double hz, double amp, double rate = 44100) {
    std::vector<int16_t> v(frames * channels);
    for (size_t i = 0; i < frames; ++i)
        for (int c = 0; c < channels; ++c)
            v[i * channels + c] =
                static_cast<int16_t>(std::lrint(amp * std::sin(2 * M_PI * hz * i / rate)));
    return v;
}

std::vector<int16_t> Samples(const Output& o) {
    std::vector<int16_t> s(o.bytes.size() / 2);
    std::memcpy(s.data(), o.bytes.data(), o.bytes.size());
    return s;
}

// Frequency of the strongest bin of an 8192-point window of one channel.
double PeakHz(const std::vector<int16_t>& s, int channels, size_t from, double rate = 44100) {
    dsp::RealFft fft(8192);
    std::vector<float> x(8192), re(8192), im(8192);
    for (int i = 0; i < 8192; ++i)
        x[i] = s[(from + i) * channels] * (0.5f - 0.5f * std::cos(2 * M_PI * i / 8192));
    fft.forward(x.data(), re.data(), im.data());
    int best = 1;
    for (int k = 1; k < 4096; ++k)
        if (re[k] * re[k] + im[k] * im[k] > re[best] * re[best] + im[best] * im[best]) best = k;
    return best * rate / 8192;
}

}  // namespace

// A flat equaliser reconstructs the input; switching it off hands out what it
// still held, so the stream keeps every frame.
TEST(Chain, FlatEqualiserReconstructsAndSwitchOffLosesNothing) {
    auto d = CreateDsp();
    const Format f{2, 44100, dsp::kPcm16};
    SetTypes(d.get(), f, f);
    SetProp(d.get(), 100, 1);  // type 1 curve is flat
    std::mt19937 g(3);
    std::vector<int16_t> in(2 * 10000);
    for (auto& v : in) v = static_cast<int16_t>(static_cast<int>(g() % 40000) - 20000);
    std::vector<int16_t> a(in.begin(), in.begin() + 2 * 6000), b(in.begin() + 2 * 6000, in.end());
    auto o1 = Stream(d.get(), Bytes(a), 4, 700);
    SetProp(d.get(), 100, 0);
    auto o2 = Stream(d.get(), Bytes(b), 4, 700);
    auto out = Samples(o1);
    auto rest = Samples(o2);
    out.insert(out.end(), rest.begin(), rest.end());
    ASSERT_EQ(out.size(), in.size());
    for (size_t i = 0; i < in.size(); ++i) ASSERT_NEAR(out[i], in[i], 1) << i;
}

TEST(Chain, VoiceRemovalCancelsCentredContent) {
    auto d = CreateDsp();
    const Format f{2, 44100, dsp::kPcm16};
    SetTypes(d.get(), f, f);
    SetProp(d.get(), 101, 1);
    auto voice = Sine(44100, 2, 1000, 12000);
    auto o = Samples(Stream(d.get(), Bytes(voice), 4, 1024));
    ASSERT_GT(o.size(), 2u * 40000);
    double ein = 0, eout = 0;
    for (size_t i = 2 * 4096; i < 2 * 40000; ++i) {
        ein += double(voice[i]) * voice[i];
        eout += double(o[i]) * o[i];
    }
    EXPECT_LT(eout, ein * 1e-4);

    // Content that differs between the channels stays.
    auto e = CreateDsp();
    SetTypes(e.get(), f, f);
    SetProp(e.get(), 101, 1);
    auto side = voice;
    for (size_t i = 1; i < side.size(); i += 2) side[i] = static_cast<int16_t>(-side[i]);
    auto o2 = Samples(Stream(e.get(), Bytes(side), 4, 1024));
    double e2 = 0;
    for (size_t i = 2 * 4096; i < 2 * 40000; ++i) e2 += double(o2[i]) * o2[i];
    EXPECT_GT(e2, ein * 0.5);
}

TEST(Chain, PitchUpOneOctaveDoublesTheFrequency) {
    auto d = CreateDsp();
    const Format f{2, 44100, dsp::kPcm16};
    SetTypes(d.get(), f, f);
    SetPropF(d.get(), 1100, 1.0f);
    SetProp(d.get(), 103, 1);
    auto tone = Sine(3 * 44100, 2, 440, 10000);
    auto o = Samples(Stream(d.get(), Bytes(tone), 4, 1024));
    ASSERT_GT(o.size(), 2u * 2 * 44100);
    EXPECT_NEAR(PeakHz(o, 2, 44100), 880.0, 6.0);
    EXPECT_NEAR(PeakHz(o, 2, 44100) / PeakHz(tone, 2, 44100), 2.0, 0.02);
}

TEST(Chain, FloatPathRunsOnlyEchoAndReverb) {
    auto d = CreateDsp();
    const Format f{2, 44100, dsp::kFloat32};
    SetTypes(d.get(), f, f);
    SetProp(d.get(), 4, 16 | 32 | 64);  // pitch, high frequency, delay-gain
    SetProp(d.get(), 1704, 63);
    SetPropF(d.get(), 1701, 0.0f);
    std::vector<float> in(2 * 5000);
    for (size_t i = 0; i < in.size(); ++i) in[i] = std::sin(i * 0.01f) * 0.5f;
    auto o = Stream(d.get(), Bytes(in), 8, 1024);
    EXPECT_EQ(o.bytes, Bytes(in));
    EXPECT_EQ(GetProp(d.get(), 6), 0x7005);
    SetPropF(d.get(), 1701, 1.0f);
}

TEST(Chain, SwitchingHighFrequencyOffHandsOutItsTail) {
    auto d = CreateDsp();
    const Format f{2, 44100, dsp::kPcm16};
    SetTypes(d.get(), f, f);
    SetProp(d.get(), 109, 1);
    auto tone = Sine(20000, 2, 300, 8000);
    auto first = Stream(
        d.get(), Bytes(std::vector<int16_t>(tone.begin(), tone.begin() + 2 * 10000)), 4, 1024);
    const size_t before = first.bytes.size() / 4;
    EXPECT_LT(before, 10000u);  // the enhancer holds dry samples back
    SetProp(d.get(), 109, 0);
    auto second =
        Stream(d.get(), Bytes(std::vector<int16_t>(tone.begin() + 2 * 10000, tone.end())), 4, 1024);
    EXPECT_EQ(before + second.bytes.size() / 4, 20000u);
}

TEST(Chain, SixChannelsAtLowQualityProcessOnlyTheFrontPair) {
    auto d = CreateDsp();
    const Format f{6, 48000, dsp::kPcm16};
    SetTypes(d.get(), f, f);
    SetProp(d.get(), 2, 1);
    SetProp(d.get(), 101, 1);  // voice removal on L = R content
    auto tone = Sine(20000, 6, 1000, 10000, 48000);
    auto o = Samples(Stream(d.get(), Bytes(tone), 12, 1024));
    ASSERT_GT(o.size(), 6u * 15000);
    // Front pair cancelled; the rear pair (equal too) passes, one hop late like the front.
    double front = 0, rear = 0, rearIn = 0;
    for (size_t i = 4096; i < 15000; ++i) {
        front += std::abs(o[i * 6 + 0]);
        rear += std::abs(o[i * 6 + 4] - tone[i * 6 + 4]);
        rearIn += std::abs(tone[i * 6 + 4]);
    }
    EXPECT_LT(front, rearIn * 0.01);
    EXPECT_LT(rear, rearIn * 0.001);
}

TEST(Chain, EchoRunsOnEveryInputKind) {
    for (int kind : {dsp::kPcm16, dsp::kPcm24, dsp::kFloat32}) {
        auto d = CreateDsp();
        const Format f{4, 48000, kind};
        SetTypes(d.get(), f, f);
        SetProp(d.get(), 105, 1);
        const uint32_t frame = 4 * BytesPerSample(kind);
        std::vector<uint8_t> in(frame * 4000, 0);
        // One impulse on channel 0 at frame 0.
        if (kind == dsp::kFloat32) {
            float one = 0.5f;
            std::memcpy(in.data(), &one, 4);
        } else {
            in[BytesPerSample(kind) - 1] = 0x40;
        }
        auto o = Stream(d.get(), in, frame, 1024);
        ASSERT_EQ(o.bytes.size(), in.size());
        // The 23 ms comb at 48 kHz answers 1104 frames later.
        auto nonzero = [&](size_t frameIndex) {
            for (int b = 0; b < BytesPerSample(kind); ++b)
                if (o.bytes[frameIndex * frame + b]) return true;
            return false;
        };
        EXPECT_FALSE(nonzero(1103)) << kind;
        EXPECT_TRUE(nonzero(1104)) << kind;
    }
}

// Channels that came out of their stages with different counts carry the
// difference; when every group is switched off the carried samples keep
// flowing in order instead of being held back.
TEST(StageEngine, CarriedSamplesKeepFlowingWhenEveryGroupIsOff) {
    dsp::StageGroupEngine eng;
    eng.configure(2, 16, 44100);
    float fast = 2.0f;
    ASSERT_EQ(eng.setParam(dsp::kGroupPitch, 2, &fast, 4, dsp::kFrontLeft), S_OK);
    eng.enable(dsp::kGroupPitch, true);
    const int n = 1024;
    std::vector<int16_t> buf(2 * (4 * n + 16384));
    std::vector<int16_t> outR, inR;
    int counter = 0;
    auto feed = [&](bool collect) {
        for (int j = 0; j < n; ++j) {
            buf[2 * j] = static_cast<int16_t>(std::lrint(8000 * std::sin(j * 0.05)));
            buf[2 * j + 1] = static_cast<int16_t>(counter++ % 30000);
            if (collect) inR.push_back(buf[2 * j + 1]);
        }
        int r = eng.process16(buf.data(), n);
        if (collect)
            for (int j = 0; j < r; ++j) outR.push_back(buf[2 * j + 1]);
        return r;
    };
    for (int b = 0; b < 20; ++b) feed(false);
    eng.enable(dsp::kGroupPitch, false);
    for (int b = 0; b < 10; ++b) EXPECT_EQ(feed(true), n);
    auto at = std::find(outR.begin(), outR.end(), inR[0]);
    ASSERT_NE(at, outR.end());
    const size_t k = static_cast<size_t>(at - outR.begin());
    EXPECT_GT(k, 0u);  // carried samples came first
    for (size_t j = 0; j + k < outR.size(); ++j) ASSERT_EQ(outR[k + j], inR[j]) << j;
}

// The float path through the spectral stage: a flat equaliser on 24-bit
// input gives the input back within float rounding and keeps every frame.
TEST(Chain, FlatEqualiserOnTwentyFourBitInput) {
    auto d = CreateDsp();
    const Format f{2, 48000, dsp::kPcm24};
    SetTypes(d.get(), f, f);
    SetProp(d.get(), 100, 1);
    std::mt19937 g(8);
    const size_t frames = 6000;
    std::vector<int32_t> values(2 * frames);
    std::vector<uint8_t> in(values.size() * 3);
    for (size_t i = 0; i < values.size(); ++i) {
        values[i] = static_cast<int32_t>(g() % 8000000) - 4000000;
        in[3 * i] = static_cast<uint8_t>(values[i]);
        in[3 * i + 1] = static_cast<uint8_t>(values[i] >> 8);
        in[3 * i + 2] = static_cast<uint8_t>(values[i] >> 16);
    }
    auto o1 = Stream(d.get(), std::vector<uint8_t>(in.begin(), in.begin() + 3 * 2 * 4000), 6, 1000);
    SetProp(d.get(), 100, 0);
    auto o2 = Stream(d.get(), std::vector<uint8_t>(in.begin() + 3 * 2 * 4000, in.end()), 6, 1000);
    std::vector<uint8_t> out = o1.bytes;
    out.insert(out.end(), o2.bytes.begin(), o2.bytes.end());
    ASSERT_EQ(out.size(), in.size());
    for (size_t i = 0; i < values.size(); ++i) {
        int32_t v =
            static_cast<int32_t>((uint32_t(out[3 * i]) << 8) | (uint32_t(out[3 * i + 1]) << 16) |
                                 (uint32_t(out[3 * i + 2]) << 24)) >>
            8;
        ASSERT_NEAR(v, values[i], 64) << i;
    }
}
