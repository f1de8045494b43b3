#include "Helpers.h"

#include "dmo/Registry.h"
#include "dsp/Module.h"
#include "dsp/ReverbStage.h"

#include <com/testing/TempDir.h>

#include <unistd.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>

using namespace dsptest;
using dsp::PROPSET_DSP;
using dsp::ReadValue;

TEST(PropertySet, GetSizeQueriesAndErrors) {
    auto d = CreateDsp();
    uint32_t got = 0;
    EXPECT_EQ(d->Get(PROPSET_DSP, 4, nullptr, 0, nullptr, 0, &got), S_OK);
    EXPECT_EQ(got, 4u);
    EXPECT_EQ(d->Get(PROPSET_DSP, 4, nullptr, 0, nullptr, 4, &got), E_POINTER);
    EXPECT_EQ(d->Get(PROPSET_DSP, 4, nullptr, 0, nullptr, 0, nullptr), E_POINTER);
    int32_t v = 0;
    EXPECT_EQ(d->Get(PROPSET_DSP, 3, nullptr, 0, &v, 2, &got), E_INVALIDARG);
    EXPECT_EQ(d->Get(GUID_NULL, 3, nullptr, 0, &v, 4, &got), E_PROP_SET_UNSUPPORTED);
    for (uint32_t id : {1u, 6u + 100, 106u, 108u, 1012u, 1300u, 1500u, 9999u})
        EXPECT_EQ(d->Get(PROPSET_DSP, id, nullptr, 0, &v, 4, &got), E_PROP_ID_UNSUPPORTED) << id;
    for (uint32_t id : {106u, 108u, 1u})
        EXPECT_EQ(d->Set(PROPSET_DSP, id, nullptr, 0, &v, 4), E_PROP_ID_UNSUPPORTED) << id;
    EXPECT_EQ(d->Set(PROPSET_DSP, 2, nullptr, 0, &v, 3), E_INVALIDARG);
    uint32_t support = 0;
    EXPECT_EQ(d->QuerySupported(PROPSET_DSP, 12345, &support), S_OK);
    EXPECT_EQ(d->QuerySupported(GUID_NULL, 0, &support), E_PROP_SET_UNSUPPORTED);
}

TEST(PropertySet, EffectTypeQualityAndSwitches) {
    auto d = CreateDsp();
    int32_t v = 20;
    EXPECT_EQ(d->Set(PROPSET_DSP, 0, nullptr, 0, &v, 4), E_FAIL);
    EXPECT_EQ(GetProp(d.get(), 0), 1);
    SetProp(d.get(), 0, 19);
    EXPECT_EQ(GetProp(d.get(), 1011), 19);
    EXPECT_EQ(GetProp(d.get(), 100), 1);  // equaliser on with any type
    EXPECT_EQ(GetProp(d.get(), 101), 0);
    SetProp(d.get(), 0, 7);
    EXPECT_EQ(GetProp(d.get(), 101), 1);  // voice removal with type 7
    v = 11;
    EXPECT_EQ(d->Set(PROPSET_DSP, 2, nullptr, 0, &v, 4), E_FAIL);
    EXPECT_EQ(GetProp(d.get(), 2), 7);

    SetProp(d.get(), 4, 0x1 | 0x4 | 0x4000);
    EXPECT_EQ(GetProp(d.get(), 105), 1);
    EXPECT_EQ(GetProp(d.get(), 107), 1);
    EXPECT_EQ(GetProp(d.get(), 102), 1);
    EXPECT_EQ(GetProp(d.get(), 4) & 0x7075, 0x1000 | 0x2000 | 0x4000 | 0x1 | 0x4);
    SetProp(d.get(), 5, 0x1);
    EXPECT_EQ(GetProp(d.get(), 105), 0);
    SetProp(d.get(), 102, 5);  // a spectral switch keeps its value
    EXPECT_EQ(GetProp(d.get(), 102), 5);
    SetProp(d.get(), 109, 7);  // a group switch is only on or off
    EXPECT_EQ(GetProp(d.get(), 109), 1);
    EXPECT_EQ(GetProp(d.get(), 6), 0x7075);
    EXPECT_EQ(GetProp(d.get(), 8), 0x7005);
}

TEST(PropertySet, EqualiserValuesAndGroupRows) {
    auto d = CreateDsp();
    SetPropF(d.get(), 1003, 4.5f);
    SetPropF(d.get(), 1010, -2.0f);
    float f = 0;
    uint32_t got;
    d->Get(PROPSET_DSP, 1003, nullptr, 0, &f, 4, &got);
    EXPECT_EQ(f, 4.5f);
    d->Get(PROPSET_DSP, 1010, nullptr, 0, &f, 4, &got);
    EXPECT_EQ(f, -2.0f);

    // Echo depth and reverb levels through their rows.
    SetProp(d.get(), 1202, 2500);
    EXPECT_EQ(GetProp(d.get(), 1202), 2500);
    EXPECT_EQ(GetProp(d.get(), 1400), 400);  // preset 1 wet 0.8
    int32_t bad = 10001;
    EXPECT_EQ(d->Set(PROPSET_DSP, 1202, nullptr, 0, &bad, 4), E_FAIL);
    // The reverb's impulse name is a string row, terminated and bounded.
    char name[64] = {};
    SetProp(d.get(), 107, 1);
    ASSERT_EQ(d->Get(PROPSET_DSP, 1412, nullptr, 0, name, sizeof name, &got),
              E_PROP_ID_UNSUPPORTED);
}

TEST(PropertySet, ChannelSelectorRoutesPerChannelValues) {
    auto d = CreateDsp();
    SetProp(d.get(), 1704, 2);
    SetPropF(d.get(), 1701, 0.5f);
    float g = 0;
    uint32_t got;
    ASSERT_EQ(d->Get(PROPSET_DSP, 1701, nullptr, 0, &g, 4, &got), S_OK);
    EXPECT_EQ(g, 0.5f);
    SetProp(d.get(), 1704, 1);
    ASSERT_EQ(d->Get(PROPSET_DSP, 1701, nullptr, 0, &g, 4, &got), S_OK);
    EXPECT_EQ(g, 1.0f);  // front left untouched
    // The selection is process-wide: a second object sees it.
    auto e = CreateDsp();
    EXPECT_EQ(GetProp(e.get(), 1704), 1);
    SetProp(d.get(), 1704, 0);  // zero changes nothing
    EXPECT_EQ(GetProp(d.get(), 1704), 1);
    SetProp(d.get(), 1704, 63);
}

TEST(PropertySet, MixedDelayControlsShareOutOverChannels) {
    auto d = CreateDsp();  // stereo
    SetProp(d.get(), 1707, 50);
    SetProp(d.get(), 1704, 1);
    float left = -1, right = -1;
    uint32_t got;
    d->Get(PROPSET_DSP, 1700, nullptr, 0, &left, 4, &got);
    SetProp(d.get(), 1704, 2);
    d->Get(PROPSET_DSP, 1700, nullptr, 0, &right, 4, &got);
    EXPECT_EQ(left, 5000.0f);
    EXPECT_EQ(right, 5000.0f);
    SetProp(d.get(), 1705, 100);
    d->Get(PROPSET_DSP, 1700, nullptr, 0, &right, 4, &got);
    SetProp(d.get(), 1704, 1);
    d->Get(PROPSET_DSP, 1700, nullptr, 0, &left, 4, &got);
    EXPECT_EQ(left, 0.0f);
    EXPECT_EQ(right, 10000.0f);
    SetProp(d.get(), 1704, 63);
    EXPECT_EQ(GetProp(d.get(), 1705), 100);
    int32_t v;
    EXPECT_EQ(d->Get(PROPSET_DSP, 1706, nullptr, 0, &v, 4, &got),
              E_PROP_ID_UNSUPPORTED);  // no rear pair
}

TEST(PropertySet, MixedGainOnSixChannelsCarriesExcess) {
    auto d = CreateDsp();
    const Format f{6, 48000, dsp::kPcm16};
    SetTypes(d.get(), f, f);
    SetProp(d.get(), 1710, 100);
    auto gainOf = [&](int32_t bit) {
        SetProp(d.get(), 1704, bit);
        float g = -1;
        uint32_t got;
        d->Get(PROPSET_DSP, 1701, nullptr, 0, &g, 4, &got);
        return g;
    };
    for (int32_t bit : {1, 2, 4, 16, 32}) EXPECT_FLOAT_EQ(gainOf(bit), 1.0f) << bit;
    SetProp(d.get(), 1704, 63);
    SetProp(d.get(), 1709, 100);
    EXPECT_FLOAT_EQ(gainOf(1), 1.0f);
    EXPECT_FLOAT_EQ(gainOf(16), 0.0f);
    SetProp(d.get(), 1704, 63);
    EXPECT_EQ(GetProp(d.get(), 1709), 100);
    SetProp(d.get(), 1709, 50);  // total + carry shared again
    for (int32_t bit : {1, 2, 16, 32}) EXPECT_FLOAT_EQ(gainOf(bit), 1.0f) << bit;
    SetProp(d.get(), 1704, 63);
}

TEST(Persistence, RoundTripRestoresSettings) {
    auto d = CreateDsp();
    uint64_t size = 0;
    ASSERT_EQ(d->GetSizeMax(&size), S_OK);
    EXPECT_EQ(size, 308u);
    SetProp(d.get(), 0, 5);
    SetProp(d.get(), 2, 9);
    SetProp(d.get(), 3, 2);
    SetProp(d.get(), 105, 1);
    SetProp(d.get(), 102, 3);
    SetPropF(d.get(), 1004, -3.5f);
    SetProp(d.get(), 1202, 1500);
    SetPropF(d.get(), 1201, 0.25f);
    SetProp(d.get(), 1401, 300);
    SetPropF(d.get(), 1602, 1.5f);
    SetPropF(d.get(), 1100, 0.5f);
    auto s = MemoryStream::Create();
    ASSERT_EQ(d->Save(s.get(), 1), S_OK);
    EXPECT_EQ(s->bytes().size(), 308u);
    EXPECT_EQ(d->IsDirty(), S_FALSE);
    SetProp(d.get(), 2, 8);
    EXPECT_EQ(d->IsDirty(), S_OK);  // a change marks the object dirty

    auto e = CreateDsp();
    s->rewind();
    ASSERT_EQ(e->Load(s.get()), S_OK);
    EXPECT_EQ(e->IsDirty(), S_FALSE);
    EXPECT_EQ(GetProp(e.get(), 0), 5);
    EXPECT_EQ(GetProp(e.get(), 2), 9);
    EXPECT_EQ(GetProp(e.get(), 3), 2);
    EXPECT_EQ(GetProp(e.get(), 105), 1);
    EXPECT_EQ(GetProp(e.get(), 102), 3);
    EXPECT_EQ(GetProp(e.get(), 1202), 1500);
    EXPECT_EQ(GetProp(e.get(), 1401), 300);
    float f;
    uint32_t got;
    e->Get(PROPSET_DSP, 1004, nullptr, 0, &f, 4, &got);
    EXPECT_EQ(f, -3.5f);
    e->Get(PROPSET_DSP, 1201, nullptr, 0, &f, 4, &got);
    EXPECT_EQ(f, 0.25f);
    e->Get(PROPSET_DSP, 1602, nullptr, 0, &f, 4, &got);
    EXPECT_EQ(f, 1.5f);
    e->Get(PROPSET_DSP, 1100, nullptr, 0, &f, 4, &got);
    EXPECT_EQ(f, 0.5f);

    // Another format id loads nothing; a short stream too.
    auto other = CreateDsp();
    std::vector<uint8_t> bytes = s->bytes();
    bytes[0] ^= 1;
    auto s2 = MemoryStream::Create(bytes);
    EXPECT_EQ(other->Load(s2.get()), S_OK);
    EXPECT_EQ(GetProp(other.get(), 0), 1);
    EXPECT_EQ(other->IsDirty(), S_OK);
    auto s3 = MemoryStream::Create({1, 2, 3});
    EXPECT_EQ(other->Load(s3.get()), S_OK);
    EXPECT_EQ(other->Load(nullptr), E_POINTER);
    CLSID id;
    EXPECT_EQ(other->GetClassID(&id), S_OK);
    EXPECT_EQ(id, dsp::CLSID_DSP);
}

TEST(ParameterRecord, MapsFieldsOntoProperties) {
    auto d = CreateDsp();
    Ptr<dsp::IDSPDMO> fx;
    ASSERT_EQ(d->QueryInterface(dsp::IID_IDSPDMO, fx.putVoid()), S_OK);
    dsp::_tagDSPFx p{};
    p.e_effectType = 3;
    p.e_outputType = 3;
    p.b_surround = 1;
    p.b_keyShift = 1;
    p.n_key = 12;
    p.n_Quality = 4;
    p.b_echo_enabled = 1;
    p.b_reverb_enabled = 1;
    p.f_echo_gain = 0.75f;
    p.n_echo_depth = 800;
    p.n_reverb_preset = 2;
    p.n_reverb_level = 250;
    p.b_chorus_enabled = 1;  // no chorus: ignored
    p.n_dist_dry = 55;
    ASSERT_EQ(fx->SetAllParameters(&p), S_OK);
    EXPECT_EQ(GetProp(d.get(), 3), 3);
    EXPECT_EQ(GetProp(d.get(), 103), 1);
    EXPECT_EQ(GetProp(d.get(), 1202), 800);
    EXPECT_EQ(GetProp(d.get(), 1401), 450);  // preset 2: output 0.9
    EXPECT_EQ(GetProp(d.get(), 1400), 250);
    dsp::_tagDSPFx q{};
    ASSERT_EQ(fx->GetAllParameters(&q), S_OK);
    EXPECT_EQ(q.e_effectType, 3);
    EXPECT_EQ(q.n_key, 12);
    EXPECT_EQ(q.n_Quality, 4);
    EXPECT_EQ(q.f_echo_gain, 0.75f);
    EXPECT_EQ(q.n_reverb_preset, 2);
    EXPECT_EQ(q.n_reverb_level, 250);
    EXPECT_EQ(q.b_chorus_enabled, 0);
    EXPECT_EQ(q.n_dist_dry, 0);
    EXPECT_EQ(fx->SetAllParameters(nullptr), E_POINTER);
}

TEST(Module, ClassObjectsPagesAndUnloading) {
    void* out = nullptr;
    CLSID unknown = dsp::CLSID_DSP;
    unknown.Data1 ^= 1;
    EXPECT_EQ(DllGetClassObject(&unknown, &IID_IClassFactory, &out), CLASS_E_CLASSNOTAVAILABLE);
    EXPECT_EQ(DllGetClassObject(&dsp::CLSID_DSP, &IID_IClassFactory, nullptr), E_POINTER);
    EXPECT_EQ(DllCanUnloadNow(), S_OK);
    {
        auto d = CreateDsp();
        EXPECT_EQ(DllCanUnloadNow(), S_FALSE);
        Ptr<ISpecifyPropertyPages> pp;
        ASSERT_EQ(d->QueryInterface(IID_ISpecifyPropertyPages, pp.putVoid()), S_OK);
        CAUUID pages{};
        ASSERT_EQ(pp->GetPages(&pages), S_OK);
        ASSERT_EQ(pages.cElems, 2u);
        EXPECT_EQ(pages.pElems[0], dsp::CLSID_DSPDMOProp);
        EXPECT_EQ(pages.pElems[1], dsp::CLSID_DSPDMOProp_Echo);
        delete[] pages.pElems;
    }
    EXPECT_EQ(DllCanUnloadNow(), S_OK);
    IClassFactory* f = nullptr;
    ASSERT_EQ(DllGetClassObject(&dsp::CLSID_DSP, &IID_IClassFactory, reinterpret_cast<void**>(&f)),
              S_OK);
    EXPECT_EQ(f->LockServer(1), S_OK);
    EXPECT_EQ(DllCanUnloadNow(), S_FALSE);
    f->LockServer(0);
    IUnknown* outer = reinterpret_cast<IUnknown*>(f);
    EXPECT_EQ(f->CreateInstance(outer, IID_IUnknown, &out), CLASS_E_NOAGGREGATION);
}

TEST(Module, RegistrationWritesAndRemovesEntries) {
    MemoryKeyStore keys;
    SetKeys(&keys);
    ASSERT_EQ(DllRegisterServer(), S_OK);
    auto list = DMOEnum(DMOCATEGORY_AUDIO_EFFECT);
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].name, "Norvell DSP DMO");
    ASSERT_EQ(list[0].inputs.size(), 1u);
    EXPECT_EQ(list[0].inputs[0].type, MEDIATYPE_Audio);
    EXPECT_EQ(list[0].outputs[0].subtype, MEDIASUBTYPE_PCM);
    std::string v;
    EXPECT_TRUE(keys.GetValue(
        "HKEY_CLASSES_ROOT\\CLSID\\{9C123EA9-AEC9-4f75-BBC0-7565FA139896}\\InprocServer32",
        "ThreadingModel", v));
    EXPECT_EQ(v, "Both");
    EXPECT_TRUE(keys.GetValue("HKEY_CLASSES_ROOT\\DSP.DSP\\CurVer", "", v));
    EXPECT_EQ(v, "DSP.DSP.1");
    EXPECT_TRUE(keys.KeyExists(
        "HKEY_CLASSES_ROOT\\CLSID\\{A970E763-D149-462b-B1EB-B0E7831996DB}\\Programmable"));
    ASSERT_EQ(DllUnregisterServer(), S_OK);
    EXPECT_TRUE(DMOEnum(DMOCATEGORY_AUDIO_EFFECT).empty());
    EXPECT_FALSE(keys.KeyExists("HKEY_CLASSES_ROOT\\DSP.DSP"));
    EXPECT_FALSE(
        keys.KeyExists("HKEY_CLASSES_ROOT\\CLSID\\{9C123EA9-AEC9-4f75-BBC0-7565FA139896}"));
    SetKeys(nullptr);
}

namespace {

// The same noise in every channel.
std::vector<int16_t> SameNoise(size_t frames, int channels) {
    std::vector<int16_t> v(frames * channels);
    uint32_t seed = 12345;
    for (size_t i = 0; i < frames; ++i) {
        seed = seed * 1664525u + 1013904223u;
        for (int c = 0; c < channels; ++c)
            v[i * channels + c] = static_cast<int16_t>(static_cast<int32_t>(seed) >> 19);
    }
    return v;
}

std::vector<int16_t> Channel(const std::vector<uint8_t>& bytes, int channels, int c) {
    std::vector<int16_t> s(bytes.size() / 2), out;
    std::memcpy(s.data(), bytes.data(), bytes.size());
    for (size_t i = c; i < s.size(); i += channels) out.push_back(s[i]);
    return out;
}

Ptr<MemoryStream> Saved(dsp::DSP* d) {
    auto s = MemoryStream::Create();
    EXPECT_EQ(d->Save(s.get(), 1), S_OK);
    s->rewind();
    return s;
}

}  // namespace

TEST(PropertySet, SettingsLoadedBeforeTheTypesReachEveryChannel) {
    const Format six{6, 48000, dsp::kPcm16};
    const auto input = Bytes(SameNoise(12000, 6));
    // The settings made the usual way, after the types.
    auto a = CreateDsp();
    SetTypes(a.get(), six, six);
    SetProp(a.get(), 1704, 63);
    SetProp(a.get(), 105, 1);
    SetProp(a.get(), 1203, 3);
    SetPropF(a.get(), 1201, 0.3f);
    SetProp(a.get(), 110, 1);
    SetPropF(a.get(), 1701, 0.5f);
    SetProp(a.get(), 103, 1);
    SetPropF(a.get(), 1100, 0.5f);
    SetProp(a.get(), 100, 1);
    SetPropF(a.get(), 1003, 6.0f);
    auto saved = Saved(a.get());
    auto want = Stream(a.get(), input, 12, 1024).bytes;
    // Loaded into an object that has no types yet.
    auto b = CreateDsp();
    ASSERT_EQ(b->Load(saved.get()), S_OK);
    SetTypes(b.get(), six, six);
    auto got = Stream(b.get(), input, 12, 1024).bytes;
    ASSERT_GT(got.size(), 12u * 8000);
    EXPECT_EQ(got, want);
    for (int c = 1; c < 6; ++c) EXPECT_EQ(Channel(got, 6, c), Channel(got, 6, 0)) << c;
    EXPECT_NE(Channel(got, 6, 5), Channel(input, 6, 5));
}

TEST(PropertySet, ValuesForChannelsNotLaidOutYetWaitForTheStream) {
    auto d = CreateDsp();
    SetProp(d.get(), 110, 1);
    SetProp(d.get(), 1704, 8);  // the low-frequency channel: no such channel in stereo
    SetProp(d.get(), 1703, 1);
    float bad = 9.0f;
    EXPECT_EQ(d->Set(PROPSET_DSP, 1701, nullptr, 0, &bad, 4), E_FAIL);  // still checked
    SetProp(d.get(), 1704, 48);
    SetPropF(d.get(), 1701, 2.0f);
    SetProp(d.get(), 1704, 63);
    const Format six{6, 48000, dsp::kPcm16};
    SetTypes(d.get(), six, six);
    const auto input = Bytes(SameNoise(3000, 6));
    auto out = Stream(d.get(), input, 12, 1024).bytes;
    for (int c = 0; c < 6; ++c) {
        auto want = Channel(input, 6, c);
        if (c == 3) std::fill(want.begin(), want.end(), 0);
        if (c >= 4)
            for (auto& v : want) v = static_cast<int16_t>(std::clamp(2 * v, -32768, 32767));
        EXPECT_EQ(Channel(out, 6, c), want) << c;
    }
}

// Values a damaged saved set or a careless host may hand over: each is refused,
// through Set and through Load alike, and no set of them breaks the audio.
TEST(PropertySet, OutOfRangeValuesAreRefusedThroughSetAndLoad) {
    const float inf = std::numeric_limits<float>::infinity(), nan = std::nanf("");
    const std::vector<float> badFloats = {nan, inf, -inf, 1e30f, -1e30f};
    struct Row {
        uint32_t id;
        std::vector<float> floats;  // besides badFloats
        std::vector<int32_t> ints;
    };
    const std::vector<Row> rows = {
        {0, {}, {20, -1, INT32_MAX, INT32_MIN}},
        {2, {}, {11, -1, INT32_MIN}},
        {3, {}, {4, -1}},
        {1000, {21, -21}, {}},
        {1004, {20.5f}, {}},
        {1010, {-20.01f}, {}},
        {1100, {-2.5f, 3, 12, 14, -20}, {}},
        {1101, {-3}, {}},
        {1102, {0, -1, 0.49f, 2.01f}, {}},
        {1103, {0, -1, 4}, {}},
        {1201, {-0.1f, 1.5f}, {}},
        {1202, {}, {-1, 10001, INT32_MIN}},
        {1203, {}, {4, -1}},
        {1400, {}, {-1, 1001, INT32_MAX}},
        {1401, {}, {-1, 1001}},
        {1600, {-0.1f, 1.0f}, {}},
        {1601, {0.5f, 1.1f}, {}},
        {1602, {-0.5f, 2.5f}, {}},
        {1700, {-1, 10000.5f}, {}},
        {1701, {-1, 4.5f}, {}},
        {1704, {}, {64, -1, INT32_MIN}},
        {1705, {}, {-1, 101, INT32_MIN}},
        {1707, {}, {-1, 101}},
        {1710, {}, {1000, INT32_MAX}},
    };
    const auto& ids = dsp::PersistedIds();
    auto fresh = CreateDsp();
    const std::vector<uint8_t> defaults = Saved(fresh.get())->bytes();
    for (const Row& r : rows) {
        const bool isFloat = r.id >= 1000 && r.id != 1202 && r.id != 1203 && r.id != 1400 &&
                             r.id != 1401 && r.id < 1704;
        std::vector<std::array<uint8_t, 4>> values;
        auto add = [&values](auto v) {
            std::array<uint8_t, 4> b;
            std::memcpy(b.data(), &v, 4);
            values.push_back(b);
        };
        for (int32_t v : r.ints) add(v);
        if (isFloat) {
            for (float v : badFloats) add(v);
            for (float v : r.floats) add(v);
        }
        const size_t slot = std::find(ids.begin(), ids.end(), r.id) - ids.begin();
        ASSERT_LT(slot, ids.size()) << r.id;
        for (const auto& v : values) {
            const std::string what = std::to_string(r.id) + " <- " +
                                     (isFloat ? std::to_string(ReadValue<float>(v.data()))
                                              : std::to_string(ReadValue<int32_t>(v.data())));
            auto d = CreateDsp();
            auto copy = v;
            EXPECT_EQ(d->Set(PROPSET_DSP, r.id, nullptr, 0, copy.data(), 4), E_FAIL) << what;
            auto bytes = defaults;
            std::memcpy(bytes.data() + 16 + 4 * slot, v.data(), 4);
            auto e = CreateDsp();
            auto stream = MemoryStream::Create(bytes);
            ASSERT_EQ(e->Load(stream.get()), S_OK);
            EXPECT_EQ(Saved(e.get())->bytes(), defaults) << what;
            // Every effect on, on both paths: the audio comes through, finite.
            SetProp(e.get(), 4, 0x7075);
            SetProp(e.get(), 110, 1);
            const Format f{2, 44100, dsp::kFloat32};
            SetTypes(e.get(), f, f);
            std::vector<float> in(2 * 9000);
            for (size_t i = 0; i < in.size(); ++i) in[i] = std::sin(i * 0.03f) * 0.5f;
            auto out = Stream(e.get(), Bytes(in), 8, 1024).bytes;
            ASSERT_GT(out.size(), 8u * 4096) << what;
            for (size_t i = 0; i + 4 <= out.size(); i += 4)
                ASSERT_TRUE(std::isfinite(ReadValue<float>(out.data() + i))) << what;
        }
    }
    SetProp(fresh.get(), 1704, 63);
}

TEST(PropertySet, ImpulseLoadedBeforeTheTypesIsCutForTheStreamRate) {
    // Quiet noise: the threshold of hearing cuts its spectrum near 16 kHz, at a
    // bin that depends on the rate.
    com::testing::TempDir tmp{"dsp_ir"};
    const std::string path = tmp.file("ir.raw");
    {
        std::ofstream f(path, std::ios::binary);
        uint32_t seed = 99;
        for (int i = 0; i < 9000; ++i) {
            seed = seed * 1664525u + 1013904223u;
            int16_t frame[2] = {static_cast<int16_t>(static_cast<int32_t>(seed) >> 23), 0};
            f.write(reinterpret_cast<const char*>(frame), 4);
        }
    }
    auto bins = [](dsp::DSP* d, int index) {
        auto& st = static_cast<dsp::ConvolutionReverbStage&>(
            d->chain().engine().group(dsp::kGroupReverb)->stage(index));
        return st.partitionBins();
    };
    auto load = [&path](dsp::DSP* d) {
        ASSERT_EQ(d->Set(PROPSET_DSP, 1412, nullptr, 0, const_cast<char*>(path.c_str()),
                         static_cast<uint32_t>(path.size() + 1)),
                  S_OK);
    };
    const Format six{6, 48000, dsp::kPcm16};
    auto before = CreateDsp();  // loaded at the default 44100 Hz, then the stream's types
    load(before.get());
    const auto at44 = bins(before.get(), 0);
    SetTypes(before.get(), six, six);
    auto after = CreateDsp();
    SetTypes(after.get(), six, six);
    load(after.get());
    const auto at48 = bins(after.get(), 0);
    ASSERT_NE(at44, at48);  // the fixture tells the rates apart
    for (int i = 0; i < 6; ++i) EXPECT_EQ(bins(before.get(), i), at48) << i;
}
