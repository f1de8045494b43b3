#include "dsp/DSP.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <new>

namespace dsp {

using namespace dmo;

namespace {
constexpr GUID G(uint32_t a, uint16_t b, uint16_t c, uint8_t d0, uint8_t d1, uint8_t d2, uint8_t d3,
                 uint8_t d4, uint8_t d5, uint8_t d6, uint8_t d7) {
    return GUID{a, b, c, {d0, d1, d2, d3, d4, d5, d6, d7}};
}
}  // namespace

const CLSID CLSID_DSP =
    G(0x9C123EA9, 0xAEC9, 0x4F75, 0xBB, 0xC0, 0x75, 0x65, 0xFA, 0x13, 0x98, 0x96);
const CLSID CLSID_DSPDMOProp =
    G(0xA970E763, 0xD149, 0x462B, 0xB1, 0xEB, 0xB0, 0xE7, 0x83, 0x19, 0x96, 0xDB);
const CLSID CLSID_DSPDMOProp_Echo =
    G(0x5497E014, 0xE4EC, 0x4920, 0x8E, 0xC0, 0x4D, 0x65, 0x62, 0xF4, 0xDD, 0xC6);
const GUID LIBID_DSPLib =
    G(0xEDD7C75C, 0x3A81, 0x4097, 0xB8, 0x3D, 0xFF, 0xA7, 0xBC, 0x42, 0xA6, 0x94);
const IID IID_IDSPDMO =
    G(0xFE741516, 0x3679, 0x49C8, 0xB3, 0x01, 0x3C, 0xA5, 0x44, 0x05, 0x28, 0x0A);
const GUID PROPSET_DSP =
    G(0x1D00E6DA, 0x78D7, 0x4E20, 0x89, 0xCB, 0x97, 0x48, 0x84, 0x2D, 0x3B, 0x91);
const GUID PERSIST_FORMAT_DSP =
    G(0xF3365E07, 0x0FE6, 0x40F3, 0xBD, 0xD1, 0x90, 0xCA, 0xDE, 0x46, 0x22, 0x89);

std::atomic<int32_t>& DSP::ModuleLocks() {
    static std::atomic<int32_t> locks{0};
    return locks;
}

int32_t SampleKindOf(const WAVEFORMATEX* w, uint32_t formatBytes) {
    if (!w) return -1;
    switch (w->wFormatTag) {
        case WAVE_FORMAT_PCM:
            return w->wBitsPerSample == 16   ? kPcm16
                   : w->wBitsPerSample == 24 ? kPcm24
                   : w->wBitsPerSample == 32 ? kPcm32
                                             : -1;
        case WAVE_FORMAT_IEEE_FLOAT:
            return w->wBitsPerSample == 32 ? kFloat32 : -1;
        case WAVE_FORMAT_EXTENSIBLE: {
            if (formatBytes < sizeof(WAVEFORMATEXTENSIBLE) || w->cbSize < 22) return -1;
            const auto* x = reinterpret_cast<const WAVEFORMATEXTENSIBLE*>(w);
            const int valid = x->wValidBitsPerSample ? x->wValidBitsPerSample : w->wBitsPerSample;
            if (x->SubFormat == KSDATAFORMAT_SUBTYPE_IEEE_FLOAT)
                return w->wBitsPerSample == 32 && valid == 32 ? kFloat32 : -1;
            if (x->SubFormat != KSDATAFORMAT_SUBTYPE_PCM) return -1;
            if (w->wBitsPerSample == 16 && valid == 16) return kPcm16;
            if (w->wBitsPerSample == 24 && valid == 24) return kPcm24;
            if (w->wBitsPerSample == 32 && valid == 24) return kPcm24In32;
            if (w->wBitsPerSample == 32 && valid == 32) return kPcm32;
            return -1;
        }
        default:
            return -1;
    }
}

namespace {

// 240 dB above full scale: room for every gain of the chain before a float overflows.
constexpr float kFloatInputLimit = 0x1p40f;

uint32_t channelMaskFor(int channels) {
    return channels == 2 ? 0x3 : channels == 4 ? 0x33 : channels == 6 ? 0x3F : 0;
}

// The common part of the input and output checks: an audio type with a
// wave format whose sizes agree and whose encoding is recognised.
HRESULT checkWave(const DMO_MEDIA_TYPE* mt, bool requireExtensible) {
    if (mt->majortype != MEDIATYPE_Audio) return DMO_E_INVALIDTYPE;
    if (mt->formattype != FORMAT_WaveFormatEx) return DMO_E_INVALIDTYPE;
    const WAVEFORMATEX* w = WaveFormatOf(mt);
    if (!w) return DMO_E_INVALIDTYPE;
    const int32_t kind = SampleKindOf(w, mt->cbFormat);
    if (kind < 0) return DMO_E_INVALIDTYPE;
    if (requireExtensible && w->wFormatTag != WAVE_FORMAT_EXTENSIBLE) return DMO_E_INVALIDTYPE;
    const bool floatSub = mt->subtype == MEDIASUBTYPE_IEEE_FLOAT;
    if (mt->subtype != MEDIASUBTYPE_PCM && !(floatSub && kind == kFloat32))
        return DMO_E_INVALIDTYPE;
    if (w->nChannels == 0 || w->nBlockAlign != w->nChannels * w->wBitsPerSample / 8)
        return DMO_E_INVALIDTYPE;
    if (w->wFormatTag != WAVE_FORMAT_EXTENSIBLE &&
        w->nAvgBytesPerSec != w->nSamplesPerSec * w->nBlockAlign)
        return DMO_E_INVALIDTYPE;
    return S_OK;
}

bool channelsSupported(int c) {
    return c == 2 || c == 4 || c == 6;
}

// A rate of 0 passes here and fails the preparation.
bool rateSupported(uint32_t rate) {
    return rate == 0 || (rate >= kMinRate && rate <= kMaxRate);
}

// No exception leaves the object: the time-stretch library throws on what
// it cannot do, and any allocation may fail.
template <class F>
HRESULT Guarded(F&& f) noexcept {
    try {
        return f();
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    } catch (...) {
        return dmo::E_FAIL;
    }
}

// Property table rows: id, stage group (0 for the channel selector), stage
// parameter id, channel mask. One table per process, under one lock.
struct Row {
    uint32_t id;
    uint32_t group;
    int32_t stageId;
    uint32_t mask;
};

std::mutex& rowLock() {
    static std::mutex m;
    return m;
}

std::vector<Row>& rows() {
    static std::vector<Row> r = [] {
        std::vector<Row> v;
        const int32_t pitch[] = {0, 0, 1, 2, 3};
        for (int i = 0; i < 5; ++i) v.push_back({1100u + i, kGroupPitch, pitch[i], 63});
        const int32_t echo[] = {0x0FFFFFFF, 6, 7, 11};
        for (int i = 0; i < 4; ++i) v.push_back({1200u + i, kGroupEcho, echo[i], 63});
        for (int i = 0; i < 14; ++i) v.push_back({1400u + i, kGroupReverb, i, 63});
        for (int i = 0; i < 4; ++i) v.push_back({1600u + i, kGroupHighFreq, i, 63});
        v.push_back({1704, 0, 10, 63});
        for (int i = 0; i < 4; ++i) v.push_back({1700u + i, kGroupDelayGain, i, 63});
        for (int i = 0; i < 6; ++i) v.push_back({1705u + i, 16385u + i, 0, 63});
        return v;
    }();
    return r;
}

bool findRow(uint32_t id, Row& out) {
    std::lock_guard<std::mutex> g(rowLock());
    for (const Row& r : rows())
        if (r.id == id) {
            out = r;
            return true;
        }
    return false;
}

uint32_t switchForId(uint32_t id) {
    switch (id) {
        case 100:
            return kSwitchEqualiser;
        case 101:
            return kSwitchVoiceRemoval;
        case 102:
            return kSwitchWidening;
        case 103:
        case 104:
            return kGroupPitch;
        case 105:
            return kGroupEcho;
        case 107:
            return kGroupReverb;
        case 109:
            return kGroupHighFreq;
        case 110:
            return kGroupDelayGain;
        default:
            return 0;
    }
}

}  // namespace

const std::vector<uint32_t>& PersistedIds() {
    static const std::vector<uint32_t> ids = [] {
        std::vector<uint32_t> v = {0,   1,   2,   3,   100, 101, 102, 103,
                                   104, 105, 106, 107, 108, 109, 110};
        auto range = [&v](uint32_t a, uint32_t b) {
            for (uint32_t i = a; i <= b; ++i) v.push_back(i);
        };
        range(1000, 1010);
        range(1100, 1103);
        range(1200, 1203);
        range(1300, 1309);
        range(1400, 1410);
        range(1500, 1504);
        range(1600, 1602);
        range(1700, 1702);
        range(1704, 1710);
        return v;
    }();
    return ids;
}

DSP::DSP() {
    MoInitMediaType(&inType_, 0);
    MoInitMediaType(&outType_, 0);
    chain_.configure(2, 16, 44100);
    ++ModuleLocks();
}

DSP::~DSP() {
    releaseHeld();
    MoFreeMediaType(&inType_);
    MoFreeMediaType(&outType_);
    --ModuleLocks();
}

HRESULT DSP::QueryInterface(const IID& iid, void** out) {
    if (!out) return E_POINTER;
    *out = nullptr;
    if (iid == IID_IUnknown || iid == IID_IMediaObject)
        *out = static_cast<IMediaObject*>(this);
    else if (iid == IID_IKsPropertySet)
        *out = static_cast<IKsPropertySet*>(this);
    else if (iid == IID_IPersistStream || iid == IID_IPersist)
        *out = static_cast<IPersistStream*>(this);
    else if (iid == IID_IDSPDMO)
        *out = static_cast<IDSPDMO*>(this);
    else if (iid == IID_ISpecifyPropertyPages)
        *out = static_cast<ISpecifyPropertyPages*>(this);
    else
        return dmo::E_NOINTERFACE;
    AddRef();
    return S_OK;
}

uint32_t DSP::AddRef() {
    return ++refs_;
}

uint32_t DSP::Release() {
    uint32_t left = --refs_;
    if (left == 0) delete this;
    return left;
}

// ---- streams and types ----

#define CHECK_INDEX(i) \
    if ((i) >= 1) return DMO_E_INVALIDSTREAMINDEX

HRESULT DSP::GetStreamCount(uint32_t* inputs, uint32_t* outputs) {
    Guard g(lock_);
    if (!inputs || !outputs) return E_POINTER;
    *inputs = *outputs = 1;
    return S_OK;
}

HRESULT DSP::GetInputStreamInfo(uint32_t index, uint32_t* flags) {
    Guard g(lock_);
    if (!flags) return E_POINTER;
    CHECK_INDEX(index);
    *flags = 0;
    return S_OK;
}

HRESULT DSP::GetOutputStreamInfo(uint32_t index, uint32_t* flags) {
    Guard g(lock_);
    if (!flags) return E_POINTER;
    CHECK_INDEX(index);
    *flags = 0;
    return S_OK;
}

HRESULT DSP::offeredInput(DMO_MEDIA_TYPE* mt) const {
    if (outSet_) return MoCopyMediaType(mt, &outType_);
    const WAVEFORMATEX* in = inSet_ ? WaveFormatOf(&inType_) : nullptr;
    const uint16_t ch = in ? in->nChannels : 2;
    const uint32_t rate = in ? in->nSamplesPerSec : 44100;
    if (ch == 2 || !channelsSupported(ch)) return MakeAudioType(mt, ch, rate, 16, false, false);
    return MakeAudioType(mt, ch, rate, 16, false, true, 16, channelMaskFor(ch));
}

HRESULT DSP::offeredOutput(DMO_MEDIA_TYPE* mt) const {
    const WAVEFORMATEX* in = inSet_ ? WaveFormatOf(&inType_) : nullptr;
    const uint16_t ch = in ? in->nChannels : 2;
    const uint32_t rate = in ? in->nSamplesPerSec : 44100;
    if (precision24_) return MakeAudioType(mt, ch, rate, 24, false, true, 24, channelMaskFor(ch));
    if (precisionFloat_) return MakeAudioType(mt, ch, rate, 32, true, true, 32, channelMaskFor(ch));
    if (inSet_) return MoCopyMediaType(mt, &inType_);
    return MakeAudioType(mt, 2, 44100, 16, false, false);
}

HRESULT DSP::GetInputType(uint32_t index, uint32_t typeIndex, DMO_MEDIA_TYPE* mt) {
    Guard g(lock_);
    CHECK_INDEX(index);
    if (typeIndex > 0) return DMO_E_NO_MORE_ITEMS;
    if (!mt) return S_OK;
    return offeredInput(mt);
}

HRESULT DSP::GetOutputType(uint32_t index, uint32_t typeIndex, DMO_MEDIA_TYPE* mt) {
    Guard g(lock_);
    CHECK_INDEX(index);
    if (typeIndex > 0) return DMO_E_NO_MORE_ITEMS;
    if (!mt) return S_OK;
    return offeredOutput(mt);
}

HRESULT DSP::checkInput(const DMO_MEDIA_TYPE* mt) const {
    if (!mt) return E_POINTER;
    if (HRESULT hr = checkWave(mt, false); hr != S_OK) return hr;
    const WAVEFORMATEX* w = WaveFormatOf(mt);
    if (w->wBitsPerSample == 8 || !channelsSupported(w->nChannels)) return DMO_E_INVALIDTYPE;
    if (!rateSupported(w->nSamplesPerSec)) return DMO_E_INVALIDTYPE;
    // Frames are handed through one for one: a stored output must agree.
    if (const WAVEFORMATEX* out = outSet_ ? WaveFormatOf(&outType_) : nullptr)
        if (out->nChannels != w->nChannels || out->nSamplesPerSec != w->nSamplesPerSec)
            return DMO_E_INVALIDTYPE;
    return S_OK;
}

HRESULT DSP::checkOutput(const DMO_MEDIA_TYPE* mt) const {
    if (!mt) return E_POINTER;
    const WAVEFORMATEX* in = inSet_ ? WaveFormatOf(&inType_) : nullptr;
    if (const WAVEFORMATEX* w = WaveFormatOf(mt); w && !rateSupported(w->nSamplesPerSec))
        return DMO_E_INVALIDTYPE;
    if (precision24_ || precisionFloat_) {
        if (!in) return DMO_E_INVALIDTYPE;
        if (HRESULT hr = checkWave(mt, true); hr != S_OK) return hr;
        const WAVEFORMATEX* w = WaveFormatOf(mt);
        if (w->wBitsPerSample != 24 && w->wBitsPerSample != 32) return DMO_E_INVALIDTYPE;
        // The output frame must carry the input's channels, or it would not hold them.
        if (w->nSamplesPerSec != in->nSamplesPerSec || w->nChannels != in->nChannels)
            return DMO_E_INVALIDTYPE;
        return S_OK;
    }
    if (HRESULT hr = checkWave(mt, false); hr != S_OK) return hr;
    const WAVEFORMATEX* w = WaveFormatOf(mt);
    if (w->wBitsPerSample == 8) return DMO_E_INVALIDTYPE;
    if (in) {
        if (w->nChannels != in->nChannels || w->nSamplesPerSec != in->nSamplesPerSec)
            return DMO_E_INVALIDTYPE;
    } else if (!channelsSupported(w->nChannels)) {
        return DMO_E_INVALIDTYPE;
    }
    return S_OK;
}

HRESULT DSP::setType(bool input, const DMO_MEDIA_TYPE* mt, uint32_t flags) {
    if (!mt && !(flags & DMO_SET_TYPEF_CLEAR)) return E_POINTER;
    if ((flags & ~(DMO_SET_TYPEF_TEST_ONLY | DMO_SET_TYPEF_CLEAR)) ||
        ((flags & DMO_SET_TYPEF_CLEAR) && (flags & DMO_SET_TYPEF_TEST_ONLY)))
        return E_INVALIDARG;
    DMO_MEDIA_TYPE& stored = input ? inType_ : outType_;
    bool& isSet = input ? inSet_ : outSet_;
    if (flags & DMO_SET_TYPEF_CLEAR) {
        MoFreeMediaType(&stored);
        MoInitMediaType(&stored, 0);
        isSet = false;
        prepared_ = false;
        return S_OK;
    }
    if (HRESULT hr = input ? checkInput(mt) : checkOutput(mt); hr != S_OK) return hr;
    if (flags & DMO_SET_TYPEF_TEST_ONLY) return S_OK;
    DMO_MEDIA_TYPE copy;
    MoInitMediaType(&copy, 0);
    if (HRESULT hr = MoCopyMediaType(&copy, mt); Failed(hr)) return hr;
    MoFreeMediaType(&stored);
    stored = copy;
    isSet = true;
    (input ? inKind_ : outKind_) = SampleKindOf(WaveFormatOf(&stored), stored.cbFormat);
    prepared_ = false;
    if (inSet_ && outSet_) {
        if (HRESULT hr = prepare(); hr != S_OK) {
            MoFreeMediaType(&stored);
            MoInitMediaType(&stored, 0);
            isSet = false;
            return hr;
        }
    }
    return S_OK;
}

HRESULT DSP::SetInputType(uint32_t index, const DMO_MEDIA_TYPE* mt, uint32_t flags) {
    Guard g(lock_);
    CHECK_INDEX(index);
    return Guarded([&] { return setType(true, mt, flags); });
}

HRESULT DSP::SetOutputType(uint32_t index, const DMO_MEDIA_TYPE* mt, uint32_t flags) {
    Guard g(lock_);
    CHECK_INDEX(index);
    return Guarded([&] { return setType(false, mt, flags); });
}

HRESULT DSP::GetInputCurrentType(uint32_t index, DMO_MEDIA_TYPE* mt) {
    Guard g(lock_);
    CHECK_INDEX(index);
    if (!inSet_) return DMO_E_TYPE_NOT_SET;
    return MoCopyMediaType(mt, &inType_);
}

HRESULT DSP::GetOutputCurrentType(uint32_t index, DMO_MEDIA_TYPE* mt) {
    Guard g(lock_);
    CHECK_INDEX(index);
    if (!outSet_) return DMO_E_TYPE_NOT_SET;
    return MoCopyMediaType(mt, &outType_);
}

HRESULT DSP::GetInputSizeInfo(uint32_t index, uint32_t* size, uint32_t* lookahead,
                              uint32_t* alignment) {
    Guard g(lock_);
    if (!size || !lookahead || !alignment) return E_POINTER;
    CHECK_INDEX(index);
    if (!inSet_ || !outSet_) return DMO_E_TYPE_NOT_SET;
    *size = WaveFormatOf(&inType_)->nBlockAlign;
    *lookahead = 0;
    *alignment = 1;
    return S_OK;
}

HRESULT DSP::GetOutputSizeInfo(uint32_t index, uint32_t* size, uint32_t* alignment) {
    Guard g(lock_);
    if (!size || !alignment) return E_POINTER;
    CHECK_INDEX(index);
    if (!inSet_ || !outSet_) return DMO_E_TYPE_NOT_SET;
    *size = kOutputSize;
    *alignment = 1;
    return S_OK;
}

HRESULT DSP::Flush() {
    Guard g(lock_);
    return Guarded([&] {
        if (!flushed_) {
            flushNow();
            flushed_ = true;
        }
        return S_OK;
    });
}

void DSP::flushNow() {
    chain_.reset();
    releaseHeld();
    staged_.clear();
    stagedRead_ = 0;
}

HRESULT DSP::Discontinuity(uint32_t index) {
    Guard g(lock_);
    CHECK_INDEX(index);
    return Guarded([&] {
        chain_.reset();
        return S_OK;
    });
}

HRESULT DSP::GetInputStatus(uint32_t index, uint32_t* flags) {
    Guard g(lock_);
    if (!flags) return E_POINTER;
    CHECK_INDEX(index);
    *flags = prepared_ && !held_ ? DMO_INPUT_STATUSF_ACCEPT_DATA : 0;
    return S_OK;
}

HRESULT DSP::Lock(int32_t lock) {
    if (lock) {
        lock_.lock();
        if (lockDepth_++ == 0) lockOwner_ = std::this_thread::get_id();
    } else {
        // Only a thread that holds the lock through Lock can leave it.
        lock_.lock();
        bool mine = lockDepth_ > 0 && lockOwner_ == std::this_thread::get_id();
        if (mine && --lockDepth_ == 0) lockOwner_ = std::thread::id();
        lock_.unlock();
        if (mine) lock_.unlock();
    }
    return S_OK;
}

// ---- processing ----

void DSP::configureFrom(const DMO_MEDIA_TYPE* mt, bool haveType) {
    const WAVEFORMATEX* w = haveType ? WaveFormatOf(mt) : nullptr;
    streamChannels_ = w ? w->nChannels : 2;
    streamBits_ = w ? w->wBitsPerSample : 16;
    streamRate_ = w ? w->nSamplesPerSec : 44100;
    const int channels = chain_.channels(), rate = chain_.rate();
    if (!chain_.configure(static_cast<int>(streamChannels_), static_cast<int>(streamBits_),
                          static_cast<int>(streamRate_)) ||
        !w)
        return;
    layoutKnown_ = true;
    if (chain_.channels() != channels || chain_.rate() != rate) replayKept();
}

void DSP::replayKept() {
    // Results are those of the first set; a value the new layout has no
    // channel for is dropped there.
    for (const KeptValue& k : kept_) {
        Row row;
        if (findRow(k.id, row))
            chain_.setGroupParam(row.group, row.stageId, k.data.data(),
                                 static_cast<int>(k.data.size()), k.mask);
    }
}

HRESULT DSP::prepare() {
    prepared_ = false;
    const WAVEFORMATEX* in = WaveFormatOf(&inType_);
    const WAVEFORMATEX* out = WaveFormatOf(&outType_);
    inFrame_ = in->nBlockAlign;
    outFrame_ = out->nBlockAlign;
    if (in->nSamplesPerSec == 0) return dmo::E_FAIL;
    prepared_ = true;
    chainResetDone_ = false;
    staged_.clear();
    stagedRead_ = 0;
    configureFrom(&inType_, inSet_);
    return S_OK;
}

void DSP::releaseHeld() {
    if (held_) held_->Release();
    held_ = nullptr;
    inData_ = nullptr;
    inLength_ = consumed_ = 0;
}

HRESULT DSP::ProcessInput(uint32_t index, IMediaBuffer* buffer, uint32_t flags, int64_t timestamp,
                          int64_t) {
    Guard g(lock_);
    CHECK_INDEX(index);
    if (!inSet_ || !outSet_) return DMO_E_TYPE_NOT_SET;
    if (!prepared_ || held_) return DMO_E_NOTACCEPTING;
    if (!buffer) return E_POINTER;
    uint8_t* data = nullptr;
    uint32_t length = 0;
    if (HRESULT hr = buffer->GetBufferAndLength(&data, &length); Failed(hr)) return hr;
    if (!data) length = 0;
    outputIncomplete_ = true;
    flushed_ = false;
    timeValid_ = (flags & DMO_INPUT_DATA_BUFFERF_TIME) != 0;
    timestamp_ = timestamp;
    inData_ = data;
    inLength_ = length;
    consumed_ = 0;
    if (length < inFrame_) {
        inData_ = nullptr;
        inLength_ = 0;
        return S_FALSE;
    }
    buffer->AddRef();
    held_ = buffer;
    return S_OK;
}

HRESULT DSP::ProcessOutput(uint32_t, uint32_t count, DMO_OUTPUT_DATA_BUFFER* buffers,
                           uint32_t* status) {
    Guard g(lock_);
    if (!status) return E_POINTER;
    *status = 0;
    if (count != 1 || !buffers) return E_INVALIDARG;
    if (!inSet_ || !outSet_) return DMO_E_TYPE_NOT_SET;
    DMO_OUTPUT_DATA_BUFFER& ob = buffers[0];
    ob.dwStatus = 0;
    uint8_t* data = nullptr;
    uint32_t current = 0, maxLength = 0;
    if (ob.pBuffer) {
        if (HRESULT hr = ob.pBuffer->GetBufferAndLength(&data, &current); Failed(hr)) return hr;
        if (HRESULT hr = ob.pBuffer->GetMaxLength(&maxLength); Failed(hr)) return hr;
        if (current > maxLength) return E_INVALIDARG;
    } else {
        if (outputIncomplete_) ob.dwStatus |= DMO_OUTPUT_DATA_BUFFERF_INCOMPLETE;
        return S_OK;
    }
    uint32_t produced = 0, st = 0;
    int64_t ts = 0;
    HRESULT hr =
        Guarded([&] { return produce(data + current, maxLength - current, &produced, &st, &ts); });
    if (Failed(hr)) return hr;
    ob.dwStatus = st;
    if (st & DMO_OUTPUT_DATA_BUFFERF_TIME) ob.rtTimestamp = ts;
    outputIncomplete_ = (st & DMO_OUTPUT_DATA_BUFFERF_INCOMPLETE) != 0;
    if (HRESULT h2 = ob.pBuffer->SetLength(current + produced); Failed(h2)) return h2;
    return hr;
}

int32_t DSP::encodingKind() const {
    return outKind_;
}

HRESULT DSP::produce(uint8_t* space, uint32_t spaceBytes, uint32_t* produced, uint32_t* status,
                     int64_t* timestamp) {
    *produced = 0;
    *status = 0;
    if (!prepared_) return DMO_E_TYPE_NOT_SET;
    if (!chainResetDone_) {
        chain_.reset();
        chainResetDone_ = true;
    }
    const uint32_t capacity = spaceBytes / outFrame_;
    bool timeGiven = false;
    if (stagedRead_ >= staged_.size()) {
        staged_.clear();
        stagedRead_ = 0;
        const uint32_t available = held_ ? (inLength_ - consumed_) / inFrame_ : 0;
        if (available == 0) return S_FALSE;
        if (capacity == 0) return E_INVALIDARG;
        const uint32_t block = std::min(available, kMaxBlock);
        processBlock(block);
        consumed_ += block * inFrame_;
        if (inLength_ - consumed_ < inFrame_) releaseHeld();
        if (timeValid_) {
            *timestamp = timestamp_;
            timeValid_ = false;
            timeGiven = true;
        }
    } else if (capacity == 0) {
        return E_INVALIDARG;
    }
    // Hand out what fits; the rest waits for the next call.
    const size_t waiting = (staged_.size() - stagedRead_) / outFrame_;
    const uint32_t frames = static_cast<uint32_t>(std::min<size_t>(waiting, capacity));
    const uint32_t bytes = frames * outFrame_;
    if (bytes) std::memcpy(space, staged_.data() + stagedRead_, bytes);
    stagedRead_ += bytes;
    *produced = bytes;
    if (bytes > 0) {
        *status |= DMO_OUTPUT_DATA_BUFFERF_SYNCPOINT;
        if (timeGiven) *status |= DMO_OUTPUT_DATA_BUFFERF_TIME;
    }
    const bool morePending = stagedRead_ < staged_.size();
    const bool moreInput = held_ && inLength_ - consumed_ >= inFrame_;
    if (morePending || moreInput) *status |= DMO_OUTPUT_DATA_BUFFERF_INCOMPLETE;
    return S_OK;
}

uint32_t DSP::processBlock(uint32_t n) {
    const WAVEFORMATEX* in = WaveFormatOf(&inType_);
    if (in && (in->nSamplesPerSec != streamRate_ || in->nChannels != streamChannels_))
        configureFrom(&inType_, true);
    const uint32_t ch = streamChannels_;
    // Room for what the stages hand back beyond the block (tails, reverb blocks, pitch).
    const size_t room = (4 * (size_t(n) + 512 + 4096) + 16384 + 8192) * ch;
    const uint8_t* src = inData_ + consumed_;
    const size_t samples = size_t(n) * ch;
    if (inKind_ == kPcm16) {
        work16_.reserve(room);
        std::memcpy(work16_.data(), src, samples * 2);
        int produced = chain_.process16(work16_.data(), static_cast<int>(n));
        return produced > 0 ? stage16(work16_.data(), static_cast<uint32_t>(produced)) : 0;
    }
    workF_.reserve(room);
    float* f = workF_.data();
    switch (inKind_) {
        case kFloat32:
            for (size_t i = 0; i < samples; ++i) {
                float v;
                std::memcpy(&v, src + 4 * i, 4);
                // Finite values far beyond full scale would overflow on the
                // 16-bit scale and in the effects; NaN would stay in the
                // recursive stages for good. An infinity carries no level of
                // its own: it becomes full scale, not a sample the echo and
                // reverb would ring with at +240 dBFS.
                if (!(std::fabs(v) <= kFloatInputLimit))
                    v = std::isnan(v)   ? 0.0f
                        : std::isinf(v) ? std::copysign(1.0f, v)
                                        : std::copysign(kFloatInputLimit, v);
                f[i] = v * 32768.0f;
            }
            break;
        case kPcm24:
            for (size_t i = 0; i < samples; ++i) {
                const uint8_t* p = src + 3 * i;
                int32_t v = static_cast<int32_t>((uint32_t(p[0]) << 8) | (uint32_t(p[1]) << 16) |
                                                 (uint32_t(p[2]) << 24)) >>
                            8;
                f[i] = static_cast<float>(v) * (1.0f / 256.0f);
            }
            break;
        case kPcm24In32:
        case kPcm32: {
            const float k = inKind_ == kPcm24In32 ? 1.0f / 256.0f : 1.0f / 65536.0f;
            for (size_t i = 0; i < samples; ++i) {
                int32_t v;
                std::memcpy(&v, src + 4 * i, 4);
                f[i] = static_cast<float>(v) * k;
            }
            break;
        }
        default:
            std::memset(f, 0, samples * sizeof(float));
            break;
    }
    int produced = chain_.processFloat(f, static_cast<int>(n));
    return produced > 0 ? stageFloat(f, static_cast<uint32_t>(produced)) : 0;
}

uint32_t DSP::stage16(const int16_t* s, uint32_t frames) {
    const size_t samples = size_t(frames) * streamChannels_;
    if (outKind_ == kPcm16) {
        staged_.resize(samples * 2);
        std::memcpy(staged_.data(), s, samples * 2);
        return static_cast<uint32_t>(staged_.size());
    }
    workF_.reserve(samples);
    for (size_t i = 0; i < samples; ++i) workF_[i] = s[i];
    return stageFloat(workF_.data(), frames);
}

uint32_t DSP::stageFloat(const float* f, uint32_t frames) {
    const size_t samples = size_t(frames) * streamChannels_;
    uint8_t* o;
    switch (outKind_) {
        case kPcm16: {
            staged_.resize(samples * 2);
            StoreFloatTo16 store = ChooseStoreFloatTo16();
            // Not aligned for the vector form in general: store through a copy-free plain loop.
            store(reinterpret_cast<int16_t*>(staged_.data()), f, static_cast<int>(samples));
            break;
        }
        case kFloat32:
            staged_.resize(samples * 4);
            o = staged_.data();
            for (size_t i = 0; i < samples; ++i) {
                float v = f[i] * (1.0f / 32768.0f);
                std::memcpy(o + 4 * i, &v, 4);
            }
            break;
        case kPcm24:
            staged_.resize(samples * 3);
            o = staged_.data();
            for (size_t i = 0; i < samples; ++i) {
                int32_t v = RoundSaturate(double(f[i]) * 256.0, -8388608.0, 8388607.0);
                o[3 * i] = static_cast<uint8_t>(v);
                o[3 * i + 1] = static_cast<uint8_t>(v >> 8);
                o[3 * i + 2] = static_cast<uint8_t>(v >> 16);
            }
            break;
        case kPcm24In32:
        case kPcm32:
            staged_.resize(samples * 4);
            o = staged_.data();
            for (size_t i = 0; i < samples; ++i) {
                int32_t v =
                    outKind_ == kPcm24In32
                        ? RoundSaturate(double(f[i]) * 256.0, -8388608.0, 8388607.0)
                        : RoundSaturate(double(f[i]) * 65536.0, -2147483648.0, 2147483647.0);
                std::memcpy(o + 4 * i, &v, 4);
            }
            break;
        default:
            staged_.clear();
            break;
    }
    return static_cast<uint32_t>(staged_.size());
}

// ---- property set ----

HRESULT DSP::getValue(uint32_t id, uint8_t* value, uint32_t* size) {
    auto put32 = [&](int32_t v) {
        WriteValue(value, v);
        *size = 4;
        return S_OK;
    };
    auto putF = [&](float v) {
        WriteValue(value, v);
        *size = 4;
        return S_OK;
    };
    switch (id) {
        case 0:
        case 1011:
            return put32(chain_.getEffectType());
        case 2:
            return put32(chain_.getQuality());
        case 3:
            return put32(precisionAuto_ ? 0 : precision24_ ? 2 : precisionFloat_ ? 3 : 1);
        case 4:
            return put32(static_cast<int32_t>(chain_.enabledMask()));
        case 5:
            return put32(static_cast<int32_t>(~chain_.enabledMask()));
        case 6:
            return put32(static_cast<int32_t>(EffectChain::supportedMask(outKind_ == kPcm16)));
        case 7:
            return put32(0x7075);
        case 8:
        case 9:
            return put32(0x7005);
        default:
            break;
    }
    if (uint32_t bit = switchForId(id)) return put32(chain_.isEnabled(bit));
    if (id >= 1000 && id <= 1010) {
        float eq[11];
        chain_.getEqualiser(eq);
        return putF(eq[id - 1000]);
    }
    Row row;
    if (!findRow(id, row)) return dmo::E_PROP_ID_UNSUPPORTED;
    if (row.group == 0) return put32(static_cast<int32_t>(row.mask));
    HRESULT hr = chain_.getGroupParam(row.group, row.stageId, value, size, row.mask);
    return hr == S_OK ? S_OK : dmo::E_PROP_ID_UNSUPPORTED;
}

HRESULT DSP::Get(const GUID& set, uint32_t id, void*, uint32_t, void* data, uint32_t dataSize,
                 uint32_t* returned) {
    Guard g(lock_);
    if (set != PROPSET_DSP) return dmo::E_PROP_SET_UNSUPPORTED;
    uint8_t value[512] = {};
    uint32_t size = sizeof value;
    if (HRESULT hr = Guarded([&] { return getValue(id, value, &size); }); hr != S_OK) return hr;
    if (data) {
        if (dataSize < size) return E_INVALIDARG;
        std::memcpy(data, value, size);
        if (returned) *returned = size;
        return S_OK;
    }
    if (dataSize != 0 || !returned) return E_POINTER;
    *returned = size;
    return S_OK;
}

HRESULT DSP::setValue(uint32_t id, const void* data, uint32_t dataSize) {
    Row row;
    const bool isRow = findRow(id, row);
    if (!isRow || row.group == 0) {
        if (!data || dataSize < 4) return E_INVALIDARG;
    }
    const int32_t v = data && dataSize >= 4 ? ReadValue<int32_t>(data) : 0;
    switch (id) {
        case 0:
        case 1011:
            return chain_.setEffectType(v) ? S_OK : dmo::E_FAIL;
        case 2:
            return chain_.setQuality(v) ? S_OK : dmo::E_FAIL;
        case 3: {
            if (v == 0) {
                precisionAuto_ = true;
                configureFrom(&outType_, outSet_);
                return S_OK;
            }
            if (v < 0 || v > 3) return dmo::E_FAIL;
            const bool was24 = precision24_, wasFloat = precisionFloat_;
            precisionAuto_ = false;
            precision24_ = v == 2;
            precisionFloat_ = v == 3;
            if (was24 != precision24_ || wasFloat != precisionFloat_)
                configureFrom(&inType_, inSet_);
            return S_OK;
        }
        case 4:
            chain_.setSwitches(static_cast<uint32_t>(v), true);
            return S_OK;
        case 5:
            chain_.setSwitches(static_cast<uint32_t>(v), false);
            return S_OK;
        default:
            break;
    }
    if (uint32_t bit = switchForId(id)) {
        chain_.setSwitchValue(bit, v);
        return S_OK;
    }
    if (id >= 1000 && id <= 1010) {
        float eq[11];
        chain_.getEqualiser(eq);
        eq[id - 1000] = ReadValue<float>(data);
        return chain_.setEqualiser(eq) ? S_OK : dmo::E_FAIL;
    }
    if (!isRow) return dmo::E_PROP_ID_UNSUPPORTED;
    if (row.group == 0) {
        if (v & ~0x3F) return dmo::E_FAIL;  // no such channel
        if (v != 0) {
            std::lock_guard<std::mutex> g(rowLock());
            auto& r = rows();
            for (size_t i = 0; i < r.size(); ++i) {
                if (r[i].id != 1704) continue;
                for (size_t j = i; j < r.size() && j < i + 10; ++j)
                    r[j].mask = static_cast<uint32_t>(v);
                break;
            }
        }
        return S_OK;
    }
    return setGroupValue(id, row.group, row.stageId, row.mask, data, dataSize);
}

HRESULT DSP::setGroupValue(uint32_t id, uint32_t group, int32_t stageId, uint32_t mask,
                           const void* data, uint32_t dataSize) {
    HRESULT hr;
    if (!layoutKnown_ && group < 16385 && !chain_.engine().covers(group, mask))
        hr = data ? chain_.engine().tryParam(group, stageId, data, static_cast<int>(dataSize))
                  : E_POINTER;  // only checked: its channels come with the stream type
    else
        hr = chain_.setGroupParam(group, stageId, data, static_cast<int>(dataSize), mask);
    // Saving the impulse is an action, not a setting.
    if (hr != S_OK || id == 1413 || !data) return hr;
    std::erase_if(kept_, [&](const KeptValue& k) { return k.id == id && k.mask == mask; });
    const auto* bytes = static_cast<const uint8_t*>(data);
    kept_.push_back({id, mask, std::vector<uint8_t>(bytes, bytes + dataSize)});
    return hr;
}

HRESULT DSP::Set(const GUID& set, uint32_t id, void*, uint32_t, void* data, uint32_t dataSize) {
    Guard g(lock_);
    if (set != PROPSET_DSP) return dmo::E_PROP_SET_UNSUPPORTED;
    HRESULT hr = Guarded([&] { return setValue(id, data, dataSize); });
    if (hr == S_OK) {
        const auto& ids = PersistedIds();
        if (id == 4 || id == 5 || id == 1011 || std::find(ids.begin(), ids.end(), id) != ids.end())
            dirty_ = true;
    }
    return hr;
}

HRESULT DSP::QuerySupported(const GUID& set, uint32_t id, uint32_t* support) {
    Guard g(lock_);
    if (set != PROPSET_DSP) return dmo::E_PROP_SET_UNSUPPORTED;
    if (support) {
        uint8_t value[512];
        uint32_t size = sizeof value;
        *support = Guarded([&] { return getValue(id, value, &size); }) == S_OK
                       ? dmo::KSPROPERTY_SUPPORT_GET | dmo::KSPROPERTY_SUPPORT_SET
                       : 0;
    }
    return S_OK;
}

// ---- persistence ----

HRESULT DSP::GetClassID(CLSID* clsid) {
    if (!clsid) return E_POINTER;
    *clsid = CLSID_DSP;
    return S_OK;
}

HRESULT DSP::IsDirty() {
    Guard g(lock_);
    return dirty_ ? S_OK : S_FALSE;
}

HRESULT DSP::Load(dmo::IStream* stream) {
    Guard g(lock_);
    if (!stream) return E_POINTER;
    uint8_t head[16];
    uint32_t got = 0;
    if (Failed(stream->Read(head, 16, &got)) || got != 16) return S_OK;
    if (GuidFromBytes(head) != PERSIST_FORMAT_DSP) return S_OK;
    const auto& ids = PersistedIds();
    std::vector<std::array<uint8_t, 4>> values;
    for (size_t i = 0; i < ids.size(); ++i) {
        std::array<uint8_t, 4> v;
        got = 0;
        if (Failed(stream->Read(v.data(), 4, &got)) || got != 4) break;
        values.push_back(v);
    }
    // Presets first: a preset sets the values it stands for, and the saved
    // values themselves must win.
    auto isPreset = [](uint32_t id) { return id == 1103 || id == 1203; };
    for (int pass = 0; pass < 2; ++pass)
        for (size_t i = 0; i < values.size(); ++i)
            if (isPreset(ids[i]) == (pass == 0))
                Guarded([&] { return setValue(ids[i], values[i].data(), 4); });
    dirty_ = false;
    return S_OK;
}

HRESULT DSP::Save(dmo::IStream* stream, int32_t clearDirty) {
    Guard g(lock_);
    if (!stream) return E_POINTER;
    uint8_t head[16];
    GuidToBytes(PERSIST_FORMAT_DSP, head);
    stream->Write(head, 16, nullptr);
    for (uint32_t id : PersistedIds()) {
        uint8_t value[512] = {};
        uint32_t size = sizeof value;
        if (getValue(id, value, &size) != S_OK || size != 4) std::memset(value, 0, 4);
        stream->Write(value, 4, nullptr);
    }
    if (clearDirty) dirty_ = false;
    return S_OK;
}

HRESULT DSP::GetSizeMax(uint64_t* size) {
    if (!size) return E_POINTER;
    *size = 16 + 4 * PersistedIds().size();
    return S_OK;
}

// ---- parameter record ----

namespace {
struct FxMap {
    uint32_t id;
    size_t offset;
    enum Kind { Int, Float, Semitones } kind;
};
const FxMap kFxMap[] = {
    {0, offsetof(_tagDSPFx, e_effectType), FxMap::Int},
    {3, offsetof(_tagDSPFx, e_outputType), FxMap::Int},
    {102, offsetof(_tagDSPFx, b_surround), FxMap::Int},
    {103, offsetof(_tagDSPFx, b_keyShift), FxMap::Int},
    {1100, offsetof(_tagDSPFx, n_key), FxMap::Semitones},
    {2, offsetof(_tagDSPFx, n_Quality), FxMap::Int},
    {105, offsetof(_tagDSPFx, b_echo_enabled), FxMap::Int},
    {107, offsetof(_tagDSPFx, b_reverb_enabled), FxMap::Int},
    {1201, offsetof(_tagDSPFx, f_echo_gain), FxMap::Float},
    {1202, offsetof(_tagDSPFx, n_echo_depth), FxMap::Int},
    {1411, offsetof(_tagDSPFx, n_reverb_preset), FxMap::Int},
    {1400, offsetof(_tagDSPFx, n_reverb_level), FxMap::Int},
};
}  // namespace

HRESULT DSP::SetAllParameters(_tagDSPFx* fx) {
    Guard g(lock_);
    if (!fx) return E_POINTER;
    HRESULT first = S_OK;
    const auto* base = reinterpret_cast<const uint8_t*>(fx);
    for (const FxMap& m : kFxMap) {
        uint8_t v[4];
        std::memcpy(v, base + m.offset, 4);
        if (m.kind == FxMap::Semitones)
            WriteValue(v, static_cast<float>(ReadValue<int32_t>(v)) / 12.0f);
        HRESULT hr = Set(PROPSET_DSP, m.id, nullptr, 0, v, 4);
        if (hr != S_OK && first == S_OK) first = hr;
    }
    return first;
}

HRESULT DSP::GetAllParameters(_tagDSPFx* fx) {
    Guard g(lock_);
    if (!fx) return E_POINTER;
    std::memset(fx, 0, sizeof *fx);
    auto* base = reinterpret_cast<uint8_t*>(fx);
    for (const FxMap& m : kFxMap) {
        uint8_t v[512] = {};
        uint32_t size = sizeof v;
        if (Guarded([&] { return getValue(m.id, v, &size); }) != S_OK) continue;
        if (m.kind == FxMap::Semitones)
            WriteValue(v, static_cast<int32_t>(std::lrint(ReadValue<float>(v) * 12.0f)));
        std::memcpy(base + m.offset, v, 4);
    }
    return S_OK;
}

HRESULT DSP::GetPages(dmo::CAUUID* pages) {
    if (!pages) return E_POINTER;
    pages->cElems = 2;
    pages->pElems = new GUID[2]{CLSID_DSPDMOProp, CLSID_DSPDMOProp_Echo};
    return S_OK;
}

}  // namespace dsp
