// Result codes, GUIDs, wave formats and media types of the media-object layer.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace dmo {

using HRESULT = int32_t;

constexpr HRESULT MakeResult(uint32_t v) {
    return static_cast<HRESULT>(v);
}
inline bool Succeeded(HRESULT hr) {
    return hr >= 0;
}
inline bool Failed(HRESULT hr) {
    return hr < 0;
}

inline constexpr HRESULT S_OK = 0;
inline constexpr HRESULT S_FALSE = 1;
inline constexpr HRESULT E_NOTIMPL = MakeResult(0x80004001u);
inline constexpr HRESULT E_NOINTERFACE = MakeResult(0x80004002u);
inline constexpr HRESULT E_POINTER = MakeResult(0x80004003u);
inline constexpr HRESULT E_FAIL = MakeResult(0x80004005u);
inline constexpr HRESULT E_UNEXPECTED = MakeResult(0x8000FFFFu);
inline constexpr HRESULT E_OUTOFMEMORY = MakeResult(0x8007000Eu);
inline constexpr HRESULT E_INVALIDARG = MakeResult(0x80070057u);
inline constexpr HRESULT CLASS_E_NOAGGREGATION = MakeResult(0x80040110u);
inline constexpr HRESULT CLASS_E_CLASSNOTAVAILABLE = MakeResult(0x80040111u);
inline constexpr HRESULT REGDB_E_CLASSNOTREG = MakeResult(0x80040154u);
inline constexpr HRESULT STG_E_READFAULT = MakeResult(0x8003001Eu);
inline constexpr HRESULT DMO_E_INVALIDSTREAMINDEX = MakeResult(0x80040201u);
inline constexpr HRESULT DMO_E_TYPE_NOT_SET = MakeResult(0x80040203u);
inline constexpr HRESULT DMO_E_NOTACCEPTING = MakeResult(0x80040204u);
// The value the audio-effect module and its hosts agree on for a refused type.
inline constexpr HRESULT DMO_E_INVALIDTYPE = MakeResult(0x80040205u);
inline constexpr HRESULT DMO_E_NO_MORE_ITEMS = MakeResult(0x80040206u);
inline constexpr HRESULT E_PROP_ID_UNSUPPORTED = MakeResult(0x80070490u);
inline constexpr HRESULT E_PROP_SET_UNSUPPORTED = MakeResult(0x80070492u);

// Flags of the streaming calls.
inline constexpr uint32_t DMO_SET_TYPEF_TEST_ONLY = 1;
inline constexpr uint32_t DMO_SET_TYPEF_CLEAR = 2;
inline constexpr uint32_t DMO_INPUT_STATUSF_ACCEPT_DATA = 1;
inline constexpr uint32_t DMO_INPUT_DATA_BUFFERF_SYNCPOINT = 1;
inline constexpr uint32_t DMO_INPUT_DATA_BUFFERF_TIME = 2;
inline constexpr uint32_t DMO_INPUT_DATA_BUFFERF_TIMELENGTH = 4;
inline constexpr uint32_t DMO_OUTPUT_DATA_BUFFERF_SYNCPOINT = 1;
inline constexpr uint32_t DMO_OUTPUT_DATA_BUFFERF_TIME = 2;
inline constexpr uint32_t DMO_OUTPUT_DATA_BUFFERF_TIMELENGTH = 4;
inline constexpr uint32_t DMO_OUTPUT_DATA_BUFFERF_INCOMPLETE = 0x01000000;

struct GUID {
    uint32_t Data1;
    uint16_t Data2;
    uint16_t Data3;
    uint8_t Data4[8];
};
static_assert(sizeof(GUID) == 16);

inline bool operator==(const GUID& a, const GUID& b) {
    if (a.Data1 != b.Data1 || a.Data2 != b.Data2 || a.Data3 != b.Data3) return false;
    for (int i = 0; i < 8; ++i)
        if (a.Data4[i] != b.Data4[i]) return false;
    return true;
}
inline bool operator!=(const GUID& a, const GUID& b) {
    return !(a == b);
}

using CLSID = GUID;
using IID = GUID;

// "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}" in upper case.
std::string ToString(const GUID& g);
// Parses the braced form; false on anything else.
bool FromString(const std::string& text, GUID& out);

// The 16-byte little-endian layout used in streams.
void GuidToBytes(const GUID& g, uint8_t out[16]);
GUID GuidFromBytes(const uint8_t in[16]);

extern const GUID GUID_NULL;
extern const GUID MEDIATYPE_Audio;
extern const GUID MEDIASUBTYPE_PCM;
extern const GUID MEDIASUBTYPE_IEEE_FLOAT;
extern const GUID FORMAT_WaveFormatEx;
extern const GUID KSDATAFORMAT_SUBTYPE_PCM;
extern const GUID KSDATAFORMAT_SUBTYPE_IEEE_FLOAT;
extern const GUID DMOCATEGORY_AUDIO_EFFECT;

inline constexpr uint16_t WAVE_FORMAT_PCM = 1;
inline constexpr uint16_t WAVE_FORMAT_IEEE_FLOAT = 3;
inline constexpr uint16_t WAVE_FORMAT_EXTENSIBLE = 0xFFFE;

#pragma pack(push, 1)
struct WAVEFORMATEX {
    uint16_t wFormatTag;
    uint16_t nChannels;
    uint32_t nSamplesPerSec;
    uint32_t nAvgBytesPerSec;
    uint16_t nBlockAlign;
    uint16_t wBitsPerSample;
    uint16_t cbSize;
};
struct WAVEFORMATEXTENSIBLE {
    WAVEFORMATEX Format;
    uint16_t wValidBitsPerSample;
    uint32_t dwChannelMask;
    GUID SubFormat;
};
#pragma pack(pop)
static_assert(sizeof(WAVEFORMATEX) == 18);
static_assert(sizeof(WAVEFORMATEXTENSIBLE) == 40);

class IUnknown;

struct DMO_MEDIA_TYPE {
    GUID majortype;
    GUID subtype;
    int32_t bFixedSizeSamples;
    int32_t bTemporalCompression;
    uint32_t lSampleSize;
    GUID formattype;
    IUnknown* pUnk;
    uint32_t cbFormat;
    uint8_t* pbFormat;
};

// Clears the type and, with cbFormat > 0, allocates a zeroed format block.
HRESULT MoInitMediaType(DMO_MEDIA_TYPE* mt, uint32_t cbFormat);
// Frees the format block and the reference the type holds.
HRESULT MoFreeMediaType(DMO_MEDIA_TYPE* mt);
// dst receives a deep copy; dst must not hold a format block of its own.
HRESULT MoCopyMediaType(DMO_MEDIA_TYPE* dst, const DMO_MEDIA_TYPE* src);

// The wave format of a type, or null when the block is missing or too short.
const WAVEFORMATEX* WaveFormatOf(const DMO_MEDIA_TYPE* mt);

// An owned media type for callers that keep one on the stack.
class MediaType {
public:
    MediaType() { MoInitMediaType(&mt_, 0); }
    ~MediaType() { MoFreeMediaType(&mt_); }
    MediaType(const MediaType&) = delete;
    MediaType& operator=(const MediaType&) = delete;
    DMO_MEDIA_TYPE* operator&() { return &mt_; }
    DMO_MEDIA_TYPE* get() { return &mt_; }
    const DMO_MEDIA_TYPE* get() const { return &mt_; }
    DMO_MEDIA_TYPE* operator->() { return &mt_; }
    const WAVEFORMATEX* wave() const { return WaveFormatOf(&mt_); }

private:
    DMO_MEDIA_TYPE mt_;
};

// A PCM/float audio type: plain WAVEFORMATEX for tags 1 and 3, the 40-byte
// extensible form when extensible is set (validBits 0 means all bits).
HRESULT MakeAudioType(DMO_MEDIA_TYPE* mt, uint16_t channels, uint32_t rate, uint16_t bits,
                      bool isFloat, bool extensible, uint16_t validBits = 0,
                      uint32_t channelMask = 0);

}  // namespace dmo
