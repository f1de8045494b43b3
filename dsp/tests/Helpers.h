// Driving the media object the way a host does.
#pragma once

#include "dmo/Host.h"
#include "dsp/DSP.h"
#include "dsp/Module.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace dsptest {

using namespace dmo;

inline Ptr<dsp::DSP> CreateDsp() {
    IClassFactory* f = nullptr;
    EXPECT_EQ(DllGetClassObject(&dsp::CLSID_DSP, &IID_IClassFactory, reinterpret_cast<void**>(&f)),
              S_OK);
    IMediaObject* mo = nullptr;
    EXPECT_EQ(f->CreateInstance(nullptr, IID_IMediaObject, reinterpret_cast<void**>(&mo)), S_OK);
    return Ptr<dsp::DSP>::adopt(static_cast<dsp::DSP*>(mo));
}

struct Format {
    int channels;
    uint32_t rate;
    int kind;  // dsp::SampleKind
};

inline int BytesPerSample(int kind) {
    return kind == dsp::kPcm16 ? 2 : kind == dsp::kPcm24 ? 3 : 4;
}

// A type of the given encoding, in the form a player would give it.
inline void MakeType(MediaType& t, const Format& f) {
    const uint32_t mask = f.channels == 2 ? 0x3 : f.channels == 4 ? 0x33 : 0x3F;
    MoFreeMediaType(t.get());  // the type may be reused
    switch (f.kind) {
        case dsp::kPcm16:
            MakeAudioType(t.get(), f.channels, f.rate, 16, false, f.channels > 2, 16, mask);
            break;
        case dsp::kFloat32:
            MakeAudioType(t.get(), f.channels, f.rate, 32, true, true, 32, mask);
            break;
        case dsp::kPcm24:
            MakeAudioType(t.get(), f.channels, f.rate, 24, false, true, 24, mask);
            break;
        case dsp::kPcm24In32:
            MakeAudioType(t.get(), f.channels, f.rate, 32, false, true, 24, mask);
            break;
        default:
            MakeAudioType(t.get(), f.channels, f.rate, 32, false, true, 32, mask);
            break;
    }
    t->subtype = MEDIASUBTYPE_PCM;
}

inline void SetTypes(dsp::DSP* d, const Format& in, const Format& out) {
    MediaType a, b;
    MakeType(a, in);
    MakeType(b, out);
    ASSERT_EQ(d->SetInputType(0, a.get(), 0), S_OK);
    ASSERT_EQ(d->SetOutputType(0, b.get(), 0), S_OK);
}

struct Output {
    std::vector<uint8_t> bytes;
    std::vector<uint32_t> statuses;
    std::vector<uint32_t> lengths;
    std::vector<int64_t> times;
};

// Feeds the input in buffers of inFrames frames, draining each fully with an
// output buffer of outBytes.
inline Output Stream(dsp::DSP* d, const std::vector<uint8_t>& in, uint32_t frameBytes,
                     uint32_t inFrames, uint32_t outBytes = dsp::DSP::kOutputSize,
                     int64_t firstTime = -1) {
    Output o;
    size_t at = 0;
    int64_t t = firstTime;
    while (at < in.size()) {
        size_t take = std::min<size_t>(in.size() - at, size_t(inFrames) * frameBytes);
        auto buf = MemoryBuffer::Create(static_cast<uint32_t>(take));
        std::memcpy(buf->data(), in.data() + at, take);
        buf->SetLength(static_cast<uint32_t>(take));
        at += take;
        HRESULT hr = d->ProcessInput(0, buf.get(), t >= 0 ? DMO_INPUT_DATA_BUFFERF_TIME : 0, t, 0);
        EXPECT_TRUE(hr == S_OK || hr == S_FALSE) << std::hex << hr;
        if (t >= 0) t += 1000;
        for (int guard = 0; guard < 10000; ++guard) {
            auto ob = MemoryBuffer::Create(outBytes);
            DMO_OUTPUT_DATA_BUFFER db{ob.get(), 0, 0, 0};
            uint32_t status = 0;
            hr = d->ProcessOutput(0, 1, &db, &status);
            EXPECT_TRUE(hr == S_OK || hr == S_FALSE) << std::hex << hr;
            if (hr == S_FALSE) break;
            o.bytes.insert(o.bytes.end(), ob->data(), ob->data() + ob->length());
            o.statuses.push_back(db.dwStatus);
            o.lengths.push_back(ob->length());
            o.times.push_back(db.rtTimestamp);
            if (!(db.dwStatus & DMO_OUTPUT_DATA_BUFFERF_INCOMPLETE)) break;
        }
    }
    return o;
}

template <class T>
inline std::vector<uint8_t> Bytes(const std::vector<T>& v) {
    std::vector<uint8_t> b(v.size() * sizeof(T));
    std::memcpy(b.data(), v.data(), b.size());
    return b;
}

inline void SetProp(dsp::DSP* d, uint32_t id, int32_t v) {
    ASSERT_EQ(d->Set(dsp::PROPSET_DSP, id, nullptr, 0, &v, 4), S_OK) << id;
}
inline void SetPropF(dsp::DSP* d, uint32_t id, float v) {
    ASSERT_EQ(d->Set(dsp::PROPSET_DSP, id, nullptr, 0, &v, 4), S_OK) << id;
}
inline int32_t GetProp(dsp::DSP* d, uint32_t id) {
    int32_t v = 0;
    uint32_t got = 0;
    EXPECT_EQ(d->Get(dsp::PROPSET_DSP, id, nullptr, 0, &v, 4, &got), S_OK) << id;
    return v;
}

}  // namespace dsptest
