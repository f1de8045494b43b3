// dspfx: runs WAV audio through the effects module's media object.
//
//   dspfx IN.wav OUT.wav [--set ID=VALUE]... [--pages]
#include "dmo/Host.h"
#include "dsp/DSP.h"
#include "dsp/EffectChain.h"
#include "dsp/FileAccess.h"
#include "dsp/Module.h"
#include "dsp/PitchShiftStage.h"
#include "dsp/ReverbStage.h"
#include "win/DecimalText.h"
#include "win/Files.h"
#include "win/Registry.h"

#include <outfile/BrokenPipe.h>
#include <outfile/Output.h>

#ifdef DSPFX_PAGES
#include "dsppages/Pages.h"

#include <QApplication>
#endif

#include <sndfile.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

using namespace dmo;

namespace {

// Frames per read from the input, and per block of silence when the effects are drained.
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
    "Input: 16-, 24- or 32-bit integer or 32-bit float PCM with 2, 4 or 6 channels\n"
    "at 1000 to 192000 Hz; on 24-bit, 32-bit and float input the pitch shift (103),\n"
    "high-frequency (109) and delay/gain (110) effects are skipped, with a note on\n"
    "stderr when one is switched on. OUT.wav is as long as IN.wav (or as the pitch\n"
    "shift's rate and tempo make it); a link OUT.wav is followed, and the file keeps\n"
    "its permissions. An IN.wav that ends before its header says is run as far as it\n"
    "goes, with a warning.\n"
#ifdef DSPFX_PAGES
    "--pages opens the module's property pages (General Setting, Echo) on the object\n"
    "after the --set values; every change there applies at once, and the run starts\n"
    "when the frame is closed. Without files only the pages are shown.\n"
#endif
    ;

// Carries a message up to main, which prints it and returns 1. It is not a std::exception, so it
// needs its own catch clause. Throwing it unwinds run, which closes the open sound files.
struct Failure {
    std::string message;
};

// Being noreturn, it lets callers go on after a check without an else branch.
[[noreturn]] void fail(const std::string& m) {
    throw Failure{m};
}

// Ten characters and the terminator fit the buffer; E_FAIL, for example, reads 0x80004005.
std::string hex(HRESULT hr) {
    char b[16];
    std::snprintf(b, sizeof b, "0x%08X", static_cast<unsigned>(hr));
    return b;
}

// The property set takes raw bytes, so the id alone decides how the text of a --set is encoded. An
// id missing here is parsed as an integer: "1" would then be sent as 0x00000001 and not as the
// float pattern 0x3F800000.
bool isFloatProperty(uint32_t id) {
    return (id >= 1000 && id <= 1010) || (id >= 1100 && id <= 1103) || id == 1201 ||
           (id >= 1600 && id <= 1602) || id == 1700 || id == 1701;
}

bool isTextProperty(uint32_t id) {
    return id == 1412 || id == 1413;
}

// value holds the exact bytes handed to the property set; text is kept for the file checks and the
// message when the module refuses them.
struct Setting {
    uint32_t id;
    std::string text;
    std::vector<uint8_t> value;
};

// Splits at the first '=', so a value may itself contain one. Text becomes a zero-terminated
// string; other values become four bytes, float or integer according to the id.
Setting parseSetting(const std::string& text) {
    size_t eq = text.find('=');
    if (eq == std::string::npos || eq == 0) fail("--set expects ID=VALUE, got \"" + text + "\"");
    char* end = nullptr;
    errno = 0;
    unsigned long id = std::strtoul(text.c_str(), &end, 10);
    // Parsing must stop exactly at the '=': "105x=1" stops at the x and is refused. errno catches
    // numbers too large for unsigned long.
    if (end != text.c_str() + eq || errno || id > 0xFFFFFFFFul)
        fail("bad property id in \"" + text + "\"");
    std::string v = text.substr(eq + 1);
    Setting s{static_cast<uint32_t>(id), v, {}};
    if (isTextProperty(s.id)) {
        s.value.assign(v.begin(), v.end());
        // The terminator is part of the value, so it counts in the size passed to Set.
        s.value.push_back(0);
        return s;
    }
    errno = 0;
    end = nullptr;
    if (isFloatProperty(s.id)) {
        double d = 0;
        // The range is tested while the number is still a double, because converting a larger one
        // to float would be undefined.
        if (!win::ReadDecimal(v, d) || std::fabs(d) > FLT_MAX) {
            fail("bad number in \"" + text + "\" (" + win::TypedNumberRule(win::UserNumberSigns()) +
                 ")");
        }
        const float f = static_cast<float>(d);
        s.value.resize(4);
        std::memcpy(s.value.data(), &f, 4);
    } else {
        // Base 0 also takes hexadecimal and octal, so 0x10 is 16 and 010 is 8.
        long n = std::strtol(v.c_str(), &end, 0);
        if (v.empty() || *end || errno || n < INT32_MIN || n > static_cast<long>(UINT32_MAX))
            fail("bad integer in \"" + text + "\"");
        // The accepted range covers signed and unsigned 32-bit values, and both end up as the same
        // bits: -1 and 4294967295 each give four 0xFF bytes.
        int32_t i = static_cast<int32_t>(n);
        s.value.resize(4);
        std::memcpy(s.value.data(), &i, 4);
    }
    return s;
}

// Closes the handle however the scope is left, exceptions included. Code that closes it by hand
// must set f to null, or it would be closed twice.
struct SndFile {
    SNDFILE* f = nullptr;
    ~SndFile() {
        if (f) sf_close(f);
    }
};

// The module's sample kind for a file's encoding, and the bits of its type.
int kindOf(int subtype, int& bits) {
    // Callers must test for -1 before using bits, which the default case leaves as it was.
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
        // The 8 in bits goes into the input type, so the module's refusal can be reported with the
        // file's true sample size.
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
    // The buffer is sized for the whole request, but only the returned number of frames holds
    // audio. The last block is usually shorter, and 0 means the end of the file.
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
                // libsndfile scales integers to the full 32 bits, so the 24-bit sample 0x123456
                // arrives as 0x12345600. Shifting it down and storing the low byte first gives 56
                // 34 12.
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

// Takes the module's sample layout and hands libsndfile 16-bit, float or full-scale 32-bit values.
// A kind without a case leaves put at 0, so a block with frames in it ends in the failure below.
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
            // The copy gives aligned integers that may be changed, while data stays const.
            std::memcpy(tmp.data(), data, frames * channels * 4);
            // Here the 24 bits sit in the low part of each word and must move up to full scale:
            // 0x00123456 becomes 0x12345600. The shift is done unsigned because the sample may be
            // negative.
            if (kind == dsp::kPcm24In32)
                for (auto& v : tmp) v = static_cast<int>(static_cast<uint32_t>(v) << 8);
            put = sf_writef_int(f, tmp.data(), frames);
            break;
        }
        case dsp::kPcm24: {
            tmp.resize(frames * channels);
            for (size_t i = 0; i < frames * channels; ++i) {
                const uint8_t* p = data + 3 * i;
                // Reverses the packing in readFrames: bytes 56 34 12 become 0x12345600, with the
                // sign bit back at the top.
                tmp[i] = static_cast<int>((uint32_t(p[0]) << 8) | (uint32_t(p[1]) << 16) |
                                          (uint32_t(p[2]) << 24));
            }
            put = sf_writef_int(f, tmp.data(), frames);
            break;
        }
    }
    // A short count is how a full disk or a closed pipe shows itself.
    if (put != static_cast<sf_count_t>(frames))
        fail(std::string("cannot write the output: ") + sf_strerror(f));
}

// Why the module refused a setting, as far as the player can tell.
std::string refusal(const Setting& s, HRESULT hr) {
    // The module gives only a result code, so for the two file properties the path is examined
    // again to find a reason. If none turns up, the message ends with the code.
    std::string why;
    if (s.id == 1412) {
        why = dsp::ConvolutionReverbStage::ImpulseFileProblem(s.text);
    } else if (s.id == 1413) {
        // An empty result means the path is at fault and why already says how. Otherwise the path
        // is usable, which leaves the impulse itself as the reason.
        if (!dsp::WriteTarget(s.text, &why).empty()) why = "there is no impulse to save";
    } else if (hr == dmo::E_FAIL) {
        why = "the value is out of range or has no channel in the stream";
    }
    std::string m = "property " + std::to_string(s.id) + " refused the value \"" + s.text + "\" (" +
                    hex(hr) + ")";
    return why.empty() ? m : m + ": " + why;
}

// Hands the settings over in command-line order and stops at the first refusal; those before it
// stay in force on the object.
void applySettings(IMediaObject* mo, const std::vector<Setting>& settings) {
    Ptr<IKsPropertySet> props;
    mo->QueryInterface(IID_IKsPropertySet, props.putVoid());
    for (const Setting& s : settings) {
        // Set takes a pointer to writable bytes, so it gets a copy and the setting stays intact.
        auto v = s.value;
        HRESULT hr = props->Set(dsp::PROPSET_DSP, s.id, nullptr, 0, v.data(),
                                static_cast<uint32_t>(v.size()));
        if (hr != S_OK) fail(refusal(s, hr));
    }
}

// A fresh effects object.
Ptr<IMediaObject> createModule() {
    // The object is reached through the module's class factory, as a COM host would do it. Each
    // call makes a separate object, so settings do not carry over from one to the next.
    IClassFactory* factory = nullptr;
    if (HRESULT hr = DllGetClassObject(&dsp::CLSID_DSP, &IID_IClassFactory,
                                       reinterpret_cast<void**>(&factory));
        hr != S_OK)
        fail("cannot reach the effects module (" + hex(hr) + ")");
    Ptr<IMediaObject> mo;
    if (HRESULT hr = factory->CreateInstance(nullptr, IID_IMediaObject, mo.putVoid()); hr != S_OK)
        fail("cannot create the effects object (" + hex(hr) + ")");
    return mo;
}

// Does nothing in a build without DSPFX_PAGES, where main does not recognise --pages either.
void showPages([[maybe_unused]] IMediaObject* mo) {
#ifdef DSPFX_PAGES
    if (HRESULT hr = dsppages::ShowPropertyFrame(mo, QString::fromUtf8(dsp::kDmoName)); Failed(hr))
        fail("cannot open the property pages (" + hex(hr) + ")");
#endif
}

// Sizes are compared before contents, so memcmp stays within both format blocks, and empty blocks
// count as equal without being read. Fields not named here may differ.
bool sameType(const DMO_MEDIA_TYPE* a, const DMO_MEDIA_TYPE* b) {
    return a->majortype == b->majortype && a->subtype == b->subtype &&
           a->formattype == b->formattype && a->cbFormat == b->cbFormat &&
           (a->cbFormat == 0 || std::memcmp(a->pbFormat, b->pbFormat, a->cbFormat) == 0);
}

// A property's value, T() when it is not answered.
template <class T>
T getValue(IMediaObject* mo, uint32_t id) {
    Ptr<IKsPropertySet> props;
    mo->QueryInterface(IID_IKsPropertySet, props.putVoid());
    // T must have the size of the property: int32_t for switches and masks, float for the ids in
    // isFloatProperty.
    T v{};
    uint32_t got = 0;
    return props->Get(dsp::PROPSET_DSP, id, nullptr, 0, &v, sizeof v, &got) == S_OK ? v : T{};
}

// How many frames the output holds for `frames` input frames: as many, unless
// the pitch shift (which runs on 16-bit input) changes the tempo.
int64_t outputFrames(IMediaObject* mo, int inKind, int64_t frames) {
    if (inKind != dsp::kPcm16 || getValue<int32_t>(mo, 103) == 0) return frames;
    // The floor keeps a product of zero or nearly zero from blowing up the division. A product of
    // 2.0, if above the floor, turns 48000 input frames into 24000.
    const float stretch = std::max(getValue<float>(mo, 1102) * getValue<float>(mo, 1103),
                                   dsp::PitchShiftStage::kMinStretch);
    return std::llround(static_cast<double>(frames) / stretch);
}

// The effects switched on that the module's path for `inKind` leaves out, as
// "name (id)" joined for a sentence; empty when none is.
std::string skippedEffects(IMediaObject* mo, int inKind) {
    if (inKind == dsp::kPcm16) return {};
    struct Group {
        uint32_t bit;
        const char* name;
    };
    // Table order is the order of the names in the note.
    static const Group kGroups[] = {{0x10, "the pitch shift (103)"},
                                    {0x20, "the high-frequency enhancer (109)"},
                                    {0x40, "the channel delay and gain (110)"}};
    // Property 4 is read as the mask of effects switched on; removing the bits that the path for
    // other than 16-bit input supports leaves those to report.
    const uint32_t skipped =
        static_cast<uint32_t>(getValue<int32_t>(mo, 4)) & ~dsp::EffectChain::supportedMask(false);
    std::vector<std::string> names;
    for (const Group& g : kGroups)
        if (skipped & g.bit) names.push_back(g.name);
    std::string text;
    // Commas between names and "and" before the last: three names read "a, b and c", a single one
    // stands alone.
    for (size_t i = 0; i < names.size(); ++i)
        text += (i == 0 ? "" : i + 1 == names.size() ? " and " : ", ") + names[i];
    return text;
}

// The bytes of audio a WAV file's header promises (its data chunk's size), or -1 when the
// file is no RIFF, RIFX or RF64 WAVE file on disk or names no data chunk. A pipe is not
// read here: what it holds is the player's.
int64_t promisedDataBytes(const std::string& path) {
    // Only a regular file is opened a second time, since reading a pipe here would take bytes away
    // from the audio.
    struct stat st;
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return -1;
    std::unique_ptr<FILE, int (*)(FILE*)> f(std::fopen(path.c_str(), "rb"), std::fclose);
    if (!f) return -1;
    // Reads an unsigned number in either byte order, -1 on a short read or a value beyond int64_t.
    // The bytes 00 01 00 00 are 256 in little-endian order and 65536 in big-endian order.
    auto number = [&](int bytes, bool big) -> int64_t {
        uint8_t b[8];
        if (std::fread(b, 1, size_t(bytes), f.get()) != size_t(bytes)) return -1;
        uint64_t v = 0;
        for (int i = 0; i < bytes; ++i) v |= uint64_t(b[big ? bytes - 1 - i : i]) << (8 * i);
        return v > uint64_t(INT64_MAX) ? -1 : int64_t(v);
    };
    char id[4];
    if (std::fread(id, 1, 4, f.get()) != 4) return -1;
    const bool big = std::memcmp(id, "RIFX", 4) == 0, rf64 = std::memcmp(id, "RF64", 4) == 0;
    if (!big && !rf64 && std::memcmp(id, "RIFF", 4) != 0) return -1;
    // The overall RIFF size is read only to step over it.
    if (number(4, big) < 0 || std::fread(id, 1, 4, f.get()) != 4 || std::memcmp(id, "WAVE", 4))
        return -1;
    int64_t wide = -1;  // RF64: the data size the ds64 chunk gives
    // The limit ends the walk through a file that consists of endless tiny chunks.
    for (int chunks = 0; chunks < 1024; ++chunks) {
        if (std::fread(id, 1, 4, f.get()) != 4) return -1;
        const int64_t size = number(4, big);
        if (size < 0) return -1;
        // RF64 marks a size too large for 32 bits with 0xFFFFFFFF and keeps the true one in ds64.
        // If no ds64 chunk came before, wide is still -1, meaning unknown.
        if (std::memcmp(id, "data", 4) == 0) return rf64 && size == 0xFFFFFFFF ? wide : size;
        if (rf64 && std::memcmp(id, "ds64", 4) == 0 && size >= 16) {
            // The first eight bytes are the RIFF size, the next eight the data size wanted here.
            number(8, false);
            wide = number(8, false);
            // 16 bytes are already consumed. Chunks are padded to an even length, so a size of 29
            // leaves 13 bytes and one of padding to skip.
            if (std::fseek(f.get(), long(size - 16 + (size & 1)), SEEK_CUR) != 0) return -1;
        } else if (std::fseek(f.get(), long(size + (size & 1)), SEEK_CUR) != 0) {
            return -1;
        }
    }
    return -1;
}

// Seconds of `bytes` of audio, for a message: "3.000 s".
std::string seconds(int64_t bytes, uint32_t frameBytes, int rate) {
    char b[32];
    // The integer division drops a partial frame at the end: 576000 bytes at 4 per frame and 48000
    // Hz give 3.000 s.
    std::snprintf(b, sizeof b, "%.3f s", double(bytes / frameBytes) / rate);
    return b;
}

// Opens and checks the input, agrees on types with the module, applies the settings, then streams
// block by block into a staged file and commits it. Each problem before the commit throws Failure,
// so the target is replaced only by a complete result. Returns 0 even when the input was cut
// short.
int run(const std::string& inPath, const std::string& outPath, const std::vector<Setting>& settings,
        bool pages) {
    // libsndfile expects the format field to be zero when opening a file for reading.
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
    // Tested here so that the message can name the rate and the limits; the module's refusal below
    // is reported for the format as a whole.
    if (info.samplerate < static_cast<int>(dsp::kMinRate) ||
        info.samplerate > static_cast<int>(dsp::kMaxRate))
        fail("\"" + inPath + "\" has a sample rate of " + std::to_string(info.samplerate) +
             " Hz, which the module does not support (it takes " + std::to_string(dsp::kMinRate) +
             " to " + std::to_string(dsp::kMaxRate) + " Hz)");
    // Before any work: OUT must be a file the user may replace.
    std::string why;
    if (dsp::WriteTarget(outPath, &why).empty()) fail(why);

    Ptr<IMediaObject> mo = createModule();
    // The types come first: until the module knows the stream's channels and
    // rate, a setting reaches only the channels of its stereo default.
    const bool isFloat = inKind == dsp::kFloat32;
    // Speaker bits: 0x3 is front left and right, 0x33 adds the back pair, 0x3F is 5.1. Other
    // channel counts get 0 and are left for the module to refuse.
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
    // Asked only now because what the module offers depends on the input type.
    MediaType outType;
    if (HRESULT hr = mo->GetOutputType(0, 0, outType.get()); hr != S_OK)
        fail("no output type offered (" + hex(hr) + ")");
    if (HRESULT hr = mo->SetOutputType(0, outType.get(), 0); hr != S_OK)
        fail("the module refused its own output type (" + hex(hr) + ")");

    applySettings(mo.get(), settings);
    // The pages open after the settings and before the offer is read again, so a change of
    // precision made there still takes effect.
    if (pages) showPages(mo.get());
    // The output precision (property 3) changes the type on offer.
    MediaType offer;
    if (HRESULT hr = mo->GetOutputType(0, 0, offer.get()); hr != S_OK)
        fail("no output type offered (" + hex(hr) + ")");
    // Points at whichever type is in force; both candidates live until run returns. addressof
    // yields the object itself even if its & operator is overloaded.
    MediaType* current = std::addressof(outType);
    if (!sameType(offer.get(), outType.get())) {
        if (HRESULT hr = mo->SetOutputType(0, offer.get(), 0); hr != S_OK)
            fail("the module refused its own output type (" + hex(hr) + ")");
        current = std::addressof(offer);
    }
    // Taken from the agreed type and not from the input, as the two can differ. It selects both
    // the file format and the conversion in writeFrames.
    const int outKind = dsp::SampleKindOf(current->wave(), (*current)->cbFormat);
    if (const std::string skipped = skippedEffects(mo.get(), inKind); !skipped.empty()) {
        const std::string samples = isFloat ? "float" : std::to_string(bits) + "-bit";
        const bool several = skipped.find(" and ") != std::string::npos;
        std::fprintf(stderr,
                     "dspfx: note: \"%s\" holds %s samples, which the module runs without %s: "
                     "%s switched on but skipped\n",
                     inPath.c_str(), samples.c_str(), skipped.c_str(),
                     several ? "they are" : "it is");
    }
    // Bytes per frame on each side: 16-bit stereo input has 4, packed 24-bit stereo output 6.
    const uint32_t inFrame = inType.wave()->nBlockAlign, outFrame = current->wave()->nBlockAlign;

    SF_INFO oinfo{};
    oinfo.channels = info.channels;
    oinfo.samplerate = info.samplerate;
    // 24 bits in 32-bit words fall through to 32-bit PCM, which matches the upward shift in
    // writeFrames.
    oinfo.format = SF_FORMAT_WAV | (outKind == dsp::kPcm16     ? SF_FORMAT_PCM_16
                                    : outKind == dsp::kPcm24   ? SF_FORMAT_PCM_24
                                    : outKind == dsp::kFloat32 ? SF_FORMAT_FLOAT
                                                               : SF_FORMAT_PCM_32);
    // A new file beside the target, renamed over it when complete: a failure
    // never leaves a half-written file in place of a good one. A file with
    // other hard links gets the new data in place, so that they all see it.
    outfile::Output file;
    if (!file.Open(outPath, {.byName = true}))
        fail("cannot write \"" + outPath + "\": " + file.Reason());
    // Declared after file, so when a failure unwinds the scope the handle is closed before the
    // staged file's owner goes away.
    SndFile out;
    out.f = sf_open(file.StagedPath().c_str(), SFM_WRITE, &oinfo);
    if (!out.f) fail("cannot write \"" + outPath + "\": " + sf_strerror(nullptr));

    std::vector<uint8_t> block;
    std::vector<int> tmp, wtmp;
    auto obuf = MemoryBuffer::Create(dsp::DSP::kOutputSize);
    // The output length depends on how much input there turns out to be, so wanted stays unlimited
    // until the whole file has been read.
    int64_t read = 0, written = 0, wanted = INT64_MAX;
    // Runs one block through the module; the output stops at the wanted length.
    auto process = [&](size_t frames) {
        auto ibuf = MemoryBuffer::Create(static_cast<uint32_t>(frames * inFrame));
        std::memcpy(ibuf->data(), block.data(), frames * inFrame);
        ibuf->SetLength(static_cast<uint32_t>(frames * inFrame));
        HRESULT hr = mo->ProcessInput(0, ibuf.get(), 0, 0, 0);
        // S_FALSE is a success code too, so the output is still asked for.
        if (hr != S_OK && hr != S_FALSE) fail("processing failed (" + hex(hr) + ")");
        // One input block can yield several output buffers; the INCOMPLETE flag says that more is
        // waiting, and S_FALSE that there is nothing to fetch.
        for (;;) {
            // The buffer is reused, so its length must be reset for length() to reflect this call
            // alone.
            obuf->SetLength(0);
            DMO_OUTPUT_DATA_BUFFER db{obuf.get(), 0, 0, 0};
            uint32_t status = 0;
            hr = mo->ProcessOutput(0, 1, &db, &status);
            if (hr == S_FALSE) break;
            if (hr != S_OK) fail("processing failed (" + hex(hr) + ")");
            // Trims the tail: with 3000 frames wanted and 2500 written, a buffer of 1024
            // contributes 500.
            const int64_t n = std::min<int64_t>(obuf->length() / outFrame, wanted - written);
            if (n > 0) writeFrames(out.f, outKind, info.channels, obuf->data(), size_t(n), wtmp);
            written += std::max<int64_t>(n, 0);
            if (!(db.dwStatus & DMO_OUTPUT_DATA_BUFFERF_INCOMPLETE)) break;
        }
    };
    while (size_t frames = readFrames(in.f, inKind, info.channels, kBlockFrames, block, tmp)) {
        read += static_cast<int64_t>(frames);
        process(frames);
    }
    // The effects hand back every frame at the index it went in with, holding
    // some until later blocks come: silence behind the input brings them out.
    wanted = outputFrames(mo.get(), inKind, read);
    // Limits the silence to the extra length a slower tempo needs, plus ten seconds and 65536
    // frames. At 48000 Hz with unchanged length that is 545536 frames; without a limit, an effect
    // that withheld audio would keep the loop running forever.
    const int64_t most =
        std::max<int64_t>(wanted - read, 0) + 10 * int64_t(info.samplerate) + 65536;
    // Zero bytes are silence in each accepted input encoding, signed integer or float.
    block.assign(size_t(kBlockFrames) * inFrame, 0);
    for (int64_t fed = 0; written < wanted && fed < most; fed += kBlockFrames)
        process(kBlockFrames);
    if (written < wanted) fail("the effects did not give back the whole of the audio");

    // The file must be flushed and closed before Commit, because closing completes the WAV header.
    sf_write_sync(out.f);
    const bool closed = sf_close(out.f) == 0;
    // Cleared before the result is tested, so that the destructor does not close the handle again
    // when fail throws.
    out.f = nullptr;
    if (!closed) fail("cannot finish \"" + outPath + "\"");
    // The target changes only here.
    if (!file.Commit()) fail("cannot write \"" + outPath + "\": " + file.Reason());
    // A file cut short is played as far as it goes, as other players do: said, not refused.
    const int64_t promised = promisedDataBytes(inPath), got = read * inFrame;
    // An unknown size is -1 and never exceeds what was read, so it gives no warning.
    if (promised > got)
        std::fprintf(stderr,
                     "dspfx: warning: \"%s\" ends early: its header promises %lld bytes of audio "
                     "(%s), the file gave %lld (%s); \"%s\" holds what was read\n",
                     inPath.c_str(), static_cast<long long>(promised),
                     seconds(promised, inFrame, info.samplerate).c_str(),
                     static_cast<long long>(got), seconds(got, inFrame, info.samplerate).c_str(),
                     outPath.c_str());
    return 0;
}

}  // namespace

// Parses the arguments, then shows the pages alone or runs the conversion. Returns 0 on success or
// for help, 1 on a failure and 2 when the number of files is wrong.
int main(int argc, char** argv) {
    // An output pipe whose reader has gone is that file's failure, not the end.
    outfile::FailWritesToClosedPipes();
    // A settings file found not written whole is set aside; the user hears it once.
    win::TellRegStoreDamage(
        [](const std::string& words) { std::fprintf(stderr, "dspfx: %s\n", words.c_str()); });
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
                // Takes the next argument whatever it looks like and advances i past it.
                settings.push_back(parseSetting(argv[++i]));
            } else if (a.rfind("--set=", 0) == 0) {
                // Drops the six characters of "--set=", so "--set=105=1" is parsed as "105=1".
                settings.push_back(parseSetting(a.substr(6)));
            } else if (a.size() > 1 && a[0] == '-') {
                fail("unknown option \"" + a + "\" (see --help)");
            } else {
                // A lone "-" is too short to count as an option and lands here as a file name.
                files.push_back(a);
            }
        }
#ifdef DSPFX_PAGES
        // Qt needs its application object before a window opens; declared at this level, it
        // outlives the frame shown from run.
        std::unique_ptr<QApplication> app;
        if (pages) app = std::make_unique<QApplication>(argc, argv);
        if (pages && files.empty()) {
            Ptr<IMediaObject> mo = createModule();
            applySettings(mo.get(), settings);
            showPages(mo.get());
            return 0;
        }
#endif
        // Also reached by --pages with a single file, since the pages-only path requires none.
        if (files.size() != 2) {
            std::fputs(kUsage, stderr);
            return 2;
        }
        return run(files[0], files[1], settings, pages);
    } catch (const Failure& f) {
        std::fprintf(stderr, "dspfx: %s\n", f.message.c_str());
        return 1;
    } catch (const std::exception& e) {
        // Catches what the standard library throws, such as running out of memory, so the user
        // still gets a message.
        std::fprintf(stderr, "dspfx: %s\n", e.what());
        return 1;
    }
}
