/*
 * Adds reverberation to a stream of samples by convolving it with an impulse response cut into
 * partitions of kBlock samples. Input gathers in input_ until a block is full; the block is
 * transformed, kept in a ring of past spectra, multiplied with the partitions' spectra and
 * overlap-added through tail_. The impulse comes from a raw 16-bit file or, when none is loaded,
 * from a built-in packed one that is decoded once and shared between stages. loadFromSamples drops
 * upper bins below a hearing threshold, which shortens the inner loop. PackImpulse writes the
 * format that loadPacked reads.
 */
#include "dsp/ReverbStage.h"

#include "dsp/CpuFeatures.h"
#include "dsp/FileAccess.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>

namespace dsp {

namespace {

// Threshold in dB at 40 steps per decade, starting at 10 Hz: entry 80 belongs to 1000 Hz and is
// 3.12.
const float kThresholdTable[140] = {
    96.69f, 96.69f, 96.26f, 95.12f, 93.53f, 91.13f, 88.82f, 86.76f, 84.69f, 82.43f, 79.97f, 77.48f,
    74.92f, 72.39f, 70.00f, 67.62f, 65.29f, 63.02f, 60.84f, 59.0f,  57.17f, 55.34f, 53.51f, 51.67f,
    50.04f, 48.12f, 46.38f, 44.66f, 43.1f,  41.73f, 40.5f,  39.22f, 37.23f, 35.77f, 34.51f, 32.81f,
    31.32f, 30.36f, 29.02f, 27.6f,  26.58f, 25.91f, 24.41f, 23.01f, 22.12f, 21.25f, 20.18f, 19.0f,
    17.7f,  16.82f, 15.94f, 15.12f, 14.3f,  13.41f, 12.6f,  11.98f, 11.36f, 10.57f, 9.98f,  9.43f,
    8.87f,  8.46f,  7.44f,  7.12f,  6.93f,  6.68f,  6.37f,  6.06f,  5.8f,   5.55f,  5.29f,  5.02f,
    4.75f,  4.48f,  4.22f,  3.98f,  3.75f,  3.51f,  3.27f,  3.22f,  3.12f,  3.01f,  2.91f,  2.68f,
    2.46f,  2.15f,  1.82f,  1.46f,  1.07f,  0.61f,  0.13f,  -0.35f, -0.96f, -1.56f, -1.79f, -2.35f,
    -2.95f, -3.5f,  -4.01f, -4.21f, -4.46f, -4.99f, -5.32f, -5.35f, -5.13f, -4.76f, -4.31f, -3.13f,
    -1.79f, 0.08f,  2.03f,  4.03f,  5.8f,   7.36f,  8.81f,  10.22f, 11.54f, 12.51f, 13.48f, 14.21f,
    14.79f, 13.99f, 12.85f, 11.93f, 12.87f, 15.19f, 19.14f, 23.69f, 33.52f, 48.65f, 59.42f, 61.77f,
    63.85f, 66.04f, 68.33f, 70.09f, 70.66f, 71.27f, 71.91f, 72.6f};

// Bytes ahead of the bin counts: 4 for the signature, 12 for three 32-bit integers and 128 for the
// name.
constexpr size_t kHeader = 144;

// acc += x times h over K bins: the convolution's inner loop.
DSP_AVX2_CLONES void multiplyAdd(float* __restrict aR, float* __restrict aI,
                                 const float* __restrict xr, const float* __restrict xi,
                                 const float* __restrict hr, const float* __restrict hi, int K) {
    for (int b = 0; b < K; ++b) {
        aR[b] += xr[b] * hr[b] - xi[b] * hi[b];
        aI[b] += xr[b] * hi[b] + xi[b] * hr[b];
    }
}

void putI32(std::vector<uint8_t>& o, int32_t v) {
    for (int i = 0; i < 4; ++i)
        o.push_back(static_cast<uint8_t>(static_cast<uint32_t>(v) >> (8 * i)));
}
int32_t getI32(const uint8_t* p) {
    // The top byte is shifted as unsigned, because 128 or more shifted left by 24 does not fit an
    // int.
    return static_cast<int32_t>(p[0] | (p[1] << 8) | (p[2] << 16) |
                                (static_cast<uint32_t>(p[3]) << 24));
}

}  // namespace

float ConvolutionReverbStage::HearingThreshold(float f) {
    // The upper limit keeps d just below 139, so that e + 1 stays inside the 140 entries: 29853 Hz
    // gives d of about 138.9995 and e = 138.
    f = std::clamp(f, 10.0f, 29853.0f);
    float d = 40.0f * std::log10(f / 10.0f);
    int e = std::clamp(static_cast<int>(d), 0, 138);
    return (e + 1 - d) * kThresholdTable[e] + (d - e) * kThresholdTable[e + 1];
}

ConvolutionReverbStage::ConvolutionReverbStage() {
    tail_.reserve(kBlock);
    work_.reserve(kFft);
    accRe_.reserve(kFft);
    accIm_.reserve(kFft);
    input_.reserve(2 * kBlock);
    // Preset 1 supplies the starting levels, wet 0.8 and output 0.98. No impulse is loaded here;
    // the first block does that.
    int32_t preset = 1;
    setParam(11, &preset, 4);
}

// Forgets the audio, meaning past spectra, the tail and the partly filled block, but keeps the
// impulse and the levels.
void ConvolutionReverbStage::reset() {
    historyRe_.zero();
    historyIm_.zero();
    tail_.zero();
    pendingCount_ = 0;
    ringPos_ = 0;
}

// Points re_ and im_ at this stage's own buffers, so a stage that was reading the shared built-in
// spectra stops doing so. The ring restarts at 0 because its length follows the partition count. A
// count of 0 still gets one slot.
void ConvolutionReverbStage::allocateSpectra(int count) {
    const size_t n = size_t(std::max(count, 1)) * kFft;
    impulseRe_.assignZero(n);
    impulseIm_.assignZero(n);
    re_ = impulseRe_.data();
    im_ = impulseIm_.data();
    historyRe_.assignZero(n);
    historyIm_.assignZero(n);
    ringPos_ = 0;
}

// Returns the number of samples written to buf, a multiple of kBlock that can be 0 or larger than
// n: with kBlock - 1 samples pending, n = 1 yields a whole block. buf therefore needs room for n +
// kBlock - 1 samples.
int ConvolutionReverbStage::processFloat(float* buf, int n) {
    if (n <= 0) return 0;
    const int total = pendingCount_ + n;
    input_.reserve(total);
    std::memcpy(input_.data() + pendingCount_, buf, size_t(n) * sizeof(float));
    const int blocks = total / kBlock;
    // Every input sample is in input_ before any output lands in buf.
    for (int j = 0; j < blocks; ++j)
        convolveBlock(input_.data() + size_t(j) * kBlock, buf + size_t(j) * kBlock);
    const int left = total - blocks * kBlock;
    std::memmove(input_.data(), input_.data() + size_t(blocks) * kBlock,
                 size_t(left) * sizeof(float));
    pendingCount_ = left;
    return blocks * kBlock;
}

int ConvolutionReverbStage::process16(int16_t* x, int n) {
    if (n <= 0) return 0;
    // The extra room holds the samples still pending from earlier calls, which can make the output
    // longer than n. x needs the same room, since the result goes back into it.
    floatBuf_.reserve(size_t(n) + kBlock + 5);
    float* f = floatBuf_.data();
    for (int i = 0; i < n; ++i) f[i] = x[i];
    int produced = processFloat(f, n);
    if (produced > 0) storeFloatTo16_(x, f, produced);
    return produced;
}

void ConvolutionReverbStage::convolveBlock(const float* x, float* y) {
    if (loading_ == 0 && partitionCount_ == 0) readBuiltInImpulse();
    // During a load, or when no impulse is available, the block passes through dry, without the
    // wet or output level.
    if (loading_ == 1 || partitionCount_ == 0) {
        if (y != x) std::memmove(y, x, kBlock * sizeof(float));
        return;
    }
    const int P = partitionCount_;
    float* w = work_.data();
    std::memcpy(w, x, kBlock * sizeof(float));
    // The zero second half leaves room for the convolution to spread over two blocks; without it
    // the end would wrap round onto the start.
    std::memset(w + kBlock, 0, kBlock * sizeof(float));
    // Only the lower half of a spectrum is used: the rest is its mirror.
    fft_.forwardHalf(w, historyRe_.data() + size_t(ringPos_) * kFft,
                     historyIm_.data() + size_t(ringPos_) * kFft);
    float* __restrict aR = accRe_.data();
    float* __restrict aI = accIm_.data();
    std::memset(aR, 0, (kBlock + 1) * sizeof(float));
    std::memset(aI, 0, (kBlock + 1) * sizeof(float));
    for (int i = 0; i < P; ++i) {
        // Stored widths are rounded up to multiples of 4 and can pass kBlock + 1, the number of
        // bins cleared in the accumulators above. A silent partition has width 0 and costs
        // nothing.
        const int K = std::min(partitionBins_[i], kBlock + 1);
        if (K == 0) continue;
        // Partition i meets the input of i blocks ago. With P = 4, ringPos_ = 1 and i = 3 the slot
        // is (1 + 4 - 3) % 4 = 2.
        const int j = (ringPos_ + P - i) % P;
        const float* __restrict xr = historyRe_.data() + size_t(j) * kFft;
        const float* __restrict xi = historyIm_.data() + size_t(j) * kFft;
        const float* __restrict hr = re_ + size_t(i) * kFft;
        const float* __restrict hi = im_ + size_t(i) * kFft;
        multiplyAdd(aR, aI, xr, xi, hr, hi, K);
    }
    ringPos_ = (ringPos_ + 1) % P;
    fft_.inverseHalf(aR, aI, w);
    const float scale = 1.0f / kFft, wet = wet_, out = out_;
    float* t = tail_.data();
    // The inverse transform is unscaled, hence 1/kFft. A wet sample of 100 and a dry one of 1000
    // at levels 0.8 and 0.98 give (80 + 1000) * 0.98 = 1058.4. The old tail must be used up before
    // the next loop overwrites it.
    for (int k = 0; k < kBlock; ++k) y[k] = ((w[k] * scale + t[k]) * wet + x[k]) * out;
    // The tail is kept without the wet level, so a changed level applies to the whole of the next
    // block.
    for (int k = 0; k < kBlock; ++k) t[k] = w[kBlock + k] * scale;
}

// Cuts L samples into partitions, transforms them and records how many bins of each are worth
// multiplying. A null s counts as silence. While loading_ is 1, convolveBlock passes audio
// through.
HRESULT ConvolutionReverbStage::loadFromSamples(const float* s, size_t L) {
    if (L == 0) L = 1;  // an empty impulse is one silent partition
    loading_ = 1;
    int count = static_cast<int>((L - 1) / kBlock + 1);
    partitionBins_.assign(count, 0);
    std::vector<float> T(kBlock);
    for (int k = 0; k < kBlock; ++k) {
        float f = static_cast<float>(k) * static_cast<float>(rate_) / kFft;
        // Turns the threshold into a power. 2^-30 is the square of 1/32768, so 0 dB corresponds to
        // one 16-bit step in samples scaled to 1. The bin frequencies use rate_ as it is at the
        // time of loading.
        T[k] = std::pow(10.0f, HearingThreshold(f) / 10.0f) * std::ldexp(1.0f, -30);
    }
    allocateSpectra(count);
    AlignedBuffer<float> w(kFft);
    for (int i = 0; i < count; ++i) {
        w.zero();
        size_t from = size_t(i) * kBlock;
        size_t take = std::min<size_t>(kBlock, s ? (from < L ? L - from : 0) : 0);
        if (s && take) std::memcpy(w.data(), s + from, take * sizeof(float));
        float* re = impulseRe_.data() + size_t(i) * kFft;
        float* im = impulseIm_.data() + size_t(i) * kFft;
        fft_.forward(w.data(), re, im);
        int width = 0;
        // Searches downward for the highest bin that reaches the threshold; quieter bins below it
        // are kept. If that is the top bin searched, the width also takes in bin kBlock, the
        // Nyquist bin.
        for (int k = kBlock - 1; k >= 0; --k) {
            float p = (re[k] * re[k] + im[k] * im[k]) / kFft;
            if (p >= T[k]) {
                width = k == kBlock - 1 ? kBlock + 1 : k + 1;
                break;
            }
        }
        // Rounds up to a multiple of 4, which loadPacked demands: highest bin 9 gives width 10,
        // stored as 12.
        partitionBins_[i] = (width + 3) / 4 * 4;
    }
    while (count > 0 && partitionBins_[count - 1] == 0) --count;
    // Only silent partitions at the end are dropped, which shortens the ring. One in the middle
    // must stay, because its index is its delay.
    partitionBins_.resize(count);
    partitionCount_ = count;
    loading_ = 0;
    return S_OK;
}

// Checks the signature, counts and total size before changing any member, so a rejected buffer
// leaves the current impulse intact. Two partitions of 8 and 4 bins need 144 + 8 + 36 + 20 = 208
// bytes; extra bytes at the end are accepted.
HRESULT ConvolutionReverbStage::loadPacked(const uint8_t* d, size_t size) {
    if (!d || size < kHeader) return E_FAIL;
    if (d[0] != 'N' || d[1] != 'V' || d[2] != 'L') return E_FAIL;
    if (getI32(d + 4) != 0 || getI32(d + 8) != kBlock) return E_FAIL;
    const int32_t C = getI32(d + 12);
    if (C < 0 || C > kMaxPartitions) return E_FAIL;
    size_t need = kHeader + 4 * size_t(C);
    if (size < need) return E_FAIL;
    std::vector<int32_t> bins(C);
    for (int i = 0; i < C; ++i) {
        bins[i] = getI32(d + kHeader + 4 * size_t(i));
        if (bins[i] < 0 || bins[i] > kMaxBins || bins[i] % 4) return E_FAIL;
        need += 4 + 4 * size_t(bins[i]);
    }
    if (size < need) return E_FAIL;
    // The name field may lack a terminating zero, so the search stops at 128. An empty name leaves
    // name_ as it was.
    std::string name(reinterpret_cast<const char*>(d + 16),
                     strnlen(reinterpret_cast<const char*>(d + 16), 128));
    if (!name.empty()) name_ = name;
    partitionCount_ = C;
    partitionBins_ = bins;
    allocateSpectra(C);
    const uint8_t* p = d + kHeader + 4 * size_t(C);
    for (int i = 0; i < C; ++i) {
        float scale;
        std::memcpy(&scale, p, 4);
        p += 4;
        float* re = impulseRe_.data() + size_t(i) * kFft;
        float* im = impulseIm_.data() + size_t(i) * kFft;
        for (int b = 0; b < bins[i]; ++b, p += 4) {
            // The cast to int16_t restores the sign: bytes FF FF make 65535, which becomes -1
            // before scaling.
            re[b] = static_cast<int16_t>(p[0] | (p[1] << 8)) * scale;
            im[b] = static_cast<int16_t>(p[2] | (p[3] << 8)) * scale;
        }
    }
    return S_OK;
}

HRESULT ConvolutionReverbStage::readBuiltInImpulse() {
    // Decoded once per process; every stage then reads the same spectra,
    // which stay in the cache for all channels.
    static const ConvolutionReverbStage* const builtIn = [] {
        // The constructor does not reach readBuiltInImpulse, so this static is not re-entered
        // while it is being set up. The stage is never deleted, which keeps the borrowed pointers
        // valid.
        auto* stage = new ConvolutionReverbStage;
        const auto& data = BuiltInHallImpulse();
        if (stage->loadPacked(data.data(), data.size()) != S_OK) stage->partitionCount_ = 0;
        return stage;
    }();
    if (builtIn->partitionCount_ == 0) {
        partitionCount_ = 0;
        return E_FAIL;
    }
    if (!builtIn->name_.empty()) name_ = builtIn->name_;
    partitionCount_ = builtIn->partitionCount_;
    partitionBins_ = builtIn->partitionBins_;
    // Needed for this stage's own history ring. It also sets re_ and im_, so they can be
    // redirected to the shared spectra only afterwards; the unused impulse buffers are released.
    allocateSpectra(partitionCount_);
    impulseRe_.release();
    impulseIm_.release();
    re_ = builtIn->re_;
    im_ = builtIn->im_;
    return S_OK;
}

// Tries the same open with the same size limit as loadRawImpulse, without reading, and returns the
// reason OpenRegularFile reports.
std::string ConvolutionReverbStage::ImpulseFileProblem(const std::string& path) {
    std::string why;
    uint64_t size = 0;
    int fd = OpenRegularFile(path, kMaxImpulseBytes, size, &why);
    if (fd >= 0) ::close(fd);
    return why;
}

HRESULT ConvolutionReverbStage::loadRawImpulse(const std::string& path) {
    uint64_t size = 0;
    int fd = OpenRegularFile(path, kMaxImpulseBytes, size, nullptr);
    if (fd < 0) return E_FAIL;
    std::vector<uint8_t> bytes(size);
    size_t got = 0;
    bool failed = false;
    while (got < bytes.size()) {
        ssize_t n = ::read(fd, bytes.data() + got, bytes.size() - got);
        // A read interrupted by a signal is repeated rather than taken as a failure.
        if (n < 0 && errno == EINTR) continue;
        failed = n < 0;
        if (n <= 0) break;  // a file that shrank meanwhile gives what it still has
        got += static_cast<size_t>(n);
    }
    ::close(fd);
    if (failed) return E_FAIL;
    // The file is taken as headerless stereo frames of two 16-bit samples. An incomplete last
    // frame is dropped: 10 bytes give 2 frames.
    const size_t L = got / 4;
    std::vector<float> s(L);
    // Only the left sample of each frame; the wet level is applied by the convolution.
    for (size_t k = 0; k < L; ++k)
        s[k] = static_cast<int16_t>(bytes[4 * k] | (bytes[4 * k + 1] << 8)) / 32768.0f;
    return loadFromSamples(s.data(), L);
}

std::vector<uint8_t> PackImpulse(const std::string& name, int count, const int32_t* bins,
                                 const float* re, const float* im) {
    std::vector<uint8_t> o = {'N', 'V', 'L', 0};
    putI32(o, 0);
    putI32(o, ConvolutionReverbStage::kBlock);
    putI32(o, count);
    char field[128] = {};
    // Copying at most 127 bytes keeps a zero at the end of the field.
    std::memcpy(field, name.data(), std::min<size_t>(name.size(), 127));
    o.insert(o.end(), field, field + 128);
    for (int i = 0; i < count; ++i) putI32(o, bins[i]);
    for (int i = 0; i < count; ++i) {
        const float* r = re + size_t(i) * ConvolutionReverbStage::kFft;
        const float* m = im + size_t(i) * ConvolutionReverbStage::kFft;
        float peak = 0.0f;
        for (int b = 0; b < bins[i]; ++b) peak = std::max({peak, std::fabs(r[b]), std::fabs(m[b])});
        // Each partition gets its own scale, so quiet late ones keep their resolution. With a peak
        // of 2, the value -1 is stored as -16384, while +2 would be 32768 and saturates to 32767.
        float scale = peak / 32768.0f;
        uint8_t sb[4];
        std::memcpy(sb, &scale, 4);
        o.insert(o.end(), sb, sb + 4);
        auto q = [&](float v) {
            // A silent partition has scale 0: its values are written as zeros.
            int32_t x = scale > 0.0f ? RoundSaturate(v / scale, -32768, 32767) : 0;
            o.push_back(static_cast<uint8_t>(x & 0xFF));
            o.push_back(static_cast<uint8_t>((x >> 8) & 0xFF));
        };
        for (int b = 0; b < bins[i]; ++b) {
            q(r[b]);
            q(m[b]);
        }
    }
    return o;
}

// Fails until an impulse is present; the built-in one is fetched only with the first block. It
// reads through re_ and im_, so shared spectra can be saved too.
HRESULT ConvolutionReverbStage::writePackedImpulse(const std::string& path) const {
    if (partitionCount_ == 0) return E_FAIL;
    auto bytes =
        PackImpulse("NVL Virtual concert hall", partitionCount_, partitionBins_.data(), re_, im_);
    const std::string_view data(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    return WriteFileCarefully(path, data, nullptr) ? S_OK : E_FAIL;
}

namespace {
// A path or name handed in a parameter buffer of size bytes: stops at the
// first zero byte or the end of the buffer.
bool textParam(const void* value, int size, std::string& out) {
    if (!value || size <= 0) return false;
    const char* c = static_cast<const char*>(value);
    out.assign(c, strnlen(c, size_t(size)));
    return !out.empty();
}
}  // namespace

HRESULT ConvolutionReverbStage::setParam(int id, const void* value, int size) {
    switch (id) {
        case 0:
        case 1: {
            if (size != 4 || !value) return E_FAIL;
            int32_t v = ReadValue<int32_t>(value);
            // The range 0 to 1000 maps to a level of 0 to 2, with 500 as unity.
            if (v < 0 || v > 1000) return E_FAIL;
            (id == 0 ? wet_ : out_) = v * 0.002f;
            return S_OK;
        }
        case 11: {
            if (!value || size < 4) return E_FAIL;
            int32_t p = ReadValue<int32_t>(value);
            switch (p) {
                // Preset 0 leaves both levels as they are and only records the number.
                case 0:
                    break;
                case 1:
                    wet_ = 0.8f, out_ = 0.98f;
                    break;
                case 2:
                    wet_ = 0.6f, out_ = 0.9f;
                    break;
                case 3:
                    wet_ = 1.3f, out_ = 1.3f;
                    break;
                default:
                    return E_FAIL;
            }
            preset_ = p;
            return S_OK;
        }
        case 12: {
            std::string path;
            if (!textParam(value, size, path)) return E_FAIL;
            std::string old = name_;
            name_ = path;
            HRESULT hr = loadRawImpulse(path);
            // The path doubles as the impulse's name, so a failed load must put the old name back.
            if (hr != S_OK) name_ = old;
            return hr;
        }
        case 13: {
            std::string path;
            if (!textParam(value, size, path)) return E_FAIL;
            return writePackedImpulse(path);
        }
        default:
            return E_FAIL;
    }
}

HRESULT ConvolutionReverbStage::getParam(int id, void* value, uint32_t* size) {
    switch (id) {
        case 0:
        case 1:
            if (!size || *size < 4 || !value) return E_FAIL;
            *size = 4;
            // Inverse of the factor 0.002 in setParam: a level of 0.8 reads back as 400. Rounding,
            // not truncation, keeps a float just under the whole number from losing one.
            WriteValue(value, static_cast<int32_t>(std::lrint((id == 0 ? wet_ : out_) * 500.0f)));
            return S_OK;
        case 11:
            if (!value || (size && *size < 4)) return E_FAIL;
            WriteValue(value, preset_);
            if (size) *size = 4;
            return S_OK;
        case 12: {
            if (!value || !size || *size == 0 || name_.empty()) return E_FAIL;
            // A name too long for the buffer is cut to leave space for the zero: 8 characters into
            // 5 bytes gives 4 and the terminator, and the size reported is 5.
            size_t n = std::min<size_t>(name_.size(), *size - 1);
            std::memcpy(value, name_.data(), n);
            static_cast<char*>(value)[n] = 0;
            *size = static_cast<uint32_t>(n + 1);
            return S_OK;
        }
        default:
            return E_FAIL;
    }
}

}  // namespace dsp
