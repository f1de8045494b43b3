// Convolution reverb: uniformly partitioned overlap-add convolution with
// 4096-sample partitions and 8192-point transforms, and the impulse formats.
#pragma once

#include "dsp/ChannelStage.h"
#include "dsp/Fft.h"

#include <string>
#include <vector>

namespace dsp {

class ConvolutionReverbStage : public ChannelStage {
public:
    static constexpr int kBlock = 4096;
    static constexpr int kFft = 8192;
    static constexpr int kMaxBins = 4100;
    // The longest impulse: 256 partitions, about 24 s at 44100 Hz (the spectra
    // of one channel then take 32 MB). A raw file holds 4 bytes per sample.
    static constexpr int kMaxPartitions = 256;
    static constexpr uint64_t kMaxImpulseBytes = uint64_t(kMaxPartitions) * kBlock * 4;

    ConvolutionReverbStage();
    int processFloat(float* samples, int frames) override;
    int process16(int16_t* samples, int frames) override;
    // Whole blocks only: up to three of four 1,024-frame blocks stay inside.
    int handsBack(int n) const override {
        return n > 0 ? (pendingCount_ + n) / kBlock * kBlock : 0;
    }
    void reset() override;
    HRESULT setParam(int id, const void* value, int size) override;
    HRESULT getParam(int id, void* value, uint32_t* size) override;

    // The impulse: from samples (spectra cut at the hearing threshold), from
    // the packed format, from a raw 16-bit stereo file, and to the packed format.
    HRESULT loadFromSamples(const float* s, size_t count);
    HRESULT loadPacked(const uint8_t* data, size_t size);
    HRESULT readBuiltInImpulse();
    // A raw file is refused unless it is a regular file of at most kMaxImpulseBytes.
    HRESULT loadRawImpulse(const std::string& path);
    // Why a raw impulse file would be refused; empty when it would not.
    static std::string ImpulseFileProblem(const std::string& path);
    // Writes only a regular file (new or existing), as WriteFileCarefully does.
    HRESULT writePackedImpulse(const std::string& path) const;

    int partitionCount() const { return partitionCount_; }
    const std::vector<int32_t>& partitionBins() const { return partitionBins_; }
    const float* impulseRe(int i) const { return re_ + size_t(i) * kFft; }
    const float* impulseIm(int i) const { return im_ + size_t(i) * kFft; }
    const std::string& name() const { return name_; }
    float wetLevel() const { return wet_; }
    float outLevel() const { return out_; }

    // Absolute threshold of hearing in dB at f Hz.
    static float HearingThreshold(float f);

private:
    void convolveBlock(const float* x, float* y);
    void allocateSpectra(int count);

    AlignedBuffer<float> input_;  // pending samples, then the rest of a call's input
    int pendingCount_ = 0;
    AlignedBuffer<float> tail_, work_, accRe_, accIm_;
    AlignedBuffer<float> historyRe_, historyIm_, impulseRe_, impulseIm_;
    // The impulse's spectra: impulseRe_/Im_, or the built-in impulse's, which
    // every stage shares read-only.
    const float* re_ = nullptr;
    const float* im_ = nullptr;
    AlignedBuffer<float> floatBuf_;
    int ringPos_ = 0;
    int partitionCount_ = 0;
    std::vector<int32_t> partitionBins_;
    int loading_ = 0;
    float wet_ = 0.3f, out_ = 0.9f;
    RealFft fft_{kFft};
    std::string name_;
    int32_t preset_ = 1;
};

// Packs an impulse (count partitions of kFft-bin spectra) in the packed format.
std::vector<uint8_t> PackImpulse(const std::string& name, int count, const int32_t* bins,
                                 const float* re, const float* im);
// The module's built-in concert-hall impulse in the packed format, generated
// deterministically once per process.
const std::vector<uint8_t>& BuiltInHallImpulse();

}  // namespace dsp
