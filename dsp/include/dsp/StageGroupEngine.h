// Planar per-channel processing through five groups of effect stages.
#pragma once

#include "dsp/AlignedBuffer.h"
#include "dsp/ChannelLayout.h"
#include "dsp/ChannelStage.h"
#include "dsp/ChannelWorkers.h"
#include "dsp/PieceHandoff.h"

#include <memory>

namespace dsp {

inline constexpr uint32_t kGroupEcho = 1;
inline constexpr uint32_t kGroupReverb = 4;
inline constexpr uint32_t kGroupPitch = 16;
inline constexpr uint32_t kGroupHighFreq = 32;
inline constexpr uint32_t kGroupDelayGain = 64;

class StageGroup {
public:
    explicit StageGroup(uint32_t bit);
    uint32_t bit() const { return bit_; }
    void setChannels(int count);
    ChannelStage& stage(int i) { return *stages_[i]; }
    uint32_t channelBit(int i) const { return layout_.bitOf(i); }

private:
    uint32_t bit_;
    ChannelLayout layout_;
    std::unique_ptr<ChannelStage> stages_[6];
};

class StageGroupEngine {
public:
    StageGroupEngine();
    void configure(int channels, int bits, int rate);
    void reset();
    void enable(uint32_t bit, bool on);
    bool isEnabled(uint32_t bit) const { return (enabled_ & bit) != 0; }
    uint32_t enabledMask() const { return enabled_; }
    HRESULT setParam(uint32_t group, int id, const void* value, int size, uint32_t mask);
    HRESULT getParam(uint32_t group, int id, void* value, uint32_t* size, uint32_t mask);
    // Whether a stage of the group serves a channel of the mask in the
    // configured layout.
    bool covers(uint32_t group, uint32_t mask);
    // What a stage of the group with its start values answers to the value at
    // the configured rate: the check of a value for channels not laid out yet.
    HRESULT tryParam(uint32_t group, int id, const void* value, int size) const;
    // The caller's buffer must have room for the frames the stages hand back
    // (up to 4 (n + 4096) + 16384 and what was carried).
    int process16(int16_t* frames, int n);
    int processFloat(float* frames, int n);
    int channels() const { return channels_; }
    StageGroup* group(uint32_t bit);

private:
    template <class T>
    int run(T* frames, int n);
    // Channel c's groups order[from] up to order[to - 1] on its n frames at p.
    template <class T>
    int runGroups(int c, T* p, int n, const uint32_t* order, int from, int to);
    // A block's two halves of channel c on two threads: the groups up to the
    // enhancer, which hands its output on in pieces, and the pitch shift,
    // which takes them as they come, and the groups after it.
    void enhanceInPieces(int c, int16_t* p, int n);
    int shiftPieces(int c, int16_t* p);
    // Whether, with the groups of `order` run in turn, every channel's n
    // frames stay inside some stage, nothing handed on.
    bool handsOnNothing(const uint32_t* order, int groups, int n);
    template <class T>
    void ensurePlanes(size_t stride);

    uint32_t enabled_ = 0, previous_ = 0;
    int channels_ = 0, rate_ = 44100;
    bool planes16_ = true;
    size_t stride_ = 4096;
    AlignedBuffer<int16_t> planes16buf_;
    AlignedBuffer<float> planesFbuf_;
    AlignedBuffer<int16_t> carry16_[6];
    AlignedBuffer<float> carryF_[6];
    uint32_t carryCount_[6] = {};
    AlignedBuffer<int16_t> temp16_[6];
    AlignedBuffer<float> tempF_[6];
    PieceHandoff handoff_[6];
    AlignedBuffer<int16_t> shifted_[6];
    std::unique_ptr<StageGroup> groups_[5];  // 16, 1, 4, 32, 64
    // What the channels of recent blocks took in all, which decides the threads.
    BlockWork work_;
    ThreadChoice threadChoice_;
    // Last, so that its threads stop before the stages they run go.
    ChannelWorkers workers_;
};

}  // namespace dsp
