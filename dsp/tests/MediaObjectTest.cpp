#include "Helpers.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <limits>
#include <random>

using namespace dsptest;
using dsp::DSP;

namespace {

std::vector<uint8_t> RandomBytes(size_t n, int kind, unsigned seed) {
    std::mt19937 g(seed);
    std::vector<uint8_t> b(n);
    if (kind == dsp::kFloat32) {
        std::uniform_real_distribution<float> d(-1.0f, 1.0f);
        for (size_t i = 0; i + 4 <= n; i += 4) {
            float v = d(g);
            std::memcpy(&b[i], &v, 4);
        }
    } else {
        for (auto& x : b) x = static_cast<uint8_t>(g());
    }
    return b;
}

}  // namespace

TEST(MediaObject, StreamCountsAndIndexChecks) {
    auto d = CreateDsp();
    uint32_t in = 0, out = 0, flags = 9;
    EXPECT_EQ(d->GetStreamCount(&in, &out), S_OK);
    EXPECT_EQ(in, 1u);
    EXPECT_EQ(out, 1u);
    EXPECT_EQ(d->GetStreamCount(nullptr, &out), E_POINTER);
    EXPECT_EQ(d->GetInputStreamInfo(1, &flags), DMO_E_INVALIDSTREAMINDEX);
    EXPECT_EQ(d->GetInputType(0, 0, nullptr), S_OK);
    EXPECT_EQ(d->GetInputType(0, 1, nullptr), DMO_E_NO_MORE_ITEMS);
    EXPECT_EQ(d->GetInputType(1, 0, nullptr), DMO_E_INVALIDSTREAMINDEX);
    EXPECT_EQ(d->GetInputMaxLatency(0, nullptr), E_NOTIMPL);
}

TEST(MediaObject, InputTypesAcceptedAndRefused) {
    struct Case {
        const char* what;
        uint16_t tag, channels, bits;
        HRESULT want;
    } cases[] = {
        {"16-bit stereo", 1, 2, 16, S_OK},
        {"16-bit six channels, plain tag", 1, 6, 16, S_OK},
        {"24-bit four channels", 1, 4, 24, S_OK},
        {"32-bit stereo", 1, 2, 32, S_OK},
        {"8-bit", 1, 2, 8, DMO_E_INVALIDTYPE},
        {"mono", 1, 1, 16, DMO_E_INVALIDTYPE},
        {"three channels", 1, 3, 16, DMO_E_INVALIDTYPE},
        {"eight channels", 1, 8, 16, DMO_E_INVALIDTYPE},
        {"unknown tag", 2, 2, 16, DMO_E_INVALIDTYPE},
    };
    for (const auto& c : cases) {
        auto d = CreateDsp();
        MediaType t;
        MakeAudioType(t.get(), c.channels, 44100, c.bits, false, false);
        reinterpret_cast<WAVEFORMATEX*>(t->pbFormat)->wFormatTag = c.tag;
        EXPECT_EQ(d->SetInputType(0, t.get(), DMO_SET_TYPEF_TEST_ONLY), c.want) << c.what;
    }
    auto d = CreateDsp();
    MediaType t;
    MakeAudioType(t.get(), 2, 44100, 16, false, false);
    t->majortype = MEDIASUBTYPE_PCM;
    EXPECT_EQ(d->SetInputType(0, t.get(), 0), DMO_E_INVALIDTYPE);
    EXPECT_EQ(d->SetInputType(0, nullptr, 0), E_POINTER);
    EXPECT_EQ(d->SetInputType(0, nullptr, DMO_SET_TYPEF_CLEAR | DMO_SET_TYPEF_TEST_ONLY),
              E_INVALIDARG);
    EXPECT_EQ(d->SetInputType(0, nullptr, 4), E_POINTER);
    MoFreeMediaType(t.get());
    MakeAudioType(t.get(), 2, 44100, 16, false, false);
    EXPECT_EQ(d->SetInputType(0, t.get(), 8), E_INVALIDARG);
    // Block sizes that disagree with the sample size would overrun a frame.
    reinterpret_cast<WAVEFORMATEX*>(t->pbFormat)->nBlockAlign = 2;
    EXPECT_EQ(d->SetInputType(0, t.get(), 0), DMO_E_INVALIDTYPE);
}

TEST(MediaObject, SampleKindsFromExtensibleSubFormatAndValidBits) {
    struct Case {
        int kind;
    } cases[] = {{dsp::kPcm16}, {dsp::kFloat32}, {dsp::kPcm24}, {dsp::kPcm24In32}, {dsp::kPcm32}};
    for (const auto& c : cases) {
        auto d = CreateDsp();
        MediaType t;
        MakeType(t, {4, 48000, c.kind});
        ASSERT_EQ(d->SetInputType(0, t.get(), 0), S_OK) << c.kind;
        EXPECT_EQ(d->inputKind(), c.kind);
    }
    // An extensible type of an unknown sub-format is refused.
    auto d = CreateDsp();
    MediaType t;
    MakeType(t, {2, 44100, dsp::kPcm16});
    MediaType x;
    MakeAudioType(x.get(), 2, 44100, 16, false, true, 16, 3);
    reinterpret_cast<WAVEFORMATEXTENSIBLE*>(x->pbFormat)->SubFormat = FORMAT_WaveFormatEx;
    EXPECT_EQ(d->SetInputType(0, x.get(), 0), DMO_E_INVALIDTYPE);
}

TEST(MediaObject, OfferedTypesFollowStoredTypesAndPrecision) {
    auto d = CreateDsp();
    MediaType offered;
    ASSERT_EQ(d->GetInputType(0, 0, offered.get()), S_OK);
    EXPECT_EQ(offered.wave()->wFormatTag, WAVE_FORMAT_PCM);
    EXPECT_EQ(offered.wave()->nChannels, 2);
    EXPECT_EQ(offered.wave()->nSamplesPerSec, 44100u);
    EXPECT_EQ(offered.wave()->nAvgBytesPerSec, 44100u * 4);

    // A six-channel plain-tag input: the offered input becomes extensible, mask 0x3F.
    MediaType six;
    MakeAudioType(six.get(), 6, 48000, 16, false, false);
    ASSERT_EQ(d->SetInputType(0, six.get(), 0), S_OK);
    MediaType o6;
    ASSERT_EQ(d->GetInputType(0, 0, o6.get()), S_OK);
    auto* x = reinterpret_cast<const WAVEFORMATEXTENSIBLE*>(o6->pbFormat);
    EXPECT_EQ(o6->cbFormat, 40u);
    EXPECT_EQ(x->Format.wFormatTag, WAVE_FORMAT_EXTENSIBLE);
    EXPECT_EQ(x->Format.cbSize, 22);
    EXPECT_EQ(x->dwChannelMask, 0x3Fu);
    EXPECT_EQ(x->SubFormat, KSDATAFORMAT_SUBTYPE_PCM);

    // Output offer under each precision.
    struct Case {
        int32_t precision;
        uint16_t bits;
        GUID sub;
    } cases[] = {{2, 24, KSDATAFORMAT_SUBTYPE_PCM}, {3, 32, KSDATAFORMAT_SUBTYPE_IEEE_FLOAT}};
    for (const auto& c : cases) {
        SetProp(d.get(), 3, c.precision);
        MediaType o;
        ASSERT_EQ(d->GetOutputType(0, 0, o.get()), S_OK);
        auto* w = reinterpret_cast<const WAVEFORMATEXTENSIBLE*>(o->pbFormat);
        EXPECT_EQ(w->Format.wBitsPerSample, c.bits);
        EXPECT_EQ(w->wValidBitsPerSample, c.bits);
        EXPECT_EQ(w->Format.nBlockAlign, 6 * c.bits / 8);
        EXPECT_EQ(w->SubFormat, c.sub);
        EXPECT_EQ(w->dwChannelMask, 0x3Fu);
        EXPECT_EQ(d->SetOutputType(0, o.get(), 0), S_OK);
    }
    // Once an output is set, the offered input is exactly that output type.
    MediaType in2, out2;
    ASSERT_EQ(d->GetInputType(0, 0, in2.get()), S_OK);
    ASSERT_EQ(d->GetOutputCurrentType(0, out2.get()), S_OK);
    ASSERT_EQ(in2->cbFormat, out2->cbFormat);
    EXPECT_EQ(std::memcmp(in2->pbFormat, out2->pbFormat, in2->cbFormat), 0);
}

TEST(MediaObject, OutputChecks) {
    auto d = CreateDsp();
    MediaType o;
    MakeType(o, {2, 44100, dsp::kPcm24});
    SetProp(d.get(), 3, 2);
    EXPECT_EQ(d->SetOutputType(0, o.get(), 0), DMO_E_INVALIDTYPE);  // no input yet
    SetProp(d.get(), 3, 1);
    MediaType in;
    MakeType(in, {2, 44100, dsp::kPcm16});
    ASSERT_EQ(d->SetInputType(0, in.get(), 0), S_OK);
    MediaType other;
    MakeType(other, {2, 48000, dsp::kPcm16});
    EXPECT_EQ(d->SetOutputType(0, other.get(), 0), DMO_E_INVALIDTYPE);
    MakeType(other, {4, 44100, dsp::kPcm16});
    EXPECT_EQ(d->SetOutputType(0, other.get(), 0), DMO_E_INVALIDTYPE);
    SetProp(d.get(), 3, 3);
    MakeType(other, {4, 44100, dsp::kFloat32});
    EXPECT_EQ(d->SetOutputType(0, other.get(), 0), DMO_E_INVALIDTYPE);  // channels differ
    MakeType(other, {2, 44100, dsp::kFloat32});
    EXPECT_EQ(d->SetOutputType(0, other.get(), 0), S_OK);

    // An output set first binds the input to its channels and rate.
    auto e = CreateDsp();
    MediaType six;
    MakeType(six, {6, 48000, dsp::kPcm16});
    ASSERT_EQ(e->SetOutputType(0, six.get(), 0), S_OK);
    MakeType(other, {2, 48000, dsp::kPcm16});
    EXPECT_EQ(e->SetInputType(0, other.get(), 0), DMO_E_INVALIDTYPE);
    MakeType(other, {6, 48000, dsp::kPcm24});
    EXPECT_EQ(e->SetInputType(0, other.get(), 0), S_OK);
}

TEST(MediaObject, SizesAndPreparationFailure) {
    auto d = CreateDsp();
    uint32_t size, look, align;
    MediaType in;
    MakeType(in, {2, 44100, dsp::kPcm16});
    ASSERT_EQ(d->SetInputType(0, in.get(), 0), S_OK);
    EXPECT_EQ(d->GetInputSizeInfo(0, &size, &look, &align), DMO_E_TYPE_NOT_SET);
    ASSERT_EQ(d->SetOutputType(0, in.get(), 0), S_OK);
    ASSERT_EQ(d->GetInputSizeInfo(0, &size, &look, &align), S_OK);
    EXPECT_EQ(size, 4u);
    ASSERT_EQ(d->GetOutputSizeInfo(0, &size, &align), S_OK);
    EXPECT_EQ(size, 98304u);

    auto e = CreateDsp();
    MediaType zero;
    MakeAudioType(zero.get(), 2, 0, 16, false, false);
    ASSERT_EQ(e->SetInputType(0, zero.get(), 0), S_OK);
    EXPECT_EQ(e->SetOutputType(0, zero.get(), 0), E_FAIL);
    MediaType cur;
    EXPECT_EQ(e->GetOutputCurrentType(0, cur.get()), DMO_E_TYPE_NOT_SET);
    uint32_t flags = 0;
    e->GetInputStatus(0, &flags);
    EXPECT_EQ(flags, 0u);
}

// Every effect off: the samples come back bit for bit, whatever the encoding.
TEST(MediaObject, PassThroughIsBitExact) {
    for (int kind : {dsp::kPcm16, dsp::kPcm24, dsp::kFloat32}) {
        for (int ch : {2, 4, 6}) {
            auto d = CreateDsp();
            const Format f{ch, 44100, kind};
            SetTypes(d.get(), f, f);
            const uint32_t frame = ch * BytesPerSample(kind);
            auto in = RandomBytes(size_t(5000) * frame, kind, 7 + ch);
            auto out = Stream(d.get(), in, frame, 2500);
            EXPECT_EQ(out.bytes, in) << "kind " << kind << " channels " << ch;
        }
    }
}

TEST(MediaObject, BlocksIncompleteFlagsAndTimestamps) {
    auto d = CreateDsp();
    const Format f{2, 44100, dsp::kPcm16};
    SetTypes(d.get(), f, f);
    std::vector<uint8_t> in(3000 * 4, 1);
    auto out = Stream(d.get(), in, 4, 3000, DSP::kOutputSize, 5000);
    ASSERT_EQ(out.lengths.size(), 3u);
    EXPECT_EQ(out.lengths[0], 1024u * 4);
    EXPECT_EQ(out.lengths[1], 1024u * 4);
    EXPECT_EQ(out.lengths[2], 952u * 4);
    EXPECT_TRUE(out.statuses[0] & DMO_OUTPUT_DATA_BUFFERF_INCOMPLETE);
    EXPECT_TRUE(out.statuses[1] & DMO_OUTPUT_DATA_BUFFERF_INCOMPLETE);
    EXPECT_FALSE(out.statuses[2] & DMO_OUTPUT_DATA_BUFFERF_INCOMPLETE);
    EXPECT_EQ(out.statuses[0] & (DMO_OUTPUT_DATA_BUFFERF_TIME | DMO_OUTPUT_DATA_BUFFERF_SYNCPOINT),
              3u);
    EXPECT_EQ(out.times[0], 5000);
    EXPECT_EQ(out.statuses[1] & DMO_OUTPUT_DATA_BUFFERF_TIME, 0u);
    EXPECT_EQ(out.statuses[1] & DMO_OUTPUT_DATA_BUFFERF_SYNCPOINT, 1u);
}

TEST(MediaObject, InputAcceptanceAndOutputCornerCases) {
    auto d = CreateDsp();
    const Format f{2, 44100, dsp::kPcm16};
    SetTypes(d.get(), f, f);
    auto small = MemoryBuffer::Create(3);
    small->SetLength(3);
    EXPECT_EQ(d->ProcessInput(0, small.get(), 0, 0, 0), S_FALSE);
    uint32_t flags = 0;
    d->GetInputStatus(0, &flags);
    EXPECT_EQ(flags, DMO_INPUT_STATUSF_ACCEPT_DATA);

    auto out = MemoryBuffer::Create(64);
    DMO_OUTPUT_DATA_BUFFER db{out.get(), 0, 0, 0};
    uint32_t st = 0;
    EXPECT_EQ(d->ProcessOutput(0, 1, &db, &st), S_FALSE);
    EXPECT_EQ(out->length(), 0u);

    auto in = MemoryBuffer::Create(4 * 100);
    in->SetLength(4 * 100);
    ASSERT_EQ(d->ProcessInput(0, in.get(), 0, 0, 0), S_OK);
    EXPECT_EQ(d->ProcessInput(0, in.get(), 0, 0, 0), DMO_E_NOTACCEPTING);
    DMO_OUTPUT_DATA_BUFFER none{nullptr, 0, 0, 0};
    EXPECT_EQ(d->ProcessOutput(0, 1, &none, &st), S_OK);
    EXPECT_TRUE(none.dwStatus & DMO_OUTPUT_DATA_BUFFERF_INCOMPLETE);
    EXPECT_EQ(d->ProcessOutput(0, 2, &db, &st), E_INVALIDARG);

    // Output space for 10 frames only: what fits now, the rest later, never past the space.
    auto tiny = MemoryBuffer::Create(4 * 10 + 3);
    tiny->SetLength(2);  // existing data is kept and appended to
    tiny->data()[0] = 0xAB;
    DMO_OUTPUT_DATA_BUFFER tb{tiny.get(), 0, 0, 0};
    ASSERT_EQ(d->ProcessOutput(0, 1, &tb, &st), S_OK);
    EXPECT_EQ(tiny->length(), 2u + 40u);
    EXPECT_EQ(tiny->data()[0], 0xAB);
    EXPECT_TRUE(tb.dwStatus & DMO_OUTPUT_DATA_BUFFERF_INCOMPLETE);
    uint32_t total = 10;
    for (int i = 0; i < 20 && (tb.dwStatus & DMO_OUTPUT_DATA_BUFFERF_INCOMPLETE); ++i) {
        tiny->SetLength(0);
        ASSERT_EQ(d->ProcessOutput(0, 1, &tb, &st), S_OK);
        total += tiny->length() / 4;
    }
    EXPECT_EQ(total, 100u);
    d->GetInputStatus(0, &flags);
    EXPECT_EQ(flags, DMO_INPUT_STATUSF_ACCEPT_DATA);
}

TEST(MediaObject, FlushDropsHeldInput) {
    auto d = CreateDsp();
    const Format f{2, 44100, dsp::kPcm16};
    SetTypes(d.get(), f, f);
    auto in = MemoryBuffer::Create(4 * 3000);
    in->SetLength(4 * 3000);
    ASSERT_EQ(d->ProcessInput(0, in.get(), 0, 0, 0), S_OK);
    EXPECT_EQ(in->AddRef(), 3u);
    in->Release();
    EXPECT_EQ(d->Flush(), S_OK);
    EXPECT_EQ(in->AddRef(), 2u);  // the object let go of it
    in->Release();
    uint32_t flags = 0;
    d->GetInputStatus(0, &flags);
    EXPECT_EQ(flags, DMO_INPUT_STATUSF_ACCEPT_DATA);
}

// 32-bit integers: the input and output scales are inverse, and a stage that
// boosts saturates instead of wrapping.
TEST(MediaObject, Int32ScalingAndSaturation) {
    auto d = CreateDsp();
    const Format f{2, 44100, dsp::kPcm32};
    SetTypes(d.get(), f, f);
    std::vector<int32_t> in = {65536 * 1000, -65536 * 1000, 2147418112, -2147483647 - 1};
    auto out = Stream(d.get(), Bytes(in), 8, 100);
    std::vector<int32_t> got(out.bytes.size() / 4);
    std::memcpy(got.data(), out.bytes.data(), out.bytes.size());
    EXPECT_EQ(got, in);

    // Reverb with no wet part and an output level of 1.3 lifts 0.9 of full
    // scale past the end of the range: it must saturate, not wrap.
    auto e = CreateDsp();
    SetTypes(e.get(), f, f);
    SetProp(e.get(), 1400, 0);
    SetProp(e.get(), 1401, 650);
    SetProp(e.get(), 107, 1);
    std::vector<int32_t> loud(2 * 8192);
    for (size_t i = 0; i < loud.size(); ++i) loud[i] = (i / 2) % 2 ? -1932735283 : 1932735283;
    auto out2 = Stream(e.get(), Bytes(loud), 8, 1024);
    std::vector<int32_t> got2(out2.bytes.size() / 4);
    std::memcpy(got2.data(), out2.bytes.data(), out2.bytes.size());
    ASSERT_EQ(got2.size(), loud.size());
    for (size_t i = 0; i < got2.size(); ++i)
        ASSERT_EQ(got2[i], loud[i] > 0 ? 2147483647 : -2147483647 - 1) << i;
}

TEST(MediaObject, LockIsReentrantAndBalanced) {
    auto d = CreateDsp();
    EXPECT_EQ(d->Lock(1), S_OK);
    EXPECT_EQ(d->Lock(1), S_OK);
    uint32_t a, b;
    EXPECT_EQ(d->GetStreamCount(&a, &b), S_OK);
    EXPECT_EQ(d->Lock(0), S_OK);
    EXPECT_EQ(d->Lock(0), S_OK);
    EXPECT_EQ(d->Lock(0), S_OK);  // unbalanced leave is harmless
}

TEST(MediaObject, RatesBeyondTheSupportedRangeAreRefusedAtTheTypes) {
    for (uint32_t rate : {999u, 192001u, 384000u}) {
        auto d = CreateDsp();
        MediaType t;
        MakeType(t, {4, rate, dsp::kPcm16});
        EXPECT_EQ(d->SetInputType(0, t.get(), 0), DMO_E_INVALIDTYPE) << rate;
        EXPECT_EQ(d->SetOutputType(0, t.get(), 0), DMO_E_INVALIDTYPE) << rate;
    }
    for (uint32_t rate : {dsp::kMinRate, dsp::kMaxRate}) {
        auto d = CreateDsp();
        const Format f{2, rate, dsp::kPcm16};
        SetTypes(d.get(), f, f);
        SetProp(d.get(), 4, 0x7075);  // the pitch shift too
        auto out = Stream(d.get(), std::vector<uint8_t>(4 * 100000, 1), 4, 1024);
        EXPECT_GT(out.bytes.size(), 4u * 50000) << rate;
    }
}

TEST(MediaObject, HugeAndNonFiniteFloatInputComesOutFinite) {
    auto d = CreateDsp();
    const Format f{2, 44100, dsp::kFloat32};
    SetTypes(d.get(), f, f);
    SetProp(d.get(), 4, 0x1000 | 0x1 | 0x4);  // equaliser, echo, reverb
    for (uint32_t id = 1000; id <= 1010; ++id) SetPropF(d.get(), id, 20.0f);
    std::vector<float> in(2 * 20000);
    for (size_t i = 0; i < in.size(); ++i) in[i] = (i % 3 ? 3.0e38f : -3.4e38f);
    in[100] = std::numeric_limits<float>::infinity();
    in[101] = std::nanf("");
    auto out = Stream(d.get(), Bytes(in), 8, 1024).bytes;
    ASSERT_GE(out.size(), 8u * 16384);
    for (size_t i = 0; i < out.size(); i += 4) {
        float v;
        std::memcpy(&v, out.data() + i, 4);
        ASSERT_TRUE(std::isfinite(v)) << i / 4;
    }
}

// An infinity stands for full scale of its sign, NaN for silence; finite
// samples pass as they are, up to 2^40.
TEST(MediaObject, InfiniteFloatInputIsFullScale) {
    const float inf = std::numeric_limits<float>::infinity();
    const struct {
        float in, out;
    } cases[] = {{inf, 1.0f},        {-inf, -1.0f},        {std::nanf(""), 0.0f}, {0.25f, 0.25f},
                 {3.0e38f, 0x1p40f}, {-3.0e38f, -0x1p40f}, {1.0e6f, 1.0e6f}};
    auto d = CreateDsp();
    const Format f{2, 44100, dsp::kFloat32};
    SetTypes(d.get(), f, f);
    std::vector<float> in(2 * 512, 0.0f);
    for (size_t i = 0; i < std::size(cases); ++i) in[40 * i + 1] = cases[i].in;
    auto out = Stream(d.get(), Bytes(in), 8, 512).bytes;
    ASSERT_EQ(out.size(), 4 * in.size());
    std::vector<float> got(in.size());
    std::memcpy(got.data(), out.data(), out.size());
    for (size_t i = 0; i < std::size(cases); ++i) EXPECT_EQ(got[40 * i + 1], cases[i].out) << i;

    // With the echo on, an infinite click rings at full scale, not 240 dB above.
    auto e = CreateDsp();
    SetTypes(e.get(), f, f);
    SetProp(e.get(), 105, 1);
    std::vector<float> click(2 * 20000, 0.0f);
    click[0] = inf;
    out = Stream(e.get(), Bytes(click), 8, 1024).bytes;
    ASSERT_GE(out.size(), 8u * 16384);
    float loudest = 0;
    for (size_t i = 0; i < out.size(); i += 4) {
        float v;
        std::memcpy(&v, out.data() + i, 4);
        loudest = std::max(loudest, std::fabs(v));
    }
    EXPECT_LE(loudest, 4.0f);
}
