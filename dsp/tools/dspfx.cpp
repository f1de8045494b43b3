// dspfx: runs WAV audio through the effects module's media object.
//
//   dspfx IN.wav OUT.wav [--set ID=VALUE]... [--pages]
#include "dmo/Host.h"
#include "dsp/DSP.h"
#include "dsp/Module.h"

#ifdef DSPFX_PAGES
#include "dsppages/Pages.h"

#include <QApplication>
#endif

#include <sndfile.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

using namespace dmo;

namespace {

constexpr uint32_t kBlockFrames = 1024;

const char* kUsage =
    "usage: dspfx IN.wav OUT.wav [--set ID=VALUE]...\n"
#ifdef DSPFX_PAGES
    "       dspfx [IN.wav OUT.wav] [--set ID=VALUE]... --pages\n"
#endif

    "Runs IN.wav through the audio effects module and writes OUT.wav.\n"
    "Every --set hands VALUE to property ID of the module's property set, in order,\n"
    "before the stream starts; for example --set 105=1 turns the echo on,\n"
    "--set 0=3 selects equaliser preset 3, --set 1100=1.0 with --set 103=1 shifts\n"
    "the pitch up one octave, --set 3=2 asks for 24-bit output.\n"
    "Input: 16-, 24- or 32-bit integer or 32-bit float PCM with 2, 4 or 6 channels.\n"
#ifdef DSPFX_PAGES
    "--pages opens the module's property pages (General Setting, Echo) on the object\n"
    "after the --set values; every change there applies at once, and the run starts\n"
    "when the frame is closed. Without files only the pages are shown.\n"
#endif
    ;

struct Failure {
    std::string message;
};

[[noreturn]] void fail(const std::string& m) {
    throw Failure{m};
}

std::string hex(HRESULT hr) {
    char b[16];
    std::snprintf(b, sizeof b, "0x%08X", static_cast<unsigned>(hr));
    return b;
}

bool isFloatProperty(uint32_t id) {
    return (id >= 1000 && id <= 1010) || (id >= 1100 && id <= 1102) || id == 1201 ||
           (id >= 1600 && id <= 1602) || id == 1700 || id == 1701;
}

bool isTextProperty(uint32_t id) {
    return id == 1412 || id == 1413;
}

struct Setting {
    uint32_t id;
    std::vector<uint8_t> value;
};

Setting parseSetting(const std::string& text) {
    size_t eq = text.find('=');
    if (eq == std::string::npos || eq == 0) fail("--set expects ID=VALUE, got \"" + text + "\"");
    char* end = nullptr;
    errno = 0;
    unsigned long id = std::strtoul(text.c_str(), &end, 10);
    if (end != text.c_str() + eq || errno || id > 0xFFFFFFFFul)
        fail("bad property id in \"" + text + "\"");
    std::string v = text.substr(eq + 1);
    Setting s{static_cast<uint32_t>(id), {}};
    if (isTextProperty(s.id)) {
        s.value.assign(v.begin(), v.end());
        s.value.push_back(0);
        return s;
    }
    errno = 0;
    end = nullptr;
    if (isFloatProperty(s.id)) {
        float f = std::strtof(v.c_str(), &end);
        if (v.empty() || *end || errno) fail("bad number in \"" + text + "\"");
        s.value.resize(4);
        std::memcpy(s.value.data(), &f, 4);
    } else {
        long n = std::strtol(v.c_str(), &end, 0);
        if (v.empty() || *end || errno || n < INT32_MIN || n > static_cast<long>(UINT32_MAX))
            fail("bad integer in \"" + text + "\"");
        int32_t i = static_cast<int32_t>(n);
        s.value.resize(4);
        std::memcpy(s.value.data(), &i, 4);
    }
    return s;
}

struct SndFile {
    SNDFILE* f = nullptr;
    ~SndFile() {
        if (f) sf_close(f);
    }
};

// The module's sample kind for a file's encoding, and the bits of its type.
int kindOf(int subtype, int& bits) {
    switch (subtype) {
        case SF_FORMAT_PCM_16:
            bits = 16;
            return dsp::kPcm16;
        case SF_FORMAT_PCM_24:
            bits = 24;
            return dsp::kPcm24;
        case SF_FORMAT_PCM_32:
            bits = 32;
            return dsp::kPcm32;
        case SF_FORMAT_FLOAT:
            bits = 32;
            return dsp::kFloat32;
        case SF_FORMAT_PCM_U8:
        case SF_FORMAT_PCM_S8:
            bits = 8;
            return dsp::kPcm16;  // described truthfully, refused by the module
        default:
            return -1;
    }
}

// Reads up to n frames of the file in the encoding of kind into bytes.
size_t readFrames(SNDFILE* f, int kind, int channels, size_t n, std::vector<uint8_t>& bytes,
                  std::vector<int>& tmp) {
    const size_t samples = n * channels;
    sf_count_t got = 0;
    switch (kind) {
        case dsp::kPcm16:
            bytes.resize(samples * 2);
            got = sf_readf_short(f, reinterpret_cast<short*>(bytes.data()),
                                 static_cast<sf_count_t>(n));
            break;
        case dsp::kFloat32:
            bytes.resize(samples * 4);
            got = sf_readf_float(f, reinterpret_cast<float*>(bytes.data()),
                                 static_cast<sf_count_t>(n));
            break;
        case dsp::kPcm32:
            bytes.resize(samples * 4);
            got = sf_readf_int(f, reinterpret_cast<int*>(bytes.data()), static_cast<sf_count_t>(n));
            break;
        case dsp::kPcm24: {
            tmp.resize(samples);
            got = sf_readf_int(f, tmp.data(), static_cast<sf_count_t>(n));
            bytes.resize(samples * 3);
            for (size_t i = 0; i < size_t(got) * channels; ++i) {
                int32_t v = tmp[i] >> 8;
                bytes[3 * i] = static_cast<uint8_t>(v);
                bytes[3 * i + 1] = static_cast<uint8_t>(v >> 8);
                bytes[3 * i + 2] = static_cast<uint8_t>(v >> 16);
            }
            break;
        }
    }
    return static_cast<size_t>(got);
}

void writeFrames(SNDFILE* f, int kind, int channels, const uint8_t* data, size_t frames,
                 std::vector<int>& tmp) {
    sf_count_t put = 0;
    switch (kind) {
        case dsp::kPcm16:
            put = sf_writef_short(f, reinterpret_cast<const short*>(data), frames);
            break;
        case dsp::kFloat32:
            put = sf_writef_float(f, reinterpret_cast<const float*>(data), frames);
            break;
        case dsp::kPcm32:
        case dsp::kPcm24In32: {
            tmp.resize(frames * channels);
            std::memcpy(tmp.data(), data, frames * channels * 4);
            if (kind == dsp::kPcm24In32)
                for (auto& v : tmp) v = static_cast<int>(static_cast<uint32_t>(v) << 8);
            put = sf_writef_int(f, tmp.data(), frames);
            break;
        }
        case dsp::kPcm24: {
            tmp.resize(frames * channels);
            for (size_t i = 0; i < frames * channels; ++i) {
                const uint8_t* p = data + 3 * i;
                tmp[i] = static_cast<int>((uint32_t(p[0]) << 8) | (uint32_t(p[1]) << 16) |
                                          (uint32_t(p[2]) << 24));
            }
            put = sf_writef_int(f, tmp.data(), frames);
            break;
        }
    }
    if (put != static_cast<sf_count_t>(frames))
        fail(std::string("cannot write the output: ") + sf_strerror(f));
}

// A fresh effects object with the settings of the command line.
Ptr<IMediaObject> createModule(const std::vector<Setting>& settings) {
    IClassFactory* factory = nullptr;
    if (HRESULT hr = DllGetClassObject(&dsp::CLSID_DSP, &IID_IClassFactory,
                                       reinterpret_cast<void**>(&factory));
        hr != S_OK)
        fail("cannot reach the effects module (" + hex(hr) + ")");
    Ptr<IMediaObject> mo;
    if (HRESULT hr = factory->CreateInstance(nullptr, IID_IMediaObject, mo.putVoid()); hr != S_OK)
        fail("cannot create the effects object (" + hex(hr) + ")");
    Ptr<IKsPropertySet> props;
    mo->QueryInterface(IID_IKsPropertySet, props.putVoid());

    for (const Setting& s : settings) {
        auto v = s.value;
        HRESULT hr = props->Set(dsp::PROPSET_DSP, s.id, nullptr, 0, v.data(),
                                static_cast<uint32_t>(v.size()));
        if (hr != S_OK)
            fail("property " + std::to_string(s.id) + " refused the value (" + hex(hr) + ")");
    }
    return mo;
}

void showPages([[maybe_unused]] IMediaObject* mo) {
#ifdef DSPFX_PAGES
    if (HRESULT hr = dsppages::ShowPropertyFrame(mo, QString::fromUtf8(dsp::kDmoName)); Failed(hr))
        fail("cannot open the property pages (" + hex(hr) + ")");
#endif
}

int run(const std::string& inPath, const std::string& outPath, const std::vector<Setting>& settings,
        bool pages) {
    SF_INFO info{};
    SndFile in;
    in.f = sf_open(inPath.c_str(), SFM_READ, &info);
    if (!in.f) fail("cannot read \"" + inPath + "\": " + sf_strerror(nullptr));
    int bits = 0;
    const int inKind = kindOf(info.format & SF_FORMAT_SUBMASK, bits);
    if (inKind < 0)
        fail("\"" + inPath +
             "\" holds an encoding the module does not take (use 16-, 24- or 32-bit PCM or 32-bit "
             "float)");

    Ptr<IMediaObject> mo = createModule(settings);
    // Before the types: the output precision chosen there decides the output.
    if (pages) showPages(mo.get());

    const bool isFloat = inKind == dsp::kFloat32;
    const uint32_t mask = info.channels == 2   ? 0x3
                          : info.channels == 4 ? 0x33
                          : info.channels == 6 ? 0x3F
                                               : 0;
    MediaType inType;
    MakeAudioType(inType.get(), static_cast<uint16_t>(info.channels),
                  static_cast<uint32_t>(info.samplerate), static_cast<uint16_t>(bits), isFloat,
                  isFloat || info.channels > 2, static_cast<uint16_t>(bits), mask);
    inType->subtype = MEDIASUBTYPE_PCM;
    if (HRESULT hr = mo->SetInputType(0, inType.get(), 0); hr != S_OK)
        fail("the module refused the format of \"" + inPath + "\" (" +
             std::to_string(info.channels) + " channels, " + std::to_string(bits) + " bits, " +
             std::to_string(info.samplerate) + " Hz; " + hex(hr) +
             "): it takes 16-, 24- or 32-bit samples with 2, 4 or 6 channels");
    MediaType outType;
    if (HRESULT hr = mo->GetOutputType(0, 0, outType.get()); hr != S_OK)
        fail("no output type offered (" + hex(hr) + ")");
    if (HRESULT hr = mo->SetOutputType(0, outType.get(), 0); hr != S_OK)
        fail("the module refused its own output type (" + hex(hr) + ")");
    const int outKind = dsp::SampleKindOf(outType.wave(), outType->cbFormat);
    const uint32_t inFrame = inType.wave()->nBlockAlign, outFrame = outType.wave()->nBlockAlign;

    SF_INFO oinfo{};
    oinfo.channels = info.channels;
    oinfo.samplerate = info.samplerate;
    oinfo.format = SF_FORMAT_WAV | (outKind == dsp::kPcm16     ? SF_FORMAT_PCM_16
                                    : outKind == dsp::kPcm24   ? SF_FORMAT_PCM_24
                                    : outKind == dsp::kFloat32 ? SF_FORMAT_FLOAT
                                                               : SF_FORMAT_PCM_32);
    // Written beside the target and renamed over it, so a failure never
    // leaves a half-written file in place of a good one.
    const std::string tmpPath = outPath + ".dspfx-tmp";
    SndFile out;
    out.f = sf_open(tmpPath.c_str(), SFM_WRITE, &oinfo);
    if (!out.f) fail("cannot write \"" + outPath + "\": " + sf_strerror(nullptr));
    try {
        std::vector<uint8_t> block;
        std::vector<int> tmp, wtmp;
        auto obuf = MemoryBuffer::Create(dsp::DSP::kOutputSize);
        for (;;) {
            size_t frames = readFrames(in.f, inKind, info.channels, kBlockFrames, block, tmp);
            if (frames == 0) break;
            auto ibuf = MemoryBuffer::Create(static_cast<uint32_t>(frames * inFrame));
            std::memcpy(ibuf->data(), block.data(), frames * inFrame);
            ibuf->SetLength(static_cast<uint32_t>(frames * inFrame));
            HRESULT hr = mo->ProcessInput(0, ibuf.get(), 0, 0, 0);
            if (hr != S_OK && hr != S_FALSE) fail("processing failed (" + hex(hr) + ")");
            for (;;) {
                obuf->SetLength(0);
                DMO_OUTPUT_DATA_BUFFER db{obuf.get(), 0, 0, 0};
                uint32_t status = 0;
                hr = mo->ProcessOutput(0, 1, &db, &status);
                if (hr == S_FALSE) break;
                if (hr != S_OK) fail("processing failed (" + hex(hr) + ")");
                if (obuf->length())
                    writeFrames(out.f, outKind, info.channels, obuf->data(),
                                obuf->length() / outFrame, wtmp);
                if (!(db.dwStatus & DMO_OUTPUT_DATA_BUFFERF_INCOMPLETE)) break;
            }
        }
        sf_write_sync(out.f);
        if (sf_close(out.f) != 0) {
            out.f = nullptr;
            fail("cannot finish \"" + outPath + "\"");
        }
        out.f = nullptr;
        if (std::rename(tmpPath.c_str(), outPath.c_str()) != 0)
            fail("cannot write \"" + outPath + "\": " + std::strerror(errno));
    } catch (...) {
        if (out.f) sf_close(out.f);
        out.f = nullptr;
        std::remove(tmpPath.c_str());
        throw;
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> files;
    std::vector<Setting> settings;
    bool pages = false;
    try {
        for (int i = 1; i < argc; ++i) {
            std::string a = argv[i];
            if (a == "--help" || a == "-h") {
                std::fputs(kUsage, stdout);
                return 0;
            }
#ifdef DSPFX_PAGES
            if (a == "--pages") {
                pages = true;
                continue;
            }
#endif
            if (a == "--set") {
                if (i + 1 >= argc) fail("--set needs ID=VALUE");
                settings.push_back(parseSetting(argv[++i]));
            } else if (a.rfind("--set=", 0) == 0) {
                settings.push_back(parseSetting(a.substr(6)));
            } else if (a.size() > 1 && a[0] == '-') {
                fail("unknown option \"" + a + "\" (see --help)");
            } else {
                files.push_back(a);
            }
        }
#ifdef DSPFX_PAGES
        std::unique_ptr<QApplication> app;
        if (pages) app = std::make_unique<QApplication>(argc, argv);
        if (pages && files.empty()) {
            showPages(createModule(settings).get());
            return 0;
        }
#endif
        if (files.size() != 2) {
            std::fputs(kUsage, stderr);
            return 2;
        }
        return run(files[0], files[1], settings, pages);
    } catch (const Failure& f) {
        std::fprintf(stderr, "dspfx: %s\n", f.message.c_str());
        return 1;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "dspfx: %s\n", e.what());
        return 1;
    }
}
