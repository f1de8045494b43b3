// The audio-effect media object: streams and types, the processing path, the
// property set, persistence and the parameter record interface.
#pragma once

#include "dmo/Interfaces.h"
#include "dsp/AlignedBuffer.h"
#include "dsp/EffectChain.h"

#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

namespace dsp {

using dmo::CLSID;
using dmo::DMO_MEDIA_TYPE;
using dmo::DMO_OUTPUT_DATA_BUFFER;
using dmo::GUID;
using dmo::IID;

extern const CLSID CLSID_DSP;
extern const CLSID CLSID_DSPDMOProp;
extern const CLSID CLSID_DSPDMOProp_Echo;
extern const GUID LIBID_DSPLib;
extern const IID IID_IDSPDMO;
// The property set of every effect setting.
extern const GUID PROPSET_DSP;
// First 16 bytes of a saved object.
extern const GUID PERSIST_FORMAT_DSP;

// The parameter record of the type library (37 fields of 4 bytes).
struct _tagDSPFx {
    int32_t e_effectType;
    int32_t e_outputType;
    int32_t b_surround;
    int32_t b_keyShift;
    int32_t n_key;
    int32_t n_Quality;
    int32_t b_echo_enabled;
    int32_t b_chorus_enabled;
    int32_t b_reverb_enabled;
    int32_t b_dist_enabled;
    int32_t b_echo_iir;
    float f_echo_gain;
    int32_t n_echo_depth;
    int32_t n_chorus_delay;
    int32_t n_chorus_depth;
    float f_chorus_rate;
    int32_t e_chorus_type;
    int32_t n_chorus_effect;
    int32_t n_chorus_dry;
    int32_t n_chorus_wet;
    int32_t n_chorus_feedback;
    int32_t b_chorus_invertfeedback;
    int32_t b_chorus_invertmixing;
    int32_t n_chorus_preset;
    int32_t n_reverb_depth;
    int32_t n_reverb_echorate;
    int32_t n_reverb_preset;
    int32_t n_reverb_level;
    int32_t n_reverb_length;
    int32_t n_reverb_inputLevel;
    int32_t n_reverb_filter;
    int32_t n_dist_dry;
    int32_t n_dist_distorted;
    int32_t n_dist_threshold;
    int32_t n_dist_clamp;
    int32_t b_dist_noise;
    int32_t n_dist_preset;
};
static_assert(sizeof(_tagDSPFx) == 148);

class IDSPDMO : public dmo::IUnknown {
public:
    virtual HRESULT SetAllParameters(_tagDSPFx* fx) = 0;
    virtual HRESULT GetAllParameters(_tagDSPFx* fx) = 0;
};

// Sample encodings of the stream types.
enum SampleKind : int32_t { kPcm16 = 0, kFloat32 = 1, kPcm24 = 2, kPcm24In32 = 3, kPcm32 = 4 };
// The kind of a wave format, or -1 when it is none of them.
int32_t SampleKindOf(const dmo::WAVEFORMATEX* w, uint32_t formatBytes);

// The sample rates a stream may have; types of other rates are refused with
// DMO_E_INVALIDTYPE (the pitch shift cannot work beyond kMaxRate).
inline constexpr uint32_t kMinRate = 1000, kMaxRate = 192000;

// Persisted property ids, in stream order.
const std::vector<uint32_t>& PersistedIds();

class DSP : public dmo::IMediaObject,
            public dmo::IKsPropertySet,
            public dmo::IPersistStream,
            public IDSPDMO,
            public dmo::ISpecifyPropertyPages {
public:
    static constexpr uint32_t kMaxBlock = 1024;
    static constexpr uint32_t kOutputSize = 98304;

    DSP();
    virtual ~DSP();

    // IUnknown
    HRESULT QueryInterface(const IID& iid, void** out) override;
    uint32_t AddRef() override;
    uint32_t Release() override;

    // IMediaObject
    HRESULT GetStreamCount(uint32_t* inputs, uint32_t* outputs) override;
    HRESULT GetInputStreamInfo(uint32_t index, uint32_t* flags) override;
    HRESULT GetOutputStreamInfo(uint32_t index, uint32_t* flags) override;
    HRESULT GetInputType(uint32_t index, uint32_t typeIndex, DMO_MEDIA_TYPE* mt) override;
    HRESULT GetOutputType(uint32_t index, uint32_t typeIndex, DMO_MEDIA_TYPE* mt) override;
    HRESULT SetInputType(uint32_t index, const DMO_MEDIA_TYPE* mt, uint32_t flags) override;
    HRESULT SetOutputType(uint32_t index, const DMO_MEDIA_TYPE* mt, uint32_t flags) override;
    HRESULT GetInputCurrentType(uint32_t index, DMO_MEDIA_TYPE* mt) override;
    HRESULT GetOutputCurrentType(uint32_t index, DMO_MEDIA_TYPE* mt) override;
    HRESULT GetInputSizeInfo(uint32_t index, uint32_t* size, uint32_t* lookahead,
                             uint32_t* alignment) override;
    HRESULT GetOutputSizeInfo(uint32_t index, uint32_t* size, uint32_t* alignment) override;
    HRESULT GetInputMaxLatency(uint32_t, int64_t*) override { return dmo::E_NOTIMPL; }
    HRESULT SetInputMaxLatency(uint32_t, int64_t) override { return dmo::E_NOTIMPL; }
    HRESULT Flush() override;
    HRESULT Discontinuity(uint32_t index) override;
    HRESULT AllocateStreamingResources() override { return S_OK; }
    HRESULT FreeStreamingResources() override { return S_OK; }
    HRESULT GetInputStatus(uint32_t index, uint32_t* flags) override;
    HRESULT ProcessInput(uint32_t index, dmo::IMediaBuffer* buffer, uint32_t flags,
                         int64_t timestamp, int64_t timelength) override;
    HRESULT ProcessOutput(uint32_t flags, uint32_t count, DMO_OUTPUT_DATA_BUFFER* buffers,
                          uint32_t* status) override;
    HRESULT Lock(int32_t lock) override;

    // IKsPropertySet
    HRESULT Set(const GUID& set, uint32_t id, void* instance, uint32_t instanceSize, void* data,
                uint32_t dataSize) override;
    HRESULT Get(const GUID& set, uint32_t id, void* instance, uint32_t instanceSize, void* data,
                uint32_t dataSize, uint32_t* returned) override;
    HRESULT QuerySupported(const GUID& set, uint32_t id, uint32_t* support) override;

    // IPersistStream
    HRESULT GetClassID(CLSID* clsid) override;
    HRESULT IsDirty() override;
    HRESULT Load(dmo::IStream* stream) override;
    HRESULT Save(dmo::IStream* stream, int32_t clearDirty) override;
    HRESULT GetSizeMax(uint64_t* size) override;

    // IDSPDMO
    HRESULT SetAllParameters(_tagDSPFx* fx) override;
    HRESULT GetAllParameters(_tagDSPFx* fx) override;

    // ISpecifyPropertyPages
    HRESULT GetPages(dmo::CAUUID* pages) override;

    // For tests and tools.
    EffectChain& chain() { return chain_; }
    int32_t inputKind() const { return inKind_; }
    int32_t outputKind() const { return outKind_; }

    // Live objects and server locks of the module.
    static std::atomic<int32_t>& ModuleLocks();

private:
    using Guard = std::lock_guard<std::recursive_mutex>;

    HRESULT setType(bool input, const DMO_MEDIA_TYPE* mt, uint32_t flags);
    HRESULT checkInput(const DMO_MEDIA_TYPE* mt) const;
    HRESULT checkOutput(const DMO_MEDIA_TYPE* mt) const;
    HRESULT offeredInput(DMO_MEDIA_TYPE* mt) const;
    HRESULT offeredOutput(DMO_MEDIA_TYPE* mt) const;
    HRESULT prepare();
    void configureFrom(const DMO_MEDIA_TYPE* mt, bool haveType);
    void releaseHeld();
    void flushNow();
    HRESULT produce(uint8_t* space, uint32_t spaceBytes, uint32_t* produced, uint32_t* status,
                    int64_t* timestamp);
    uint32_t processBlock(uint32_t frames);  // returns output bytes staged
    uint32_t stageFloat(const float* src, uint32_t frames);
    uint32_t stage16(const int16_t* src, uint32_t frames);
    int32_t encodingKind() const;
    HRESULT getValue(uint32_t id, uint8_t* value, uint32_t* size);
    HRESULT setValue(uint32_t id, const void* data, uint32_t dataSize);
    HRESULT setGroupValue(uint32_t id, uint32_t group, int32_t stageId, uint32_t mask,
                          const void* data, uint32_t dataSize);
    void replayKept();

    std::atomic<uint32_t> refs_{1};
    std::recursive_mutex lock_;
    std::thread::id lockOwner_;
    int lockDepth_ = 0;

    DMO_MEDIA_TYPE inType_{}, outType_{};
    bool inSet_ = false, outSet_ = false;
    int32_t inKind_ = 0, outKind_ = 0;
    bool flushed_ = true;
    bool outputIncomplete_ = false;
    bool precisionAuto_ = true, precision24_ = false, precisionFloat_ = false;

    bool prepared_ = false, chainResetDone_ = false;
    uint32_t inFrame_ = 0, outFrame_ = 0;
    dmo::IMediaBuffer* held_ = nullptr;
    const uint8_t* inData_ = nullptr;
    uint32_t inLength_ = 0, consumed_ = 0;
    bool timeValid_ = false;
    int64_t timestamp_ = 0;
    uint32_t streamChannels_ = 2, streamBits_ = 16, streamRate_ = 44100;

    AlignedBuffer<int16_t> work16_;
    AlignedBuffer<float> workF_;
    std::vector<uint8_t> staged_;  // converted output not yet handed out
    size_t stagedRead_ = 0;

    bool dirty_ = true;
    EffectChain chain_;
    // Every per-channel value set, in order (the latest per id and mask), so
    // that the channels of a new layout or rate get the same settings: a host
    // may set them (or load them) before it sets the stream types.
    struct KeptValue {
        uint32_t id, mask;
        std::vector<uint8_t> data;
    };
    std::vector<KeptValue> kept_;
    bool layoutKnown_ = false;  // the chain was configured from a stream type
};

}  // namespace dsp
