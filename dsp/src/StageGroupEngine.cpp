#include "dsp/StageGroupEngine.h"

#include "dsp/DelayGainStage.h"
#include "dsp/EchoStage.h"
#include "dsp/HighFreqStage.h"
#include "dsp/PitchShiftStage.h"
#include "dsp/ReverbStage.h"

#include <algorithm>
#include <chrono>
#include <cstring>

namespace dsp {

namespace {
std::unique_ptr<ChannelStage> makeStage(uint32_t bit) {
    switch (bit) {
        case kGroupEcho:
            return std::make_unique<EchoStage>();
        case kGroupReverb:
            return std::make_unique<ConvolutionReverbStage>();
        case kGroupPitch:
            return std::make_unique<PitchShiftStage>();
        case kGroupHighFreq:
            return std::make_unique<HighFreqStage>();
        default:
            return std::make_unique<DelayGainStage>();
    }
}

const uint32_t kOrder16[] = {kGroupEcho, kGroupReverb, kGroupHighFreq, kGroupPitch,
                             kGroupDelayGain};
const uint32_t kOrderF[] = {kGroupEcho, kGroupReverb};
constexpr int kHighFreqAt = 2, kPitchAt = 3;
// The enhancer's pieces: small enough for the pitch shift to start early,
// large enough that handing them on costs little.
constexpr int kPiece = 1024;

inline int16_t clip16(float v) {
    return static_cast<int16_t>(std::clamp(v, -32768.0f, 32767.0f));
}
}  // namespace

StageGroup::StageGroup(uint32_t bit) : bit_(bit) {
    for (auto& s : stages_) s = makeStage(bit);
    setChannels(0);
}

void StageGroup::setChannels(int count) {
    layout_.setChannels(count);
    for (int i = 0; i < 6; ++i) stages_[i]->setChannelBit(static_cast<int>(layout_.bitOf(i)));
}

StageGroupEngine::StageGroupEngine() {
    const uint32_t bits[5] = {kGroupPitch, kGroupEcho, kGroupReverb, kGroupHighFreq,
                              kGroupDelayGain};
    for (int i = 0; i < 5; ++i) groups_[i] = std::make_unique<StageGroup>(bits[i]);
}

StageGroup* StageGroupEngine::group(uint32_t bit) {
    for (auto& g : groups_)
        if (g->bit() == bit) return g.get();
    return nullptr;
}

void StageGroupEngine::configure(int channels, int bits, int rate) {
    channels_ = channels;
    rate_ = rate;
    for (auto& g : groups_) {
        g->setChannels(channels);
        for (int i = 0; i < 6; ++i) g->stage(i).configure(bits, rate);
    }
}

void StageGroupEngine::reset() {
    for (uint32_t bit : {kGroupEcho, kGroupPitch, kGroupReverb, kGroupHighFreq, kGroupDelayGain})
        for (int i = 0; i < 6; ++i) group(bit)->stage(i).reset();
}

void StageGroupEngine::enable(uint32_t bit, bool on) {
    if (!group(bit)) return;
    if (on)
        enabled_ |= bit;
    else
        enabled_ &= ~bit;
}

HRESULT StageGroupEngine::setParam(uint32_t g, int id, const void* value, int size, uint32_t mask) {
    StageGroup* grp = group(g);
    if (!grp) return E_FAIL;
    HRESULT hr = E_FAIL;
    for (int i = 0; i < 6; ++i)
        if (grp->channelBit(i) & mask) hr = grp->stage(i).setParam(id, value, size);
    return hr;
}

HRESULT StageGroupEngine::getParam(uint32_t g, int id, void* value, uint32_t* size, uint32_t mask) {
    StageGroup* grp = group(g);
    if (!grp) return E_FAIL;
    if (mask == 63) mask = kFrontLeft;
    HRESULT hr = E_FAIL;
    for (int i = 0; i < 6; ++i)
        if (grp->channelBit(i) & mask) hr = grp->stage(i).getParam(id, value, size);
    return hr;
}

bool StageGroupEngine::covers(uint32_t g, uint32_t mask) {
    StageGroup* grp = group(g);
    if (!grp) return false;
    for (int i = 0; i < 6; ++i)
        if (grp->channelBit(i) & mask) return true;
    return false;
}

HRESULT StageGroupEngine::tryParam(uint32_t g, int id, const void* value, int size) const {
    std::unique_ptr<ChannelStage> probe = makeStage(g);
    probe->configure(16, rate_);
    return probe->setParam(id, value, size);
}

template <class T>
void StageGroupEngine::ensurePlanes(size_t stride) {
    constexpr bool is16 = sizeof(T) == 2;
    if (planes16_ != is16 || stride > stride_ ||
        (is16 ? planes16buf_.capacity() : planesFbuf_.capacity()) < stride_ * 6) {
        planes16_ = is16;
        stride_ = std::max(stride, stride_);
        if constexpr (is16)
            planes16buf_.reserve(stride_ * 6);
        else
            planesFbuf_.reserve(stride_ * 6);
    }
}

bool StageGroupEngine::handsOnNothing(const uint32_t* order, int groups, int n) {
    // A stage switched off this block still hands on its tail.
    if (enabled_ != previous_) return false;
    for (int c = 0; c < channels_; ++c) {
        int h = n;
        for (int gi = 0; gi < groups && h != 0; ++gi) {
            if (!(enabled_ & order[gi])) continue;
            h = group(order[gi])->stage(c).handsBack(h);
            if (h < 0) return false;
        }
        if (h != 0) return false;
    }
    return true;
}

template <class T>
int StageGroupEngine::runGroups(int c, T* p, int n, const uint32_t* order, int from, int to) {
    constexpr bool is16 = sizeof(T) == 2;
    int h = n;
    for (int gi = from; gi < to; ++gi) {
        const uint32_t bit = order[gi];
        ChannelStage& st = group(bit)->stage(c);
        if (enabled_ & bit) {
            if constexpr (is16)
                h = st.process16(p, h);
            else
                h = st.processFloat(p, h);
        } else if (previous_ & bit) {
            int t;
            if constexpr (is16)
                t = st.tail16(p + h);
            else
                t = st.tailFloat(p + h);
            if (t > 0) {
                // The tail goes in front of the block; a three-sample mean
                // smooths the joins.
                const int total = t + h;
                if constexpr (is16) {
                    temp16_[c].reserve(total);
                    std::memcpy(temp16_[c].data(), p + h, size_t(t) * sizeof(T));
                    std::memcpy(temp16_[c].data() + t, p, size_t(h) * sizeof(T));
                    std::memcpy(p, temp16_[c].data(), size_t(total) * sizeof(T));
                } else {
                    tempF_[c].reserve(total);
                    std::memcpy(tempF_[c].data(), p + h, size_t(t) * sizeof(T));
                    std::memcpy(tempF_[c].data() + t, p, size_t(h) * sizeof(T));
                    std::memcpy(p, tempF_[c].data(), size_t(total) * sizeof(T));
                }
                for (int j = 0; j + 2 < total; ++j) {
                    float m = (static_cast<float>(p[j]) + p[j + 1] + p[j + 2]) * 0.33333334f;
                    if constexpr (is16)
                        p[j] = clip16(m);
                    else
                        p[j] = m;
                }
                h = total;
            }
        }
    }
    return h;
}

void StageGroupEngine::enhanceInPieces(int c, int16_t* p, int n) {
    PieceHandoff& out = handoff_[c];
    const int h = runGroups(c, p, n, kOrder16, 0, kHighFreqAt);
    auto& hf = static_cast<HighFreqStage&>(group(kGroupHighFreq)->stage(c));
    // The enhancer hands back at most what it holds and what it is given.
    int16_t* enhanced = out.reserve(size_t(hf.pending()) + size_t(h));
    hf.beginBlock();
    int total = 0;
    for (int at = 0;; at += kPiece) {
        const int len = std::min(kPiece, h - at);
        const bool last = at + len >= h;
        if (len > 0) total += hf.piece(p + at, len, enhanced + total, last);
        out.publish(total, last);
        if (last) return;
    }
}

int StageGroupEngine::shiftPieces(int c, int16_t* p) {
    PieceHandoff& in = handoff_[c];
    auto& pitch = static_cast<PitchShiftStage&>(group(kGroupPitch)->stage(c));
    int seen = 0, got = 0;
    for (bool last = false; !last;) {
        const int total = in.await(seen, last);
        shifted_[c].reserve(2 * size_t(total));
        pitch.put16(in.samples() + seen, total - seen);
        got += pitch.take16(shifted_[c].data() + got, 2 * total - got);
        seen = total;
    }
    // Every piece is in: the enhancer is done with the plane. A block the
    // shifter is still filling its window from hands back nothing, and the
    // buffer may never have been given room.
    if (got > 0) std::memcpy(p, shifted_[c].data(), size_t(got) * sizeof(int16_t));
    return runGroups(c, p, got, kOrder16, kPitchAt + 1, 5);
}

template <class T>
int StageGroupEngine::run(T* frames, int n) {
    constexpr bool is16 = sizeof(T) == 2;
    const int C = channels_;
    bool carrying = false;
    for (int c = 0; c < 6; ++c) carrying |= carryCount_[c] > 0;
    // Carried samples keep flowing even when every group is off.
    if ((enabled_ == 0 && previous_ == 0 && !carrying) || C <= 0 || n <= 0) return n;
    uint32_t maxCarry = 0;
    for (int c = 0; c < C; ++c) maxCarry = std::max(maxCarry, carryCount_[c]);
    // Room for what the stages hand back in place: the reverb up to a block
    // more than it got, the enhancer and the pitch shift up to twice theirs,
    // and tails in front.
    ensurePlanes<T>(4 * (size_t(n) + 4096) + 16384 + maxCarry);
    T* planes;
    if constexpr (is16)
        planes = planes16buf_.data();
    else
        planes = planesFbuf_.data();
    const size_t S = stride_;
    for (int c = 0; c < C; ++c) {
        T* p = planes + c * S;
        for (int j = 0; j < n; ++j) p[j] = frames[size_t(j) * C + c];
    }
    const uint32_t* order = is16 ? kOrder16 : kOrderF;
    const int groups = is16 ? 5 : 2;
    int counts[6] = {};
    // Each channel has stages of its own, so the channels run side by side
    // with the same result as one after another.
    using Clock = std::chrono::steady_clock;
    // A block that no channel's stages hand on past an early stage (the
    // reverb gathers whole blocks) is light work: it stays on this thread,
    // and the choice of threads does not see it; the work it goes by counts
    // it as a block that brought none.
    const bool light = handsOnNothing(order, groups, n);
    // The enhancer and the pitch shift each run the time-stretch library,
    // one after the other: on threads of their own, the pitch shift takes
    // each piece of the block as the enhancer hands it on. Only for one or
    // two channels: with six, the channels' threads already keep the
    // processors busy, and the pitch shift's threads only cost time.
    bool pipeable = false;
    if constexpr (is16)
        pipeable = C <= 2 && enabled_ == previous_ && (enabled_ & kGroupHighFreq) &&
                   (enabled_ & kGroupPitch);
    const int choice = light ? 1 : threadChoice_.threads(work_.perBlock(), pipeable, C);
    const bool piped = choice > 1 && pipeable && threadChoice_.piped();
    const int jobs = piped ? 2 * C : C;
    const int threads = std::min(choice, jobs);
    if (piped)
        for (int c = 0; c < C; ++c) handoff_[c].clear();
    // The work is the channels' processor time, not their wall time: on a
    // busy machine a channel whose thread waits for a processor is no more
    // work. On threads, and while the choice of threads is being timed, each
    // channel's is taken; on this thread alone, the block's.
    const bool timing = !light && threadChoice_.timing();
    const bool perJob = timing || threads > 1;
    std::chrono::nanoseconds cpu[12] = {};
    const std::chrono::nanoseconds blockCpu =
        light || perJob ? std::chrono::nanoseconds{0} : ThreadCpuTime();
    const Clock::time_point begin = Clock::now();
    workers_.forEach(jobs, threads, [&](int job) {
        const std::chrono::nanoseconds cpuStart =
            perJob ? ThreadCpuTime() : std::chrono::nanoseconds{0};
        // The enhancers' jobs come first: a pitch shift waits for its
        // enhancer, which has then always been taken.
        const int c = job % C;
        T* p = planes + c * S;
        if (!piped)
            counts[c] = runGroups(c, p, n, order, 0, groups);
        else if constexpr (is16) {
            if (job < C)
                enhanceInPieces(c, p, n);
            else
                counts[c] = shiftPieces(c, p);
        }
        if (perJob) cpu[job] = ThreadCpuTime() - cpuStart;
    });
    if (light) {
        work_.light();
    } else {
        std::chrono::nanoseconds used{0};
        for (int j = 0; j < jobs; ++j) used += cpu[j];
        threadChoice_.ran(used, Clock::now() - begin);
        // The work of a block, smoothed: the time-stretch library does most
        // of its work every few blocks.
        work_.shared(perJob ? used : ThreadCpuTime() - blockCpu);
    }
    // Align the channels: carried samples go first, the excess over the
    // shortest channel is carried to the next block.
    int r = -1;
    for (int c = 0; c < C; ++c) {
        T* p = planes + c * S;
        if (carryCount_[c] > 0) {
            const uint32_t k = carryCount_[c];
            std::memmove(p + k, p, size_t(counts[c]) * sizeof(T));
            if constexpr (is16)
                std::memcpy(p, carry16_[c].data(), k * sizeof(T));
            else
                std::memcpy(p, carryF_[c].data(), k * sizeof(T));
            counts[c] += static_cast<int>(k);
            carryCount_[c] = 0;
        }
        r = r < 0 ? counts[c] : std::min(r, counts[c]);
    }
    for (int c = 0; c < C; ++c) {
        const int excess = counts[c] - r;
        if (excess <= 0) continue;
        T* p = planes + c * S;
        if constexpr (is16) {
            carry16_[c].reserve(std::max<size_t>(excess, 4096));
            std::memcpy(carry16_[c].data(), p + r, size_t(excess) * sizeof(T));
        } else {
            carryF_[c].reserve(std::max<size_t>(excess, 4096));
            std::memcpy(carryF_[c].data(), p + r, size_t(excess) * sizeof(T));
        }
        carryCount_[c] = static_cast<uint32_t>(excess);
    }
    previous_ = enabled_;
    for (int c = 0; c < C; ++c) {
        const T* p = planes + c * S;
        for (int j = 0; j < r; ++j) frames[size_t(j) * C + c] = p[j];
    }
    return r;
}

int StageGroupEngine::process16(int16_t* frames, int n) {
    return run(frames, n);
}
int StageGroupEngine::processFloat(float* frames, int n) {
    return run(frames, n);
}

}  // namespace dsp
