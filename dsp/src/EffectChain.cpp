/*
 * Passes interleaved audio through a spectral processor and then through an engine of per-channel
 * stages, and routes switches and parameters to whichever of the two owns them. ChannelMixer turns
 * left/right, front/rear and main controls into a delay and a gain for each channel. It reads the
 * stages again before each set or get, because their values can also be changed directly through
 * setGroupParam(). Quality and equaliser depend on the format, so configure() applies both again.
 */
#include "dsp/EffectChain.h"

#include <algorithm>
#include <chrono>
#include <thread>

namespace dsp {

namespace {
enum { FL, FR, RL, RR, CE };
const uint32_t kBits[5] = {kFrontLeft, kFrontRight, kRearLeft, kRearRight, kCentre};

// Marks a process call as running so that reset() can wait for it; it does not wait for anything
// itself.
struct BusyScope {
    explicit BusyScope(std::atomic<bool>& b) : b_(b) { b_.store(true); }
    ~BusyScope() { b_.store(false); }
    std::atomic<bool>& b_;
};
}  // namespace

ChannelMixer::ChannelMixer(StageGroupEngine& engine) : engine_(engine) {
    delay_.param = 0;
    delay_.max = 10000.0f;
    // Main control 100 must reach the maximum on each channel: 100 x 200 is 2 x 10000 for a front
    // pair, 100 x 400 is 4 x 10000 with rears. The gain scales follow the same rule with a maximum
    // of 1.
    delay_.scaleFront = 200.0f;
    delay_.scaleRear = 400.0f;
    delay_.total = 0.0f;
    gain_.param = 1;
    gain_.max = 1.0f;
    gain_.scaleFront = 0.02f;
    gain_.scaleRear = 0.04f;
    gain_.total = 1.0f;
}

bool ChannelMixer::readStage(int param, uint32_t bit, float& out) {
    float v = 0.0f;
    uint32_t size = 4;
    if (engine_.getParam(kGroupDelayGain, param, &v, &size, bit) != S_OK) return false;
    out = v;
    return true;
}

void ChannelMixer::writeStage(int param, uint32_t bit, float v) {
    engine_.setParam(kGroupDelayGain, param, &v, 4, bit);
}

// Learns the layout from which reads succeed: bit 1 for front right, 2 for rear left, 4 for
// centre. The total leaves out the centre, which set() derives from the front pair.
void ChannelMixer::reread(Mix& m) {
    uint32_t flags = 0;
    float* v = m.v;
    if (!readStage(m.param, kFrontLeft, v[FL])) v[FL] = 0.0f;
    if (readStage(m.param, kFrontRight, v[FR]))
        flags |= 1;
    else
        v[FR] = 0.0f;
    if (!readStage(m.param, kRearLeft, v[RL])) {
        v[RL] = v[RR] = 0.0f;
    } else {
        if (!readStage(m.param, kRearRight, v[RR])) v[RR] = 0.0f;
        flags |= 2;
    }
    if (readStage(m.param, kCentre, v[CE]))
        flags |= 4;
    else
        v[CE] = 0.0f;
    m.total = v[FL] + v[FR] + v[RL] + v[RR];
    // Marks the channels that came or went since the last call, whose carried excess is dropped:
    // going from layout 1 to 3 gives 2 and clears carryFront.
    const uint32_t changed = flags ^ layout_;
    if (changed & 1) m.carryRear = 0.0f;
    if (changed & 2) m.carryFront = 0.0f;
    if (changed & 4) m.carryFront = m.carryRear = 0.0f;
    layout_ = flags;
}

HRESULT ChannelMixer::set(int code, int32_t value) {
    if (code < 16385 || code > 16390) return E_FAIL;
    // Positions and the main control run over 0..100 alike.
    if (value < 0 || value > 100) return E_FAIL;
    Mix& m = code <= 16387 ? delay_ : gain_;
    // Codes 16385 to 16387 control the delay and 16388 to 16390 the gain: 16389 gives 4 % 3 = 1,
    // the front/rear control of the gain.
    const int control = (code - 16385) % 3;  // 0 left/right, 1 front/rear, 2 main
    reread(m);
    const bool front = layout_ & 1, rear = front && (layout_ & 2),
               frontOnly = front && !(layout_ & 2);
    const int32_t pos = value;
    if (control == 0)
        m.lr = pos;
    else if (control == 1)
        m.fr = pos;
    else if (rear) {
        // The main control sets the total anew, so excess from the old total must not be added to
        // it.
        m.carryRear = 0.0f;
        m.total = static_cast<float>(value) * m.scaleRear;
    } else if (frontOnly) {
        m.carryFront = 0.0f;
        m.total = static_cast<float>(value) * m.scaleFront;
    }
    float w[5] = {};
    if (rear) {
        if (control == 0) m.left = (100 - pos) / 100.0f, m.right = pos / 100.0f;
        if (control == 1) m.front = pos / 100.0f, m.rear = (100 - pos) / 100.0f;
        // The four weights add up to 1: left 0.25, right 0.75 and front 0.5 give 0.125, 0.375,
        // 0.125 and 0.375.
        w[FL] = m.front * m.left;
        w[FR] = m.front * m.right;
        w[RL] = m.left * m.rear;
        w[RR] = m.rear * m.right;
    } else if (frontOnly) {
        if (control == 0) m.left = (100 - pos) / 100.0f, m.right = pos / 100.0f;
        w[FL] = m.left;
        w[FR] = m.right;
    } else {
        return S_OK;
    }
    const int n = rear ? 4 : 2;
    float& carry = rear ? m.carryRear : m.carryFront;
    // The stages hold only clipped values, so what was cut off is carried to keep the total. For a
    // front pair with gain total 2 and position 75, the shares are 0.5 and 1.5; the right is cut
    // to 1 and 0.5 is carried. The next call reads 1.5, adds 0.5 and has 2 again.
    m.total = std::min(m.total + carry, n * m.max);
    float sum = 0.0f;
    for (int i = 0; i < n; ++i) {
        float v = w[i] * m.total;
        m.excess[i] = v > m.max ? v - m.max : 0.0f;
        m.v[i] = std::min(v, m.max);
        sum += m.excess[i];
    }
    carry = sum;
    m.v[CE] = std::min(m.v[FL], m.v[FR]);
    writeStage(m.param, kFrontLeft, m.v[FL]);
    writeStage(m.param, kFrontRight, m.v[FR]);
    if (rear) {
        writeStage(m.param, kRearLeft, m.v[RL]);
        writeStage(m.param, kRearRight, m.v[RR]);
        if (layout_ & 4) writeStage(m.param, kCentre, m.v[CE]);
    }
    return S_OK;
}

HRESULT ChannelMixer::get(int code, int32_t* value) {
    if (code < 16385 || code > 16390 || !value) return E_FAIL;
    Mix& m = code <= 16387 ? delay_ : gain_;
    const int control = (code - 16385) % 3;
    reread(m);
    const bool front = layout_ & 1, rear = front && (layout_ & 2);
    float* v = m.v;
    float* ex = m.excess;
    // Excess counts only while its channel still sits at the maximum; a lower value was set since,
    // or was never cut.
    for (int i = 0; i < 4; ++i)
        if (v[i] < m.max) ex[i] = 0.0f;
    if (front && !rear) {
        if (v[FL] >= m.max && v[FR] >= m.max) ex[FL] = ex[FR] = 0.0f;
    } else if (rear) {
        if (v[FL] + v[RL] >= 2 * m.max && v[FR] + v[RR] >= 2 * m.max) ex[FL] = ex[FR] = 0.0f;
        if (v[FL] + v[FR] >= 2 * m.max && v[RL] + v[RR] >= 2 * m.max) ex[RL] = ex[RR] = 0.0f;
    }
    // Shares 1.5 and 0.5 give 75, the position that set them. The small addend keeps rounding
    // error from truncating to 74, and a sum near zero reads as the middle.
    auto ratio = [](float a, float b) {
        float s = a + b;
        return s < 0.0001f ? 50 : static_cast<int32_t>(a / s * 100.0f + 0.0001f);
    };
    switch (control) {
        case 0: {
            if (!front) return E_FAIL;
            float right = v[FR] + v[RR] + ex[FR] + ex[RR], left = v[FL] + v[RL] + ex[FL] + ex[RL];
            *value = ratio(right, left);
            return S_OK;
        }
        case 1: {
            if (!rear) return E_FAIL;
            float f = v[FL] + v[FR] + ex[FL] + ex[FR], b = v[RL] + v[RR] + ex[RL] + ex[RR];
            *value = ratio(f, b);
            return S_OK;
        }
        default: {
            if (!front) return E_FAIL;
            // reread() has just rebuilt the total, so adding the carry here does not build up over
            // repeated calls.
            m.total += rear ? m.carryRear : m.carryFront;
            *value = static_cast<int32_t>(m.total / (rear ? m.scaleRear : m.scaleFront) + 0.0001f);
            return S_OK;
        }
    }
}

EffectChain::EffectChain() : mixer_(engine_) {
    spectral_.configure(2, 16, 44100);
    setQuality(7);
}

int EffectChain::configure(int channels, int bits, int rate) {
    // The checks come before any change, so a refused format returns 0 and leaves the chain as it
    // was. Widths 24 and 32 are accepted, but the stages are set up for 16.
    if (bits != 16 && bits != 24 && bits != 32) return 0;
    if (channels != 1 && channels != 2 && channels != 4 && channels != 6) return 0;
    if (rate <= 0) return 0;
    bits_ = 16;
    rate_ = rate;
    channels_ = channels;
    engine_.configure(channels, 16, rate);
    spectral_.configure(channels, 16, rate);
    // The quality and the equaliser's curve depend on the channel count and
    // the rate: values set before (saved settings loaded ahead of the stream
    // types) hold for the new format too.
    applyQuality();
    float eq[11];
    getEqualiser(eq);
    setEqualiser(eq);
    return 1;
}

// Polls until no process call is marked as running. Calling this from inside one would wait
// forever.
int EffectChain::reset() {
    while (busy_.load()) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    spectral_.reset();
    engine_.reset();
    return 1;
}

int EffectChain::process16(int16_t* frames, int n) {
    BusyScope b(busy_);
    // The engine gets the count that the spectral step returns, not the caller's.
    n = spectral_.process16(frames, n);
    return engine_.process16(frames, n);
}

int EffectChain::processFloat(float* frames, int n) {
    BusyScope b(busy_);
    n = spectral_.processFloat(frames, n);
    return engine_.processFloat(frames, n);
}

int EffectChain::setEffectType(int type) {
    if (type < 0 || type > 19) return 0;
    // Setting the same type again stops here, so switches changed since then keep their values; a
    // new type turns the equaliser on.
    if (type == effectType_) return 1;
    effectType_ = type;
    spectral_.setEffectType(type);
    spectral_.setSwitchValue(kSwitchEqualiser, 1);
    spectral_.setSwitchValue(kSwitchVoiceRemoval, type == 7 ? 1 : 0);
    return 1;
}

int EffectChain::setQuality(int level) {
    if (level < 0 || level > 10) return 0;
    if (level == quality_) return 1;
    quality_ = level;
    applyQuality();
    return 1;
}

// Stereo tunes the pitch stage, while four and six channels choose how many channels the spectral
// step handles. With six, level 1 sets two mask bits, 4 three, 6 four and 7 all six. Mono changes
// nothing. configure() calls this directly because setQuality() returns early on an unchanged
// level.
void EffectChain::applyQuality() {
    const int q = quality_;
    if (channels_ == 2) {
        int32_t aa, seek, len;
        if (q <= 2)
            aa = 0, seek = 1, len = 8;
        else if (q <= 7)
            aa = 1, seek = 0, len = 16;
        else if (q <= 9)
            aa = 1, seek = 0, len = 64;
        else
            aa = 1, seek = 0, len = 128;
        engine_.setParam(kGroupPitch, 5, &aa, 4, 63);
        engine_.setParam(kGroupPitch, 7, &seek, 4, 63);
        engine_.setParam(kGroupPitch, 6, &len, 4, 63);
    } else if (channels_ == 4) {
        spectral_.setChannelMask(q <= 4 ? 0x3 : 0x33);
    } else if (channels_ == 6) {
        spectral_.setChannelMask(q <= 1 ? 0x3 : q <= 4 ? 0x7 : q <= 6 ? 0x33 : 0x3F);
    }
}

int EffectChain::setSwitches(uint32_t mask, bool on) {
    for (uint32_t bit : {kSwitchEqualiser, kSwitchVoiceRemoval, kSwitchWidening})
        if (mask & bit) spectral_.setSwitchValue(bit, on ? 1 : 0);
    for (uint32_t bit : {kGroupEcho, kGroupReverb, kGroupPitch, kGroupHighFreq, kGroupDelayGain})
        if (mask & bit) engine_.enable(bit, on);
    return 0;
}

// Takes a single bit, not a mask, as it compares for equality. The spectral switches keep the
// number itself; the stage groups only on or off.
void EffectChain::setSwitchValue(uint32_t bit, int32_t value) {
    if (bit == kSwitchEqualiser || bit == kSwitchVoiceRemoval || bit == kSwitchWidening)
        spectral_.setSwitchValue(bit, value);
    else
        engine_.enable(bit, value != 0);
}

int32_t EffectChain::isEnabled(uint32_t bit) const {
    switch (bit) {
        case kSwitchEqualiser:
        case kSwitchVoiceRemoval:
        case kSwitchWidening:
            return spectral_.switchValue(bit);
        case kGroupEcho:
        case kGroupReverb:
        case kGroupPitch:
        case kGroupHighFreq:
        case kGroupDelayGain:
            return engine_.isEnabled(bit) ? 1 : 0;
        default:
            return 0;
    }
}

uint32_t EffectChain::enabledMask() const {
    uint32_t m = engine_.enabledMask();
    for (uint32_t bit : {kSwitchEqualiser, kSwitchVoiceRemoval, kSwitchWidening})
        if (spectral_.switchValue(bit)) m |= bit;
    return m;
}

HRESULT EffectChain::setGroupParam(uint32_t group, int id, const void* value, int size,
                                   uint32_t mask) {
    // These codes belong to the mixer, which takes a 32-bit integer and ignores id and mask.
    if (group >= 16385 && group <= 16390) {
        if (!value || size < 4) return E_FAIL;
        return mixer_.set(static_cast<int>(group), ReadValue<int32_t>(value));
    }
    return engine_.setParam(group, id, value, size, mask);
}

HRESULT EffectChain::getGroupParam(uint32_t group, int id, void* value, uint32_t* size,
                                   uint32_t mask) {
    if (group >= 16385 && group <= 16390) {
        if (!value || !size || *size < 4) return E_FAIL;
        int32_t v = 0;
        HRESULT hr = mixer_.get(static_cast<int>(group), &v);
        if (hr != S_OK) {
            *size = 0;
            return hr;
        }
        WriteValue(value, v);
        *size = 4;
        return S_OK;
    }
    return engine_.getParam(group, id, value, size, mask);
}

// The last element travels apart from the others, through its own pointer here and by value in
// setEqualiser().
void EffectChain::getEqualiser(float values[11]) {
    spectral_.equaliser().getBands(values, values + 10);
}

int EffectChain::setEqualiser(const float values[11]) {
    return spectral_.equaliser().setBands(values, values[10], rate_);
}

}  // namespace dsp
