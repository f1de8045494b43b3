#include "animation/AnimationTime.h"

#include <util/VbNumber.h>

#include <cmath>
#include <optional>

namespace animation {

namespace {

constexpr float kMaxSeconds = 999.99f;

// The text's value as a number, or nothing when it is not one.
std::optional<float> ReadNumber(const std::string& text) {
    return vb::ParseTypedSingle(text);
}

std::string FormatFixed(float value) {
    return vb::Format(value, "0.00");
}

int32_t SlotOf(float seconds, int32_t slotsPerSecond, int32_t maximum) {
    const float inSlots = static_cast<float>(slotsPerSecond) * seconds;
    const int32_t slot = RoundEven(inSlots);
    return slot < 0 ? 0 : (slot > maximum ? maximum : slot);
}

}  // namespace

int32_t RoundEven(double value) {
    return static_cast<int32_t>(std::nearbyint(value));
}

std::string FormatSeconds(float seconds) {
    return FormatFixed(seconds);
}

std::string SliderTimeText(int32_t slot, int32_t slotsPerSecond) {
    if (slotsPerSecond <= 0) return FormatSeconds(0);
    return FormatSeconds(static_cast<float>(slot) / static_cast<float>(slotsPerSecond));
}

Selection KeepInSelection(int32_t value, int32_t maximum, Selection sel) {
    if (value < sel.SelStart || value > sel.SelStart + sel.SelLength) return {0, maximum};
    return sel;
}

bool TimeBoxAccepts(int32_t code) {
    if (code >= '0' && code <= '9') return true;
    switch (code) {
        case '.':
        case ',':
        case 8:
        case 9:
        case 13:
        case 3:
        case 22:
        case 24:
            return true;
        default:
            return false;
    }
}

TimeBoxResult TimeBoxLeft(const std::string& text, int32_t slotsPerSecond, int32_t maximum) {
    std::optional<float> v = ReadNumber(text);
    if (!v || !(*v >= 0)) v = 0.0f;
    if (*v > kMaxSeconds) v = kMaxSeconds;
    TimeBoxResult r;
    r.slot = SlotOf(*v, slotsPerSecond, maximum);
    r.text = SliderTimeText(r.slot, slotsPerSecond);
    return r;
}

TimeBoxResult TimeBoxStep(const std::string& text, bool up, int32_t slotsPerSecond,
                          int32_t maximum) {
    const float v = ReadNumber(text).value_or(0.0f);
    float seconds = static_cast<float>(RoundEven(v) + (up ? 1 : -1));
    if (up && seconds > kMaxSeconds) seconds = kMaxSeconds;
    if (!up && !(seconds >= 0)) seconds = 0;
    TimeBoxResult r;
    r.text = FormatFixed(seconds);
    r.slot = SlotOf(seconds, slotsPerSecond, maximum);
    return r;
}

Selection GhostWindow(int32_t value, int32_t length, int32_t preceding, int32_t following) {
    Selection s;
    if (value >= preceding) {
        s.SelStart = value - preceding;
        s.SelLength = preceding;
    } else {
        s.SelStart = 0;
        s.SelLength = value;
    }
    s.SelLength += length - following >= value ? following : length - value;
    return s;
}

int32_t FramesPerPass(int32_t selStart, int32_t selLength, int32_t start, int32_t slotsPerSecond,
                      int32_t fps) {
    if (slotsPerSecond <= 0) return 1;
    const float seconds =
        static_cast<float>(selStart + selLength - start) / static_cast<float>(slotsPerSecond);
    return RoundEven(static_cast<double>(seconds * static_cast<float>(fps) + 1.0f));
}

float RecordOffset(int32_t slotsPerSecond, int32_t n, int32_t rate, int32_t repeatPass) {
    if (rate <= 0) return 0;
    const float seconds = static_cast<float>(n - repeatPass) / static_cast<float>(rate);
    return static_cast<float>(slotsPerSecond) * seconds;
}

}  // namespace animation
