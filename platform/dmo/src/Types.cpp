#include "dmo/Types.h"
#include "dmo/Interfaces.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace dmo {

namespace {
constexpr GUID G(uint32_t a, uint16_t b, uint16_t c, uint8_t d0, uint8_t d1, uint8_t d2, uint8_t d3,
                 uint8_t d4, uint8_t d5, uint8_t d6, uint8_t d7) {
    return GUID{a, b, c, {d0, d1, d2, d3, d4, d5, d6, d7}};
}
}  // namespace

const GUID GUID_NULL = G(0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
const GUID MEDIATYPE_Audio = G(0x73647561, 0, 0x10, 0x80, 0, 0, 0xAA, 0, 0x38, 0x9B, 0x71);
const GUID MEDIASUBTYPE_PCM = G(1, 0, 0x10, 0x80, 0, 0, 0xAA, 0, 0x38, 0x9B, 0x71);
const GUID MEDIASUBTYPE_IEEE_FLOAT = G(3, 0, 0x10, 0x80, 0, 0, 0xAA, 0, 0x38, 0x9B, 0x71);
const GUID KSDATAFORMAT_SUBTYPE_PCM = MEDIASUBTYPE_PCM;
const GUID KSDATAFORMAT_SUBTYPE_IEEE_FLOAT = MEDIASUBTYPE_IEEE_FLOAT;
const GUID FORMAT_WaveFormatEx =
    G(0x05589F81, 0xC356, 0x11CE, 0xBF, 0x01, 0x00, 0xAA, 0x00, 0x55, 0x59, 0x5A);
const GUID DMOCATEGORY_AUDIO_EFFECT =
    G(0xF3602B3F, 0x0592, 0x48DF, 0xA4, 0xCD, 0x67, 0x47, 0x21, 0xE7, 0xEB, 0xEB);

const IID IID_IUnknown =
    G(0x2FA88602, 0xC306, 0x4536, 0x9B, 0x8F, 0x59, 0xA3, 0xDD, 0xB0, 0x01, 0xA4);
const IID IID_IClassFactory =
    G(0xA25E4BD4, 0xBE11, 0x4C63, 0x8A, 0x83, 0x04, 0xB0, 0xFF, 0xC7, 0x1F, 0x1F);
const IID IID_IMediaObject =
    G(0xFE67AEAF, 0x8781, 0x4F76, 0x97, 0x35, 0x16, 0x58, 0x10, 0xD9, 0x3C, 0x44);
const IID IID_IMediaBuffer =
    G(0x5608B647, 0xC847, 0x4583, 0x9F, 0xCC, 0x4D, 0xD9, 0x9C, 0xCA, 0xA3, 0x63);
const IID IID_IKsPropertySet =
    G(0x6A067F78, 0x8916, 0x478D, 0xA4, 0x6C, 0x98, 0xF7, 0x5D, 0x62, 0x1E, 0xC7);
const IID IID_IPersist =
    G(0x6C01E17F, 0x0620, 0x4D89, 0xBD, 0xFD, 0xD5, 0xE3, 0x8E, 0xB2, 0x83, 0x70);
const IID IID_IPersistStream =
    G(0x4ACFE28F, 0x5EAB, 0x4A61, 0xB6, 0xEF, 0x9E, 0x59, 0x3E, 0x29, 0x53, 0x53);
const IID IID_IStream =
    G(0x2FE32A0A, 0x2897, 0x4CDA, 0xBD, 0xE9, 0x73, 0x84, 0xE3, 0x91, 0x50, 0xAF);
const IID IID_ISpecifyPropertyPages =
    G(0xD8D15EB6, 0x539B, 0x4A34, 0x99, 0x77, 0xD3, 0x6E, 0xF3, 0x53, 0x2B, 0xD0);
const IID IID_IPropertyPage =
    G(0x277DF19F, 0xCE7C, 0x4B01, 0x9C, 0x10, 0x3C, 0x14, 0xB5, 0x7E, 0x42, 0x1D);
const IID IID_IPropertyPageSite =
    G(0x5B0E3B61, 0x1C8A, 0x4E37, 0x8F, 0x52, 0x2A, 0x7D, 0x94, 0xC6, 0x0B, 0x3E);

std::string ToString(const GUID& g) {
    char buf[40];
    std::snprintf(buf, sizeof buf, "{%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X}",
                  static_cast<unsigned>(g.Data1), g.Data2, g.Data3, g.Data4[0], g.Data4[1],
                  g.Data4[2], g.Data4[3], g.Data4[4], g.Data4[5], g.Data4[6], g.Data4[7]);
    return buf;
}

bool FromString(const std::string& t, GUID& out) {
    if (t.size() != 38 || t[0] != '{' || t[37] != '}') return false;
    static const int dashes[] = {9, 14, 19, 24};
    std::string hex;
    for (size_t i = 1; i < 37; ++i) {
        bool dash = false;
        for (int d : dashes) dash |= (static_cast<int>(i) == d);
        if (dash) {
            if (t[i] != '-') return false;
            continue;
        }
        if (!std::isxdigit(static_cast<unsigned char>(t[i]))) return false;
        hex += t[i];
    }
    auto part = [&](size_t at, size_t len) {
        return static_cast<uint32_t>(std::strtoul(hex.substr(at, len).c_str(), nullptr, 16));
    };
    out.Data1 = part(0, 8);
    out.Data2 = static_cast<uint16_t>(part(8, 4));
    out.Data3 = static_cast<uint16_t>(part(12, 4));
    for (int i = 0; i < 8; ++i) out.Data4[i] = static_cast<uint8_t>(part(16 + 2 * i, 2));
    return true;
}

void GuidToBytes(const GUID& g, uint8_t o[16]) {
    for (int i = 0; i < 4; ++i) o[i] = static_cast<uint8_t>(g.Data1 >> (8 * i));
    for (int i = 0; i < 2; ++i) o[4 + i] = static_cast<uint8_t>(g.Data2 >> (8 * i));
    for (int i = 0; i < 2; ++i) o[6 + i] = static_cast<uint8_t>(g.Data3 >> (8 * i));
    std::memcpy(o + 8, g.Data4, 8);
}

GUID GuidFromBytes(const uint8_t b[16]) {
    GUID g{};
    g.Data1 = b[0] | (b[1] << 8) | (b[2] << 16) | (static_cast<uint32_t>(b[3]) << 24);
    g.Data2 = static_cast<uint16_t>(b[4] | (b[5] << 8));
    g.Data3 = static_cast<uint16_t>(b[6] | (b[7] << 8));
    std::memcpy(g.Data4, b + 8, 8);
    return g;
}

HRESULT MoInitMediaType(DMO_MEDIA_TYPE* mt, uint32_t cbFormat) {
    if (!mt) return E_POINTER;
    std::memset(mt, 0, sizeof *mt);
    if (cbFormat > 0) {
        mt->pbFormat = static_cast<uint8_t*>(std::calloc(cbFormat, 1));
        if (!mt->pbFormat) return E_OUTOFMEMORY;
        mt->cbFormat = cbFormat;
    }
    return S_OK;
}

HRESULT MoFreeMediaType(DMO_MEDIA_TYPE* mt) {
    if (!mt) return E_POINTER;
    std::free(mt->pbFormat);
    mt->pbFormat = nullptr;
    mt->cbFormat = 0;
    if (mt->pUnk) mt->pUnk->Release();
    mt->pUnk = nullptr;
    return S_OK;
}

HRESULT MoCopyMediaType(DMO_MEDIA_TYPE* dst, const DMO_MEDIA_TYPE* src) {
    if (!dst || !src) return E_POINTER;
    *dst = *src;
    dst->pbFormat = nullptr;
    dst->cbFormat = 0;
    if (src->cbFormat > 0 && src->pbFormat) {
        dst->pbFormat = static_cast<uint8_t*>(std::malloc(src->cbFormat));
        if (!dst->pbFormat) {
            dst->pUnk = nullptr;
            return E_OUTOFMEMORY;
        }
        std::memcpy(dst->pbFormat, src->pbFormat, src->cbFormat);
        dst->cbFormat = src->cbFormat;
    }
    if (dst->pUnk) dst->pUnk->AddRef();
    return S_OK;
}

const WAVEFORMATEX* WaveFormatOf(const DMO_MEDIA_TYPE* mt) {
    if (!mt || !mt->pbFormat || mt->cbFormat < sizeof(WAVEFORMATEX)) return nullptr;
    return reinterpret_cast<const WAVEFORMATEX*>(mt->pbFormat);
}

HRESULT MakeAudioType(DMO_MEDIA_TYPE* mt, uint16_t channels, uint32_t rate, uint16_t bits,
                      bool isFloat, bool extensible, uint16_t validBits, uint32_t channelMask) {
    if (!mt) return E_POINTER;
    HRESULT hr =
        MoInitMediaType(mt, extensible ? sizeof(WAVEFORMATEXTENSIBLE) : sizeof(WAVEFORMATEX));
    if (Failed(hr)) return hr;
    mt->majortype = MEDIATYPE_Audio;
    mt->subtype = isFloat && !extensible ? MEDIASUBTYPE_IEEE_FLOAT : MEDIASUBTYPE_PCM;
    mt->formattype = FORMAT_WaveFormatEx;
    mt->bFixedSizeSamples = 1;
    auto* w = reinterpret_cast<WAVEFORMATEX*>(mt->pbFormat);
    w->wFormatTag =
        extensible ? WAVE_FORMAT_EXTENSIBLE : (isFloat ? WAVE_FORMAT_IEEE_FLOAT : WAVE_FORMAT_PCM);
    w->nChannels = channels;
    w->nSamplesPerSec = rate;
    w->wBitsPerSample = bits;
    w->nBlockAlign = static_cast<uint16_t>(channels * bits / 8);
    w->nAvgBytesPerSec = w->nBlockAlign * rate;
    mt->lSampleSize = w->nBlockAlign;
    if (extensible) {
        auto* x = reinterpret_cast<WAVEFORMATEXTENSIBLE*>(mt->pbFormat);
        w->cbSize = 22;
        x->wValidBitsPerSample = validBits ? validBits : bits;
        x->dwChannelMask = channelMask;
        x->SubFormat = isFloat ? KSDATAFORMAT_SUBTYPE_IEEE_FLOAT : KSDATAFORMAT_SUBTYPE_PCM;
    }
    return S_OK;
}

}  // namespace dmo
